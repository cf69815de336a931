#pragma once
// Keys the player pressed before a new screen could be seen must not act on it.
// Key events wait in the window system's queue while the program is busy (a
// step, the start of a battle), and a player who walks with the arrow keys goes
// on pressing them for a moment after the battle has begun: those keys were
// meant for the walk and would otherwise spend members' turns, one after the
// other, before the player has seen a monster. The gate tells them apart by the
// time each key was pressed, against the time the new screen was drawn plus a
// short settle time in which nobody reacts to what appeared.
//
// Input times are the window system's, in milliseconds (QInputEvent::timestamp);
// Now is a steady local clock in milliseconds. The two clocks are tied by the
// input seen: a stamp minus the local time of its delivery is the window
// system's clock ahead of ours less that input's delay in the queue, so the
// largest such difference (the least delayed input) is the closest estimate. A
// queued key therefore never looks as if it was pressed earlier than it was.
#include <QtGlobal>

#include <map>
#include <optional>

class TQueuedKeyGate {
public:
    // How long after the screen was drawn a key still counts as pressed before
    // the player could have seen it.
    static constexpr qint64 cSettleTime = 300;

    // Every key event the window system delivers, before it may act; true when
    // it may. A key acts when it was pressed after the gate last opened; a
    // release or an auto-repeat is judged by the press of its key, so a key held
    // across a change acts again only once released and pressed anew. A time of
    // 0 is an event made by the program, which was never queued, and always acts.
    bool KeyPress(int Key, quint64 Time, bool AutoRepeat, qint64 Now);
    bool KeyRelease(int Key, quint64 Time, bool AutoRepeat, qint64 Now);
    // A new screen is on its way: no key pressed from now on acts until the
    // screen has been drawn and the settle time has passed.
    void Close();
    // The awaited screen was drawn at Now (nothing happens when none is awaited).
    void ScreenDrawn(qint64 Now);
    bool AwaitsScreen() const { return FAwaitsScreen; }

private:
    void NoteInput(quint64 Time, qint64 Now);
    bool PressedInTime(quint64 Pressed) const;

    bool FAwaitsScreen = false;
    // Local time from which pressed keys act again.
    std::optional<qint64> FOpensAt;
    // The window system's clock ahead of the local one (see above).
    std::optional<qint64> FClockOffset;
    // The time of each key's press still waiting for its release.
    std::map<int, quint64> FPressTimes;
};
