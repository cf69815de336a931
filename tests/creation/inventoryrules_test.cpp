/*
 * Checks the rules for what a chest holds: summing its items into rows by title, making the
 * provisions on offer, applying a chosen quantity to one, and keeping gold in a single item.
 * Grouping reads the chest without taking anything from it, and its rows point back at items
 * inside. Provisions are new objects on every call, owned by the caller. Gold is found or created
 * in the chest first, and coins are then added to that item.
 */
#include "creation/inventoryrules.h"
#include "creationfixtures.h"
#include "world/container.h"
#include "world/inventoryitem.h"

#include <gtest/gtest.h>

#include <limits>

TEST(GroupTreasure, CountsUsesCoinsAndItemsPerTitle) {
    EXPECT_TRUE(GroupTreasure(nullptr).empty());
    TContainerOfInventory chest(false);
    EXPECT_TRUE(GroupTreasure(&chest).empty());

    TInventoryItem* torches = AddItem(chest, "Torches", itTorch, 5);
    AddItem(chest, "Torches", itTorch, 5);
    // Gold is placed between the torches to show that items of one title are gathered even when
    // they are not adjacent.
    TInventoryItem* gold = AddItem(chest, "Gold Coins", itGold, 0, 40);
    AddItem(chest, "Torches", itTorch, 5);
    AddItem(chest, "Gold Coins", itGold, 0, 60);
    AddItem(chest, "Crown", itQuestItem);
    AddItem(chest, "crown", itQuestItem);   // letter case makes another title
    AddItem(chest, "Healing Potion", itProvisions, 20);
    AddItem(chest, "Healing Potion", itProvisions, 20);
    AddItem(chest, "Powder", itPowder, 3);

    const std::vector<TTreasureRow> rows = GroupTreasure(&chest);
    struct TExpected {
        const char* Title;
        qint64 Quantity;
    };
    // Rows appear in the order in which each title is first met. What is summed depends on the
    // item type: torches add their uses, 5 + 5 + 5 = 15, gold adds its coins, 40 + 60 = 100, and
    // potions count one per item, so two of them give 2 and not 40.
    const std::vector<TExpected> expected = {
        {"Torches", 15}, {"Gold Coins", 100}, {"Crown", 1}, {"crown", 1}, {"Healing Potion", 2}, {"Powder", 3}};
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Title, expected[i].Title);
        EXPECT_EQ(rows[i].Quantity, expected[i].Quantity) << expected[i].Title;
    }
    // The representative is the first item of its title, still owned by the chest.
    EXPECT_EQ(rows[0].Representative, torches);
    EXPECT_EQ(rows[1].Representative, gold);
}

TEST(Provisions, SixNewItemsExactlyAsOffered) {
    const auto items = MakeProvisionItems();
    struct TRow {
        const char* Title;
        const char* Description;
        TInventoryType Type;
        int HitPoints;
        int Rounds;
    };
    // Titles and descriptions are compared letter for letter, so any rewording in the code has to
    // be repeated here.
    const TRow expected[] = {
        {"Rations", "Hard tack, smoked meat and water rations.", itRation, 20, 1},
        {"Torches", "Torches to light up dark dungeons.", itTorch, 5, 1},
        {"Lock Picks", "Used to try and open locked doors and chests.", itLockPick, 5, 1},
        {"Powder", "Used to try blow up openings to clear a path.", itPowder, 3, 1},
        {"Healing Potion", "A healing potion to restore your health.", itProvisions, 20, 1},
        {"Invisibility Potion", "A invisibility potion for battle.", itProvisions, 20, 10},
    };
    ASSERT_EQ(items.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(items[i]->Title, expected[i].Title);
        EXPECT_EQ(items[i]->Description, expected[i].Description);
        EXPECT_EQ(items[i]->ItemType, expected[i].Type);
        EXPECT_EQ(items[i]->HitPoints, expected[i].HitPoints);
        EXPECT_EQ(items[i]->Rounds, expected[i].Rounds);
        // The rest as a new item has it.
        EXPECT_EQ(items[i]->ID, -1);
        EXPECT_EQ(items[i]->ModifierType, mtDexterity);
        EXPECT_EQ(items[i]->GoldCoins, 0);
    }
    const auto again = MakeProvisionItems();
    // The first set is still alive here, so a different address proves that new items were made.
    EXPECT_NE(again[0].get(), items[0].get());
}

TEST(Provisions, QuantityAppliesToCountsAndSmallerHitPoints) {
    struct TCase {
        int Quantity;
        int HitPoints, Rounds;
        int ExpectedHitPoints, ExpectedRounds;
    };
    // Hit points become the larger of their old value and the quantity: 20 with 30 gives 30, while
    // 20 with 5 stays 20. Rounds of 0 or 1 are replaced by the quantity, but a larger value is
    // kept, so the potion's 10 rounds survive a quantity of 30.
    for (const TCase& c : {TCase{30, 20, 1, 30, 30}, TCase{5, 20, 1, 20, 5}, TCase{30, 20, 10, 30, 10},
                           TCase{1, 20, 10, 20, 10}, TCase{7, 3, 0, 7, 7}}) {
        TInventoryItem item;
        item.HitPoints = c.HitPoints;
        item.Rounds = c.Rounds;
        ApplyProvisionQuantity(item, c.Quantity);
        EXPECT_EQ(item.HitPoints, c.ExpectedHitPoints) << c.Quantity << " " << c.HitPoints << " " << c.Rounds;
        EXPECT_EQ(item.Rounds, c.ExpectedRounds) << c.Quantity << " " << c.HitPoints << " " << c.Rounds;
    }
}

TEST(Gold, FirstGoldItemOrANewOneAndCoinsAddWithoutWrapping) {
    TContainerOfInventory chest(false);
    AddItem(chest, "Key", itQuestItem);
    // The key is not gold, so a new item is appended and the chest now holds two. Asking again
    // must return that same item and not add a third.
    TInventoryItem* made = FindOrAddGold(chest);
    ASSERT_EQ(chest.InventoryItems.size(), 2u);
    EXPECT_EQ(made->Title, "Gold Coins");
    EXPECT_EQ(made->ItemType, itGold);
    EXPECT_EQ(made->GoldCoins, 0);
    EXPECT_EQ(made->HitPoints, 0);
    EXPECT_EQ(FindOrAddGold(chest), made);

    AddGoldCoins(*made, 40);
    // A negative amount takes coins away: 40 - 25 = 15.
    AddGoldCoins(*made, -25);
    EXPECT_EQ(made->GoldCoins, 15);
    // 15 plus the largest int does not fit in an int, so the sum must stop at the maximum instead
    // of turning negative.
    AddGoldCoins(*made, std::numeric_limits<int>::max());
    EXPECT_EQ(made->GoldCoins, std::numeric_limits<int>::max());
}
