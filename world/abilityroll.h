#pragma once
// NPCs and monsters are both built from a catalogue template of their own class,
// and both roll their abilities from the template's ranges the same way, in the
// same order, so the dice a test scripts read alike for either.
#include "platform/random.h"

// Dexterity, Strength and Intelligence, in this order, each rolled from the
// template's range with both ends included.
template <class TBuilt>
void RollAbilities(const TBuilt& Template, TBuilt& Built) {
    Built.Dexterity = Roll(Template.DexMin, Template.DexMax);
    Built.Strength = Roll(Template.StrMin, Template.StrMax);
    Built.Intelligence = Roll(Template.IntMin, Template.IntMax);
}
