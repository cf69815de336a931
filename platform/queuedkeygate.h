#pragma once
// Keys the player pressed before a new screen could be seen must not act on it.
// A player who walks with the arrow keys goes on tapping or holding them for a
// moment after a battle has begun, and those keys also wait in the window
// system's queue while the program is busy setting the battle up: they were
// meant for the walk and would otherwise spend members' turns, one after the
// other, before the player has seen a monster. Telling a held key from taps by
// the auto-repeat mark is not enough: on X11 a held key's repeats may come as
// unmarked releases and presses. So the gate goes by the run of keys instead:
// once a new screen is on its way, no key acts until the screen has been drawn
// and then the keyboard has rested (no key down, no key pressed) for
// cRestTime; the first key pressed after that rest opens the gate. A key held
// across the change therefore has to be released, and a player still tapping
// has to stop, before anything reaches the new screen.
//
// Input times are the window system's, in milliseconds (QInputEvent::timestamp):
// the rest is measured on them, so keys that waited in the queue are judged by
// when they were pressed, not when they were delivered. Now is a steady local
// clock in milliseconds, which the draw is timed on. The two clocks are tied by
// the input seen: a stamp minus the local time of its delivery is the window
// system's clock ahead of ours less that input's delay in the queue, so the
// largest such difference (the least delayed input) is the closest estimate.
#include <QtGlobal>

#include <map>
#include <optional>

class TQueuedKeyGate {
public:
    // How long the keyboard must rest, after the new screen was drawn, before a
    // key acts on it: longer than the gap between the taps of a player walking
    // briskly, shorter than anyone takes to read a new screen and choose.
    static constexpr qint64 cRestTime = 400;

    // Every key event the window system delivers, before it may act; true when
    // it may. A press acts when it was pressed once the gate was open (see
    // above); a press of a key already down (a repeat, marked or not) and a
    // release are judged by the press of their key, so a key held across a
    // change never acts on the new screen. A release ends the hold unless it is
    // marked as a repeat. A time of 0 is an event made by the program, which
    // was never queued, and always acts.
    bool KeyPress(int Key, quint64 Time, qint64 Now);
    bool KeyRelease(int Key, quint64 Time, bool AutoRepeat, qint64 Now);
    // A new screen is on its way: no key acts until the screen has been drawn
    // and the keyboard has rested after it.
    void Close();
    // The awaited screen was drawn at Now (nothing happens when none is awaited).
    void ScreenDrawn(qint64 Now);
    bool AwaitsScreen() const { return FAwaitsScreen; }
    // The program lost the keyboard: keys held now are released where we do not
    // see it, so they must not keep the keyboard from resting.
    void KeyboardLost();

private:
    void NoteInput(quint64 Time, qint64 Now);
    // Judges a press of a key not held down, opening the gate when the keyboard
    // has rested long enough before it.
    bool PressActs(quint64 Pressed);
    void NoteActivity(quint64 Time);

    bool FAwaitsScreen = false;
    // Local time the awaited screen was drawn.
    std::optional<qint64> FDrawnAt;
    // The window system's time from which pressed keys act; none while closed.
    std::optional<quint64> FOpenedAt = 0;
    // The window system's time a key was last pressed or released.
    std::optional<quint64> FLastActivity;
    // The window system's clock ahead of the local one (see above).
    std::optional<qint64> FClockOffset;
    // The keys held down, each with whether its press acts.
    std::map<int, bool> FDownKeys;
};
