#include "tests/support/fakecatalogue.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/newpartymember.h"
#include "world/partystatus.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

TEST(PartyStatusTest, EncumbranceByWeightAndSlots) {
    struct Case {
        int Strength;
        double Weight, Slots;
        int Rations;
        const char* Label;
        double Percent;
    };
    for (const Case& c : {
             Case{36, 60, 0, 1, "Unencumbered", 60.0 / 360 * 100}, // three members, 100 gold and 10 rations
             Case{30, 150, 0, 1, "Unencumbered", 50},              // 50 % is still level 1
             Case{30, 180, 0, 2, "Lightly Encumbered", 60},
             Case{30, 180, 1, 4, "Overburdened", 60}, // every heavy slot in use
             Case{30, 180, 0.8, 3, "Heavily Encumbered", 60},
             Case{30, 90, 0.75, 2, "Lightly Encumbered", 30}, // 0.75 of the slots: level 2
             Case{30, 300, 0, 3, "Heavily Encumbered", 100}, Case{30, 301, 0, 4, "Overburdened", 301.0 / 3},
             Case{0, 0, 0, 3, "Overburdened", 100}, // nobody left to carry
         }) {
        SCOPED_TRACE(testing::Message() << c.Strength << " " << c.Weight << " " << c.Slots);
        TRationStatus status = GetRationUsageStatus(c.Strength, c.Weight, c.Slots);
        EXPECT_EQ(status.RationCount, c.Rations);
        EXPECT_EQ(status.EncumbranceLabel, c.Label);
        EXPECT_DOUBLE_EQ(status.LoadPercent, c.Percent);
    }
}

std::unique_ptr<TInventoryItem> Item(TInventoryType Type, int HitPoints, int Gold = 0) {
    auto item = std::make_unique<TInventoryItem>();
    item->ItemType = Type;
    item->HitPoints = HitPoints;
    item->GoldCoins = Gold;
    return item;
}

TBaseCharacter* AddMember(TParty& Party, int Strength, int HitPoints = 10) {
    auto member = std::make_unique<TBaseCharacter>();
    member->Strength = Strength;
    member->HitPoints = HitPoints;
    return Party.Add(std::move(member));
}

TEST(PartyStatusTest, LoadCountsWornAndChestItemsByStrengthNeeded) {
    TParty party;
    TBaseCharacter* a = AddMember(party, 12);
    TBaseCharacter* b = AddMember(party, 12);
    AddMember(party, 12);
    AddMember(party, 18, 0); // the dead carry nothing and bring no slots
    party.Chest->InventoryItems.push_back(Item(itGold, 0, 100));
    party.Chest->InventoryItems.push_back(Item(itRation, 10));
    TPartyLoad load = WorkOutPartyLoad(party);
    EXPECT_EQ(load.Living, 3);
    EXPECT_EQ(load.Strength, 36);
    EXPECT_DOUBLE_EQ(load.Weight, 60);
    EXPECT_EQ(load.Slots, 18);
    EXPECT_EQ(load.UsedSlots, 0);
    EXPECT_DOUBLE_EQ(load.SlotPercentage(), 0);

    TArmorItem plate, leather, shield;
    plate.MinStrength = 14;
    leather.MinStrength = 7;
    shield.MinStrength = 12;
    TWeaponItem sword, dagger;
    sword.MinStrength = 10;
    dagger.MinStrength = 8;
    TArmorAuxItem buckler;
    buckler.MinStrength = 7;
    a->Possesions->Armor = {&plate, &leather}; // only the first is worn
    a->Possesions->Weapons = {&sword, &dagger};
    b->Possesions->AuxArmor = {&buckler};
    b->Possesions->InventoryItems.push_back(Item(itPowder, 100)); // a member's own items weigh nothing
    party.Chest->Armor = {&leather};
    party.Chest->Weapons = {&dagger};
    party.Chest->InventoryItems.push_back(Item(itTorch, 3));
    party.Chest->InventoryItems.push_back(Item(itLockPick, 3));
    party.Chest->InventoryItems.push_back(Item(itPowder, 2));
    party.Chest->InventoryItems.push_back(Item(itQuestItem, 0));
    party.Chest->InventoryItems.push_back(Item(itProvisions, 7));
    load = WorkOutPartyLoad(party);
    // plate 20 + sword 5 + dagger 1 + buckler 0.2 + chest leather 5 + chest dagger 2
    // + 60 + torches 3 + picks 1.5 + powder 10 + quest item 1 + provisions 1
    EXPECT_DOUBLE_EQ(load.Weight, 20 + 5 + 1 + 0.2 + 5 + 2 + 60 + 3 + 1.5 + 10 + 1 + 1);
    EXPECT_EQ(load.UsedSlots, 2); // plate and sword
    EXPECT_DOUBLE_EQ(load.SlotPercentage(), 2.0 / 18);

    TParty empty;
    EXPECT_DOUBLE_EQ(WorkOutPartyLoad(empty).SlotPercentage(), 1);
}

TEST(PartyStatusTest, MealsEatRationsAndHungerGrowsIntoStarvation) {
    struct Case {
        int Rations; // -1: no ration item
        TFoodSecurity Before;
        int Living, PerMember, DroppedOff;
        int Left;
        TFoodSecurity After;
        int Damage;
    };
    for (const Case& c : {
             Case{10, fsWellFeed, 3, 1, 0, 7, fsSustained, 0},
             Case{4, fsWellFeed, 3, 2, 0, 0, fsSustained, 0}, // 6 from a stack of 4 leaves none: one step worse
             Case{4, fsSustained, 3, 2, 0, 0, fsHungry, 0},
             Case{10, fsHungry, 2, 4, 0, 2, fsSustained, 0},   // food again: back to sustained
             Case{10, fsStarving, 1, 1, 2, 7, fsSustained, 0}, // dropped-off members eat one each
             Case{2, fsSustained, 0, 3, 1, 1, fsSustained, 0}, // the dropped-off eat even with nobody living
             Case{-1, fsHungry, 3, 1, 0, 0, fsMalnourished, 1},
             Case{-1, fsMalnourished, 3, 1, 0, 0, fsStarving, 2},
             Case{-1, fsStarving, 3, 1, 0, 0, fsStarving, 2},
             Case{0, fsWellFeed, 3, 1, 0, 0, fsSustained, 0},
         }) {
        SCOPED_TRACE(testing::Message() << c.Rations << " " << c.Before << " " << c.Living);
        TParty party;
        party.Chest->InventoryItems.push_back(Item(itGold, 0, 5));
        if (c.Rations >= 0)
            party.Chest->InventoryItems.push_back(Item(itRation, c.Rations));
        party.FoodStatus = c.Before;
        TMealResult meal = EatMeal(party, c.Living, c.PerMember, c.DroppedOff);
        EXPECT_EQ(meal.HasRations, c.Rations >= 0);
        EXPECT_EQ(meal.RationsLeft, c.Left);
        if (c.Rations >= 0) {
            EXPECT_EQ(RationItem(party)->HitPoints, c.Left);
        }
        EXPECT_EQ(party.FoodStatus, c.After);
        EXPECT_EQ(meal.Damage, c.Damage);
    }
}

TEST(PartyStatusTest, ANewAdventureFeedsThePartyAndTopsUpItsRations) {
    struct Case {
        int Rations; // -1: no ration item
        int After;
    };
    for (const Case& c : {Case{10, 30}, Case{50, 50}, Case{30, 30}, Case{-1, 20}}) {
        SCOPED_TRACE(c.Rations);
        TParty party;
        party.Chest->InventoryItems.push_back(Item(itGold, 0, 5));
        if (c.Rations >= 0)
            party.Chest->InventoryItems.push_back(Item(itRation, c.Rations));
        party.FoodStatus = fsStarving;
        ProvisionForNewAdventure(party);
        EXPECT_EQ(party.FoodStatus, fsWellFeed);
        ASSERT_NE(RationItem(party), nullptr);
        EXPECT_EQ(RationItem(party)->HitPoints, c.After);
        EXPECT_EQ(party.Chest->InventoryItems.size(), 2u);
        if (c.Rations < 0) {
            EXPECT_EQ(RationItem(party)->Title, "Rations");
        }
    }
}

TEST(PartyStatusTest, APartySettingOutAgainIsHealedAndLeavesItsOldQuestItems) {
    TParty party;
    TBaseCharacter* wounded = AddMember(party, 12, 3);
    wounded->MaxHitPoints = 14;
    wounded->MagicPoints = 1;
    wounded->MaxMagicPoints = 9;
    wounded->Poisoned = true;
    TBaseCharacter* fallen = AddMember(party, 12, 0);
    fallen->MaxHitPoints = 8;
    party.Chest->InventoryItems.push_back(Item(itGold, 0, 40));
    party.Chest->InventoryItems.push_back(Item(itQuestItem, 0));
    party.Chest->InventoryItems.push_back(Item(itRation, 12));
    party.Chest->InventoryItems.push_back(Item(itQuestItem, 0));
    PrepareForNewAdventure(party);
    EXPECT_EQ(wounded->HitPoints, 14);
    EXPECT_EQ(wounded->MagicPoints, 9);
    EXPECT_FALSE(wounded->Poisoned);
    EXPECT_EQ(fallen->HitPoints, 8); // every member, the fallen too
    ASSERT_EQ(party.Chest->InventoryItems.size(), 2u);
    EXPECT_EQ(party.Chest->InventoryItems[0]->ItemType, itGold);
    EXPECT_EQ(party.Chest->InventoryItems[1]->ItemType, itRation);
}

TEST(PartyStatusTest, GoldIsTheFirstGeneralItemOnlyWhenItIsGold) {
    TParty party;
    EXPECT_EQ(PartyGold(party), 0);
    party.Chest->InventoryItems.push_back(Item(itRation, 5));
    party.Chest->InventoryItems.push_back(Item(itGold, 0, 40));
    EXPECT_EQ(PartyGold(party), 0);
    party.Chest->InventoryItems.insert(party.Chest->InventoryItems.begin(), Item(itGold, 0, 75));
    EXPECT_EQ(PartyGold(party), 75);
    party.Chest.reset();
    EXPECT_EQ(PartyGold(party), 0);
    EXPECT_EQ(RationItem(party), nullptr);
}

// Gold handed to the party, whether by a shop, a transfer, the gold command or a
// new member's starting purse, always ends in a gold item at the head of the chest.
TEST(PartyStatusTest, GoldAddedGoesToAGoldItemAtTheHeadOfTheChest) {
    struct Case {
        const char* Chest; // g: gold item, r: ration stack, in chest order
        int Gold, Amount, Expected, Items;
    };
    // clang-format off
    const Case cases[] = {
        {"", 0, 25, 25, 1},           // an empty chest gets its gold item
        {"g", 40, 25, 65, 1},         // gold first: added to it
        {"g", 40, -50, -10, 1},       // taking away may go below 0
        {"r", 0, 25, 25, 2},          // rations first: a gold item goes in front of them
        {"rg", 40, 25, 25, 3},        // gold behind other things is not the party's gold
        {"g", INT_MAX - 5, 25, INT_MAX, 1},
        {"g", INT_MIN + 5, -25, INT_MIN, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Chest << " " << c.Gold << " " << c.Amount);
        TParty party;
        for (const char* kind = c.Chest; *kind; ++kind)
            party.Chest->InventoryItems.push_back(*kind == 'g' ? Item(itGold, 0, c.Gold) : Item(itRation, 7));
        AddPartyGold(*party.Chest, c.Amount);
        EXPECT_EQ(PartyGold(party), c.Expected);
        ASSERT_EQ(int(party.Chest->InventoryItems.size()), c.Items);
        EXPECT_EQ(party.Chest->InventoryItems.front()->ItemType, itGold);
        for (const auto& item : party.Chest->InventoryItems) {
            if (item->ItemType == itRation) {
                EXPECT_EQ(item->HitPoints, 7);
                EXPECT_EQ(item->GoldCoins, 0);
            }
        }
        if (c.Chest[0] != 'g') {
            EXPECT_EQ(party.Chest->InventoryItems.front()->Title, "Gold Coins");
        }
    }
}

// The party editor's starting purse follows the same rule: a chest left with
// only rations (the transfer dialog can remove the gold item) gets a new gold item
// in front, and the rations keep their count and gain no coins.
TEST(PartyStatusTest, ANewMembersPurseNeverLandsOnAStackOfRations) {
    TFakeCatalogue catalogue;
    TBaseCharacter& fighter = catalogue.AddCharacterTemplate("Fighter");
    fighter.CanBePartyMember = true;
    struct Case {
        const char* Chest;
        int GoldBefore;
    };
    const Case cases[] = {{"", 0}, {"r", 0}, {"g", 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Chest);
        TParty party;
        if (c.Chest[0])
            party.Chest->InventoryItems.push_back(c.Chest[0] == 'g' ? Item(itGold, 0, c.GoldBefore)
                                                                    : Item(itRation, 7));
        AddNewPartyMember(party, fighter);
        EXPECT_EQ(party.Characters().size(), 1u);
        EXPECT_EQ(party.Chest->InventoryItems.front()->ItemType, itGold);
        EXPECT_GE(PartyGold(party) - c.GoldBefore, 10);
        EXPECT_LE(PartyGold(party) - c.GoldBefore, 39);
        if (c.Chest[0] == 'r') {
            ASSERT_EQ(party.Chest->InventoryItems.size(), 2u);
            EXPECT_EQ(party.Chest->InventoryItems.back()->HitPoints, 7);
            EXPECT_EQ(party.Chest->InventoryItems.back()->GoldCoins, 0);
        }
    }
}

} // namespace
