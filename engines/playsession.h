#pragma once
// The game in play, apart from any window: the player's party and the members
// it left behind, the open adventure and the place being played in it, the map
// mode and the three engines, the deeds, the options the play reads, the
// narration voice and the background sound. The main window holds one and shows
// it; tests hold one without a window. Its state changes only through the
// operations below, each named after the step of play it is.
//
// Every call runs on the UI thread.
#include "engines/playstatemark.h"
#include "engines/playengine.h"

#include <QString>

#include <memory>
#include <vector>

class QTimer;
class TAdventure;
class TBattleEngine;
class TEngineHost;
class TGameMasterVoice;
class TGameScreen;
class TGMEventManager;
class TIndoorEngine;
class TLocation;
class TMonsterCharacter;
class TOutDoorEngine;
class TParty;
class TSoundPlayer;
class TSpellItem;
struct TFallenMembers;
struct TShrinePrayer;

// The options the play reads, as the settings and the configuration page give them.
struct TPlayOptions {
    bool AuGenerateImages = true;
    bool RepairBuildings = false;
    bool AICommandsBattle = false;
    bool HighLightBattlePlayer = true;
    QString GMVoice = QStringLiteral("None");
    bool SoundLoops = true;
    bool SoundEffects = true;
};

class TPlaySession {
public:
    // Host: what the engines call back (it outlives the session's engines).
    // SoundsFolder: where the named sounds are; Player: the output (nullptr: silent).
    TPlaySession(TEngineHost& Host, const QString& SoundsFolder, std::unique_ptr<TSoundPlayer> Player);
    ~TPlaySession();
    TPlaySession(const TPlaySession&) = delete;
    TPlaySession& operator=(const TPlaySession&) = delete;

    // --- The party ---------------------------------------------------------
    // The one party object of the run, and the original members an opened
    // location holds.
    TParty* MyParty() const { return FMyParty.get(); }
    TParty* MyDroppedOffParty() const { return FMyDroppedOffParty.get(); }
    void ResetDroppedOffParty();
    // The mean level of the living members, halves to even; removes the dead.
    int CalculatePartyLevel();
    // The party's level as last worked out.
    int PartyLevel() const { return FPartyLevel; }
    // Works the party's level out anew (the dead leave the party) and keeps it.
    int UpdatePartyLevel();
    // The level a new adventure is built for: the party's, a negative one raised
    // to 0 and kept so.
    int NewAdventureLevel();
    // A prayer at Shrine's altar (PrayAtShrine, engines/placeuse.h); a prayer
    // heard leaves the party at the level the shrine now holds.
    TShrinePrayer PrayAtShrine(TLocation& Shrine, const std::vector<TSpellItem*>& Catalogue);

    // --- The adventure -------------------------------------------------------
    // Makes Adventure the open one (its stored JSON read, places without a
    // position put at 2, 2, no place entered, no defeat told) unless its stored
    // JSON cannot be read or played (CannotRead and the reason), or the party
    // cannot play it: then nothing is open, the party is as it was, and the text
    // says why. Empty when it opened; a nil adventure changes nothing.
    QString OpenAdventure(TAdventure* Adventure,
                          const QString& CannotRead = QStringLiteral("The last adventure could not be read: "));
    // A mark of the party's play before an adventure's JSON is read into it.
    TPlayStateMark MarkPlayState();
    // The adventure opened since Before was taken could not be started or
    // shown: nothing is open, the engines are paused, and the party and the
    // members left behind are as Before holds them.
    void GiveUpOpenedAdventure(TPlayStateMark& Before);
    // Puts Adventure in play as it stands, neither read nor checked (nullptr:
    // none is open any more).
    void PlayAdventure(TAdventure* Adventure) { FActiveAdventure = Adventure; }
    // Starts the open adventure where its party was left, the engine of that
    // place drawing on Screen from then on:
    // - never saved: in the wilderness at the start cell when it is on the map,
    //   else one cell south of the last town;
    // - saved in the wilderness: at the stored cell, the map's middle when that
    //   cell is off the map;
    // - saved in a place: in the place of the stored ID (the last place when
    //   none has it), at the stored cell when it is on the place's map.
    // MapMode and NextLocation say where it started. Nothing without an open adventure.
    void StartOpenAdventure(TGameScreen* Screen);
    // Whether the opening of the adventure just started is told: once, for an
    // adventure started in the wilderness whose description was never told,
    // while the voice setting is not "None". True counts it as told.
    bool TakeOpeningNarration();
    // The wilderness engine's map built anew from the open adventure's
    // wilderness location (an empty map without one).
    void BuildWildernessMap();
    // The open adventure or nil.
    TAdventure* ActiveAdventure() const { return FActiveAdventure; }
    // The session keeps an adventure that is nobody else's (imported or newly
    // built; the stored ones belong to the data module) until the next one
    // comes; the one given back.
    TAdventure* KeepAdventure(std::unique_ptr<TAdventure> Adventure);
    // The location being entered, or the current indoor location; nil in the wilderness.
    TLocation* NextLocation() const { return FNextLocation; }
    // The party is bound for Place (a location tile, a ladder, a place restocked
    // or entered afresh after a battle).
    void EnterPlace(TLocation* Place) { FNextLocation = Place; }
    // The party stays out of the place it was bound for, or is back in the wilderness.
    void LeavePlace() { FNextLocation = nullptr; }
    // The place the party was bound for has no map yet, so it is not entered: a
    // party that came by a ladder stays on the floor it was playing, any other
    // goes on in the wilderness. True when it stays on its floor.
    bool TurnBackFromUnstockedPlace();
    // The monster character of the next battle.
    TMonsterCharacter* BattleMonster() const { return FBattleMonster; }
    // An engine met Monster: the next battle is fought against it.
    void MeetInBattle(TMonsterCharacter* Monster) { FBattleMonster = Monster; }
    // The party's defeat was told; until an adventure is opened again.
    bool DefeatReported() const { return FDefeatReported; }
    void ReportDefeat() { FDefeatReported = true; }
    // The party's deeds and the rumours the model makes of them.
    TGMEventManager* GameEvents() const { return FGameEvents.get(); }

    // --- The engines ---------------------------------------------------------
    TMapMode MapMode() const { return FMapMode; }
    // The wilderness engine becomes current; the party is in no place.
    void PlayInWilderness();
    // The indoor engine becomes current on the place the party was bound for.
    void PlayIndoors() { FMapMode = mmInDoor; }
    // The battle engine becomes current.
    void PlayBattle() { FMapMode = mmBattle; }
    TOutDoorEngine* OutDoorEngine() const { return FOutDoorEngine.get(); }
    TIndoorEngine* IndoorEngine() const { return FIndoorEngine.get(); }
    TBattleEngine* BattleEngine() const { return FBattleEngine.get(); }
    TPlayEngineSeam* Engine(TMapMode Mode) const;
    // The engine of the current map mode.
    TPlayEngineSeam* CurrentEngine() const { return Engine(FMapMode); }
    void PauseEngines();
    // The engines go (they call their host until then); the owner calls it
    // before the host's other parts go. The session's end does it as well.
    void CloseEngines();

    // --- Options the play reads ------------------------------------------------
    const TPlayOptions& Options() const { return FOptions; }
    // The choices in force from now on (sound already playing goes on).
    void SetOptions(const TPlayOptions& Options) { FOptions = Options; }

    // --- Voice and sound -------------------------------------------------------
    // The shared narration voice (nullptr until the owner makes it, once the key
    // is known, and after it is dropped).
    TGameMasterVoice* GameMasterVoice() const { return FGameMasterVoice.get(); }
    void SetGameMasterVoice(std::unique_ptr<TGameMasterVoice> Voice);
    // Plays a loop or an effect by name (a file of the sounds folder, its name's
    // letter case ignored) or by full path; an empty name stops every sound. One
    // sound at a time: an effect interrupts the loop, which sndTimer starts again
    // a second later. True when playback started.
    bool PlaySoundItem(const QString& ASound, bool Loop);
    // The sound output (tests put a recorder in).
    void SetSoundPlayer(std::unique_ptr<TSoundPlayer> Player);
    void StopSound();
    // Replays LastPlayLoop; run by sndTimer after an effect.
    void sndTimerTimer();
    // The full path of the last loop started; empty until one is.
    const QString& LastPlayLoop() const { return FLastPlayLoop; }
    // Disabled until an effect interrupts a loop; fires once a second.
    const QTimer& sndTimer() const { return *FSndTimer; }

    // --- Deaths and first visits -----------------------------------------------
    // The party's members with no hit points left die of Cause (what follows
    // their title in the deed, " has perished by poison." or by starvation):
    // BuryTheDead (engines/partydeaths.h), the party stored through the host.
    TFallenMembers BuryTheDead(const QString& Cause);
    // The shared voice tells Text at the first visit of Place, once: not while
    // the voice setting is "None" or no voice is made yet, so the first visit
    // made with a voice is told. Place counts as described only once told; true
    // then.
    bool NarrateFirstVisit(TLocation& Place, const QString& Text);

private:
    void StartInWilderness(TAdventure& Adventure, TGameScreen* Screen);
    void StartInStoredPlace(TAdventure& Adventure, TGameScreen* Screen);
    // Something the voice tells once (an opening, a place) is told now: it never
    // was, and the voice setting is not "None".
    bool FirstTelling(bool Described) const;

    // The engines, the adventure and the voice refer to the party and the sound
    // output, which are declared first so that they go last.
    QString FSoundsFolder;
    std::unique_ptr<TSoundPlayer> FSoundPlayer;
    std::unique_ptr<TParty> FMyParty;
    std::unique_ptr<TParty> FMyDroppedOffParty;
    // Stores the party when members die.
    TEngineHost& FHost;
    int FPartyLevel = 0;
    TAdventure* FActiveAdventure = nullptr;
    std::unique_ptr<TAdventure> FKeptAdventure;
    TLocation* FNextLocation = nullptr;
    TMonsterCharacter* FBattleMonster = nullptr;
    bool FDefeatReported = false;
    std::unique_ptr<TGMEventManager> FGameEvents;
    TMapMode FMapMode = mmOutDoor;
    std::unique_ptr<TOutDoorEngine> FOutDoorEngine;
    std::unique_ptr<TIndoorEngine> FIndoorEngine;
    std::unique_ptr<TBattleEngine> FBattleEngine;
    TPlayOptions FOptions;
    std::unique_ptr<TGameMasterVoice> FGameMasterVoice;
    QString FLastPlayLoop;
    std::unique_ptr<QTimer> FSndTimer;
};
