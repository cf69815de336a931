#include "platform/attributes.h"
#include "platform/random.h"

#include <gtest/gtest.h>

TEST(RandomRange, StaysWithinHalfOpenRangeWhicheverWayRound) {
    for (int i = 0; i < 2000; ++i) {
        int a = RandomRange(3, 7);
        EXPECT_GE(a, 3);
        EXPECT_LT(a, 7);
        int b = RandomRange(7, 3);
        EXPECT_GE(b, 3);
        EXPECT_LT(b, 7);
    }
    EXPECT_EQ(RandomRange(5, 5), 5);
}

TEST(RandomRange, RollAndPercentCoverBothEnds) {
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 5000; ++i) {
        int p = PercentRoll();
        ASSERT_GE(p, 1);
        ASSERT_LE(p, 100);
        sawLow |= p == 1;
        sawHigh |= p == 100;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
}

TEST(RandomRange, ScriptedValuesComeFirstAndAreChecked) {
    auto& rng = TRandomService::Instance();
    rng.Script({4, 1});
    EXPECT_EQ(RandomRange(1, 10), 4);
    EXPECT_EQ(Roll(1, 6), 1);
    EXPECT_FALSE(rng.HasScript());
    rng.Script({10});
    EXPECT_THROW(RandomRange(1, 10), std::logic_error);
    rng.ClearScript();
}

TEST(RandomRange, SeedRepeatsTheSequence) {
    auto& rng = TRandomService::Instance();
    rng.Seed(42);
    int first[5];
    for (int& v : first) v = RandomRange(0, 1000);
    rng.Seed(42);
    for (int v : first) EXPECT_EQ(RandomRange(0, 1000), v);
}

TEST(AttributeModifier, RoundsHalvesToEven) {
    struct Case { int score, modifier; };
    const Case cases[] = {{3, -4}, {7, -2}, {8, -1}, {9, 0}, {10, 0}, {11, 0}, {12, 1},
                          {13, 2}, {15, 2}, {16, 3}, {17, 4}, {18, 4}, {19, 4}, {21, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(AttributeModifier(c.score), c.modifier) << "score " << c.score;
}
