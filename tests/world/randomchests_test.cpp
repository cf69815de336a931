#include "tests/support/fakecatalogue.h"
#include "tests/support/fakegamecontext.h"
#include "tests/support/scriptedrandom.h"
#include "world/container.h"
#include "world/location.h"

namespace {
// On a map this small the chest tile is the lower right corner, found without a
// roll, so every scripted value below belongs to the chests themselves.
void SmallMap(TLocation& Location) {
    Location.MapWidth = 3;
    Location.MapHeight = 3;
    Location.SetMapTiles(" 8 8 8 8 8 8 8 8 8");
}

QStringList Titles(const TContainerOfInventory& Chest) {
    QStringList titles;
    for (const auto& item : Chest.InventoryItems)
        titles << item->Title;
    return titles;
}
} // namespace

class RandomChestsTest : public TScriptedRandomTest {
protected:
    TFakeGameContext Context;
    TFakeCatalogue Catalogue;
    TLocation Location;
};

TEST_F(RandomChestsTest, BelowLevelOneAChestHoldsGoldAndAtMostAHealingPotion) {
    SmallMap(Location);
    Location.ID = 7;
    Context.PartyLevel = 0;
    // MaxCount 0 counts as 1: k = 1 gives two chests. Per chest: gold, healing
    // roll, invisibility roll, lock roll.
    Script({1, 55, 30, 1, 76, 100, 31, 1, 75});
    Location.AddRandomChests(0);
    ASSERT_EQ(Location.Chests.size(), 2u);
    const TContainerOfInventory& first = *Location.Chests[0];
    EXPECT_EQ(Titles(first), QStringList({"Gold Coins", "Healing Potion"}));
    EXPECT_TRUE(first.TreasureChest);
    EXPECT_EQ(first.LocationID, 7);
    EXPECT_EQ(QList<int>({first.X, first.Y}), QList<int>({2, 2}));
    EXPECT_TRUE(first.Locked);
    const TInventoryItem& gold = *first.InventoryItems[0];
    EXPECT_EQ(gold.ItemType, itGold);
    EXPECT_EQ(gold.GoldCoins, 55);
    EXPECT_EQ(gold.Description, "Gold Coins");
    const TInventoryItem& potion = *first.InventoryItems[1];
    EXPECT_EQ(potion.ItemType, itProvisions);
    EXPECT_EQ(QList<int>({potion.GoldCoins, potion.HitPoints}), QList<int>({15, 20}));
    EXPECT_EQ(potion.Description, "A healing potion to restore your health.");

    const TContainerOfInventory& second = *Location.Chests[1];
    EXPECT_EQ(Titles(second), QStringList({"Gold Coins"}));
    EXPECT_EQ(second.InventoryItems[0]->GoldCoins, 100);
    EXPECT_FALSE(second.Locked);
}

TEST_F(RandomChestsTest, FromLevelOneInvisibilityAndTreasureComeWithAStrongerLock) {
    SmallMap(Location);
    Context.PartyLevel = 1;
    TWeaponItem* blade = Catalogue.AddWeapon("Moon Blade", itemSourceTreasure);
    // k = 0: one chest of MaxCount 3; gold, no healing, invisibility, treasure
    // (chance roll, kind roll: weapon, the one candidate), lock roll 26.
    Script({0, 10, 31, 10, 10, 1, 0, 26});
    Location.AddRandomChests(3);
    ASSERT_EQ(Location.Chests.size(), 1u);
    const TContainerOfInventory& chest = *Location.Chests[0];
    EXPECT_EQ(Titles(chest), QStringList({"Gold Coins", "Invisibility Potion"}));
    EXPECT_EQ(chest.InventoryItems[1]->Rounds, 10);
    EXPECT_EQ(chest.InventoryItems[1]->Description, "A invisibility potion for battle.");
    ASSERT_EQ(chest.Weapons.size(), 1u);
    EXPECT_EQ(chest.Weapons[0], blade);
    EXPECT_TRUE(chest.Locked);
}

TEST_F(RandomChestsTest, MaxCountThreeGivesUpToFourChestsAndNoTileEndsTheRun) {
    SmallMap(Location);
    Script({3, 10, 100, 100, 1, 10, 100, 100, 1, 10, 100, 100, 1, 10, 100, 100, 1});
    Location.AddRandomChests(3);
    EXPECT_EQ(Location.Chests.size(), 4u);

    TLocation empty;
    Script({1});
    empty.AddRandomChests(1);
    EXPECT_TRUE(empty.Chests.empty());
}
