/*
 * Checks how the contents of a chest are summed up for display, how provisions are made and scaled
 * to a quantity, and how gold is found, created and added to. Chests are filled through AddItem,
 * whose last two numbers are an item's hit points, which serve as its uses, and its coins.
 * Grouping only reads a chest, while looking for gold may add an item to it, so those tests check
 * position and item count as well as the value. Results are often compared by address, to tell an
 * existing item from a new one that looks the same.
 */
#include "world/chestcontents.h"
#include "tests/support/inventoryfixture.h"
#include "world/container.h"
#include "world/inventoryitem.h"

#include <gtest/gtest.h>

#include <limits>

TEST(GroupTreasure, CountsUsesCoinsAndItemsPerTitle) {
    EXPECT_TRUE(GroupTreasure(nullptr).empty());
    TContainerOfInventory chest(false);
    EXPECT_TRUE(GroupTreasure(&chest).empty());

    // The quantity depends on the item type. Three torches with 5 uses each give 15, and gold of
    // 40 and 60 coins gives 100, but two potions count as 2 although each has 20 hit points.
    TInventoryItem* torches = AddItem(chest, "Torches", itTorch, 5);
    AddItem(chest, "Torches", itTorch, 5);
    TInventoryItem* gold = AddItem(chest, "Gold Coins", itGold, 0, 40);
    AddItem(chest, "Torches", itTorch, 5);
    AddItem(chest, "Gold Coins", itGold, 0, 60);
    AddItem(chest, "Crown", itQuestItem);
    AddItem(chest, "crown", itQuestItem); // letter case makes another title
    AddItem(chest, "Healing Potion", itProvisions, 20);
    AddItem(chest, "Healing Potion", itProvisions, 20);
    AddItem(chest, "Powder", itPowder, 3);

    const std::vector<TTreasureRow> rows = GroupTreasure(&chest);
    struct TExpected {
        const char* Title;
        qint64 Quantity;
    };
    // Rows stand in the order in which each title first appears, so the later torches and gold
    // join the earlier rows and do not start new ones.
    const std::vector<TExpected> expected = {{"Torches", 15}, {"Gold Coins", 100},   {"Crown", 1},
                                             {"crown", 1},    {"Healing Potion", 2}, {"Powder", 3}};
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Title, expected[i].Title);
        EXPECT_EQ(rows[i].Quantity, expected[i].Quantity) << expected[i].Title;
    }
    // The representative is the first item with the title, not a copy and not the latest one.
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
    // Each call makes its own items, so changing the quantity of one offer cannot alter another.
    EXPECT_NE(again[0].get(), items[0].get());
}

TEST(Provisions, QuantityAppliesToCountsAndSmallerHitPoints) {
    struct TCase {
        int Quantity;
        int HitPoints, Rounds;
        int ExpectedHitPoints, ExpectedRounds;
    };
    // Hit points rise to the quantity but never fall: 20 becomes 30 for a quantity of 30 and stays
    // 20 for 5. Rounds of 0 or 1 are a plain count and take the quantity, while 10 rounds are
    // kept.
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

// The two ways of keeping gold differ only where the gold item is looked for and
// where a new one goes: the party reads its gold from the head of its chest, an
// authored chest from its first gold item anywhere.
TEST(Gold, FoundOrMadeWhereEachKindOfChestKeepsIt) {
    struct TCase {
        const char* Chest; // g gold (40 coins), r rations, k a quest item
        TGoldKeeping Keeping;
        int FoundAt;  // index of the gold item afterwards
        size_t Items; // items afterwards
        int Coins;
        const char* Description;
    };
    // clang-format off
    const TCase cases[] = {
        {"", TGoldKeeping::PartyChest, 0, 1, 0, "Gold Coins"},
        {"g", TGoldKeeping::PartyChest, 0, 1, 40, ""},
        {"rg", TGoldKeeping::PartyChest, 0, 3, 0, "Gold Coins"},   // gold behind rations is not the party's
        {"", TGoldKeeping::AuthoredChest, 0, 1, 0, ""},
        {"k", TGoldKeeping::AuthoredChest, 1, 2, 0, ""},           // appended after what is there
        {"kg", TGoldKeeping::AuthoredChest, 1, 2, 40, ""},         // found wherever it stands
        {"gkg", TGoldKeeping::AuthoredChest, 0, 3, 40, ""},
    };
    // clang-format on
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Chest << " " << int(c.Keeping));
        TContainerOfInventory chest(false);
        for (const char* kind = c.Chest; *kind; ++kind) {
            // Existing gold gets the title "Gold", an empty description and 40 coins. A newly made
            // item is called "Gold Coins" and has none, so the checks below can tell found from
            // made.
            if (*kind == 'g')
                AddItem(chest, "Gold", itGold, 0, 40)->Description.clear();
            else
                AddItem(chest, *kind == 'r' ? "Rations" : "Key", *kind == 'r' ? itRation : itQuestItem, 7);
        }
        TInventoryItem& gold = FindOrAddGold(chest, c.Keeping);
        ASSERT_EQ(chest.InventoryItems.size(), c.Items);
        // For "rg" in a party chest this is index 0 out of three items: the new gold went in
        // front, and the gold behind the rations was left as it was.
        EXPECT_EQ(chest.InventoryItems[size_t(c.FoundAt)].get(), &gold);
        EXPECT_EQ(gold.ItemType, itGold);
        EXPECT_EQ(gold.GoldCoins, c.Coins);
        EXPECT_EQ(gold.HitPoints, 0);
        EXPECT_EQ(gold.Description, c.Description);
        if (c.Coins == 0) {
            EXPECT_EQ(gold.Title, "Gold Coins");
        }
        // A second call must find the item the first one made. If a new item were placed where the
        // search does not look, each call would add another.
        EXPECT_EQ(&FindOrAddGold(chest, c.Keeping), &gold);
        EXPECT_EQ(chest.InventoryItems.size(), c.Items);
    }
}

TEST(Gold, CoinsAddWithoutWrapping) {
    TInventoryItem gold;
    AddGoldCoins(gold, 40);
    AddGoldCoins(gold, -25);
    EXPECT_EQ(gold.GoldCoins, 15);
    // Taking 30 from 15 leaves -15: the sum may go below zero and is held back only at the limits
    // of int.
    AddGoldCoins(gold, -30);
    EXPECT_EQ(gold.GoldCoins, -15);
    AddGoldCoins(gold, std::numeric_limits<int>::max());
    // The call before brought the total to 15 below the maximum, so this one would pass it and
    // stops there. In the same way, 25 taken from 5 above the minimum stops at the minimum.
    AddGoldCoins(gold, std::numeric_limits<int>::max());
    EXPECT_EQ(gold.GoldCoins, std::numeric_limits<int>::max());
    gold.GoldCoins = std::numeric_limits<int>::min() + 5;
    AddGoldCoins(gold, -25);
    EXPECT_EQ(gold.GoldCoins, std::numeric_limits<int>::min());
}
