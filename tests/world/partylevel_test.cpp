/*
 * Checks that a party's level is the mean over the members with more than 0 hit points, rounded to
 * a whole number, and 0 when nobody is alive. It also checks that armour classes change only
 * through the separate UpdateArmourClasses call, which skips the dead. Both tests build real
 * parties from PartyMember's name, strength and hit points.
 */
#include "tests/support/partymember.h"
#include "world/party.h"
#include "world/partylevel.h"

#include <gtest/gtest.h>

// Working the level out changes nothing: the dead stay, armour classes stay.
TEST(PartyLevel, IsTheRoundedMeanOfTheLivingAndLeavesThePartyAsItIs) {
    TParty party;
    EXPECT_EQ(CalculatePartyLevel(party), 0);
    // Levels 2 and 3 (strength 14 and 16): 2.5 rounds to the even 2.
    party.Add(PartyMember("Dead one", 18, 0));
    party.Add(PartyMember("Dead two", 18, -3));
    TBaseCharacter* aldo = party.Add(PartyMember("Aldo", 14, 5));
    party.Add(PartyMember("Bera", 16, 5));
    aldo->ArmourClass = 0;
    EXPECT_EQ(CalculatePartyLevel(party), 2);
    EXPECT_EQ(party.Characters().size(), 4u);
    EXPECT_EQ(aldo->ArmourClass, 0);

    party.Add(PartyMember("Cato", 16, 5)); // 2, 3, 3: 2.67 rounds to 3
    EXPECT_EQ(CalculatePartyLevel(party), 3);

    for (TBaseCharacter* c : party.Characters())
        c->HitPoints = 0;
    EXPECT_EQ(CalculatePartyLevel(party), 0);
    EXPECT_EQ(party.Characters().size(), 5u);
}

TEST(PartyLevel, ArmourClassesAreWorkedOutForTheLivingOnly) {
    TParty party;
    TBaseCharacter* living = party.Add(PartyMember("Aldo", 14, 5));
    TBaseCharacter* dead = party.Add(PartyMember("Dead", 14, 0));
    living->ArmourClass = 0;
    dead->ArmourClass = 0;
    UpdateArmourClasses(party);
    EXPECT_EQ(living->ArmourClass, living->CalculateArmourClass());
    // Rules out a match of 0 with 0, which would pass without any update.
    EXPECT_NE(living->ArmourClass, 0);
    EXPECT_EQ(dead->ArmourClass, 0);
}
