#pragma once
// The game in play, apart from any window: the player's party and the members
// it left behind, the open adventure and the place being played in it, the map
// mode and the three engines, the deeds, the options the play reads, the
// narration voice and the background sound. The main window holds one and shows
// it; tests hold one without a window.
//
// Every call runs on the UI thread.
#include "engines/playengine.h"

#include <QString>

#include <memory>
#include <vector>

class QTimer;
class TAdventure;
class TBattleEngine;
class TEngineHost;
class TGameMasterVoice;
class TGMEventManager;
class TIndoorEngine;
class TLocation;
class TMonsterCharacter;
class TOutDoorEngine;
class TParty;
class TSoundPlayer;
class TSpellItem;
struct TShrinePrayer;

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
    int PartyLevel = 0;
    // A prayer at Shrine's altar (PrayAtShrine, engines/placeuse.h); a prayer
    // heard leaves the party at the level the shrine now holds.
    TShrinePrayer PrayAtShrine(TLocation& Shrine, const std::vector<TSpellItem*>& Catalogue);

    // --- The adventure -------------------------------------------------------
    // Makes Adventure the open one (its stored JSON read, places without a
    // position put at 2, 2, no place entered, no defeat told) unless the party
    // cannot play it: then nothing is open and the text says why. Empty when it
    // opened; a nil adventure changes nothing.
    QString OpenAdventure(TAdventure* Adventure);
    // The open adventure or nil.
    TAdventure* ActiveAdventure = nullptr;
    // An adventure the session owns (imported or newly built); the stored ones
    // belong to the data module.
    std::unique_ptr<TAdventure> ImportedAdventure;
    // The location being entered, or the current indoor location; nil in the wilderness.
    TLocation* NextLocation = nullptr;
    // The place the party was bound for has no map yet, so it is not entered: a
    // party that came by a ladder stays on the floor it was playing, any other
    // goes on in the wilderness. True when it stays on its floor.
    bool TurnBackFromUnstockedPlace();
    // The monster character of the next battle.
    TMonsterCharacter* BattleMonster = nullptr;
    // The party's defeat was told; until an adventure is opened again.
    bool DefeatReported = false;
    // The party's deeds and the rumours the model makes of them.
    std::unique_ptr<TGMEventManager> GameEvents;

    // --- The engines ---------------------------------------------------------
    TMapMode MapMode = mmOutDoor;
    std::unique_ptr<TOutDoorEngine> OutDoorEngine;
    std::unique_ptr<TIndoorEngine> IndoorEngine;
    std::unique_ptr<TBattleEngine> BattleEngine;
    TPlayEngineSeam* Engine(TMapMode Mode) const;
    // The engine of the current map mode.
    TPlayEngineSeam* CurrentEngine() const { return Engine(MapMode); }
    void PauseEngines();
    // The engines go (they call their host until then); the owner calls it
    // before the host's other parts go. The session's end does it as well.
    void CloseEngines();

    // --- Options the play reads ------------------------------------------------
    bool AuGenerateImages = true;
    bool RepairBuildings = false;
    bool AICommandsBattle = false;
    bool HighLightBattlePlayer = true;
    QString GMVoice = QStringLiteral("None");

    // --- Voice and sound -------------------------------------------------------
    // The shared narration voice (the owner makes it once the key is known).
    std::unique_ptr<TGameMasterVoice> GameMasterVoice;
    bool SoundLoops = true;
    bool SoundEffects = true;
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
    QString LastPlayLoop;
    // Disabled until an effect interrupts a loop; fires once a second.
    std::unique_ptr<QTimer> sndTimer;

private:
    QString FSoundsFolder;
    std::unique_ptr<TSoundPlayer> FSoundPlayer;
    std::unique_ptr<TParty> FMyParty;
    std::unique_ptr<TParty> FMyDroppedOffParty;
};
