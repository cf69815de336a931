// Keys that waited in the queue while a battle started are held back; keys
// pressed after it, and keys the program makes itself, pass.
#include "platform/queuedkeygate.h"

#include <gtest/gtest.h>

TEST(QueuedKeyGate, OnlyKeysPressedAfterTheCloseReachTheGame) {
    enum { Left = 1, Right = 2, Space = 3 };
    struct TCase {
        const char* Name;
        int Key;
        quint64 PressTime;  // 0: no press seen
        quint64 ReleaseTime;
        bool Passes;
    };
    // The last key was delivered at local time 100 with the time stamp 5000; the
    // battle starts 30 ms later, so the window system's clock reads about 5030.
    const TCase cases[] = {
        {"pressed and released while the step was handled", Right, 5010, 5020, false},
        {"held while the battle started, released after it", Left, 5025, 5300, false},
        {"a release without its press, from before", Space, 0, 5030, false},
        {"pressed after the battle started", Right, 5060, 5120, true},
        {"made by the program (no time)", Space, 0, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TQueuedKeyGate gate;
        gate.NoteKeyPress(Right, 4990, 90);
        ASSERT_TRUE(gate.Passes(Right, 5000, 100));  // the step's own key: open
        gate.Close(130);
        ASSERT_TRUE(gate.IsClosed());
        if (c.PressTime != 0)
            gate.NoteKeyPress(c.Key, c.PressTime, 140);
        EXPECT_EQ(gate.Passes(c.Key, c.ReleaseTime, 150), c.Passes);
    }
}

TEST(QueuedKeyGate, TheFirstFreshKeyOpensTheGateForEverythingAfter) {
    TQueuedKeyGate gate;
    gate.NoteKeyPress(39, 1000, 10);
    EXPECT_TRUE(gate.Passes(39, 1010, 20));
    gate.Close(20);
    gate.NoteKeyPress(39, 1005, 25);
    EXPECT_FALSE(gate.Passes(39, 1008, 25));  // queued: held back
    gate.NoteKeyPress(32, 2000, 1000);
    EXPECT_TRUE(gate.Passes(32, 2050, 1050));
    EXPECT_FALSE(gate.IsClosed());
    // Once open, even an odd time stamp (a clock that wrapped) passes.
    EXPECT_TRUE(gate.Passes(37, 3, 1100));
}

TEST(QueuedKeyGate, WithNoKeySeenYetNothingIsHeldBack) {
    TQueuedKeyGate gate;
    gate.Close(500);
    EXPECT_FALSE(gate.IsClosed());
    EXPECT_TRUE(gate.Passes(39, 10, 600));
}
