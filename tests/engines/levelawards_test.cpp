/*
 * Checks how a member's adventure points are spent on hit points and scores with ApplyLevelAwards,
 * and how more points are bought with party gold through BuyLevelPoints. Spending is all or
 * nothing: one table shows that a refusal leaves every figure alone, the next that accepted points
 * raise the scores and recompute a caster's magic. Buying takes two calls, the first to learn the
 * cost and the second, with the agreement flag set, to pay.
 */
#include "engines/levelawards.h"
#include "tests/support/fakegamecontext.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/party.h"
#include "world/partystatus.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

// Starts at 15 hit points and 12 in each score, which is what the tables count from: 6 more hit
// points make 21, past the limit of 20.
std::unique_ptr<TBaseCharacter> Member(TSkillSet Primary, TSkillSet Secondary, int Points) {
    auto member = std::make_unique<TBaseCharacter>();
    member->MaxHitPoints = 15;
    member->Strength = member->Dexterity = member->Intelligence = 12;
    member->PrimarySkill = Primary;
    member->SecondarySkill = Secondary;
    member->AdventurePoints = Points;
    return member;
}

TEST(LevelAwardsTest, TheFirstFaultIsTheAnswerAndChangesNothing) {
    struct TCase {
        const char* Name;
        int Points;
        // The four numbers are hit points, strength, dexterity and intelligence, in that order.
        TLevelAwards Awards;
        const char* Message;
    };
    // Points to spend are checked first, then hit points, intelligence, dexterity and strength,
    // and the total last. In the final row each entry fits by itself, but 1 + 1 + 1 = 3 is more
    // than the 2 points held.
    const TCase cases[] = {
        {"no points", 0, {1, 0, 0, 0}, "This player does not have any points to award."},
        {"negative points", -2, {0, 0, 0, 0}, "This player does not have any points to award."},
        {"hit points past 20", 9, {6, 0, 0, 0}, "You have reached the maximum number of hit points."},
        // Intelligence is checked ahead of dexterity, and dexterity ahead of strength.
        {"every cap passed", 9, {0, 3, 3, 3}, "You have reached the maximum number for intelligence."},
        {"dexterity and strength", 9, {0, 3, 3, 0}, "You have reached the maximum number for dexterity."},
        {"strength", 9, {0, 3, 0, 0}, "You have reached the maximum number for strength."},
        // A negative entry met before a passed cap wins over it.
        {"negative hit points", 9, {-1, 0, 0, 3}, "You can not have negative values"},
        {"negative after a passed cap", 9, {0, 0, -1, 3}, "You have reached the maximum number for intelligence."},
        {"over the points", 2, {1, 1, 1, 0}, "You have gone over the points allocated."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto owned = Member(sklNone, sklNone, c.Points);
        TBaseCharacter& member = *owned;
        const TLevelAwardOutcome outcome = ApplyLevelAwards(member, c.Awards);
        EXPECT_FALSE(outcome.Applied);
        EXPECT_EQ(outcome.Message, QString::fromLatin1(c.Message));
        // Nothing may be written until every check has passed. In the row that goes over the
        // points, raising entry by entry would already show 16 hit points here.
        EXPECT_EQ(member.MaxHitPoints, 15);
        EXPECT_EQ(member.Strength, 12);
        EXPECT_EQ(member.Dexterity, 12);
        EXPECT_EQ(member.Intelligence, 12);
        EXPECT_EQ(member.AdventurePoints, c.Points);
    }
}

TEST(LevelAwardsTest, AppliedPointsRaiseTheScoresAndTheCastersMagic) {
    struct TCase {
        const char* Name;
        TSkillSet Primary, Secondary;
        TLevelAwards Awards;
        // PointsLeft counts down from the 5 given to every member below, so 3 + 2 awarded leaves
        // 0.
        int Strength, Intelligence, MaxMagic, PointsLeft;
    };
    // Magic follows the raised intelligence, not the old one: a sorcerer going from 12 to 16 gets
    // 32, a secondary caster going from 12 to 14 gets 14. Strength 15, refused above for a member
    // without skills, is accepted here for a hand-to-hand fighter. Entering nothing still counts
    // as applied.
    const TCase cases[] = {
        {"no caster keeps its magic", sklHandToHand, sklNone, {0, 3, 0, 2}, 15, 14, 4, 0},
        {"a sorcerer's magic is twice its intelligence", sklSorcery, sklNone, {0, 0, 0, 4}, 12, 16, 32, 1},
        {"a priest's likewise", sklPrayer, sklNone, {0, 0, 0, 1}, 12, 13, 26, 4},
        {"a secondary caster's equals it", sklHandToHand, sklSorcery, {0, 1, 0, 2}, 13, 14, 14, 2},
        {"nothing entered", sklNone, sklNone, {0, 0, 0, 0}, 12, 12, 4, 5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto owned = Member(c.Primary, c.Secondary, 5);
        TBaseCharacter& member = *owned;
        // A start value that matches no caster's result, so a row expecting 4 proves the magic was
        // left alone.
        member.MaxMagicPoints = 4;
        const TLevelAwardOutcome outcome = ApplyLevelAwards(member, c.Awards);
        EXPECT_TRUE(outcome.Applied);
        EXPECT_EQ(outcome.Message, QStringLiteral("This player has been updated."));
        EXPECT_EQ(member.Strength, c.Strength);
        EXPECT_EQ(member.Intelligence, c.Intelligence);
        EXPECT_EQ(member.MaxMagicPoints, c.MaxMagic);
        EXPECT_EQ(member.AdventurePoints, c.PointsLeft);
    }
}

TEST(LevelAwardsTest, BoughtPointsNeedTheGoldThenTheYes) {
    TFakeGameContext context;
    TParty& party = context.MakeParty();
    const auto owned = Member(sklNone, sklNone, 1);
    TBaseCharacter& member = *owned;
    // Enough for two points at 50 each but not for three: 100 fits into 120, 150 does not.
    AddPartyGold(*party.Chest, 120);

    struct TCase {
        const char* Name;
        int Points;
        TPointPurchase::TState State;
        int Cost;
        const char* Message;
    };
    // A count below 1 is refused before any price is worked out, so its cost is 0, while a lack of
    // gold still reports the price. INT_MAX / 2 times 50 does not fit an int; the cost must stop
    // at INT_MAX, because a wrapped product could look affordable.
    const TCase refusals[] = {
        {"zero", 0, TPointPurchase::Refused, 0, "Please enter a number of points above 0."},
        {"negative", -3, TPointPurchase::Refused, 0, "Please enter a number of points above 0."},
        {"more than the gold", 3, TPointPurchase::Refused, 150, "Each point cost 50 GP.  You do not have enough gold."},
        {"a price past any gold", INT_MAX / 2, TPointPurchase::Refused, INT_MAX,
         "Each point cost 50 GP.  You do not have enough gold."},
        {"affordable, not yet agreed", 2, TPointPurchase::NeedsConfirmation, 100, ""},
    };
    for (const TCase& c : refusals) {
        SCOPED_TRACE(c.Name);
        // False means the player has not agreed yet. Even the affordable row may then only quote
        // the price, leaving points and gold as they were.
        const TPointPurchase purchase = BuyLevelPoints(member, &party, c.Points, false);
        EXPECT_EQ(purchase.State, c.State);
        EXPECT_EQ(purchase.Cost, c.Cost);
        EXPECT_EQ(purchase.Message, QString::fromLatin1(c.Message));
        EXPECT_EQ(member.AdventurePoints, 1);
        EXPECT_EQ(PartyGold(party), 120);
    }

    // The purchase just quoted, now agreed: points go from 1 to 3 and gold from 120 to 20.
    EXPECT_EQ(BuyLevelPoints(member, &party, 2, true).State, TPointPurchase::Bought);
    EXPECT_EQ(member.AdventurePoints, 3);
    EXPECT_EQ(PartyGold(party), 20);
    // Without a party there is no gold to pay with.
    EXPECT_EQ(BuyLevelPoints(member, nullptr, 1, true).State, TPointPurchase::Refused);
}

} // namespace
