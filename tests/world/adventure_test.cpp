// Adventures and quests in memory: defaults, character IDs, and the lookups over
// locations, characters, items and quests.
#include "tests/support/adventurefixture.h"
#include "tests/support/fakegamecontext.h"
#include "tests/support/scriptedrandom.h"
#include "world/adventure.h"
#include "world/container.h"
#include "world/party.h"

#include <gtest/gtest.h>

namespace {

// Gives each test an empty adventure and a fake game context of its own, with helpers to fill in
// locations, characters and items.
class AdventureTest : public TScriptedRandomTest {
protected:
    // The leading :: is needed because this member hides the free function of the same name.
    TLocation& AddLocation(int ID, TLocationType Type) { return ::AddLocation(Adventure, ID, Type); }
    // One character per ID, each in a party of its own, in the given location.
    std::vector<TBaseCharacter*> AddCharacters(TLocation& Location, std::initializer_list<int> IDs) {
        // The location takes over the characters; the returned pointers, in the order of the IDs,
        // are only good while it keeps them.
        std::vector<TBaseCharacter*> added;
        for (int id : IDs) {
            auto character = std::make_unique<TBaseCharacter>(true);
            character->ID = id;
            added.push_back(Location.AddCharacter(std::move(character)));
        }
        return added;
    }
    static std::unique_ptr<TInventoryItem> Item(int ID) {
        auto item = std::make_unique<TInventoryItem>();
        item->ID = ID;
        return item;
    }
    // Declared before Adventure, so it is built first and destroyed last and is there for the
    // adventure's whole life.
    TFakeGameContext Context;
    TAdventure Adventure;
};

TEST_F(AdventureTest, NewAdventureAndQuest) {
    EXPECT_EQ(Adventure.ID, -1);
    EXPECT_EQ(Adventure.LastBuildStep, 0);
    EXPECT_EQ(QPoint(Adventure.StartX, Adventure.StartY), QPoint(-1, -1));
    EXPECT_EQ(QPoint(Adventure.LastPosX, Adventure.LastPosY), QPoint(-1, -1));
    EXPECT_EQ(Adventure.LastLocation, -1);
    EXPECT_FALSE(Adventure.WasBuilt);
    TQuestItem quest(&Adventure);
    EXPECT_EQ(quest.Adventure(), &Adventure);
    EXPECT_EQ(quest.ID, -1);
    EXPECT_EQ(quest.QuestType, qtFetch);
    EXPECT_EQ(quest.ItemToGiveAfterReceive, -1);
    EXPECT_FALSE(quest.Commpleted);
}

TEST_F(AdventureTest, NextIDAndNumberingFollowTheCharacterWalk) {
    // The next ID is one above the highest in use, not one above the last added: a lone -1 gives
    // 0, and -1, 6, 5 gives 7. An adventure without characters gives -1 instead.
    EXPECT_EQ(Adventure.GetNextID(), -1) << "no characters";
    TLocation& town = AddLocation(1, ltTown);
    TLocation& keep = AddLocation(2, ltCastle);
    AddCharacters(town, {-1});
    EXPECT_EQ(Adventure.GetNextID(), 0);
    AddCharacters(keep, {6, 5});
    EXPECT_EQ(Adventure.GetNextID(), 7);
    EXPECT_TRUE(Adventure.CheckForIDCollision(5));
    EXPECT_FALSE(Adventure.CheckForIDCollision(7));

    TAdventure fresh;
    fresh.Locations.push_back(std::make_unique<TLocation>());
    // Only the characters still at -1 are to be numbered, and they start two above the highest ID:
    // 7 leads to 9 and 10, leaving 8 unused.
    auto numbered = AddCharacters(*fresh.Locations[0], {3, 7, -1, -1});
    fresh.GiveCharactersIDs();
    EXPECT_EQ(numbered[2]->ID, 9);
    EXPECT_EQ(numbered[3]->ID, 10);

    TAdventure unnumbered;
    unnumbered.Locations.push_back(std::make_unique<TLocation>());
    // The same rule with -1 as the highest gives 1, 2, 3, so 0 is not handed out.
    auto all = AddCharacters(*unnumbered.Locations[0], {-1, -1, -1});
    unnumbered.GiveCharactersIDs();
    EXPECT_EQ(all[0]->ID, 1);
    EXPECT_EQ(all[2]->ID, 3);
}

TEST_F(AdventureTest, LookupsOverLocationsAndCharacters) {
    TLocation& wild = AddLocation(1, ltWilderness);
    TLocation& first = AddLocation(2, ltTown);
    TLocation& dungeon = AddLocation(3, ltDungeon);
    AddLocation(4, ltTown);
    TLocation& third = AddLocation(5, ltTown);
    first.XPos = 7;
    first.YPos = 8;
    first.Parties.push_back(std::make_unique<TParty>()); // an empty party is passed over
    // Character 21 exists twice, here and in the dungeon, to show which one a lookup returns.
    // Healers stand in two towns and the dungeon, so counting every location would give 3 instead
    // of 2.
    auto characters = AddCharacters(first, {20, 21});
    characters[1]->StoreType = stHealer;
    AddCharacters(dungeon, {21})[0]->StoreType = stHealer;
    AddCharacters(third, {22})[0]->StoreType = stHealer;

    EXPECT_EQ(Adventure.GetWildernessMap(), &wild);
    EXPECT_EQ(Adventure.GetLocationByID(3), &dungeon);
    EXPECT_EQ(Adventure.GetLocationByID(9), nullptr);
    EXPECT_EQ(Adventure.GetLocationAtXY(7, 8), &first);
    // The coordinates 7 and 8 differ, so a lookup that swapped X and Y would find the town here.
    EXPECT_EQ(Adventure.GetLocationAtXY(8, 7), nullptr);
    EXPECT_EQ(Adventure.GetCharacterByID(21), characters[1]) << "the first in walk order";
    EXPECT_EQ(Adventure.GetTownIndex(&first), 1);
    // The index starts at 1 and counts towns only: this is the fifth location but the third town.
    // The dungeon below gets 3 too, so the result does not tell whether the location is a town.
    EXPECT_EQ(Adventure.GetTownIndex(&third), 3);
    EXPECT_EQ(Adventure.GetTownIndex(&dungeon), 3) << "not a town: the number of towns";
    EXPECT_EQ(Adventure.GetLocationCount(ltTown), 3);
    EXPECT_EQ(Adventure.GetLocationCount(ltRuin), 0);
    EXPECT_EQ(Adventure.GetStoreCount(stHealer), 2) << "only the towns' store keepers count";

    auto fetch = std::make_unique<TQuestItem>(&Adventure);
    fetch->QuestItemID = 31;
    TQuestItem* quest = fetch.get();
    Adventure.QuestItems.push_back(std::move(fetch));
    // The lookup goes by QuestItemID, the item the quest is about, not by the quest's own ID,
    // which is still -1.
    EXPECT_EQ(Adventure.GetQuestItemByItemID(31), quest);
    EXPECT_EQ(Adventure.GetQuestItemByItemID(32), nullptr);

    // The player's party is not part of the walk.
    auto member = std::make_unique<TBaseCharacter>();
    member->ID = 99;
    Context.MakeParty().Add(std::move(member));
    EXPECT_EQ(Adventure.GetCharacterByID(99), nullptr);
}

TEST_F(AdventureTest, ItemsAreSoughtInCharactersThenChestsThenTheBuiltGamesParty) {
    TLocation& town = AddLocation(1, ltTown);
    TBaseCharacter* keeper = AddCharacters(town, {1})[0];
    keeper->Possesions->InventoryItems.push_back(Item(5));
    town.Chests.push_back(std::make_unique<TContainerOfInventory>(true));
    // Item 5 lies with the keeper and in the chest, and the keeper's is the one found; item 6 is
    // only in the chest, so the search must go on to it.
    town.Chests[0]->InventoryItems.push_back(Item(5));
    town.Chests[0]->InventoryItems.push_back(Item(6));
    EXPECT_EQ(Adventure.GetItemByID(5), keeper->Possesions->InventoryItems[0].get());
    EXPECT_EQ(Adventure.GetItemByID(6), town.Chests[0]->InventoryItems[1].get());

    TParty& party = Context.MakeParty();
    party.Chest->InventoryItems.push_back(Item(7));
    Adventure.WasBuilt = true;
    // The party counts only when the adventure is built and the party has a member. Here the flag
    // is set but nobody has joined, so even the party chest is passed over.
    EXPECT_EQ(Adventure.GetItemByID(7), nullptr) << "a party without members is not searched";
    auto member = std::make_unique<TBaseCharacter>();
    member->Possesions->InventoryItems.push_back(Item(8));
    TBaseCharacter* carrier = party.Add(std::move(member));
    // Now a member is there but the flag is off, which shows that the other condition matters on
    // its own.
    Adventure.WasBuilt = false;
    EXPECT_EQ(Adventure.GetItemByID(8), nullptr);
    Adventure.WasBuilt = true;
    EXPECT_EQ(Adventure.GetItemByID(7), party.Chest->InventoryItems[0].get());
    EXPECT_EQ(Adventure.GetItemByID(8), carrier->Possesions->InventoryItems[0].get());
    EXPECT_EQ(Adventure.GetItemByID(9), nullptr);
}

TEST_F(AdventureTest, AnAdventureWithoutAWildernessGetsAPlainOneOnce) {
    AddLocation(1, ltTown);
    TLocation* made = Adventure.EnsureWildernessMap();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Adventure.Locations.size(), 2u);
    EXPECT_EQ(Adventure.GetWildernessMap(), made);
    EXPECT_EQ(made->Title(), QStringLiteral("Wilderness"));
    EXPECT_EQ(made->Description(), QStringLiteral("Wilderness"));
    // A second call returns the location made by the first, so callers may ask repeatedly without
    // adding more.
    EXPECT_EQ(Adventure.EnsureWildernessMap(), made);
    EXPECT_EQ(Adventure.Locations.size(), 2u);

    TAdventure mapped;
    // An existing wilderness is recognised by its type, whatever its ID, and keeps the title it
    // has.
    TLocation& wilds = ::AddLocation(mapped, 4, ltWilderness);
    wilds.SetTitle(QStringLiteral("Ashen Vale"));
    EXPECT_EQ(mapped.EnsureWildernessMap(), &wilds);
    EXPECT_EQ(wilds.Title(), QStringLiteral("Ashen Vale"));
    EXPECT_EQ(mapped.Locations.size(), 1u);
}

TEST_F(AdventureTest, EmptiedPartiesLeaveTheAdventureNeighboursIncluded) {
    // Two empty parties stand side by side and one stands last. A loop that erased an entry and
    // then stepped on would skip the second of the pair.
    for (int members : {1, 0, 0, 2, 0}) {
        TParty& party = *Adventure.Parties.emplace_back(std::make_unique<TParty>());
        for (int i = 0; i < members; ++i)
            party.Add(std::make_unique<TBaseCharacter>());
    }
    // The addresses are taken before the removal because the indexes shift: the party at 3 ends up
    // at 1. Each party is held by its own pointer, so its address survives the move.
    const TParty* first = Adventure.Parties[0].get();
    const TParty* fourth = Adventure.Parties[3].get();
    Adventure.RemoveEmptyParties();
    ASSERT_EQ(Adventure.Parties.size(), 2u);
    EXPECT_EQ(Adventure.Parties[0].get(), first);
    EXPECT_EQ(Adventure.Parties[1].get(), fourth);
}

} // namespace
