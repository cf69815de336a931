#pragma once
// Auxiliary armour such as a shield: the same facts as body armour, its own
// catalogue and slot.
#include "world/armoritem.h"

class TArmorAuxItem : public TArmorPiece {
public:
    // Appends the built-in auxiliary armour (new objects, ID -1).
    static void BuildStandardAuxArmor(std::vector<std::unique_ptr<TArmorAuxItem>>& AList);
};
