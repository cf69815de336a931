#pragma once
// What the play screen and its dialogs (transfer, shop) need of the window that
// owns them: the game's state, the engines they hand casts and the rest picture
// to, the party sheet, the status bar, the death of members and the defeat. The
// main window implements it; tests use a fake.
#include "engines/playengine.h"

#include <QString>

class TAdventure;
class TGMEventManager;
class TLocation;
class TParty;
struct TFallenMembers;

class TPlayScreenHost {
public:
    virtual ~TPlayScreenHost() = default;
    // The player's party and the members left behind; nullptr before they exist.
    virtual TParty* MyParty() = 0;
    virtual TParty* MyDroppedOffParty() = 0;
    // The open adventure, or nullptr.
    virtual TAdventure* ActiveAdventure() = 0;
    // The location being visited; nullptr in the wilderness.
    virtual TLocation* NextLocation() = 0;
    // Where deeds go; nullptr where none are kept.
    virtual TGMEventManager* GameEvents() = 0;
    virtual TMapMode MapMode() = 0;
    // The engine of a mode (never nullptr in the game).
    virtual TPlayEngineSeam* Engine(TMapMode Mode) = 0;
    // Panel Index of the main status bar.
    virtual void SetStatusText(int Index, const QString& Text) = 0;
    // The end of a battle; with the party gone it reports the defeat.
    virtual void EndBattle(bool AdventureEnds) = 0;
    // Opens an adventure for play.
    virtual void LoadAdventure(TAdventure* Adventure) = 0;
    // The party sheet drawn again after a dialog changed the party.
    virtual void UpdateParty() {}
    // The player's party loses its members with no hit points left, who die of
    // Cause (what follows their title in the deed): the play session's
    // BuryTheDead, the party stored once with the dead still in it. Never
    // throws: a failure to store is told to the player once the event being
    // handled has returned.
    virtual TFallenMembers BuryTheDead(const QString& Cause) = 0;
};
