// Keys of a run that began before a new screen could be seen (queued while it
// was set up, tapped on through its draw, held across it, however the window
// system reports the repeats) do not act on it; once the keyboard has rested
// after the draw, the next key does, and keys the program makes itself always do.
#include "platform/queuedkeygate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

enum { Left = 1, Right = 2, Up = 3, Down = 4, Space = 5 };

struct TEvent {
    enum TKind { Press, Release, RepeatPress, RepeatRelease, Close, Drawn, Lost } Kind;
    int Key;
    quint64 Time; // the window system's stamp; 0: made by the program
    qint64 Now;   // the local clock at delivery
    bool Acts;    // expected for key events
};
using TEvents = std::vector<TEvent>;

TEvents operator+(TEvents A, const TEvents& B) {
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

// The window system's clock runs 5000 ms ahead of the local one. The party
// walks right, a step each 150 ms; the step pressed at 6000 meets a band, and
// the battle is set up from local 1045 to 1500, when it is drawn (the window
// system's 6500). Keys pressed meanwhile wait in the queue until just after the
// draw; others are delivered as they are pressed.
constexpr qint64 cClose = 1045;
constexpr qint64 cDraw = 1500;

qint64 DeliveredAt(quint64 Time) {
    const qint64 now = static_cast<qint64>(Time) - 5000;
    return now > cClose && now <= cDraw ? cDraw + 1 : now;
}

TEvent Key(TEvent::TKind Kind, int Key, quint64 Time, bool Acts) { return {Kind, Key, Time, DeliveredAt(Time), Acts}; }

// Taps of KeyCode from First to Last, each held for 40 ms.
TEvents Taps(int KeyCode, quint64 First, quint64 Last, quint64 Every, bool Act) {
    TEvents events;
    for (quint64 time = First; time <= Last; time += Every) {
        events.push_back(Key(TEvent::Press, KeyCode, time, Act));
        events.push_back(Key(TEvent::Release, KeyCode, time + 40, Act));
    }
    return events;
}

// Down pressed during the walk and held until Released. Its repeats start
// 661 ms after the press, then come every 30 ms: marked, or as an unmarked
// release and press the given time apart (both look like taps).
enum class TRepeats { Marked, UnmarkedTogether, Unmarked30MsApart };
TEvents HeldDown(quint64 Pressed, quint64 Released, TRepeats Repeats) {
    TEvents events{Key(TEvent::Press, Down, Pressed, true)};
    for (quint64 time = Pressed + 661; time + 30 < Released; time += 30) {
        if (Repeats == TRepeats::Marked) {
            events.push_back(Key(TEvent::RepeatRelease, Down, time, false));
            events.push_back(Key(TEvent::RepeatPress, Down, time, false));
        } else {
            const quint64 pressed = Repeats == TRepeats::UnmarkedTogether ? time : time + 30;
            events.push_back(Key(TEvent::Release, Down, time, false));
            events.push_back(Key(TEvent::Press, Down, pressed, false));
            time = pressed;
        }
    }
    events.push_back(Key(TEvent::Release, Down, Released, false));
    return events;
}

const TEvents cWalkIntoBattle = Taps(Right, 5700, 6000, 150, true) + TEvents{{TEvent::Close, 0, 0, cClose, false}};

// Events that waited in the queue until Now.
TEvents Queued(TEvents Events, qint64 Now) {
    for (TEvent& e : Events)
        e.Now = Now;
    return Events;
}

// The events as delivered: in the order of their local time (the window
// system's, among those delivered together).
TEvents Delivered(TEvents Events) {
    std::stable_sort(Events.begin(), Events.end(),
                     [](const TEvent& A, const TEvent& B) { return A.Now != B.Now ? A.Now < B.Now : A.Time < B.Time; });
    return Events;
}

} // namespace

TEST(QueuedKeyGate, OnlyKeysPressedOnceTheKeyboardRestedAfterTheDrawAct) {
    static_assert(TQueuedKeyGate::cRestTime == 400, "the cases below are timed for a rest of 400 ms");
    struct TCase {
        const char* Name;
        TEvents Events;
        qint64 DrawnAt = cDraw;
    };
    // With nothing pressed after the walk, the battle takes keys pressed from
    // the window system's 6900 on: 400 ms after the draw.
    // clang-format off
    const TCase cases[] = {
        {"pressed once the keyboard rested after the draw",
         {Key(TEvent::Press, Space, 6900, true), Key(TEvent::Release, Space, 6950, true),
          Key(TEvent::Press, Right, 7000, true), Key(TEvent::Release, Right, 7040, true)}},
        {"a press a moment too early, and each one before the rest, starts the rest again",
         {Key(TEvent::Press, Space, 6899, false), Key(TEvent::Release, Space, 6940, false),
          Key(TEvent::Press, Space, 7339, false), Key(TEvent::Release, Space, 7380, false),
          Key(TEvent::Press, Space, 7780, true), Key(TEvent::Release, Space, 7820, true)}},
        {"delivered while the screen is still awaited",
         {{TEvent::Press, Space, 6420, 1420, false}, {TEvent::Release, Space, 6424, 1424, false},
          Key(TEvent::Press, Space, 6900, true)}},
        {"queued while the battle was set up, delivered after the draw",
         {Key(TEvent::Press, Up, 6100, false), Key(TEvent::Release, Up, 6140, false),
          Key(TEvent::Press, Space, 6450, false), Key(TEvent::Release, Space, 6460, false),
          Key(TEvent::Press, Space, 6900, true)}},
        // The player keeps tapping for two seconds after meeting the band.
        {"taps 150 ms apart spanning the draw",
         Taps(Right, 6150, 8000, 150, false) +
             TEvents{Key(TEvent::Press, Space, 8389, false), Key(TEvent::Release, Space, 8429, false),
                     Key(TEvent::Press, Space, 8829, true)}},
        // The program was busy for 2.5 s: sixteen taps waited in the queue.
        {"a burst of sixteen queued taps",
         Queued(Taps(Right, 6150, 8400, 150, false), 3501) +
             TEvents{{TEvent::Press, Space, 8900, 3900, true}, {TEvent::Release, Space, 8950, 3950, true}},
         3500},
        {"held with marked repeats: nothing acts until it is released and the keyboard rests",
         HeldDown(5990, 9000, TRepeats::Marked) +
             TEvents{Key(TEvent::Press, Space, 7500, false), Key(TEvent::Release, Space, 7540, false),
                     Key(TEvent::Press, Down, 9399, false), Key(TEvent::Release, Down, 9440, false),
                     Key(TEvent::Press, Down, 9840, true), Key(TEvent::Release, Down, 9880, true)}},
        {"held, its repeats unmarked releases and presses at one time",
         HeldDown(5990, 9000, TRepeats::UnmarkedTogether) +
             TEvents{Key(TEvent::Press, Space, 7500, false), Key(TEvent::Release, Space, 7540, false),
                     Key(TEvent::Press, Space, 9400, true)}},
        {"held, its repeats unmarked releases and presses 30 ms apart",
         HeldDown(5990, 9000, TRepeats::Unmarked30MsApart) + TEvents{Key(TEvent::Press, Space, 9400, true)}},
        {"a key that passes leaves the queued ones behind it held back",
         {Key(TEvent::Press, Space, 6900, true), Key(TEvent::Release, Space, 6910, true),
          {TEvent::Press, Right, 6300, 1920, false}, {TEvent::Release, Right, 6340, 1920, false}}},
        {"a release whose press was not seen counts as pressed at its own time",
         {Key(TEvent::Release, Left, 6400, false), Key(TEvent::Release, Left, 6899, false),
          Key(TEvent::Release, Left, 7299, true)}},
        {"made by the program, even while the screen is awaited or a key is held",
         HeldDown(5990, 6700, TRepeats::Marked) +
             TEvents{{TEvent::Press, Space, 0, 1046, true}, {TEvent::Release, Space, 0, 1046, true},
                     {TEvent::Press, Space, 0, 1600, true}, {TEvent::Release, Space, 0, 1600, true}}},
        {"a later change counts from its own draw; the key held across it does not act",
         {Key(TEvent::Press, Space, 6900, true),
          {TEvent::Close, 0, 0, 1950, false},
          {TEvent::Release, Space, 6960, 1960, false},
          {TEvent::Drawn, 0, 0, 2000, false},
          {TEvent::Drawn, 0, 0, 2500, false},  // only the first draw counts
          {TEvent::Press, Space, 7399, 2399, false}, {TEvent::Release, Space, 7420, 2420, false},
          {TEvent::Press, Space, 7820, 2820, true}}},
        {"the program lost the keyboard while a key was held: its release is not waited for",
         {Key(TEvent::Press, Left, 5990, true), {TEvent::Lost, 0, 0, 1700, false},
          Key(TEvent::Press, Space, 6900, true)}},
        {"the window system's clock started over",
         {{TEvent::Press, Right, 100, 70000, true}, {TEvent::Release, Right, 140, 70040, true}}},
    };
    // clang-format on
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TQueuedKeyGate gate;
        const TEvents events = Delivered(cWalkIntoBattle + TEvents{{TEvent::Drawn, 0, 0, c.DrawnAt, false}} + c.Events);
        for (size_t i = 0; i < events.size(); ++i) {
            const TEvent& e = events[i];
            SCOPED_TRACE("event " + std::to_string(i) + " at " + std::to_string(e.Time));
            switch (e.Kind) {
            case TEvent::Close: gate.Close(); break;
            case TEvent::Drawn: gate.ScreenDrawn(e.Now); break;
            case TEvent::Lost: gate.KeyboardLost(); break;
            case TEvent::Press:
            case TEvent::RepeatPress: EXPECT_EQ(gate.KeyPress(e.Key, e.Time, e.Now), e.Acts); break;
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
    EXPECT_TRUE(gate.KeyPress(Right, 5200, 200));
    gate.Close();
    EXPECT_TRUE(gate.AwaitsScreen());
    gate.ScreenDrawn(300);
    EXPECT_FALSE(gate.AwaitsScreen());
}
