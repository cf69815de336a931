/*
 * Checks how a treasure gets into a container: one roll is held against the chance, a second
 * chooses the kind (1 weapon, 2 armour, 3 auxiliary armour), and a third picks among the
 * catalogue's treasure items of that kind. A step that fails ends the call with false and draws no
 * further rolls. The container receives pointers to the catalogue's own objects, so the catalogue
 * must live longer than the chests.
 */
#include "platform/random.h"
#include "tests/support/fakecatalogue.h"
#include "world/container.h"
#include "world/treasure.h"

#include <gtest/gtest.h>

namespace {
class TreasureTest : public ::testing::Test {
protected:
    void TearDown() override { TRandomService::Instance().ClearScript(); }

    // Must stay ahead of the items below, since members are initialised in the order of
    // declaration and their initialisers already call the catalogue.
    TFakeCatalogue Catalogue;
    // Common items must never be picked, so index 0 among the treasure weapons is the Flame Blade.
    // Armour has a common item only, which leaves kind 2 without a candidate.
    TWeaponItem* CommonSword = Catalogue.AddWeapon("Short Sword");
    TWeaponItem* FlameBlade = Catalogue.AddWeapon("Flame Blade", itemSourceTreasure);
    TWeaponItem* FrostBow = Catalogue.AddWeapon("Frost Bow", itemSourceTreasure);
    TArmorItem* CommonLeather = Catalogue.AddArmor("Leather Armor");
    TArmorAuxItem* AegisShield = Catalogue.AddAuxArmor("Aegis", itemSourceTreasure);
    TTreasureBuilder Builder;
    TContainerOfInventory Chest{true};
};
} // namespace

TEST_F(TreasureTest, ChanceRollKindRollAndPickDecideTheItem) {
    struct Case {
        int BaseChance;
        std::initializer_list<int> Script; // chance roll 1..99, kind 1..3, pick
        bool Added;
        size_t Weapons, Armor, Aux;
    };
    // clang-format off
    const Case cases[] = {
        {10, {11}, false, 0, 0, 0},            // above the chance
        {10, {10, 1, 1}, true, 1, 0, 0},       // at the chance: the second treasure weapon
        {50, {1, 2}, false, 0, 0, 0},          // no treasure armour: no other kind is tried
        {50, {50, 3, 0}, true, 0, 0, 1},
        {99, {99, 1, 0}, true, 1, 0, 0},       // 99 always passes
        {100, {99, 3, 0}, true, 0, 0, 1},
        {0, {1}, false, 0, 0, 0},              // 0 never passes
    };
    // clang-format on
    for (const Case& c : cases) {
        TContainerOfInventory chest(true);
        TRandomService::Instance().Script(c.Script);
        EXPECT_EQ(Builder.GenerateTreasure(&chest, c.BaseChance), c.Added) << c.BaseChance;
        EXPECT_EQ(chest.Weapons.size(), c.Weapons);
        EXPECT_EQ(chest.Armor.size(), c.Armor);
        EXPECT_EQ(chest.AuxArmor.size(), c.Aux);
        EXPECT_FALSE(TRandomService::Instance().HasScript()) << "every scripted roll is used";
    }
}

TEST_F(TreasureTest, AddsTheCatalogueObjectItselfAgainAndAgain) {
    TContainerOfInventory other(true);
    // Three values for each call: 5 passes a chance of 10, 1 chooses weapons, 0 picks the Flame
    // Blade. Nothing is removed from the catalogue, so the same pointer may come up repeatedly,
    // even within one chest.
    TRandomService::Instance().Script({5, 1, 0, 5, 1, 0, 5, 1, 0});
    EXPECT_TRUE(Builder.GenerateTreasure(&Chest, 10));
    EXPECT_TRUE(Builder.GenerateTreasure(&Chest, 10));
    EXPECT_TRUE(Builder.GenerateTreasure(&other, 10));
    EXPECT_EQ(Chest.Weapons, (std::vector<TWeaponItem*>{FlameBlade, FlameBlade}));
    EXPECT_EQ(other.Weapons, (std::vector<TWeaponItem*>{FlameBlade}));
}

TEST_F(TreasureTest, NoContainerOrNoCandidatesGivesFalse) {
    EXPECT_FALSE(Builder.GenerateTreasure(nullptr, 100));
    SetCatalogue(nullptr);
    // The chance and the kind both succeed here, so the false result comes from having nothing to
    // pick; no third value is needed.
    TRandomService::Instance().Script({1, 1});
    EXPECT_FALSE(Builder.GenerateTreasure(&Chest, 100));
    EXPECT_TRUE(Chest.Weapons.empty());
    SetCatalogue(&Catalogue);
}

TEST_F(TreasureTest, ChanceIsBaseChanceInNinetyNine) {
    TRandomService::Instance().Seed(5);
    int added = 0;
    const int tries = 9900;
    for (int i = 0; i < tries; ++i) {
        TContainerOfInventory chest(true);
        // Only the weapon and auxiliary kinds have treasure: two thirds of the passes add.
        added += Builder.GenerateTreasure(&chest, 33);
    }
    // 9900 * 33 / 99 gives 3300 passes, and two thirds of them make 2200. The standard deviation
    // is about 41, so 150 leaves room for more than three of them.
    EXPECT_NEAR(added, tries * 33 / 99 * 2 / 3, 150);
}
