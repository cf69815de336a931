#include "platform/queuedkeygate.h"

#include <algorithm>

namespace {

// An input this far behind the estimate waited in no queue: the window
// system's clock started over (its 32-bit milliseconds wrap, or the display
// server restarted).
constexpr qint64 cClockRestart = 60 * 1000;

} // namespace

void TQueuedKeyGate::NoteInput(quint64 Time, qint64 Now) {
    const qint64 offset = static_cast<qint64>(Time) - Now;
    if (FClockOffset && offset < *FClockOffset - cClockRestart) {
        // Times read on the old clock say nothing about the new one.
        FLastActivity.reset();
        if (FOpenedAt)
            FOpenedAt = 0;
        FClockOffset = offset;
    } else if (!FClockOffset || offset > *FClockOffset) {
        FClockOffset = offset;
    }
}

void TQueuedKeyGate::NoteActivity(quint64 Time) {
    if (!FLastActivity || Time > *FLastActivity)
        FLastActivity = Time;
}

bool TQueuedKeyGate::PressActs(quint64 Pressed) {
    if (FOpenedAt)
        return Pressed >= *FOpenedAt;
    if (FAwaitsScreen || !FDrawnAt || !FDownKeys.empty())
        return false;
    // FClockOffset is known: the event being judged was noted first.
    qint64 restsFrom = *FDrawnAt + *FClockOffset;
    if (FLastActivity)
        restsFrom = std::max(restsFrom, static_cast<qint64>(*FLastActivity));
    if (static_cast<qint64>(Pressed) - restsFrom < cRestTime)
        return false;
    FOpenedAt = Pressed;
    return true;
}

bool TQueuedKeyGate::KeyPress(int Key, quint64 Time, qint64 Now) {
    if (Time == 0)
        return true;
    NoteInput(Time, Now);
    // A press of a key already down is a repeat, however it is marked.
    bool acts = false;
    if (const auto found = FDownKeys.find(Key); found != FDownKeys.end()) {
        acts = found->second;
    } else {
        acts = PressActs(Time);
        FDownKeys.emplace(Key, acts);
    }
    NoteActivity(Time);
    return acts;
}

bool TQueuedKeyGate::KeyRelease(int Key, quint64 Time, bool AutoRepeat, qint64 Now) {
    if (Time == 0)
        return true;
    NoteInput(Time, Now);
    bool acts = false;
    if (const auto found = FDownKeys.find(Key); found != FDownKeys.end()) {
        acts = found->second;
        if (!AutoRepeat)
            FDownKeys.erase(found);
    } else {
        // Its press went elsewhere: the release is judged as if pressed now.
        acts = PressActs(Time);
    }
    NoteActivity(Time);
    return acts;
}

void TQueuedKeyGate::Close() {
    FAwaitsScreen = true;
    FDrawnAt.reset();
    FOpenedAt.reset();
    // Keys held now were pressed for the screen that goes.
    for (auto& [key, acts] : FDownKeys)
        acts = false;
}

void TQueuedKeyGate::ScreenDrawn(qint64 Now) {
    if (!FAwaitsScreen)
        return;
    FAwaitsScreen = false;
    FDrawnAt = Now;
}

void TQueuedKeyGate::KeyboardLost() { FDownKeys.clear(); }
