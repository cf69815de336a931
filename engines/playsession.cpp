/*
 * Owns what one play session shares: the party, the dropped-off members, the recorded deeds, the
 * three engines and the sound. OpenAdventure loads and checks an adventure, StartOpenAdventure
 * then puts the party into the wilderness or a stored place, and GiveUpOpenedAdventure undoes an
 * opening from a mark taken before it. FMapMode tells which engine is current and FNextLocation
 * which place comes next. Sounds go through a single player, with a timer that brings the last
 * loop back after an effect.
 */
#include "engines/playsession.h"

#include "ai/gamemastervoice.h"
#include "ai/gmeventmanager.h"
#include "engines/battleengine.h"
#include "engines/enginehost.h"
#include "engines/indoorengine.h"
#include "engines/outdoorengine.h"
#include "engines/partydeaths.h"
#include "engines/partyupkeep.h"
#include "engines/placeuse.h"
#include "platform/soundplayer.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/hitpoints.h"
#include "world/location.h"
#include "world/party.h"
#include "world/tilemap.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace {

// Used when the constructor gets no player, so sound calls need no null check; Play returns false
// because nothing starts.
class TSilentSoundPlayer : public TSoundPlayer {
public:
    bool Play(const QString&, bool) override { return false; }
    void Stop() override {}
};

// The file a sound name stands for: an existing full path as it is, else the
// WAV file of that name in the sounds folder, found without regard to letter
// case; empty when there is none.
QString SoundFileFor(const QString& SoundsFolder, const QString& Name) {
    QFileInfo given(Name);
    if (given.isAbsolute() && given.isFile())
        return given.absoluteFilePath();
    const QString wanted = Name + QStringLiteral(".wav");
    QDir folder(SoundsFolder);
    // The exact name is tried first, which avoids listing the folder. A name with a slash is
    // refused here and falls through to the comparison below, where plain file names cannot match
    // it.
    if (folder.exists(wanted) && QFileInfo(folder.filePath(wanted)).isFile() && !wanted.contains(QLatin1Char('/')))
        return folder.filePath(wanted);
    // Only names of files in the folder itself are compared, so a name cannot
    // reach outside it.
    const QStringList files = folder.entryList({QStringLiteral("*.wav"), QStringLiteral("*.WAV")}, QDir::Files);
    for (const QString& file : files)
        if (file.compare(wanted, Qt::CaseInsensitive) == 0)
            return folder.filePath(file);
    return QString();
}

// Where a never-saved adventure starts: its start cell when that is on the map,
// else one cell south of the last town (the town's column at least).
QPoint NewAdventureStart(const TAdventure& Adventure, const TTileGrid& Map, QPoint EngineStart) {
    const QPoint startCell(Adventure.StartX, Adventure.StartY);
    if (CellOnMap(startCell, Map.MapSize))
        return startCell;
    QPoint start = EngineStart;
    // Later towns overwrite earlier ones. On a map 50 cells high, a town at (10, 20) gives (10,
    // 21); one at (10, 49) has no row below it, so only the column changes and the row stays as it
    // was.
    for (const auto& location : Adventure.Locations) {
        if (location->LocationType != ltTown ||
            !CellOnMap(QPoint(location->XPos, std::max(location->YPos, 0)), Map.MapSize))
            continue;
        start.setX(location->XPos);
        if (location->YPos + 1 < Map.MapSize.y())
            start.setY(location->YPos + 1);
    }
    return start;
}

// The place an adventure saved indoors goes on in: the one of the stored ID,
// else the last of the list; nil for an adventure without places.
TLocation* StoredPlace(const TAdventure& Adventure) {
    for (const auto& candidate : Adventure.Locations)
        if (candidate->ID == Adventure.LastLocation)
            return candidate.get();
    return Adventure.Locations.empty() ? nullptr : Adventure.Locations.back().get();
}

} // namespace

TPlaySession::TPlaySession(TEngineHost& Host, const QString& SoundsFolder, std::unique_ptr<TSoundPlayer> Player)
    : FSoundsFolder(SoundsFolder), FSoundPlayer(Player ? std::move(Player) : std::make_unique<TSilentSoundPlayer>()),
      FMyParty(std::make_unique<TParty>()), FMyDroppedOffParty(std::make_unique<TParty>()), FHost(Host) {
    FGameEvents = std::make_unique<TGMEventManager>();
    FOutDoorEngine = std::make_unique<TOutDoorEngine>(Host);
    FIndoorEngine = std::make_unique<TIndoorEngine>(Host);
    FBattleEngine = std::make_unique<TBattleEngine>(&Host, nullptr);
    FSndTimer = std::make_unique<QTimer>();
    FSndTimer->setInterval(1000);
    // The lambda may hold this because the timer belongs to the session, and the connection ends
    // with the timer.
    QObject::connect(FSndTimer.get(), &QTimer::timeout, [this] { sndTimerTimer(); });
}

// The engines go first, while the session's other members still exist; StopSound then needs the
// timer and player, which are destroyed only after this body.
TPlaySession::~TPlaySession() {
    CloseEngines();
    StopSound();
}

void TPlaySession::ResetDroppedOffParty() { FMyDroppedOffParty = std::make_unique<TParty>(); }

// More than a query: the dead are taken out of the party without being recorded or saved. Call
// BuryTheDead first when their deaths must be kept.
int TPlaySession::CalculatePartyLevel() { return RemoveDeadAndCalculatePartyLevel(*FMyParty); }

int TPlaySession::UpdatePartyLevel() {
    FPartyLevel = CalculatePartyLevel();
    return FPartyLevel;
}

// Keeps the level already reached and only lifts a negative one: -1 becomes 0, 4 stays 4.
int TPlaySession::NewAdventureLevel() {
    FPartyLevel = std::max(FPartyLevel, 0);
    return FPartyLevel;
}

// The leading :: picks the free function; without it the name would mean this method. LevelUsed
// was just set to the party's level, so it is taken over rather than worked out again. A refused
// prayer leaves FPartyLevel alone.
TShrinePrayer TPlaySession::PrayAtShrine(TLocation& Shrine, const std::vector<TSpellItem*>& Catalogue) {
    TShrinePrayer prayer = ::PrayAtShrine(Shrine, *FMyParty, Catalogue);
    if (prayer.Prayed)
        FPartyLevel = Shrine.LevelUsed;
    return prayer;
}

// Returns the reason for refusing, or an empty text when the adventure is open; a null Adventure
// also gives an empty text, with nothing opened. A text that cannot be read or played returns
// before FActiveAdventure is touched, whereas a refusal because of the party or a completed
// adventure leaves it null.
QString TPlaySession::OpenAdventure(TAdventure* Adventure, const QString& CannotRead) {
    if (!Adventure)
        return QString();
    FNextLocation = nullptr;
    FDefeatReported = false;
    // The stored text also carries the party's play, read into the party as it
    // goes: a text cut short, garbled or unplayable, or an adventure refused
    // below, leaves the party as it was.
    TPlayStateMark before = MarkPlayState();
    QString unplayable;
    if (!Adventure->AdventureJSON.isEmpty()) {
        try {
            unplayable = Adventure->LoadFromJSON(Adventure->AdventureJSON, true, true);
        } catch (const std::exception& Error) {
            before.Restore(Adventure);
            return CannotRead + QString::fromUtf8(Error.what());
        }
    } else if (Adventure->Locations.empty()) {
        // A stored row whose text is empty or NULL.
        unplayable = QStringLiteral("the text is empty");
    }
    unplayable = Adventure->UnplayableReason(unplayable);
    if (!unplayable.isEmpty()) {
        before.Restore(Adventure);
        return CannotRead + unplayable;
    }
    FActiveAdventure = Adventure;
    for (const auto& location : Adventure->Locations) {
        // Each axis is treated on its own: (-1, 7) becomes (2, 7). This comes before the start,
        // since NewAdventureStart reads the towns' positions.
        if (location->XPos == -1)
            location->XPos = 2;
        if (location->YPos == -1)
            location->YPos = 2;
    }
    // Checked after the load, because the stored text may have changed the members and their hit
    // points.
    const std::vector<TBaseCharacter*>& members = FMyParty->Characters();
    QString refusal;
    if (members.empty())
        refusal = QStringLiteral("Please build a party first.");
    else if (std::none_of(members.begin(), members.end(), [](TBaseCharacter* C) { return IsAlive(C->HitPoints); }))
        refusal = QStringLiteral("All party members are deceased.  Please build a party first.");
    else if (Adventure->Completed)
        refusal = QStringLiteral("You have completed this adventure. Time to create a new one!");
    if (!refusal.isEmpty()) {
        FActiveAdventure = nullptr;
        before.Restore(Adventure);
    }
    return refusal;
}

TPlayStateMark TPlaySession::MarkPlayState() {
    return TPlayStateMark(*FMyParty, FMyDroppedOffParty.get(), FGameEvents.get());
}

// Before must have been marked ahead of OpenAdventure, or the restored state would already contain
// the adventure's play. The engines are paused first, so their timers are stopped while the
// adventure is taken away.
void TPlaySession::GiveUpOpenedAdventure(TPlayStateMark& Before) {
    PauseEngines();
    TAdventure* given = FActiveAdventure;
    FActiveAdventure = nullptr;
    FNextLocation = nullptr;
    FBattleMonster = nullptr;
    FMapMode = mmOutDoor;
    Before.Restore(given);
}

// LastLocation chooses the way in: above 0 it is the ID of a stored place, 0 means the wilderness
// at the stored position, and below 0 the wilderness at a new adventure's start.
void TPlaySession::StartOpenAdventure(TGameScreen* Screen) {
    if (!FActiveAdventure)
        return;
    if (FActiveAdventure->LastLocation > 0)
        StartInStoredPlace(*FActiveAdventure, Screen);
    else
        StartInWilderness(*FActiveAdventure, Screen);
}

void TPlaySession::StartInWilderness(TAdventure& Adventure, TGameScreen* Screen) {
    Adventure.EnsureWildernessMap();
    BuildWildernessMap();
    FIndoorEngine->Pause();
    // The screen is bound once the party stands where it starts: Init would
    // otherwise draw a frame at the map's middle that nobody sees.
    FOutDoorEngine->GameScreen = nullptr;
    // Must run before PlayerPos is set: Init puts the party at the map's middle, which would
    // overwrite the position, and NewAdventureStart uses that middle as its fallback.
    FOutDoorEngine->Init(Adventure.GetWildernessMap(), false);
    const TOutDoorMap& map = *FOutDoorEngine->MainMap;
    if (Adventure.LastLocation == 0) {
        // A stored position off the map (an edited or imported file) would
        // make the engine read outside the grid.
        const QPoint stored(Adventure.LastPosX, Adventure.LastPosY);
        // On a 50 by 50 map a stored (60, 5) is off the grid, so the party starts at (25, 25).
        FOutDoorEngine->PlayerPos =
            CellOnMap(stored, map.MapSize) ? stored : QPoint(map.MapSize.x() / 2, map.MapSize.y() / 2);
    } else {
        FOutDoorEngine->PlayerPos = NewAdventureStart(Adventure, map, FOutDoorEngine->PlayerPos);
    }
    PlayInWilderness();
    FOutDoorEngine->GameScreen = Screen;
    // Drawing waits until here, when the position, the mode and the screen are all set.
    FOutDoorEngine->Resize();
}

void TPlaySession::StartInStoredPlace(TAdventure& Adventure, TGameScreen* Screen) {
    // The wilderness engine gets an empty map, since play goes on indoors; BuildWildernessMap is
    // what fills it.
    FOutDoorEngine->MainMap = std::make_unique<TOutDoorMap>();
    // Both engines get the screen after their Init, so that only the place is
    // drawn, once, where the party stands.
    FOutDoorEngine->GameScreen = nullptr;
    FOutDoorEngine->Init(Adventure.GetWildernessMap(), false);
    TLocation* place = StoredPlace(Adventure);
    EnterPlace(place);
    FOutDoorEngine->Pause();
    FOutDoorEngine->GameScreen = Screen;
    FIndoorEngine->MainMap.BuildMapFromLocation(place);
    FIndoorEngine->GameScreen = nullptr;
    FIndoorEngine->Init(place, false, false);
    // Applied after Init; a stored cell outside this place's grid leaves the party where Init put
    // it.
    const QPoint stored(Adventure.LastPosX, Adventure.LastPosY);
    if (CellOnMap(stored, FIndoorEngine->MainMap.MapSize))
        FIndoorEngine->PlayerPos = stored;
    FIndoorEngine->GameScreen = Screen;
    FIndoorEngine->Resize();
    PlayIndoors();
}

// Taking it uses it up: the first successful call marks the adventure as described, so the next
// returns false. With a silent voice nothing is marked, and the narration stays available for
// later.
bool TPlaySession::TakeOpeningNarration() {
    if (!FActiveAdventure || FMapMode != mmOutDoor || !FirstTelling(FActiveAdventure->Described))
        return false;
    FActiveAdventure->Described = true;
    return true;
}

// The new map is complete before it replaces the engine's old one, which is freed by the
// assignment.
void TPlaySession::BuildWildernessMap() {
    auto map = std::make_unique<TOutDoorMap>();
    map->BuildMapFromLocation(FActiveAdventure ? FActiveAdventure->GetWildernessMap() : nullptr);
    FOutDoorEngine->MainMap = std::move(map);
}

// Frees the adventure kept before, so nothing may still point to that one, FActiveAdventure
// included.
TAdventure* TPlaySession::KeepAdventure(std::unique_ptr<TAdventure> Adventure) {
    FKeptAdventure = std::move(Adventure);
    return FKeptAdventure.get();
}

// Turns back at most once. Indoors on floor A with B next, A becomes the next place and the result
// is true; if A then fails too, it equals FNextLocation, so the next place is cleared and false
// ends the attempts.
bool TPlaySession::TurnBackFromUnstockedPlace() {
    TLocation* floor = FIndoorEngine->Location();
    if (FMapMode == mmInDoor && floor && floor != FNextLocation) {
        FNextLocation = floor;
        return true;
    }
    FNextLocation = nullptr;
    return false;
}

void TPlaySession::PlayInWilderness() {
    FMapMode = mmOutDoor;
    FNextLocation = nullptr;
}

// The session keeps ownership of the engine returned. A mode other than indoor or battle gives the
// wilderness engine.
TPlayEngineSeam* TPlaySession::Engine(TMapMode Mode) const {
    switch (Mode) {
    case mmInDoor: return FIndoorEngine.get();
    case mmBattle: return FBattleEngine.get();
    default: return FOutDoorEngine.get();
    }
}

void TPlaySession::PauseEngines() {
    FOutDoorEngine->Pause();
    FIndoorEngine->Pause();
    FBattleEngine->Pause();
}

// Afterwards Engine returns null, and PauseEngines and the start methods must not be called, as
// they use the engines unchecked.
void TPlaySession::CloseEngines() {
    FOutDoorEngine.reset();
    FIndoorEngine.reset();
    FBattleEngine.reset();
}

void TPlaySession::SetGameMasterVoice(std::unique_ptr<TGameMasterVoice> Voice) { FGameMasterVoice = std::move(Voice); }

// The old player is stopped before it is let go. Player must not be null: the silent player is put
// in by the constructor only, and StopSound and PlaySoundItem use FSoundPlayer unchecked.
void TPlaySession::SetSoundPlayer(std::unique_ptr<TSoundPlayer> Player) {
    if (FSoundPlayer)
        FSoundPlayer->Stop();
    FSoundPlayer = std::move(Player);
}

void TPlaySession::StopSound() {
    FSndTimer->stop();
    FSoundPlayer->Stop();
}

bool TPlaySession::PlaySoundItem(const QString& ASound, bool Loop) {
    // Cancels a pending return to the loop, so that an earlier effect's timer cannot interrupt the
    // sound asked for now. It also makes the repeating timer fire just once per effect.
    FSndTimer->stop();
    if (ASound.isEmpty()) {
        FSoundPlayer->Stop();
        return false;
    }
    const QString file = SoundFileFor(FSoundsFolder, ASound);
    if (file.isEmpty())
        return false;
    bool started = false;
    if (Loop) {
        if (!FOptions.SoundLoops)
            return false;
        // Remembered before Play and whatever it returns, so a loop that failed to start is tried
        // again after the next effect. The resolved file is kept; an absolute path passes through
        // SoundFileFor unchanged.
        FLastPlayLoop = file;
        started = FSoundPlayer->Play(file, true);
        // A loop also cuts off the game master's speech, including when the timer brings the loop
        // back.
        if (FGameMasterVoice)
            FGameMasterVoice->Stop();
    } else {
        if (!FOptions.SoundEffects)
            return false;
        started = FSoundPlayer->Play(file, false);
        // The loop is asked for again one second after the effect was requested, however long the
        // effect lasts. Without an earlier loop there is nothing to return to.
        if (!FLastPlayLoop.isEmpty())
            FSndTimer->start();
    }
    return started;
}

void TPlaySession::sndTimerTimer() { PlaySoundItem(FLastPlayLoop, true); }

// Supplies the session's party, its deeds and the host's save, which runs within this call while
// the dead are still members.
TFallenMembers TPlaySession::BuryTheDead(const QString& Cause) {
    return ::BuryTheDead(*FMyParty, Cause, FGameEvents.get(), [this] { FHost.SaveParty(FMyParty.get()); });
}

// The place is marked only once the text has been handed to the voice. A visit without a voice, or
// with a silent one, leaves it unmarked, so a later visit can still tell it.
bool TPlaySession::NarrateFirstVisit(TLocation& Place, const QString& Text) {
    if (!FGameMasterVoice || !FirstTelling(Place.Described))
        return false;
    FGameMasterVoice->SpeakAsDungeonMaster(Text, TNPC{QStringLiteral("Game Master"), FOptions.GMVoice});
    Place.Described = true;
    return true;
}

// Shared by the opening narration and the place visits, so both treat a silent voice as not having
// told anything.
bool TPlaySession::FirstTelling(bool Described) const {
    return !Described && !TGameMasterVoice::IsSilent(FOptions.GMVoice);
}
