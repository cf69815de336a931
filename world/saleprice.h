#pragma once
// The price of a catalogue entry (weapon, armour, spell) is rolled once, on first
// reading, and then kept on the entry, so every holder of the shared catalogue
// object sees the same price for the rest of the run.
#include "platform/random.h"

// Returns Price, first rolling it from GoldMin up to but not including GoldMax
// when it is 0 or less (equal bounds give GoldMin; reversed bounds are swapped).
inline int SalePriceRolledOnce(int& Price, int GoldMin, int GoldMax) {
    if (Price <= 0)
        Price = RandomRange(GoldMin, GoldMax);
    return Price;
}
