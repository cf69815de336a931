// A timer tick that raises tells the player through the host, once while the
// same failure comes back tick after tick, and never leaves the timer's slot.
#include "engines/tickguard.h"
#include "tests/support/fakeenginehost.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(TickGuardTest, AFailingTickIsToldOnceWhileItRepeats) {
    TFakeEngineHost host;
    TTickGuard guard;
    // What each tick raises; empty for a tick that runs well.
    const char* ticks[] = {"", "the map is gone", "the map is gone",   "the map is gone",
                           "", "the map is gone", "the screen is gone"};
    for (const char* failure : ticks)
        EXPECT_NO_THROW(guard.Run(&host, [failure] {
            if (*failure)
                throw std::runtime_error(failure);
        }));
    // Something thrown that is not a standard exception carries no text of its own.
    EXPECT_NO_THROW(guard.Run(&host, [] { throw 42; }));
    EXPECT_EQ(host.ToldFailures, (QStringList{"the map is gone", "the map is gone", "the screen is gone",
                                              "An unexpected failure occurred."}));
}
