#pragma once
// What the play engines need of the window that owns them. The main window
// implements it for the game; the adventure editor and the test windows implement
// it for their own engines; tests use the recording fake of tests/support. An engine
// gets its host in its constructor and never reaches the main window any other way.
//
// Every call runs on the UI thread.
#include <QEvent>
#include <QString>

class TAdventure;
class TBaseCharacter;
class TContainerOfInventory;
class TGMEventManager;
class TLocation;
class TMonster;
class TMonsterCharacter;
class TParty;
class TSpellItem;

class TEngineHost {
public:
    virtual ~TEngineHost() = default;

    // --- State of the game -------------------------------------------------
    // The player's party and the members left behind; nullptr before they exist.
    virtual TParty* MyParty() = 0;
    virtual TParty* MyDroppedOffParty() = 0;
    // The open adventure, or nullptr.
    virtual TAdventure* ActiveAdventure() = 0;
    // The location being entered or played indoors; nullptr in the wilderness.
    virtual TLocation* NextLocation() = 0;
    virtual void SetNextLocation(TLocation* Location) = 0;
    // The monster character of the next battle; set before WM_START_BATTLE is posted.
    virtual TMonsterCharacter* BattleMonster() = 0;
    virtual void SetBattleMonster(TMonsterCharacter* Monster) = 0;
    // The game-master event manager; nullptr where no deeds are kept (tests, editors).
    virtual TGMEventManager* GameEvents() = 0;
    // The party's level as last worked out; CalculatePartyLevel works it out anew
    // (removes members without hit points, recalculates armour class).
    virtual int PartyLevel() = 0;
    virtual int CalculatePartyLevel() = 0;

    // --- Settings ----------------------------------------------------------
    virtual bool RepairBuildings() = 0;
    virtual bool AICommandsBattle() = 0;
    virtual bool HighLightBattlePlayer() = 0;

    // --- Messages, sound, status bar -----------------------------------------
    virtual void LogMessage(const QString& Text) = 0;
    virtual void LogBattleMessage(const QString& Text) = 0;
    // Plays a sound by name (see TfrmMain::PlaySoundItem); true when playback started.
    virtual bool PlaySoundItem(const QString& Name, bool Loop) = 0;
    // Panel Index of the status bar in force: the adventure editor's while one is
    // open, otherwise the main window's.
    virtual void SetStatusText(int Index, const QString& Text) = 0;

    // --- The party sheet ------------------------------------------------------
    virtual TBaseCharacter* SelectedCharacter() = 0;
    virtual void UpdateParty() = 0;
    virtual void UpdatePartyStatus(bool Consume) = 0;
    virtual void UpdateCharacter(TBaseCharacter* Character) = 0;
    virtual void ShowBattleCharacter(TBaseCharacter* Character) = 0;
    // The map's activity indicator (a model round of the battle is pending).
    virtual void SetBusy(bool Busy) = 0;

    // --- Hand-overs to the main window -----------------------------------------
    // Posts one of the private window messages (platform/windowmessages.h).
    virtual void PostWindowMessage(QEvent::Type Message) = 0;
    virtual void StartConversation(TBaseCharacter* Character, const QString& StartingMessage) = 0;
    // The play screen's spell command for Character (the selected one when nullptr).
    virtual void CastSpell(TBaseCharacter* Character) = 0;
    virtual void UseLadder(TLocation* Location, bool UpLadder) = 0;
    virtual void UseAlter(TLocation* Location) = 0;
    virtual void EscapeBattle() = 0;
    virtual void EndBattle(bool AdventureEnds) = 0;
    virtual void EndAdventure() = 0;
    // The modal "Transfer Inventory" dialog from Chest (a location's chest the
    // engine keeps owning) to the player's party; returns when it has closed.
    virtual void TransferFromChest(TContainerOfInventory* Chest) = 0;
    // True while an adventure editor is open over the game (the status bar in
    // force is then the editor's; the wilderness step behaves as in test mode).
    virtual bool EditorOpen() = 0;
    // Stores the party's members as they are now (the data module's SaveParty),
    // with the player's members left behind; a member who died is stored before
    // it leaves the party. Never throws: the host tells a failure to the player
    // once the engine's event has returned, and the engine goes on.
    virtual void SaveParty(TParty* Party) = 0;

    // --- Added for the wilderness engine -----------------------------------------
    // Stores the open adventure (the data module's SaveAdventure); the wilderness
    // engine calls it after it has moved places apart on the map. Never throws,
    // as SaveParty.
    virtual void StoreAdventure(TAdventure* Adventure) = 0;
    // A failure of an engine's step that nothing else handled (a timer tick's):
    // told to the player once the event being handled has returned; the engine
    // goes on.
    virtual void TellFailure(const QString& Text) = 0;

    // --- Battle --------------------------------------------------------------
    // The play screen's cast in battle: Character casts its selected spell at Target
    // (nullptr when no monster stands in that direction); it ends in the battle
    // engine's CastSpell, or in a refusal when no spell is selected.
    virtual void CastSpellOnTargetMonster(TBaseCharacter* Character, TMonster* Target) = 0;
};
