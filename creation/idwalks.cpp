/*
 * Collects pointers to the ID fields of one kind of object and uses them both to list the IDs and
 * to make them unique. WalkIDs sets the order, and ListIDs and FixIDs both go by it, so the rows
 * marked as repeats are the objects a fix renumbers. Both detect a repeat by a failed insert into
 * a set of IDs already met.
 */
#include "creation/idwalks.h"

#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/party.h"

#include <algorithm>

namespace {
// A null chest adds nothing, so callers can pass a character's possessions unchecked. Items of
// other types are passed over.
void AddQuestItems(std::vector<TIDEntry>& AEntries, const TContainerOfInventory* AChest, const QString& ASuffix) {
    if (!AChest)
        return;
    for (const auto& item : AChest->InventoryItems)
        if (item->ItemType == itQuestItem)
            AEntries.push_back({&item->ID, item->Title + ASuffix, nullptr});
}
} // namespace

// The entries point into the adventure's own objects, so they hold only while those objects exist.
// Writing through an ID pointer changes the adventure, although it is passed as const.
std::vector<TIDEntry> WalkIDs(const TAdventure& AAdventure, TIDCheckerTypeType AKind) {
    std::vector<TIDEntry> entries;
    for (const auto& location : AAdventure.Locations) {
        switch (AKind) {
        case ctCharacter:
            for (const auto& party : location->Parties)
                for (TBaseCharacter* member : party->Characters())
                    entries.push_back(
                        {&member->ID, member->Title + QStringLiteral(" at ") + location->Title(), nullptr});
            break;
        case ctLocation: entries.push_back({&location->ID, location->Title(), location.get()}); break;
        case ctInventory:
            for (const auto& chest : location->Chests)
                AddQuestItems(entries, chest.get(), QStringLiteral(" in a chest at ") + location->Title());
            for (const auto& party : location->Parties)
                for (TBaseCharacter* member : party->Characters())
                    AddQuestItems(entries, member->Possesions.get(), QStringLiteral(" owned by ") + member->Title);
            break;
        case ctNone: break;
        }
    }
    return entries;
}

std::vector<TIDRow> ListIDs(const TAdventure* AAdventure, TIDCheckerTypeType AKind) {
    std::vector<TIDRow> rows;
    if (!AAdventure)
        return rows;
    // Repeats are marked in walk order, before sorting. IDs 7, 3, 7 give the rows 3, 7 and 7, with
    // only the last marked; the stable sort keeps the marked row behind the first holder.
    std::set<int> usedNumbers;
    for (const TIDEntry& entry : WalkIDs(*AAdventure, AKind))
        rows.push_back({*entry.ID, entry.Title, !usedNumbers.insert(*entry.ID).second});
    std::stable_sort(rows.begin(), rows.end(), [](const TIDRow& A, const TIDRow& B) { return A.ID < B.ID; });
    return rows;
}

int NextFreeID(std::set<int>& ASeen) {
    const int id = LowestFreeID(ASeen, 1);
    ASeen.insert(id);
    return id;
}

int FixIDs(TAdventure& AAdventure, TIDCheckerTypeType AKind) {
    const std::vector<TIDEntry> entries = WalkIDs(AAdventure, AKind);
    std::set<int> taken;
    // All IDs are gathered before any is changed, so a new number cannot clash with one met later.
    // With IDs 5, 5, 1 the taken set is 1 and 5, and the second object gets 2.
    for (const TIDEntry& entry : entries)
        taken.insert(*entry.ID);
    std::set<int> met;
    int renumbered = 0;
    for (const TIDEntry& entry : entries) {
        // The first holder of an ID enters the set and is left alone; only later holders go on to
        // be renumbered.
        if (met.insert(*entry.ID).second)
            continue;
        *entry.ID = NextFreeID(taken);
        ++renumbered;
        if (TLocation* location = entry.Location) {
            // The location ID of what stands inside names its own container.
            for (const auto& party : location->Parties)
                for (TBaseCharacter* member : party->Characters())
                    member->LocationID = location->ID;
            for (const auto& chest : location->Chests)
                chest->LocationID = location->ID;
            for (const auto& marker : location->VisualMarkers)
                marker->LocationID = location->ID;
        }
    }
    return renumbered;
}
