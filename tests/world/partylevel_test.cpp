#include "tests/support/partymember.h"
#include "world/party.h"
#include "world/partylevel.h"

#include <gtest/gtest.h>

TEST(PartyLevel, IsTheRoundedMeanOfTheLivingAndDropsTheDead) {
    TParty party;
    EXPECT_EQ(CalculatePartyLevel(party), 0);
    // Levels 2 and 3 (strength 14 and 16): 2.5 rounds to the even 2.
    party.Add(PartyMember("Dead one", 18, 0));
    party.Add(PartyMember("Dead two", 18, -3));
    party.Add(PartyMember("Aldo", 14, 5));
    party.Add(PartyMember("Bera", 16, 5));
    EXPECT_EQ(CalculatePartyLevel(party), 2);
    ASSERT_EQ(party.Characters().size(), 2u);
    EXPECT_EQ(party.Characters()[0]->Title, QStringLiteral("Aldo"));
    EXPECT_EQ(party.Characters()[1]->Title, QStringLiteral("Bera"));
    EXPECT_EQ(party.Characters()[0]->ArmourClass, party.Characters()[0]->CalculateArmourClass());

    party.Add(PartyMember("Cato", 16, 5)); // 2, 3, 3: 2.67 rounds to 3
    EXPECT_EQ(CalculatePartyLevel(party), 3);

    for (TBaseCharacter* c : party.Characters())
        c->HitPoints = 0;
    EXPECT_EQ(CalculatePartyLevel(party), 0);
    EXPECT_TRUE(party.Characters().empty());
}
