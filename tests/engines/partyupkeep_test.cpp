#include "engines/partyupkeep.h"
#include "tests/support/partymember.h"
#include "ai/gmeventmanager.h"
#include "tests/support/fakegamecontext.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/partystatus.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PartyUpkeepTest : public ::testing::Test {
protected:
    TFakeGameContext Context;
    TParty& Party = Context.MakeParty();
    TGMEventManager Events;

    TBaseCharacter* Member(const QString& Title, int HitPoints) {
        auto member = PartyMember(Title, 10, HitPoints);
        member->MaxHitPoints = 10;
        return Party.Add(std::move(member));
    }
    QStringList Survivors() const {
        QStringList titles;
        for (const TBaseCharacter* member : Party.Characters())
            titles << QStringLiteral("%1 %2").arg(member->Title).arg(member->HitPoints);
        return titles;
    }
    QStringList Deeds() const {
        QStringList deeds;
        for (const auto& action : Events.ActionItems) {
            EXPECT_EQ(action->ActionType, atPlayerKilled);
            deeds << action->ActionText;
        }
        return deeds;
    }
};

TEST_F(PartyUpkeepTest, TheDeadLeaveWithTheirBelongingsInTheChest) {
    Member("Aldo", 3);
    TBaseCharacter* fallen = Member("Bera", 0);
    TBaseCharacter* alsoFallen = Member("Cedd", -4);
    auto torch = std::make_unique<TInventoryItem>();
    torch->ItemType = itTorch;
    fallen->Possesions->InventoryItems.push_back(std::move(torch));

    // Recorded and emptied, the dead are still members (to be stored so).
    EXPECT_TRUE(RecordDeathsAndDumpBelongings(Party, QStringLiteral(" has perished by poison."), &Events));
    EXPECT_EQ(Survivors(), (QStringList{"Aldo 3", "Bera 0", "Cedd -4"}));
    EXPECT_EQ(Deeds(), (QStringList{"Bera has perished by poison.", "Cedd has perished by poison."}));
    ASSERT_FALSE(Party.Chest->InventoryItems.empty());
    EXPECT_EQ(Party.Chest->InventoryItems.back()->ItemType, itTorch);
    EXPECT_TRUE(fallen->Possesions->InventoryItems.empty());

    const TFallenMembers gone = RemoveDeadMembers(Party);
    EXPECT_EQ(Survivors(), QStringList{"Aldo 3"});
    EXPECT_TRUE(gone.WasRemoved(fallen));
    EXPECT_TRUE(gone.WasRemoved(alsoFallen));
    EXPECT_FALSE(gone.WasRemoved(Party.Characters().front()));
    EXPECT_FALSE(gone.PartyLost);
    EXPECT_EQ(Events.ActionItems.size(), 2u); // removing records nothing

    // Nobody dead: nothing recorded. Nobody left: the party is lost, and without
    // an event manager no deed is kept.
    EXPECT_FALSE(RecordDeathsAndDumpBelongings(Party, QStringLiteral(" fell."), &Events));
    Party.Characters().front()->HitPoints = 0;
    EXPECT_TRUE(RecordDeathsAndDumpBelongings(Party, QStringLiteral(" fell."), nullptr));
    EXPECT_TRUE(RemoveDeadMembers(Party).PartyLost);
    EXPECT_EQ(Events.ActionItems.size(), 2u);
}

// The level as the play works it out: the dead leave, the living get their armour
// class worked out again, and the level is the mean of the living.
TEST_F(PartyUpkeepTest, TheLevelOfPlayTakesTheDeadOutFirst) {
    // Levels 2 and 3 (strength 14 and 16), the dead of level 3 ignored: 2.5 rounds to 2.
    Member("Dead one", 0)->Strength = 18;
    TBaseCharacter* aldo = Member("Aldo", 5);
    aldo->Strength = 14;
    aldo->ArmourClass = 0;
    Member("Bera", 5)->Strength = 16;
    Member("Dead two", -3)->Strength = 18;
    EXPECT_EQ(RemoveDeadAndCalculatePartyLevel(Party), 2);
    EXPECT_EQ(Survivors(), (QStringList{"Aldo 5", "Bera 5"}));
    EXPECT_EQ(aldo->ArmourClass, aldo->CalculateArmourClass());
    EXPECT_NE(aldo->ArmourClass, 0);

    for (TBaseCharacter* member : Party.Characters())
        member->HitPoints = 0;
    EXPECT_EQ(RemoveDeadAndCalculatePartyLevel(Party), 0);
    EXPECT_TRUE(Party.Characters().empty());
}

TEST_F(PartyUpkeepTest, HungerWoundsTheLivingAndKillsTheWeak) {
    struct Case {
        int Damage;
        QStringList Survivors;
        QStringList Deeds;
        bool Lost;
    };
    // clang-format off
    const Case cases[] = {
        {1, {"Aldo 4", "Bera 1"}, {"Cedd has perished by starvation."}, false},
        {2, {"Aldo 3"}, {"Bera has perished by starvation.", "Cedd has perished by starvation."}, false},
        {5, {}, {"Aldo has perished by starvation.", "Bera has perished by starvation.",
                 "Cedd has perished by starvation."}, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Damage);
        Party.Clear();
        Events.ActionItems.clear();
        Member("Aldo", 5);
        Member("Bera", 2);
        Member("Cedd", 1);
        Starve(Party, c.Damage);
        RecordDeathsAndDumpBelongings(Party, StarvationCause(), &Events);
        EXPECT_EQ(RemoveDeadMembers(Party).PartyLost, c.Lost);
        EXPECT_EQ(Survivors(), c.Survivors);
        EXPECT_EQ(Deeds(), c.Deeds);
    }
    EXPECT_EQ(StarvationText(2), "Lack of food.  Damage: -2");
}

TEST_F(PartyUpkeepTest, AMealFeedsOrHungerGrows) {
    Member("Aldo", 5);
    Member("Bera", 5)->Poisoned = true;
    auto rations = std::make_unique<TInventoryItem>();
    rations->ItemType = itRation;
    rations->HitPoints = 3;
    Party.Chest->InventoryItems.push_back(std::move(rations));

    // Looking only: nobody eats.
    TPartyUpkeep upkeep = UpdatePartyStatus(&Party, false, 0);
    EXPECT_EQ(upkeep.EncumbranceLabel, "Unencumbered");
    EXPECT_TRUE(upkeep.Poisoned);
    EXPECT_FALSE(upkeep.RationsEaten);
    EXPECT_EQ(upkeep.FoodStatus, "Well Feed");
    EXPECT_EQ(RationsText(Party), "Rations: 3");

    // Two members and one dropped off eat the last three rations.
    upkeep = UpdatePartyStatus(&Party, true, 1);
    EXPECT_TRUE(upkeep.RationsEaten);
    EXPECT_EQ(upkeep.StarvationDamage, 0);
    EXPECT_EQ(RationsText(Party), "Rations: 0");

    // Nothing left: the party grows hungry, then malnourished and wounded.
    upkeep = UpdatePartyStatus(&Party, true, 0);
    EXPECT_EQ(upkeep.FoodStatus, "Hungry");
    EXPECT_EQ(upkeep.StarvationDamage, 0);
    upkeep = UpdatePartyStatus(&Party, true, 0);
    EXPECT_EQ(upkeep.FoodStatus, "Malnourished");
    EXPECT_EQ(upkeep.StarvationDamage, 1);

    // Without a party there is only the empty load to tell: nobody to carry it.
    upkeep = UpdatePartyStatus(nullptr, true, 0);
    EXPECT_EQ(upkeep.EncumbranceLabel, "Overburdened");
    EXPECT_TRUE(upkeep.FoodStatus.isEmpty());
}

} // namespace
