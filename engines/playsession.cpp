#include "engines/playsession.h"

#include "ai/gamemastervoice.h"
#include "ai/gmeventmanager.h"
#include "engines/battleengine.h"
#include "engines/enginehost.h"
#include "engines/indoorengine.h"
#include "engines/outdoorengine.h"
#include "engines/placeuse.h"
#include "platform/soundplayer.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/location.h"
#include "world/party.h"
#include "world/partylevel.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace {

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

} // namespace

TPlaySession::TPlaySession(TEngineHost& Host, const QString& SoundsFolder, std::unique_ptr<TSoundPlayer> Player)
    : FSoundsFolder(SoundsFolder),
      FSoundPlayer(Player ? std::move(Player) : std::make_unique<TSilentSoundPlayer>()),
      FMyParty(std::make_unique<TParty>()),
      FMyDroppedOffParty(std::make_unique<TParty>()) {
    GameEvents = std::make_unique<TGMEventManager>();
    OutDoorEngine = std::make_unique<TOutDoorEngine>(Host);
    IndoorEngine = std::make_unique<TIndoorEngine>(Host);
    BattleEngine = std::make_unique<TBattleEngine>(&Host, nullptr);
    sndTimer = std::make_unique<QTimer>();
    sndTimer->setInterval(1000);
    QObject::connect(sndTimer.get(), &QTimer::timeout, [this] { sndTimerTimer(); });
}

TPlaySession::~TPlaySession() {
    CloseEngines();
    StopSound();
}

void TPlaySession::ResetDroppedOffParty() { FMyDroppedOffParty = std::make_unique<TParty>(); }

int TPlaySession::CalculatePartyLevel() { return ::CalculatePartyLevel(*FMyParty); }

TShrinePrayer TPlaySession::PrayAtShrine(TLocation& Shrine, const std::vector<TSpellItem*>& Catalogue) {
    TShrinePrayer prayer = ::PrayAtShrine(Shrine, *FMyParty, Catalogue);
    if (prayer.Prayed)
        PartyLevel = Shrine.LevelUsed;
    return prayer;
}

QString TPlaySession::OpenAdventure(TAdventure* Adventure) {
    if (!Adventure)
        return QString();
    NextLocation = nullptr;
    DefeatReported = false;
    if (!Adventure->AdventureJSON.isEmpty())
        Adventure->LoadFromJSON(Adventure->AdventureJSON, true, true);
    ActiveAdventure = Adventure;
    for (const auto& location : Adventure->Locations) {
        if (location->XPos == -1)
            location->XPos = 2;
        if (location->YPos == -1)
            location->YPos = 2;
    }
    const std::vector<TBaseCharacter*>& members = FMyParty->Characters();
    QString refusal;
    if (members.empty())
        refusal = QStringLiteral("Please build a party first.");
    else if (std::none_of(members.begin(), members.end(), [](TBaseCharacter* C) { return C->HitPoints > 0; }))
        refusal = QStringLiteral("All party members are deceased.  Please build a party first.");
    else if (Adventure->Completed)
        refusal = QStringLiteral("You have completed this adventure. Time to create a new one!");
    if (!refusal.isEmpty())
        ActiveAdventure = nullptr;
    return refusal;
}

bool TPlaySession::TurnBackFromUnstockedPlace() {
    TLocation* floor = IndoorEngine->Location();
    if (MapMode == mmInDoor && floor && floor != NextLocation) {
        NextLocation = floor;
        return true;
    }
    NextLocation = nullptr;
    return false;
}

TPlayEngineSeam* TPlaySession::Engine(TMapMode Mode) const {
    switch (Mode) {
    case mmInDoor:
        return IndoorEngine.get();
    case mmBattle:
        return BattleEngine.get();
    default:
        return OutDoorEngine.get();
    }
}

void TPlaySession::PauseEngines() {
    OutDoorEngine->Pause();
    IndoorEngine->Pause();
    BattleEngine->Pause();
}

void TPlaySession::CloseEngines() {
    OutDoorEngine.reset();
    IndoorEngine.reset();
    BattleEngine.reset();
}

void TPlaySession::SetSoundPlayer(std::unique_ptr<TSoundPlayer> Player) {
    if (FSoundPlayer)
        FSoundPlayer->Stop();
    FSoundPlayer = std::move(Player);
}

void TPlaySession::StopSound() {
    sndTimer->stop();
    FSoundPlayer->Stop();
}

bool TPlaySession::PlaySoundItem(const QString& ASound, bool Loop) {
    sndTimer->stop();
    if (ASound.isEmpty()) {
        FSoundPlayer->Stop();
        return false;
    }
    const QString file = SoundFileFor(FSoundsFolder, ASound);
    if (file.isEmpty())
        return false;
    bool started = false;
    if (Loop) {
        if (!SoundLoops)
            return false;
        LastPlayLoop = file;
        started = FSoundPlayer->Play(file, true);
        if (GameMasterVoice)
            GameMasterVoice->Stop();
    } else {
        if (!SoundEffects)
            return false;
        started = FSoundPlayer->Play(file, false);
        if (!LastPlayLoop.isEmpty())
            sndTimer->start();
    }
    return started;
}

void TPlaySession::sndTimerTimer() { PlaySoundItem(LastPlayLoop, true); }
