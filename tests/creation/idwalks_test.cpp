/*
 * Checks the walks that collect IDs from an adventure, and the listing and renumbering built on
 * them. A walk yields entries that point at the ID inside each object, in a fixed order, and that
 * order decides which of two equal numbers counts as the repeat. Listing sorts the entries and
 * marks repeats, while fixing writes new numbers through to the objects and whatever refers to
 * them. The helpers build adventures piece by piece and return references, so the tests can look
 * at the same objects afterwards.
 */
#include "creation/idwalks.h"
#include "world/adventure.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/party.h"

#include <gtest/gtest.h>

namespace {
TLocation& AddLocation(TAdventure& AAdventure, int AID, const QString& ATitle) {
    auto location = std::make_unique<TLocation>();
    location->ID = AID;
    location->SetTitle(ATitle);
    AAdventure.Locations.push_back(std::move(location));
    // The adventure holds locations through owning pointers, so this reference stays good when
    // later locations make the list grow.
    return *AAdventure.Locations.back();
}

TBaseCharacter& AddNPC(TLocation& ALocation, int AID, const QString& ATitle) {
    auto party = std::make_unique<TParty>();
    auto npc = std::make_unique<TBaseCharacter>(true);
    npc->ID = AID;
    npc->Title = ATitle;
    // Set from the location so that a later renumbering of that location can be seen to carry
    // over.
    npc->LocationID = ALocation.ID;
    TBaseCharacter* added = party->Add(std::move(npc));
    ALocation.Parties.push_back(std::move(party));
    return *added;
}

TInventoryItem& AddItem(TContainerOfInventory& AChest, int AID, const QString& ATitle,
                        TInventoryType AType = itQuestItem) {
    auto item = std::make_unique<TInventoryItem>();
    item->ID = AID;
    item->Title = ATitle;
    item->ItemType = AType;
    AChest.InventoryItems.push_back(std::move(item));
    return *AChest.InventoryItems.back();
}

TContainerOfInventory& AddChest(TLocation& ALocation) {
    ALocation.Chests.push_back(std::make_unique<TContainerOfInventory>(false));
    ALocation.Chests.back()->LocationID = ALocation.ID;
    return *ALocation.Chests.back();
}

// Gives the numbers in walk order, unsorted, so that IDs before and after a fix can be compared
// position by position.
std::vector<int> IDs(const TAdventure& AAdventure, TIDCheckerTypeType AKind) {
    std::vector<int> ids;
    for (const TIDEntry& entry : WalkIDs(AAdventure, AKind))
        ids.push_back(*entry.ID);
    return ids;
}
} // namespace

TEST(IDWalks, EachKindInItsOrderChestsBeforeMembers) {
    TAdventure adventure;
    TLocation& town = AddLocation(adventure, 1, "Town");
    TLocation& cave = AddLocation(adventure, 2, "Cave");
    TBaseCharacter& smith = AddNPC(town, 10, "Smith");
    AddNPC(cave, 11, "Hermit");
    smith.Possesions = std::make_unique<TContainerOfInventory>(false);
    AddItem(*smith.Possesions, 9, "Ring");
    AddItem(*smith.Possesions, 5, "Bread", itRation); // not a quest item
    AddItem(AddChest(town), 9, "Crown");
    AddItem(AddChest(cave), 3, "Map");
    // The adventure's own parties are not walked.
    adventure.Parties.push_back(std::make_unique<TParty>());

    const std::vector<TIDEntry> npcs = WalkIDs(adventure, ctCharacter);
    ASSERT_EQ(npcs.size(), 2u);
    EXPECT_EQ(npcs[0].Title, "Smith at Town");
    EXPECT_EQ(npcs[1].Title, "Hermit at Cave");

    const std::vector<TIDEntry> places = WalkIDs(adventure, ctLocation);
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[1].Title, "Cave");

    // The walk goes location by location and, within each, takes chests before the characters'
    // possessions. The Crown was added after the Ring but comes first, so the order does not
    // depend on when things were created. The Bread is left out.
    const std::vector<TIDEntry> items = WalkIDs(adventure, ctInventory);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Title, "Crown in a chest at Town");
    EXPECT_EQ(items[1].Title, "Ring owned by Smith");
    EXPECT_EQ(items[2].Title, "Map in a chest at Cave");

    // The member's item is the repeat of the chest's 9.
    const std::vector<TIDRow> rows = ListIDs(&adventure, ctInventory);
    // Sorted by ID this gives 3, 9, 9. Equal numbers stay in walk order, so the Crown comes before
    // the Ring and only the Ring is marked.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].ID, 3);
    EXPECT_EQ(rows[1].Title, "Crown in a chest at Town");
    EXPECT_FALSE(rows[1].Repeat);
    EXPECT_EQ(rows[2].Title, "Ring owned by Smith");
    EXPECT_TRUE(rows[2].Repeat);

    // A missing adventure and the kind ctNone both give an empty list.
    EXPECT_TRUE(ListIDs(nullptr, ctCharacter).empty());
    EXPECT_TRUE(ListIDs(&adventure, ctNone).empty());
}

TEST(IDWalks, ListMarksLaterRepeatsAndSortsNumerically) {
    TAdventure adventure;
    TLocation& town = AddLocation(adventure, 1, "Town");
    for (int id : {3, 7, 3, 12, -1})
        AddNPC(town, id, QStringLiteral("N%1").arg(id));
    const std::vector<TIDRow> rows = ListIDs(&adventure, ctCharacter);
    std::vector<int> ids;
    std::vector<bool> repeats;
    for (const TIDRow& row : rows) {
        ids.push_back(row.ID);
        repeats.push_back(row.Repeat);
    }
    // Sorting by number puts 12 after 7, where sorting as text would put it before 3. The negative
    // ID is listed like the others.
    EXPECT_EQ(ids, (std::vector<int>{-1, 3, 3, 7, 12}));
    EXPECT_EQ(repeats, (std::vector<bool>{false, false, true, false, false}));
}

// Numbers in use anywhere in the walk are reserved before a new one is given out. In {5, 5, 1} the
// second 5 cannot become 1, since a later entry holds it, so it becomes 2. In {1, 1, 1, 2} the
// repeats become 3 and then 4, because a number just handed out counts as taken too.
TEST(IDWalks, FixRenumbersOnlyRepeatsAndKeepsUniqueIDs) {
    struct TCase {
        std::vector<int> Before;
        std::vector<int> After;
    };
    // clang-format off
    const TCase cases[] = {
        {{3, 7, 3}, {3, 7, 1}},
        {{5, 5, 1}, {5, 2, 1}},      // the unique 1 keeps its number
        {{1, 1, 1, 2}, {1, 3, 4, 2}},
        {{4, 8, 2}, {4, 8, 2}},      // nothing repeats: nothing changes
        {{}, {}},
    };
    // clang-format on
    for (const TCase& c : cases) {
        TAdventure adventure;
        TLocation& town = AddLocation(adventure, 1, "Town");
        for (int id : c.Before)
            AddNPC(town, id, "npc");
        int expectedChanges = 0;
        // The return value must equal the number of positions whose ID differs between the two
        // lists.
        for (size_t i = 0; i < c.Before.size(); ++i)
            expectedChanges += c.Before[i] != c.After[i] ? 1 : 0;
        EXPECT_EQ(FixIDs(adventure, ctCharacter), expectedChanges);
        EXPECT_EQ(IDs(adventure, ctCharacter), c.After);
    }
}

TEST(IDWalks, KindsAreSeparateAndQuestItemsFix) {
    TAdventure adventure;
    TLocation& town = AddLocation(adventure, 4, "Town");
    AddNPC(town, 4, "Mayor"); // same number as the location: not a repeat
    EXPECT_EQ(FixIDs(adventure, ctCharacter), 0);
    EXPECT_EQ(FixIDs(adventure, ctLocation), 0);

    TContainerOfInventory& chest = AddChest(town);
    AddItem(chest, 9, "Crown");
    TBaseCharacter& mayor = *town.Parties[0]->Characters()[0];
    mayor.Possesions = std::make_unique<TContainerOfInventory>(false);
    AddItem(*mayor.Possesions, 9, "Ring");
    // The chest is walked first and keeps 9. The Ring takes 1, the smallest number no quest item
    // uses.
    EXPECT_EQ(FixIDs(adventure, ctInventory), 1);
    EXPECT_EQ(IDs(adventure, ctInventory), (std::vector<int>{9, 1}));
}

TEST(IDWalks, RenumberedLocationTakesItsCharactersChestsAndMarkersAlong) {
    TAdventure adventure;
    TLocation& first = AddLocation(adventure, 2, "Keep");
    TLocation& second = AddLocation(adventure, 2, "Crypt");
    // Both locations have number 2, so this link does not say which one is meant. The fix leaves
    // it alone, and it still leads to the location that kept the number.
    first.DownStairsID = 2;
    TBaseCharacter& guard = AddNPC(first, 1, "Guard");
    TBaseCharacter& ghoul = AddNPC(second, 2, "Ghoul");
    TContainerOfInventory& chest = AddChest(second);
    auto marker = std::make_unique<TVisualMarker>();
    marker->LocationID = 2;
    second.VisualMarkers.push_back(std::move(marker));

    // Just the location counts as a change, although a character, a chest and a marker are updated
    // with it.
    EXPECT_EQ(FixIDs(adventure, ctLocation), 1);
    EXPECT_EQ(first.ID, 2);
    // The guard's own ID is 1, but that does not block the number, because each kind has its own
    // range.
    EXPECT_EQ(second.ID, 1);
    // The ghoul and the guard both had LocationID 2. Only the ghoul may change, so the update has
    // to go by what the renumbered location contains, not by the old number.
    EXPECT_EQ(ghoul.LocationID, 1);
    EXPECT_EQ(chest.LocationID, 1);
    EXPECT_EQ(second.VisualMarkers[0]->LocationID, 1);
    // What stands in the location that kept its number, and stairs, stay.
    EXPECT_EQ(guard.LocationID, 2);
    EXPECT_EQ(first.DownStairsID, 2);
}

TEST(IDWalks, NextFreeIDIsTheSmallestPositiveNotSeen) {
    std::set<int> seen{1, 2, 4, -3, 0};
    // The result is added to the set, which is why the same call then skips 3 and 4 and gives 5.
    // Zero and negative entries do not matter.
    EXPECT_EQ(NextFreeID(seen), 3);
    EXPECT_EQ(NextFreeID(seen), 5);
    std::set<int> none;
    EXPECT_EQ(NextFreeID(none), 1);
}
