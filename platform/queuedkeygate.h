#pragma once
// Keys the player pressed before a change of mode must not act after it. Key
// events wait in the window system's queue while the program is busy (a step,
// the start of a battle), so a release delivered after a battle started may
// belong to a press made while the party was still walking. The gate tells
// those apart by the events' own time stamps.
//
// Input times are the window system's, in milliseconds (QInputEvent::timestamp);
// Now is a steady local clock in milliseconds. The window system's clock at a
// moment is estimated from the last input delivered and the local time passed
// since; the estimate lags the true time by the delivery delay of that input,
// so a key pressed after the change is never taken for one pressed before it.
#include <QtGlobal>

#include <map>
#include <optional>

class TQueuedKeyGate {
public:
    void NoteKeyPress(int Key, quint64 Time, qint64 Now);
    // True when the release of Key at Time may act: its press came after the
    // last Close. A time of 0 is an event made by the program, which was never
    // queued, and always passes. The first key that passes opens the gate: the
    // queue is then drained, and whatever follows was pressed later.
    bool Passes(int Key, quint64 Time, qint64 Now);
    // From now on, keys pressed before this moment do not pass.
    void Close(qint64 Now);
    bool IsClosed() const { return FBarrier.has_value(); }

private:
    void NoteInput(quint64 Time, qint64 Now);

    std::optional<quint64> FBarrier;
    std::optional<quint64> FLastInput;
    qint64 FLastInputAt = 0;
    // The time of each key's press still waiting for its release.
    std::map<int, quint64> FPressTimes;
};
