// Keys pressed before a new screen could be seen (queued while it was set up,
// pressed while it was drawn or a moment after) do not act on it, however many
// follow; keys pressed later, and keys the program makes itself, do.
#include "platform/queuedkeygate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum { Left = 1, Right = 2, Up = 3, Down = 4, Space = 5 };

struct TEvent {
    enum TKind { Press, Release, RepeatPress, RepeatRelease, Close, Drawn } Kind;
    int Key;
    quint64 Time; // the window system's stamp; 0: made by the program
    qint64 Now;   // the local clock at delivery
    bool Acts;    // expected for key events
};

// The window system's clock runs 5000 ms ahead of the local one. The party
// walks right, the player holds Down, and the step starts a battle at local
// time 1010.
const std::vector<TEvent> cWalkIntoBattle = {
    {TEvent::Press, Right, 6000, 1000, true},
    {TEvent::Release, Right, 6004, 1004, true},
    {TEvent::Press, Down, 6006, 1006, true},
    {TEvent::Close, 0, 0, 1010, false},
};

// The battle drawn at local time 1500.
const TEvent cDrawn{TEvent::Drawn, 0, 0, 1500, false};

std::vector<TEvent> Burst(int Keys, quint64 FirstPress, qint64 DeliveredAt) {
    std::vector<TEvent> events;
    for (int i = 0; i < Keys; ++i) {
        const quint64 pressed = FirstPress + 150 * static_cast<quint64>(i);
        events.push_back({TEvent::Press, i % 2 ? Up : Right, pressed, DeliveredAt + i, false});
        events.push_back({TEvent::Release, i % 2 ? Up : Right, pressed + 40, DeliveredAt + i, false});
    }
    return events;
}

std::vector<TEvent> operator+(std::vector<TEvent> A, const std::vector<TEvent>& B) {
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

} // namespace

TEST(QueuedKeyGate, OnlyKeysPressedOnceTheNewScreenCouldBeSeenAct) {
    struct TCase {
        const char* Name;
        std::vector<TEvent> Events;
    };
    // Drawn at local 1500 (cDrawn), the battle takes keys pressed after local
    // 1800, the window system's 6800.
    // clang-format off
    const TCase cases[] = {
        {"pressed before the draw, delivered after it",
         {cDrawn,
          {TEvent::Press, Right, 6100, 1600, false},
          {TEvent::Release, Right, 6104, 1600, false},
          {TEvent::Press, Up, 6450, 1601, false},
          {TEvent::Release, Up, 6460, 1601, false}}},
        {"delivered while the screen is still awaited",
         {{TEvent::Press, Space, 6420, 1420, false}, {TEvent::Release, Space, 6424, 1424, false}}},
        {"pressed in the settle time, released after it",
         {cDrawn,
          {TEvent::Press, Space, 6790, 1790, false},
          {TEvent::Release, Space, 6900, 1900, false}}},
        {"pressed after the settle time",
         {cDrawn,
          {TEvent::Press, Space, 6850, 1850, true},
          {TEvent::Release, Space, 6900, 1900, true}}},
        {"a key that passes leaves the queued ones behind it held back",
         {cDrawn,
          {TEvent::Press, Space, 6850, 1850, true},
          {TEvent::Release, Space, 6860, 1860, true},
          {TEvent::Press, Right, 6300, 1870, false},
          {TEvent::Release, Right, 6340, 1870, false}}},
        // The program was busy for 2.5 s: sixteen keys, 150 ms apart, waited
        // in the queue, and the first fresh key after them acts.
        {"a burst of sixteen queued keys",
         std::vector<TEvent>{{TEvent::Drawn, 0, 0, 3500, false}} + Burst(16, 6100, 3510) +
             std::vector<TEvent>{{TEvent::Press, Space, 8900, 3900, true}, {TEvent::Release, Space, 8950, 3950, true}}},
        {"held across the change: repeats and release do not act, a new press does",
         {cDrawn,
          {TEvent::RepeatRelease, Down, 7000, 2000, false},
          {TEvent::RepeatPress, Down, 7000, 2000, false},
          {TEvent::Release, Down, 7100, 2100, false},
          {TEvent::Press, Down, 7200, 2200, true},
          {TEvent::RepeatRelease, Down, 7700, 2700, true},
          {TEvent::RepeatPress, Down, 7700, 2700, true},
          {TEvent::Release, Down, 7800, 2800, true}}},
        {"a release whose press was not seen counts from its own time",
         {cDrawn,
          {TEvent::Release, Left, 6400, 1600, false},
          {TEvent::Release, Left, 6900, 1900, true}}},
        {"made by the program, even while the screen is awaited",
         {{TEvent::Press, Space, 0, 1020, true}, {TEvent::Release, Space, 0, 1020, true}}},
        {"a later change counts from its own draw",
         {cDrawn,
          {TEvent::Press, Space, 6850, 1850, true},
          {TEvent::Close, 0, 0, 1900, false},
          {TEvent::Release, Space, 6950, 1950, false},
          {TEvent::Drawn, 0, 0, 2000, false},
          {TEvent::Drawn, 0, 0, 2500, false},  // only the first draw counts
          {TEvent::Press, Space, 7350, 2350, true}}},
        {"the window system's clock started over",
         {cDrawn,
          {TEvent::Press, Right, 100, 70000, true},
          {TEvent::Release, Right, 140, 70040, true}}},
    };
    // clang-format on
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TQueuedKeyGate gate;
        const std::vector<TEvent> events = cWalkIntoBattle + c.Events;
        for (size_t i = 0; i < events.size(); ++i) {
            const TEvent& e = events[i];
            SCOPED_TRACE("event " + std::to_string(i));
            switch (e.Kind) {
            case TEvent::Close: gate.Close(); break;
            case TEvent::Drawn: gate.ScreenDrawn(e.Now); break;
            case TEvent::Press:
            case TEvent::RepeatPress:
                EXPECT_EQ(gate.KeyPress(e.Key, e.Time, e.Kind == TEvent::RepeatPress, e.Now), e.Acts);
                break;
            case TEvent::Release:
            case TEvent::RepeatRelease:
                EXPECT_EQ(gate.KeyRelease(e.Key, e.Time, e.Kind == TEvent::RepeatRelease, e.Now), e.Acts);
                break;
            }
        }
    }
}

TEST(QueuedKeyGate, TheScreenIsAwaitedFromTheCloseToItsDraw) {
    TQueuedKeyGate gate;
    EXPECT_FALSE(gate.AwaitsScreen());
    gate.ScreenDrawn(100); // nothing awaited: keys go on acting
    EXPECT_TRUE(gate.KeyPress(Right, 5200, false, 200));
    gate.Close();
    EXPECT_TRUE(gate.AwaitsScreen());
    gate.ScreenDrawn(300);
    EXPECT_FALSE(gate.AwaitsScreen());
}
