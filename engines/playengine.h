#pragma once
// What the main window and the play screen drive of a play engine: the
// wilderness, indoor and battle engines implement it, and the main window keeps
// one of each. The other direction (what an engine needs of its owner) is
// TEngineHost.
//
// Every call runs on the UI thread.
#include "platform/keycodes.h"

#include <QPoint>

class TBaseCharacter;
class TInDoorPlace;
class TMonster;
class TSpellItem;

// Which engine is current. Stored values: never reorder.
enum TMapMode : int { mmOutDoor = 0, mmInDoor = 1, mmBattle = 2 };

class TPlayEngineSeam {
public:
    virtual ~TPlayEngineSeam() = default;
    // Stops the engine's timer; no other effect.
    virtual void Pause() = 0;
    virtual bool Paused() const = 0;
    // Starts the timer again where the engine stopped.
    virtual void Resume() {}
    // Fits the view to the game screen and draws.
    virtual void Resize() {}
    // One key-up (platform/keycodes.h codes); the main window routes keys to the
    // engine of the current mode only.
    virtual void ProcessKey(TKeyCode Key) {}
    // Writes where the party stands (and the engine's counters) to the status
    // bar, as a step does: the owner calls it when the engine becomes current, so
    // the bar never shows an earlier mode's position.
    virtual void UpdateStatusBar() {}

    // Casting, as the play screen's spell command hands it over. The wilderness
    // and indoor engines take an optional target character; the battle engine
    // an optional target monster. A call without a spell and caster only ends the
    // engine's spell mode (the player was told why) and redraws.
    virtual void CastSpell(TSpellItem* Spell, TBaseCharacter* Caster, TBaseCharacter* Target) {}
    virtual void CastBattleSpell(TSpellItem* Spell, TBaseCharacter* Caster, TMonster* Target) {}

    // The indoor view, which the play screen's wall edit reads: the map cell in
    // the view's top-left corner (an engine's CameraPos) and the place's grid
    // (its MainMap; nullptr where the engine has none).
    virtual QPoint CameraCell() const { return QPoint(); }
    virtual TInDoorPlace* IndoorPlace() { return nullptr; }
    // The picture of a rest; only the indoor engine has one.
    virtual void DoRestEffect() {}
};
