// Parties: membership and ownership, and the party-wide poison rules.
#include "tests/support/scriptedrandom.h"
#include "tests/support/fakegamecontext.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/party.h"

#include <gtest/gtest.h>

namespace {

// Rolls come from the numbers a test queues with Script, one for each member a rule rolls for, in
// the order the members were added. A rule that rolled for one member too many or too few would
// shift the later outcomes.
class PartyTest : public TScriptedRandomTest {
protected:
    // Members titled A, B, C... with the given hit points and poison.
    std::vector<TBaseCharacter*> Fill(std::initializer_list<std::pair<int, bool>> Members) {
        std::vector<TBaseCharacter*> added;
        char title = 'A';
        for (auto [hitPoints, poisoned] : Members) {
            auto character = std::make_unique<TBaseCharacter>();
            character->Title = QString(QChar(title++));
            character->HitPoints = hitPoints;
            character->Poisoned = poisoned;
            // Add takes ownership and hands back a plain pointer, so the returned list owns
            // nothing and is good only while the party keeps its members.
            added.push_back(Party.Add(std::move(character)));
        }
        return added;
    }

    TFakeGameContext Context;
    TParty Party;
};

TEST_F(PartyTest, Defaults) {
    EXPECT_EQ(Party.ID, 0);
    EXPECT_EQ(Party.CampaignID, 0);
    EXPECT_EQ(Party.FoodStatus, fsWellFeed);
    EXPECT_FALSE(Party.Chest->TreasureChest);
    EXPECT_TRUE(Party.Characters().empty());
    EXPECT_EQ(Party.FindCharacterByID(1), nullptr);
}

TEST_F(PartyTest, OwnedAndReferredMembers) {
    TBaseCharacter standing;
    standing.ID = 5;
    auto member = std::make_unique<TBaseCharacter>();
    member->ID = 5;
    TBaseCharacter* owned = Party.Add(std::move(member));
    // Both members carry ID 5, so the lookup below shows that the owned one, added first, is
    // found.
    Party.AddReference(&standing);
    EXPECT_EQ(Party.Characters(), (std::vector<TBaseCharacter*>{owned, &standing}));
    EXPECT_EQ(Party.FindCharacterByID(5), owned);
    EXPECT_TRUE(Party.Owns(owned));
    EXPECT_FALSE(Party.Owns(&standing));

    // Remove gives back ownership only where the party had it. The referred member lives on the
    // stack, so nullptr comes back, yet it leaves the list, as the empty list below shows.
    EXPECT_EQ(Party.Remove(&standing), nullptr);
    std::unique_ptr<TBaseCharacter> back = Party.Remove(owned);
    EXPECT_EQ(back.get(), owned);
    EXPECT_TRUE(Party.Characters().empty());
}

TEST_F(PartyTest, OnlyLivingPoisonedMembersCount) {
    Fill({{0, true}, {5, false}});
    EXPECT_FALSE(Party.Poisoned());
    Party.Characters()[1]->Poisoned = true;
    EXPECT_TRUE(Party.Poisoned());
}

TEST_F(PartyTest, CurePoison) {
    auto members = Fill({{5, true}, {0, true}, {5, false}, {5, true}});
    QString log = "Rested.";
    Party.CurePoison(log, 0);
    EXPECT_EQ(log, "Rested.");

    // One roll per poisoned living member: A fails at 21, D is cured at 20.
    Script({21, 20});
    Party.CurePoison(log, 20);
    EXPECT_EQ(log, "Rested. D cured");
    EXPECT_TRUE(members[0]->Poisoned);
    EXPECT_FALSE(members[3]->Poisoned);

    Party.CurePoison(log, 100);
    EXPECT_EQ(log, "Rested. D cured A cured");
    EXPECT_TRUE(members[1]->Poisoned) << "the dead stay poisoned";
}

TEST_F(PartyTest, SwampPoisonsTheUnpoisonedAndLogsOnce) {
    auto members = Fill({{5, false}, {5, true}, {0, false}, {5, false}});
    // Rolls for A, C and D (B is poisoned already).
    Script({20, 1, 21});
    // A roll of 20 or less poisons. C needs a roll though it has 0 hit points, unlike in
    // CurePoison, where the dead take none.
    Party.CheckForSwampPoison();
    EXPECT_TRUE(members[0]->Poisoned);
    EXPECT_TRUE(members[2]->Poisoned) << "the dead may be poisoned";
    EXPECT_FALSE(members[3]->Poisoned);
    EXPECT_EQ(Context.Log, QStringList{"Posioned!"});

    // D is the only one left unpoisoned, so one number is enough; 21 spares it and no second entry
    // is logged.
    Script({21});
    Party.CheckForSwampPoison();
    EXPECT_EQ(Context.Log.size(), 1);
}

TEST_F(PartyTest, PoisonDamage) {
    auto members = Fill({{5, true}, {3, true}, {0, true}, {6, false}, {9, true}});
    QString log;
    // Rolls for A, B and E: 0 leaves A alone, 4 ends B, 2 hurts E.
    Script({0, 4, 2});
    Party.ApplyPoison(log);
    // Damage is not stopped at 0: B goes from 3 to 3 - 4 = -1 and is reported as perished, while E
    // keeps 9 - 2 = 7.
    EXPECT_EQ(log, " B poison damage: 4 Perished. E poison damage: 2");
    EXPECT_EQ(members[0]->HitPoints, 5);
    EXPECT_EQ(members[1]->HitPoints, -1);
    EXPECT_EQ(members[2]->HitPoints, 0);
    EXPECT_EQ(members[3]->HitPoints, 6);
    EXPECT_EQ(members[4]->HitPoints, 7);

    TParty empty;
    empty.ApplyPoison(log);
}

} // namespace
