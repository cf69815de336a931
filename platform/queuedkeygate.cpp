#include "platform/queuedkeygate.h"

namespace {

// An input this far behind the estimate waited in no queue: the window
// system's clock started over (its 32-bit milliseconds wrap, or the display
// server restarted).
constexpr qint64 cClockRestart = 60 * 1000;

} // namespace

void TQueuedKeyGate::NoteInput(quint64 Time, qint64 Now) {
    if (Time == 0)
        return;
    const qint64 offset = static_cast<qint64>(Time) - Now;
    if (!FClockOffset || offset > *FClockOffset || offset < *FClockOffset - cClockRestart)
        FClockOffset = offset;
}

bool TQueuedKeyGate::PressedInTime(quint64 Pressed) const {
    if (FAwaitsScreen)
        return false;
    if (!FOpensAt)
        return true;
    // FClockOffset is known: the event being judged was noted first.
    return static_cast<qint64>(Pressed) - *FClockOffset > *FOpensAt;
}

bool TQueuedKeyGate::KeyPress(int Key, quint64 Time, bool AutoRepeat, qint64 Now) {
    if (Time == 0)
        return true;
    NoteInput(Time, Now);
    quint64 pressed = Time;
    if (const auto found = FPressTimes.find(Key); AutoRepeat && found != FPressTimes.end())
        pressed = found->second;
    else if (!AutoRepeat)
        FPressTimes[Key] = Time;
    return PressedInTime(pressed);
}

bool TQueuedKeyGate::KeyRelease(int Key, quint64 Time, bool AutoRepeat, qint64 Now) {
    if (Time == 0)
        return true;
    NoteInput(Time, Now);
    quint64 pressed = Time;
    if (const auto found = FPressTimes.find(Key); found != FPressTimes.end()) {
        pressed = found->second;
        if (!AutoRepeat)
            FPressTimes.erase(found);
    }
    return PressedInTime(pressed);
}

void TQueuedKeyGate::Close() { FAwaitsScreen = true; }

void TQueuedKeyGate::ScreenDrawn(qint64 Now) {
    if (!FAwaitsScreen)
        return;
    FAwaitsScreen = false;
    FOpensAt = Now + cSettleTime;
}
