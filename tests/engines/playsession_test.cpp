// The game in play without a window: an adventure opened into the session, the
// state it holds, its sound, and its end while the play runs.
#include "engines/battleengine.h"
#include "engines/indoorengine.h"
#include "engines/outdoorengine.h"
#include "engines/placeuse.h"
#include "engines/playsession.h"
#include "platform/soundplayer.h"
#include "tests/support/adventurefixture.h"
#include "tests/support/fakeenginehost.h"
#include "tests/support/partymember.h"
#include "world/adventure.h"
#include "world/location.h"
#include "world/party.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Plays nothing; records "loop <file>", "play <file>" and "stop".
class TSoundRecorder : public TSoundPlayer {
public:
    explicit TSoundRecorder(QStringList& Calls) : FCalls(Calls) {}
    bool Play(const QString& FileName, bool Loop) override {
        FCalls << (Loop ? QStringLiteral("loop ") : QStringLiteral("play ")) + QFileInfo(FileName).fileName();
        return true;
    }
    void Stop() override { FCalls << QStringLiteral("stop"); }

private:
    QStringList& FCalls;
};

class PlaySessionTest : public ::testing::Test {
protected:
    QTemporaryDir Folder;
    TFakeEngineHost Host;
    QStringList Sounds;
    std::unique_ptr<TPlaySession> Session;

    void SetUp() override {
        ASSERT_TRUE(QDir(Folder.path()).mkpath(QStringLiteral("sounds")));
        for (const char* name : {"Outdoor.wav", "battle.WAV"}) {
            QFile f(SoundsFolder() + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        Session = std::make_unique<TPlaySession>(Host, SoundsFolder(), std::make_unique<TSoundRecorder>(Sounds));
        Host.Party = Session->MyParty();
    }
    QString SoundsFolder() const { return QDir(Folder.path()).filePath(QStringLiteral("sounds")); }
    void AddMember(const char* Title, int HitPoints) { Session->MyParty()->Add(PartyMember(Title, 12, HitPoints)); }
    void SetSoundOptions(bool Loops, bool Effects) {
        TPlayOptions options = Session->Options();
        options.SoundLoops = Loops;
        options.SoundEffects = Effects;
        Session->SetOptions(options);
    }
};

TEST_F(PlaySessionTest, OpensAnAdventureForALivingPartyAndHoldsIt) {
    AddMember("Mira", 10);
    AddMember("Brom", 0);
    TAdventure adventure;
    TLocation& town = AddLocation(adventure, 2, ltTown);
    town.XPos = -1;
    town.YPos = 7;
    TLocation other;
    Session->EnterPlace(&other);
    Session->ReportDefeat();

    EXPECT_EQ(Session->OpenAdventure(&adventure), QString());
    EXPECT_EQ(Session->ActiveAdventure(), &adventure);
    // A new opening starts in the wilderness with nothing told yet.
    EXPECT_EQ(Session->NextLocation(), nullptr);
    EXPECT_FALSE(Session->DefeatReported());
    // A place without a position is put where the map can show it.
    EXPECT_EQ(town.XPos, 2);
    EXPECT_EQ(town.YPos, 7);
}

TEST_F(PlaySessionTest, ReadsTheStoredFormOfTheAdventureItOpens) {
    AddMember("Mira", 10);
    TAdventure stored;
    stored.Title = QStringLiteral("Vale of Ash");
    AddLocation(stored, 1, ltWilderness).SetTitle(QStringLiteral("Wilds"));
    TAdventure adventure;
    adventure.AdventureJSON = stored.SaveToJSON(true, false);

    ASSERT_EQ(Session->OpenAdventure(&adventure), QString());
    EXPECT_EQ(adventure.Title, QStringLiteral("Vale of Ash"));
    ASSERT_NE(adventure.GetWildernessMap(), nullptr);
    EXPECT_EQ(adventure.GetWildernessMap()->Title(), QStringLiteral("Wilds"));
}

TEST_F(PlaySessionTest, RefusesAnAdventureThePartyCannotPlay) {
    struct TCase {
        const char* Name;
        std::vector<int> HitPoints;
        bool Completed;
        QString Refusal;
    };
    const TCase cases[] = {
        {"no party", {}, false, QStringLiteral("Please build a party first.")},
        {"all dead", {0, -3}, false, QStringLiteral("All party members are deceased.  Please build a party first.")},
        {"completed", {5}, true, QStringLiteral("You have completed this adventure. Time to create a new one!")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Session->MyParty()->Clear();
        for (int hp : c.HitPoints)
            AddMember("Member", hp);
        TAdventure adventure;
        adventure.Completed = c.Completed;
        TAdventure previous;
        Session->PlayAdventure(&previous);
        EXPECT_EQ(Session->OpenAdventure(&adventure), c.Refusal);
        EXPECT_EQ(Session->ActiveAdventure(), nullptr);
    }
}

// Where an opened adventure starts, by what it stored: the wilderness is 12 by
// 12 with towns at (2, 2) and (5, 5) and a 9 by 9 dungeon, stored as place 3.
TEST_F(PlaySessionTest, AnOpenedAdventureStartsWhereItsPartyWasLeft) {
    struct TCase {
        const char* Name;
        int LastLocation;
        QPoint Last, Start;
        TMapMode Mode;
        int PlaceID; // 0: none
        QPoint Expected;
    };
    const TCase cases[] = {
        {"never saved: the start cell", -1, {-1, -1}, {3, 4}, mmOutDoor, 0, {3, 4}},
        {"never saved: south of the last town", -1, {-1, -1}, {-1, -1}, mmOutDoor, 0, {5, 6}},
        {"never saved, start off the map: the town rule", -1, {-1, -1}, {30, 4}, mmOutDoor, 0, {5, 6}},
        {"saved in the wilderness", 0, {7, 2}, {3, 4}, mmOutDoor, 0, {7, 2}},
        {"saved in the wilderness off the map: the middle", 0, {40, -3}, {3, 4}, mmOutDoor, 0, {6, 6}},
        {"saved in a place", 3, {2, 3}, {-1, -1}, mmInDoor, 3, {2, 3}},
        {"saved in a place that is gone: the last place", 99, {1, 1}, {-1, -1}, mmInDoor, 4, {1, 1}},
        {"saved in a place off its map: the place's own start", 3, {9, 0}, {-1, -1}, mmInDoor, 3, {4, 8}},
    };
    AddMember("Mira", 10);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TAdventure adventure;
        TLocation& wilds = AddLocation(adventure, 1, ltWilderness);
        wilds.MapWidth = wilds.MapHeight = 12;
        wilds.SetMapTiles(QStringLiteral(" 0").repeated(144));
        for (int id : {2, 5}) {
            TLocation& town = AddLocation(adventure, id, ltTown);
            town.XPos = town.YPos = id == 2 ? 2 : 5;
        }
        for (int id : {3, 4}) {
            TLocation& dungeon = AddLocation(adventure, id, ltDungeon);
            dungeon.XPos = dungeon.YPos = 8;
            dungeon.MapWidth = dungeon.MapHeight = 9;
            dungeon.SetMapTiles(QStringLiteral(" %1").arg(int(ttPath)).repeated(81));
        }
        // The stored dungeon is listed last but one: a lost ID takes the last.
        std::swap(adventure.Locations[3], adventure.Locations[2]);
        adventure.LastLocation = c.LastLocation;
        adventure.LastPosX = c.Last.x();
        adventure.LastPosY = c.Last.y();
        adventure.StartX = c.Start.x();
        adventure.StartY = c.Start.y();
        Host.Adventure = &adventure;
        ASSERT_EQ(Session->OpenAdventure(&adventure), QString());
        TFakeGameScreen screen;

        Session->StartOpenAdventure(&screen);
        EXPECT_EQ(Session->MapMode(), c.Mode);
        EXPECT_EQ(Session->NextLocation() ? Session->NextLocation()->ID : 0, c.PlaceID);
        const QPoint at = c.Mode == mmInDoor ? Session->IndoorEngine()->PlayerPos : Session->OutDoorEngine()->PlayerPos;
        EXPECT_EQ(at, c.Expected);
        // Only the engine that plays draws, once the party stands where it starts.
        EXPECT_EQ(screen.Frames, 1);
        EXPECT_FALSE(Session->CurrentEngine()->Paused());
        EXPECT_TRUE(Session->Engine(c.Mode == mmInDoor ? mmOutDoor : mmInDoor)->Paused());
        Session->PauseEngines();
        Host.Adventure = nullptr;
    }
}

TEST_F(PlaySessionTest, ANeverSavedAdventureWithoutWildernessGetsOne) {
    AddMember("Mira", 10);
    TAdventure adventure;
    Host.Adventure = &adventure;
    ASSERT_EQ(Session->OpenAdventure(&adventure), QString());
    Session->StartOpenAdventure(nullptr);
    EXPECT_EQ(Session->MapMode(), mmOutDoor);
    ASSERT_NE(adventure.GetWildernessMap(), nullptr);
    EXPECT_EQ(adventure.GetWildernessMap()->Title(), QStringLiteral("Wilderness"));
    Host.Adventure = nullptr;
}

// The opening is told once, in the wilderness, and only with a voice.
TEST_F(PlaySessionTest, TheOpeningIsNarratedOnceWhenItStartsInTheWilderness) {
    struct TCase {
        const char* Name;
        QString Voice;
        int LastLocation;
        bool Described;
        std::vector<bool> Told; // by each start in turn
    };
    const TCase cases[] = {
        {"never told", QStringLiteral("onyx"), -1, false, {true, false}},
        {"saved in the wilderness, never told", QStringLiteral("onyx"), 0, false, {true, false}},
        {"told before", QStringLiteral("onyx"), -1, true, {false}},
        {"no voice", QStringLiteral("None"), -1, false, {false, false}},
        {"saved in a place", QStringLiteral("onyx"), 2, false, {false}},
    };
    AddMember("Mira", 10);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPlayOptions options = Session->Options();
        options.GMVoice = c.Voice;
        Session->SetOptions(options);
        TAdventure adventure;
        AddLocation(adventure, 2, ltTown);
        adventure.LastLocation = c.LastLocation;
        adventure.Described = c.Described;
        Host.Adventure = &adventure;
        ASSERT_EQ(Session->OpenAdventure(&adventure), QString());
        for (const bool told : c.Told) {
            Session->StartOpenAdventure(nullptr);
            EXPECT_EQ(Session->TakeOpeningNarration(), told);
        }
        Session->PauseEngines();
        Host.Adventure = nullptr;
    }
}

TEST_F(PlaySessionTest, EachMapModeHasItsEngine) {
    EXPECT_EQ(Session->Engine(mmOutDoor), Session->OutDoorEngine());
    EXPECT_EQ(Session->Engine(mmInDoor), Session->IndoorEngine());
    EXPECT_EQ(Session->Engine(mmBattle), Session->BattleEngine());
    Session->PlayIndoors();
    EXPECT_EQ(Session->CurrentEngine(), Session->IndoorEngine());
}

TEST_F(PlaySessionTest, AnUnstockedPlaceTurnsThePartyBackWhereItCameFrom) {
    AddMember("Mira", 10);
    TAdventure adventure;
    TLocation& floor = AddLocation(adventure, 1, ltDungeonFloor);
    TLocation& pit = AddLocation(adventure, 2, ltDungeonFloor);
    floor.MapWidth = floor.MapHeight = 3;
    floor.SetMapTiles(QStringLiteral(" 0").repeated(9));
    Host.Adventure = &adventure;
    ASSERT_EQ(Session->OpenAdventure(&adventure), QString());

    // From the wilderness: on in the wilderness.
    Session->EnterPlace(&pit);
    EXPECT_FALSE(Session->TurnBackFromUnstockedPlace());
    EXPECT_EQ(Session->NextLocation(), nullptr);

    // By a ladder from a floor being played: back on that floor.
    Session->IndoorEngine()->MainMap.BuildMapFromLocation(&floor);
    Session->IndoorEngine()->Init(&floor, true, false);
    Session->PlayIndoors();
    Session->EnterPlace(&pit);
    EXPECT_TRUE(Session->TurnBackFromUnstockedPlace());
    EXPECT_EQ(Session->NextLocation(), &floor);

    // The floor itself, entered again, has nowhere indoors to go back to.
    EXPECT_FALSE(Session->TurnBackFromUnstockedPlace());
    EXPECT_EQ(Session->NextLocation(), nullptr);
}

TEST_F(PlaySessionTest, PartyLevelLeavesTheDeadOut) {
    AddMember("Mira", 10);
    AddMember("Brom", 0);
    Session->UpdatePartyLevel();
    EXPECT_EQ(Session->MyParty()->Characters().size(), 1u);
    EXPECT_EQ(Session->PartyLevel(), 1);
}

TEST_F(PlaySessionTest, APrayerHeardAtAShrineSetsThePartyLevel) {
    Session->MyParty()->Add(PartyMember("Mira", 16, 5))->MaxHitPoints = 10; // level 3
    TAdventure adventure;
    TLocation& shrine = AddLocation(adventure, 1, ltShrine);
    const TShrinePrayer prayer = Session->PrayAtShrine(shrine, {});
    EXPECT_TRUE(prayer.Prayed);
    EXPECT_EQ(Session->PartyLevel(), 3);

    // A refused prayer leaves the level as last worked out, though the party grew.
    Session->MyParty()->Characters()[0]->Strength = 18;
    TLocation& used = AddLocation(adventure, 2, ltShrine);
    used.LevelUsed = 5;
    EXPECT_FALSE(Session->PrayAtShrine(used, {}).Prayed);
    EXPECT_EQ(Session->PartyLevel(), 3);
}

TEST_F(PlaySessionTest, AnEffectInterruptsTheLoopWhichComesBack) {
    EXPECT_TRUE(Session->PlaySoundItem(QStringLiteral("outdoor"), true));
    EXPECT_FALSE(Session->sndTimer().isActive());
    EXPECT_TRUE(Session->PlaySoundItem(QStringLiteral("Battle"), false));
    EXPECT_TRUE(Session->sndTimer().isActive());
    Session->sndTimerTimer();
    EXPECT_FALSE(Session->sndTimer().isActive());
    EXPECT_EQ(Sounds, QStringList({"loop Outdoor.wav", "play battle.WAV", "loop Outdoor.wav"}));
    EXPECT_EQ(QFileInfo(Session->LastPlayLoop()).fileName(), QStringLiteral("Outdoor.wav"));
}

TEST_F(PlaySessionTest, PlaysOnlyWhatTheOptionsAndTheFolderAllow) {
    SetSoundOptions(false, true);
    EXPECT_FALSE(Session->PlaySoundItem(QStringLiteral("Outdoor"), true));
    SetSoundOptions(true, false);
    EXPECT_FALSE(Session->PlaySoundItem(QStringLiteral("Battle"), false));
    SetSoundOptions(true, true);
    // Only files of the sounds folder answer to a name.
    QFile outside(QDir(Folder.path()).filePath(QStringLiteral("Secret.wav")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    EXPECT_FALSE(Session->PlaySoundItem(QStringLiteral("../Secret"), false));
    EXPECT_FALSE(Session->PlaySoundItem(QStringLiteral("Missing"), true));
    EXPECT_TRUE(Sounds.isEmpty());
    EXPECT_FALSE(Session->PlaySoundItem(QString(), false));
    EXPECT_EQ(Sounds, QStringList({"stop"}));
}

TEST_F(PlaySessionTest, EndsCleanlyWhileTheGameRuns) {
    AddMember("Mira", 10);
    TAdventure adventure;
    TLocation& wilds = AddLocation(adventure, 1, ltWilderness);
    wilds.MapWidth = 6;
    wilds.MapHeight = 6;
    wilds.SetMapTiles(QStringLiteral(" 0").repeated(36));
    Host.Adventure = &adventure;
    ASSERT_EQ(Session->OpenAdventure(&adventure), QString());
    auto map = std::make_unique<TOutDoorMap>();
    map->BuildMapFromLocation(&wilds);
    Session->OutDoorEngine()->MainMap = std::move(map);
    Session->OutDoorEngine()->Init(&wilds, false);
    Session->OutDoorEngine()->Resume();
    Session->PlaySoundItem(QStringLiteral("Outdoor"), true);
    Session->PlaySoundItem(QStringLiteral("Battle"), false);

    Session->PauseEngines();
    for (TMapMode mode : {mmOutDoor, mmInDoor, mmBattle})
        EXPECT_TRUE(Session->Engine(mode)->Paused());
    Session->OutDoorEngine()->Resume();
    Sounds.clear();
    Session.reset();
    // The sound stopped with it, and no engine calls the host any more.
    EXPECT_EQ(Sounds.back(), QStringLiteral("stop"));
    const qsizetype calls = Host.Calls.size() + Host.Log.size() + Host.Sounds.size();
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(Host.Calls.size() + Host.Log.size() + Host.Sounds.size(), calls);
}

} // namespace
