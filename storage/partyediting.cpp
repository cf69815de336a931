/*
 * Changes a party in memory together with its stored copy. Storing goes through ReplaceParty,
 * which rewrites the whole party in one transaction; after a removal, ReloadParty brings the
 * stored state back into the same TParty. Whether memory or the store changes first decides what a
 * failed store leaves behind.
 */
#include "storage/partyediting.h"

#include "storage/datamodule.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/party.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// InventoryItems owns its objects and destroys them; the other lists hold plain pointers, so
// clearing them deletes no object.
void EmptyChest(TParty& AParty) {
    if (!AParty.Chest)
        return;
    AParty.Chest->InventoryItems.clear();
    AParty.Chest->Weapons.clear();
    AParty.Chest->Armor.clear();
    AParty.Chest->AuxArmor.clear();
}

// Puts a member taken out by Remove back at its old place in the party order.
void PutBack(TParty& AParty, TBaseCharacter* AMember, std::unique_ptr<TBaseCharacter> AOwned, size_t AIndex) {
    if (AOwned)
        AParty.Add(std::move(AOwned));
    else
        AParty.AddReference(AMember);
    // The loop counts from the last place: back to index 1 in a party of four takes two moves, at
    // 3 and 2.
    for (size_t at = AParty.Characters().size() - 1; at > AIndex; --at)
        AParty.MoveMember(AMember, -1);
}

} // namespace

void DeletePartyMember(TdmData& AData, TParty& AParty, TBaseCharacter* AMember) {
    const std::vector<TBaseCharacter*>& members = AParty.Characters();
    const auto found = std::find(members.begin(), members.end(), AMember);
    if (found == members.end())
        return;
    const size_t index = static_cast<size_t>(found - members.begin());
    std::unique_ptr<TBaseCharacter> removed = AParty.Remove(AMember);
    std::vector<std::pair<TBaseCharacter*, int>> ids;
    for (TBaseCharacter* member : AParty.Characters()) {
        ids.emplace_back(member, member->ID);
        // ReplaceParty deletes the old rows first, and SaveParty inserts a row only for ID -1;
        // under its old ID a member would find no row to update and be skipped.
        member->ID = -1;
    }
    try {
        AData.ReplaceParty(&AParty);
    } catch (...) {
        for (auto& [member, id] : ids)
            member->ID = id;
        PutBack(AParty, AMember, std::move(removed), index);
        throw;
    }
    // Stays outside the try: the new IDs are committed by now, so a failed read must not bring the
    // old ones back.
    ReloadParty(AData, AParty);
}

void EmptyParty(TParty& AParty) {
    AParty.Clear();
    EmptyChest(AParty);
}

void ClearParty(TdmData& AData, TParty& AParty) {
    TParty empty;
    // SaveParty writes a chest row only when the party has a chest.
    empty.Chest = std::make_unique<TContainerOfInventory>(false);
    AData.ReplaceParty(&empty);
    EmptyParty(AParty);
}

void ClearFallenParty(TdmData& AData, TParty& AParty) {
    EmptyParty(AParty);
    AData.ReplaceParty(&AParty);
}

void ReloadParty(TdmData& AData, TParty& AParty) {
    TParty stored;
    AData.LoadParty(&stored);
    AParty.Clear();
    // Loops over a copy of the list, because Remove changes the original.
    for (TBaseCharacter* member : std::vector<TBaseCharacter*>(stored.Characters()))
        AParty.Add(stored.Remove(member));
    if (!AParty.Chest) {
        AParty.Chest = std::move(stored.Chest);
        return;
    }
    // The chest object stays: the play screens refer to it.
    TContainerOfInventory& chest = *AParty.Chest;
    chest.InventoryItems = std::move(stored.Chest->InventoryItems);
    chest.Weapons = std::move(stored.Chest->Weapons);
    chest.Armor = std::move(stored.Chest->Armor);
    chest.AuxArmor = std::move(stored.Chest->AuxArmor);
}
