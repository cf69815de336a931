/*
 * Rolls for success, then for one of three equipment kinds, and hands that kind's catalogue list
 * and the matching chest list to a shared template. The chest receives a pointer to the
 * catalogue's own object, not a copy.
 */
#include "world/treasure.h"

#include "platform/random.h"
#include "world/cataloguelookup.h"
#include "world/container.h"

namespace {
// These overloads let the template read the source through one name, although the field is named
// differently per type.
TItemSource SourceOf(const TWeaponItem* Weapon) { return Weapon->WeaponSource; }
TItemSource SourceOf(const TArmorPiece* Armor) { return Armor->ArmorSource; }

template <typename T>
bool AddOneTreasure(const std::vector<T*>& Entries, std::vector<T*>& Target) {
    std::vector<T*> candidates;
    for (T* entry : Entries)
        if (entry && SourceOf(entry) == itemSourceTreasure)
            candidates.push_back(entry);
    // An empty list has no index to draw.
    if (candidates.empty())
        return false;
    Target.push_back(candidates[Random(static_cast<int>(candidates.size()))]);
    return true;
}
} // namespace

bool TTreasureBuilder::GenerateTreasure(TContainerOfInventory* AChest, int BaseChance) {
    if (!AChest)
        return false;
    if (RandomRange(1, 100) > BaseChance)
        return false;
    const TCatalogueLookup* catalogue = Catalogue();
    switch (Roll(1, 3)) {
    case 1: return AddOneTreasure(catalogue->CommonWeapons(), AChest->Weapons);
    case 2: return AddOneTreasure(catalogue->CommonArmor(), AChest->Armor);
    default: return AddOneTreasure(catalogue->CommonAuxArmor(), AChest->AuxArmor);
    }
}
