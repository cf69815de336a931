#include "platform/queuedkeygate.h"

void TQueuedKeyGate::NoteInput(quint64 Time, qint64 Now) {
    if (Time == 0)
        return;
    FLastInput = Time;
    FLastInputAt = Now;
}

void TQueuedKeyGate::NoteKeyPress(int Key, quint64 Time, qint64 Now) {
    NoteInput(Time, Now);
    if (Time != 0)
        FPressTimes[Key] = Time;
}

bool TQueuedKeyGate::Passes(int Key, quint64 Time, qint64 Now) {
    NoteInput(Time, Now);
    quint64 Pressed = Time;
    if (const auto Found = FPressTimes.find(Key); Found != FPressTimes.end()) {
        Pressed = Found->second;
        FPressTimes.erase(Found);
    }
    if (Time == 0 || !FBarrier)
        return true;
    if (Pressed <= *FBarrier)
        return false;
    FBarrier.reset();
    return true;
}

void TQueuedKeyGate::Close(qint64 Now) {
    // With no input seen yet there is nothing queued to hold back.
    if (!FLastInput)
        return;
    FBarrier = *FLastInput + static_cast<quint64>(qMax<qint64>(0, Now - FLastInputAt));
}
