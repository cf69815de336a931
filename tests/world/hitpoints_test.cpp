// The hit point tests every reader shares: who is alive (battles, upkeep, the
// party panel), and the bloodied test of the battle narration, the battle prompt
// and the conversation's view of the party.
#include "world/hitpoints.h"

#include <gtest/gtest.h>

#include <climits>

TEST(IsBloodied, HalfOrBelowCountedAsRealNumbers) {
    struct TCase {
        int HitPoints, MaxHitPoints;
        bool Bloodied;
    };
    // clang-format off
    const TCase Cases[] = {
        {10, 10, false}, {6, 10, false}, {5, 10, true},  {0, 10, true}, {-3, 10, true},
        {5, 9, false},   {4, 9, true},   {1, 1, false},  {1, 2, true},
        {INT_MAX / 2 + 1, INT_MAX, false}, {INT_MAX / 2, INT_MAX, true},
        // A maximum of 0 or below never traps and never calls a living one bloodied.
        {1, 0, false},   {0, 0, false},  {-1, 0, true},
    };
    // clang-format on
    for (const TCase& Case : Cases)
        EXPECT_EQ(IsBloodied(Case.HitPoints, Case.MaxHitPoints), Case.Bloodied)
            << Case.HitPoints << "/" << Case.MaxHitPoints;
}

TEST(IsAlive, AboveZeroOnlySinceDamageRunsBelowIt) {
    struct TCase {
        int HitPoints;
        bool Alive;
    };
    const TCase Cases[] = {{1, true}, {INT_MAX, true}, {0, false}, {-1, false}, {INT_MIN, false}};
    for (const TCase& Case : Cases)
        EXPECT_EQ(IsAlive(Case.HitPoints), Case.Alive) << Case.HitPoints;
}
