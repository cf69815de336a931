#include "platform/attributes.h"
#include "platform/random.h"

#include <gtest/gtest.h>

#include <barrier>
#include <thread>
#include <vector>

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
    for (int& v : first)
        v = RandomRange(0, 1000);
    rng.Seed(42);
    for (int v : first)
        EXPECT_EQ(RandomRange(0, 1000), v);
}

TEST(AttributeModifier, RoundsHalvesToEven) {
    struct Case {
        int score, modifier;
    };
    const Case cases[] = {{3, -4}, {7, -2}, {8, -1}, {9, 0},  {10, 0}, {11, 0}, {12, 1},
                          {13, 2}, {15, 2}, {16, 3}, {17, 4}, {18, 4}, {19, 4}, {21, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(AttributeModifier(c.score), c.modifier) << "score " << c.score;
}

TEST(RandomScope, RandomFloatFollowsTheScriptAndRejectsTheWrongKind) {
    TRandomScope scope;
    scope.Source().ScriptFloat({0.25, 0.0});
    EXPECT_DOUBLE_EQ(RandomFloat(), 0.25);
    EXPECT_DOUBLE_EQ(RandomFloat(), 0.0);
    scope.Source().Script({3});
    EXPECT_THROW(RandomFloat(), std::logic_error);
    scope.Source().ClearScript();
    scope.Source().ScriptFloat({0.5});
    EXPECT_THROW(RandomRange(0, 10), std::logic_error);
    scope.Source().ClearScript();
    scope.Source().ScriptFloat({1.0});
    EXPECT_THROW(RandomFloat(), std::logic_error);
    scope.Source().ClearScript();
}

TEST(RandomScope, EndsWithItsLifetimeAndNests) {
    TRandomService& outer = TRandomService::Instance();
    {
        TRandomScope scope;
        EXPECT_EQ(&TRandomService::Instance(), &scope.Source());
        scope.Source().Script({2});
        {
            TRandomScope inner(std::make_shared<TRandomService>(5));
            EXPECT_FALSE(TRandomService::Instance().HasScript());
        }
        EXPECT_EQ(Random(4), 2);
    }
    EXPECT_EQ(&TRandomService::Instance(), &outer);
}

// Two scripted tests running at once in two threads: each one draws its own
// script only, whole numbers and real numbers alike.
TEST(RandomScope, TwoThreadsNeverSeeEachOthersScript) {
    std::barrier bothScripted(2);
    auto scriptedTest = [&bothScripted](int Base, std::vector<int>& Drawn, std::vector<double>& Reals) {
        TRandomScope scope;
        for (int i = 0; i < 200; ++i)
            scope.Source().Script({Base + i % 10});
        scope.Source().ScriptFloat({Base / 100.0});
        bothScripted.arrive_and_wait();
        for (int i = 0; i < 200; ++i)
            Drawn.push_back(RandomRange(0, 100));
        Reals.push_back(RandomFloat());
        EXPECT_FALSE(scope.Source().HasScript());
    };
    std::vector<int> first, second;
    std::vector<double> firstReal, secondReal;
    std::thread a(scriptedTest, 10, std::ref(first), std::ref(firstReal));
    std::thread b(scriptedTest, 50, std::ref(second), std::ref(secondReal));
    a.join();
    b.join();
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(first[i], 10 + i % 10);
        EXPECT_EQ(second[i], 50 + i % 10);
    }
    EXPECT_EQ(firstReal, std::vector<double>{0.1});
    EXPECT_EQ(secondReal, std::vector<double>{0.5});
}
