/*
 * Checks how an item turns GoldMin and GoldMax into one sale price: the first request rolls a
 * number and stores it, and later requests return the stored one, whether they go through
 * GetSaleValue or GoldCoins. The rolls come from a random service reached through a single shared
 * instance, seeded in one test and scripted in others. The fixture therefore clears the script
 * after each test, so that unused values cannot leak into the next one.
 */
#include "platform/random.h"
#include "world/armorauxitem.h"
#include "world/spellitem.h"
#include "world/weaponitem.h"

#include <gtest/gtest.h>
#include <set>

class SalePrice : public ::testing::Test {
protected:
    void TearDown() override { TRandomService::Instance().ClearScript(); }
};

TEST_F(SalePrice, IsRolledBelowTheUpperBoundAndThenKept) {
    TRandomService::Instance().Seed(11);
    std::set<int> seen;
    // The upper bound is exclusive, so 45 prices are possible, 25 to 69. With 400 fresh weapons
    // both end prices are practically sure to turn up, and the fixed seed makes the outcome
    // repeatable.
    for (int i = 0; i < 400; ++i) {
        TWeaponItem weapon;
        weapon.GoldMin = 25;
        weapon.GoldMax = 70;
        int price = weapon.GetSaleValue();
        ASSERT_GE(price, 25);
        ASSERT_LT(price, 70);
        ASSERT_EQ(weapon.GetSaleValue(), price);
        ASSERT_EQ(weapon.GoldCoins(), price);
        seen.insert(price);
    }
    EXPECT_TRUE(seen.count(25));
    EXPECT_TRUE(seen.count(69));
}

TEST_F(SalePrice, SetPriceIsReturnedAndZeroRollsAgain) {
    TArmorAuxItem shield;
    shield.SetGoldCoins(40);
    EXPECT_EQ(shield.GetSaleValue(), 40);
    // A stored 0 means that no price is set, so the next read rolls instead of returning it.
    shield.SetGoldCoins(0);
    TRandomService::Instance().Script({13});
    EXPECT_EQ(shield.GoldCoins(), 13);
}

TEST_F(SalePrice, BoundsEqualReversedOrZero) {
    struct Case {
        int Min, Max, Scripted, Expected;
    };
    // clang-format off
    const Case cases[] = {
        {8, 8, 8, 8},
        {30, 20, 20, 20},  // reversed bounds are swapped: 20 to 29
        {30, 20, 29, 29},
    };
    // clang-format on
    for (const Case& c : cases) {
        TArmorItem armor;
        armor.GoldMin = c.Min;
        armor.GoldMax = c.Max;
        TRandomService::Instance().Script({c.Scripted});
        EXPECT_EQ(armor.GetSaleValue(), c.Expected);
    }
    TSpellItem freeSpell;
    freeSpell.GoldMin = 0;
    freeSpell.GoldMax = 0;
    EXPECT_EQ(freeSpell.GoldCoins(), 0);
    EXPECT_EQ(freeSpell.GoldCoins(), 0);
}

TEST_F(SalePrice, IsSharedByEveryHolderOfTheCatalogueObject) {
    TWeaponItem catalogueMace;
    catalogueMace.GoldMin = 25;
    catalogueMace.GoldMax = 70;
    TWeaponItem* heldByAna = &catalogueMace;
    TWeaponItem* inChest = &catalogueMace;
    // One scripted value serves both reads, because the second pointer finds the price that the
    // first read stored in the object.
    TRandomService::Instance().Script({44});
    EXPECT_EQ(heldByAna->GetSaleValue(), 44);
    EXPECT_EQ(inChest->GetSaleValue(), 44);
}
