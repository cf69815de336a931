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
#include "world/basecharacter.h"
#include "world/gamecontext.h"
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
    // The recorder keeps a reference to the caller's list, so the list must outlive the player
    // that the session owns.
    explicit TSoundRecorder(QStringList& Calls) : FCalls(Calls) {}
    bool Play(const QString& FileName, bool Loop) override {
        // The folder is cut off, so the expected entries do not depend on where the temporary
        // directory lies, while the spelling of the file on disk stays visible.
        FCalls << (Loop ? QStringLiteral("loop ") : QStringLiteral("play ")) + QFileInfo(FileName).fileName();
        // Success is reported for every file, so a false from PlaySoundItem in these tests is the
        // session's own decision and not the player's.
        return true;
    }
    void Stop() override { FCalls << QStringLiteral("stop"); }

private:
    QStringList& FCalls;
};

// Members are destroyed in reverse order, so the session goes first, while the host it calls and
// the list its sound player writes to still exist. Keep Session declared last.
class PlaySessionTest : public ::testing::Test {
protected:
    QTemporaryDir Folder;
    TFakeEngineHost Host;
    QStringList Sounds;
    std::unique_ptr<TPlaySession> Session;

    // A failed assertion here stops the test before its body runs, so no test body meets a missing
    // folder or a null Session.
    void SetUp() override {
        ASSERT_TRUE(QDir(Folder.path()).mkpath(QStringLiteral("sounds")));
        // The files stay empty because the recorder does not open them. Their mixed case is
        // deliberate: the tests ask for "outdoor" and "Battle", so a lookup that respects case
        // would find neither.
        for (const char* name : {"Outdoor.wav", "battle.WAV"}) {
            QFile f(SoundsFolder() + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        Session = std::make_unique<TPlaySession>(Host, SoundsFolder(), std::make_unique<TSoundRecorder>(Sounds));
        // The host is given the session's own party, which exists only once the session does.
        // Members added later through AddMember therefore show up on both sides.
        Host.Party = Session->MyParty();
    }
    QString SoundsFolder() const { return QDir(Folder.path()).filePath(QStringLiteral("sounds")); }
    // The middle value is the same for each member, so tests using this helper differ in name and
    // hit points alone. Zero or fewer hit points make a dead member.
    void AddMember(const char* Title, int HitPoints) { Session->MyParty()->Add(PartyMember(Title, 12, HitPoints)); }
    // The present options are read, changed in two fields and written back, so the other options
    // keep their values.
    void SetSoundOptions(bool Loops, bool Effects) {
        TPlayOptions options = Session->Options();
        options.SoundLoops = Loops;
        options.SoundEffects = Effects;
        Session->SetOptions(options);
    }
};

TEST_F(PlaySessionTest, OpensAnAdventureForALivingPartyAndHoldsIt) {
    AddMember("Mira", 10);
    // Brom is dead, yet the adventure opens: one living member is enough. Compare the "all dead"
    // case further down, which is refused.
    AddMember("Brom", 0);
    TAdventure adventure;
    AddLocation(adventure, 1, ltWilderness);
    TLocation& town = AddLocation(adventure, 2, ltTown);
    // Just one coordinate is out of range. The checks at the end expect -1 to become 2 while 7 is
    // left alone, so each coordinate is mended by itself.
    town.XPos = -1;
    town.YPos = 7;
    // These are leftovers of an earlier game: a place the party was bound for and a defeat already
    // reported. Without them the two checks for a fresh start would pass even if opening reset
    // nothing.
    TLocation other;
    Session->EnterPlace(&other);
    Session->ReportDefeat();

    // OpenAdventure answers with the reason for a refusal, and an empty text means that the
    // adventure is open.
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
    // This adventure has neither title nor places of its own, so whatever the checks find in it
    // must have come out of the stored text during the opening.
    TAdventure adventure;
    adventure.AdventureJSON = stored.SaveToJSON(true, false);

    ASSERT_EQ(Session->OpenAdventure(&adventure), QString());
    EXPECT_EQ(adventure.Title, QStringLiteral("Vale of Ash"));
    // A fatal check, because the next line goes through the pointer.
    ASSERT_NE(adventure.GetWildernessMap(), nullptr);
    EXPECT_EQ(adventure.GetWildernessMap()->Title(), QStringLiteral("Wilds"));
}

TEST_F(PlaySessionTest, RefusesAnAdventureThePartyCannotPlay) {
    struct TCase {
        const char* Name;
        // One member is added for each entry, so an empty list is a party without members.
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
        // The session serves all the cases, so members of the previous case must go first.
        // Otherwise the dead of the second case would still be there in the third.
        Session->MyParty()->Clear();
        for (int hp : c.HitPoints)
            AddMember("Member", hp);
        TAdventure adventure;
        // The wilderness is there so that the refusal comes from the party or the completed mark
        // and not from an adventure lacking a place to start in.
        AddLocation(adventure, 1, ltWilderness);
        adventure.Completed = c.Completed;
        TAdventure previous;
        // Another adventure is made active first. The null expected below then shows that a
        // refused opening also lets go of the earlier adventure instead of leaving it in play.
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
        // Here -1 means that no position was saved and 0 means the wilderness. Other values are
        // the ID of the place in which the party was left.
        int LastLocation;
        QPoint Last, Start;
        TMapMode Mode;
        int PlaceID; // 0: none
        QPoint Expected;
    };
    // On the 12 by 12 map the cells run from 0 to 11, so 30 and 40 are off it and the middle is
    // (6, 6). The last town is at (5, 5), and one cell south of it is (5, 6). In the 9 by 9
    // dungeon x = 9 is just past the edge, and its own start (4, 8) is the middle of the bottom
    // row.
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
        // The tile text holds one number for each cell, so its length follows from the size: 12
        // times 12 is 144 here, and 9 times 9 is 81 for the dungeons.
        wilds.SetMapTiles(QStringLiteral(" 0").repeated(144));
        // Place 5 is added after place 2, which makes (5, 5) the town that the "last town" rule
        // picks.
        for (int id : {2, 5}) {
            TLocation& town = AddLocation(adventure, id, ltTown);
            town.XPos = town.YPos = id == 2 ? 2 : 5;
        }
        // The places are added in the order 1, 2, 5, 3, 4, and the swap below turns this into 1,
        // 2, 3, 5, 4. Place 4 stays at the end, so the unknown ID 99 leads to it, while ID 3 has
        // to be found by its number.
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
        // A new screen for each case, so that Frames counts the drawing of this start alone.
        TFakeGameScreen screen;

        Session->StartOpenAdventure(&screen);
        EXPECT_EQ(Session->MapMode(), c.Mode);
        // Without a next place the comparison uses 0, the value the table has for "none".
        EXPECT_EQ(Session->NextLocation() ? Session->NextLocation()->ID : 0, c.PlaceID);
        // Each map engine keeps its own PlayerPos, so the position is read from the engine that
        // the mode puts in play.
        const QPoint at = c.Mode == mmInDoor ? Session->IndoorEngine()->PlayerPos : Session->OutDoorEngine()->PlayerPos;
        EXPECT_EQ(at, c.Expected);
        // Only the engine that plays draws, once the party stands where it starts.
        EXPECT_EQ(screen.Frames, 1);
        EXPECT_FALSE(Session->CurrentEngine()->Paused());
        EXPECT_TRUE(Session->Engine(c.Mode == mmInDoor ? mmOutDoor : mmInDoor)->Paused());
        // The adventure ends with this round of the loop. The engines are paused and the host's
        // pointer is cleared before that, so neither goes on playing in an adventure that is gone.
        Session->PauseEngines();
        Host.Adventure = nullptr;
    }
}

// The opening is told once, in the wilderness, and only with a voice.
TEST_F(PlaySessionTest, TheOpeningIsNarratedOnceWhenItStartsInTheWilderness) {
    struct TCase {
        const char* Name;
        QString Voice;
        int LastLocation;
        bool Described;
        // Each entry stands for one call of StartOpenAdventure. With {true, false} the first start
        // has an opening to tell, and a second start of the same opened adventure has none left.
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
        // The voice is part of the session's options and stays from case to case, so it is set
        // anew before each opening. The value "None" counts as having no voice.
        TPlayOptions options = Session->Options();
        options.GMVoice = c.Voice;
        Session->SetOptions(options);
        TAdventure adventure;
        AddLocation(adventure, 1, ltWilderness);
        AddLocation(adventure, 2, ltTown);
        adventure.LastLocation = c.LastLocation;
        adventure.Described = c.Described;
        Host.Adventure = &adventure;
        ASSERT_EQ(Session->OpenAdventure(&adventure), QString());
        for (const bool told : c.Told) {
            // No screen is passed: a start works without one, and this test looks at the narration
            // alone.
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
    // The current engine follows the mode in play, so switching indoors must change what
    // CurrentEngine answers.
    Session->PlayIndoors();
    EXPECT_EQ(Session->CurrentEngine(), Session->IndoorEngine());
}

TEST_F(PlaySessionTest, AnUnstockedPlaceTurnsThePartyBackWhereItCameFrom) {
    AddMember("Mira", 10);
    TAdventure adventure;
    TLocation& floor = AddLocation(adventure, 1, ltDungeonFloor);
    TLocation& pit = AddLocation(adventure, 2, ltDungeonFloor);
    // An adventure needs a wilderness to be opened, even though the test plays on the dungeon
    // floors.
    AddLocation(adventure, 3, ltWilderness);
    floor.MapWidth = floor.MapHeight = 3;
    floor.SetMapTiles(QStringLiteral(" 0").repeated(9));
    Host.Adventure = &adventure;
    ASSERT_EQ(Session->OpenAdventure(&adventure), QString());

    // From the wilderness: on in the wilderness.
    Session->EnterPlace(&pit);
    // False tells the caller that the party goes on in the wilderness, and the place it was bound
    // for is forgotten. True means that NextLocation now names the indoor place to return to.
    EXPECT_FALSE(Session->TurnBackFromUnstockedPlace());
    EXPECT_EQ(Session->NextLocation(), nullptr);

    // By a ladder from a floor being played: back on that floor.
    Session->IndoorEngine()->MainMap.BuildMapFromLocation(&floor);
    // The session can send the party back to the floor only if that floor is really in play, so
    // its map is built, the engine is set up with it and indoor play is switched on before the pit
    // is entered.
    Session->IndoorEngine()->Init(&floor, true, false);
    Session->PlayIndoors();
    Session->EnterPlace(&pit);
    EXPECT_TRUE(Session->TurnBackFromUnstockedPlace());
    // This result also sets up the next step: the place now being entered is the floor itself, the
    // same one the indoor engine is playing, so a second call finds nowhere to return to.
    EXPECT_EQ(Session->NextLocation(), &floor);

    // The floor itself, entered again, has nowhere indoors to go back to.
    EXPECT_FALSE(Session->TurnBackFromUnstockedPlace());
    EXPECT_EQ(Session->NextLocation(), nullptr);
}

TEST_F(PlaySessionTest, PartyLevelLeavesTheDeadOut) {
    AddMember("Mira", 10);
    AddMember("Brom", 0);
    // Working out the level also removes the dead from the party: of Mira with 10 hit points and
    // Brom with 0, one member is left afterwards.
    Session->UpdatePartyLevel();
    EXPECT_EQ(Session->MyParty()->Characters().size(), 1u);
    EXPECT_EQ(Session->PartyLevel(), 1);
}

TEST_F(PlaySessionTest, APrayerHeardAtAShrineSetsThePartyLevel) {
    // Mira has 5 of 10 hit points when she prays. The maximum is set on the member that Add hands
    // back.
    Session->MyParty()->Add(PartyMember("Mira", 16, 5))->MaxHitPoints = 10; // level 3
    TAdventure adventure;
    TLocation& shrine = AddLocation(adventure, 1, ltShrine);
    // UpdatePartyLevel is not called here, so the level 3 checked below must have been worked out
    // by the prayer itself.
    const TShrinePrayer prayer = Session->PrayAtShrine(shrine, {});
    EXPECT_TRUE(prayer.Prayed);
    EXPECT_EQ(Session->PartyLevel(), 3);

    // A refused prayer leaves the level as last worked out, though the party grew.
    Session->MyParty()->Characters()[0]->Strength = 18;
    TLocation& used = AddLocation(adventure, 2, ltShrine);
    // The shrine was used at level 5, which is above the party's level 3, and so it refuses the
    // prayer.
    used.LevelUsed = 5;
    EXPECT_FALSE(Session->PrayAtShrine(used, {}).Prayed);
    EXPECT_EQ(Session->PartyLevel(), 3);
}

TEST_F(PlaySessionTest, AnEffectInterruptsTheLoopWhichComesBack) {
    EXPECT_TRUE(Session->PlaySoundItem(QStringLiteral("outdoor"), true));
    // A loop needs no timer. The timer runs only during an effect, to bring the loop back
    // afterwards.
    EXPECT_FALSE(Session->sndTimer().isActive());
    EXPECT_TRUE(Session->PlaySoundItem(QStringLiteral("Battle"), false));
    EXPECT_TRUE(Session->sndTimer().isActive());
    // The handler is called directly instead of waiting for the timer. It stops the timer and
    // starts the remembered loop again, which is the third entry in the record.
    Session->sndTimerTimer();
    EXPECT_FALSE(Session->sndTimer().isActive());
    EXPECT_EQ(Sounds, QStringList({"loop Outdoor.wav", "play battle.WAV", "loop Outdoor.wav"}));
    EXPECT_EQ(QFileInfo(Session->LastPlayLoop()).fileName(), QStringLiteral("Outdoor.wav"));
}

TEST_F(PlaySessionTest, PlaysOnlyWhatTheOptionsAndTheFolderAllow) {
    // In each of the two refusals the other option is on, so a session that mixed up loops and
    // effects would play the sound and be noticed.
    SetSoundOptions(false, true);
    EXPECT_FALSE(Session->PlaySoundItem(QStringLiteral("Outdoor"), true));
    SetSoundOptions(true, false);
    EXPECT_FALSE(Session->PlaySoundItem(QStringLiteral("Battle"), false));
    // Both kinds are allowed again, so the refusals that follow come from the folder and not from
    // the options.
    SetSoundOptions(true, true);
    // Only files of the sounds folder answer to a name.
    QFile outside(QDir(Folder.path()).filePath(QStringLiteral("Secret.wav")));
    // The file must really exist one level above the sounds folder. Otherwise "../Secret" would be
    // refused merely for being missing, and the test would not show that a path out of the folder
    // is turned down.
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    EXPECT_FALSE(Session->PlaySoundItem(QStringLiteral("../Secret"), false));
    EXPECT_FALSE(Session->PlaySoundItem(QStringLiteral("Missing"), true));
    // Not even a "stop" was recorded: a sound that is refused leaves alone whatever is playing.
    EXPECT_TRUE(Sounds.isEmpty());
    // A request without a name is different from an unknown name. It also answers false, but it
    // silences the player.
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
    // The map is built by hand because StartOpenAdventure is not called here. The engine takes
    // over ownership of it, and Init must come before Resume.
    auto map = std::make_unique<TOutDoorMap>();
    map->BuildMapFromLocation(&wilds);
    Session->OutDoorEngine()->MainMap = std::move(map);
    Session->OutDoorEngine()->Init(&wilds, false);
    Session->OutDoorEngine()->Resume();
    Session->PlaySoundItem(QStringLiteral("Outdoor"), true);
    // The effect over the loop leaves the sound timer running, so the session has a pending sound
    // as well as a running engine to end.
    Session->PlaySoundItem(QStringLiteral("Battle"), false);

    Session->PauseEngines();
    for (TMapMode mode : {mmOutDoor, mmInDoor, mmBattle})
        EXPECT_TRUE(Session->Engine(mode)->Paused());
    // One engine is set going again, because the point is to destroy the session in the middle of
    // play and not after an orderly pause.
    Session->OutDoorEngine()->Resume();
    // Earlier entries are dropped, so the "stop" found below can only come from the end of the
    // session.
    Sounds.clear();
    Session.reset();
    // The sound stopped with it, and no engine calls the host any more.
    EXPECT_EQ(Sounds.back(), QStringLiteral("stop"));
    const qsizetype calls = Host.Calls.size() + Host.Log.size() + Host.Sounds.size();
    QEventLoop loop;
    // The event loop runs for 50 milliseconds to give any timer left behind the chance to fire.
    // Without it nothing would be delivered, and the equal counts would prove nothing.
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(Host.Calls.size() + Host.Log.size() + Host.Sounds.size(), calls);
}

// The stored text puts the party's play into the party as it is read: Mira,
// left in Oakvale, leaves the party for the members left behind, and Pip, whom
// it escorts, joins. Each way an open can fail gives all of that back, however
// often it fails: who is in the party and in what order, where each stood, and
// who was left behind before (Tam, left in an earlier game).
class RefusedOpenTest : public PlaySessionTest {
protected:
    // The world model reads and writes the session's own parties.
    class TSessionContext : public TGameContext {
    public:
        // The former context is remembered before this one takes its place, since members are
        // initialised ahead of the constructor's body. The destructor puts it back.
        explicit TSessionContext(TPlaySession& S) : FSession(S), FPrevious(GameContext()) { SetGameContext(this); }
        ~TSessionContext() override { SetGameContext(FPrevious); }
        TParty* MyParty() override { return FSession.MyParty(); }
        TParty* MyDroppedOffParty() override { return FSession.MyDroppedOffParty(); }

    private:
        TPlaySession& FSession;
        TGameContext* FPrevious;
    };
    std::unique_ptr<TSessionContext> Context;

    void SetUp() override {
        PlaySessionTest::SetUp();
        // The context refers to the session, so it can be made only after the base SetUp has
        // created one.
        Context = std::make_unique<TSessionContext>(*Session);
        AddMember("Mira", 10);
        AddMember("Brom", 8);
        // A position that differs from the X of 4 in the stored text, so that a change made by the
        // read can be told from what was there before.
        Session->MyParty()->Characters()[0]->X = 3;
        Session->MyDroppedOffParty()->Add(PartyMember("Tam", 10, 5))->IsOriginalPartyMember = true;
    }
    // The former context is put back while the session that this one refers to still exists.
    void TearDown() override { Context.reset(); }

    // A wilderness of Side by Side cells, then Oakvale with Mira left in it, then
    // Tail (more members of the adventure), then Pip in custody.
    static QString StoredText(qint64 Side, const QString& Tail = QString()) {
        // The first arg call fills both places marked %1, the width and the height, and leaves %2
        // for the tail. The tail goes in directly after the list of places, so it has to begin
        // with its own comma.
        return QStringLiteral(R"({"title":"Vale","locations":[)"
                              R"({"ID":1,"location type":1,"map width":%1,"map height":%1,"map tiles":""},)"
                              R"({"ID":2,"location type":2,"title":"Oakvale","NPCs":[)"
                              R"({"Title":"Mira","Original Party Member":true,"X":4,"Y":4,"HP":10}]})"
                              R"(]%2,"characters in custody":[{"Title":"Pip","In Custody":true,"HP":3}]})")
            .arg(Side)
            .arg(Tail);
    }
    // Titles are listed in party order, so comparing two lists checks the order as well as who is
    // there.
    static QStringList Titles(const TParty& Party) {
        QStringList titles;
        for (const TBaseCharacter* member : Party.Characters())
            titles << member->Title;
        return titles;
    }
};

TEST_F(RefusedOpenTest, AnOpenRefusedOrGivenUpLeavesThePartyAndTheMembersLeftBehind) {
    struct TCase {
        const char* Name;
        QString Text;
        bool Completed;
        bool FailsToStart;
        QString Told; // its start
    };
    // The first three cases are refused by OpenAdventure. The last one is read without complaint,
    // but 2000000000 cells a side cannot be held in memory, so it fails when the start builds the
    // map.
    const TCase cases[] = {
        {"already completed", StoredText(6), true, false, "You have completed this adventure."},
        {"a list of the wrong kind after the places", StoredText(6, QStringLiteral(R"(,"quests":5)")), false, false,
         "The last adventure could not be read: \"quests\" is not a list"},
        {"cut short after the places", StoredText(6).left(StoredText(6).indexOf(QStringLiteral("\"characters"))), false,
         false, "The last adventure could not be read: JSON"},
        {"a wilderness too large to build", StoredText(2000000000), false, true, QString()},
    };
    // These are copies of the pointers, so the later comparison demands the very same objects in
    // the same order and not new members with the same names.
    const std::vector<TBaseCharacter*> members = Session->MyParty()->Characters();
    const std::vector<TBaseCharacter*> leftBehind = Session->MyDroppedOffParty()->Characters();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The second attempt begins with what the first one gave back, so anything restored by
        // halves would show up here.
        for (int attempt = 0; attempt < 2; ++attempt) {
            TAdventure adventure;
            adventure.AdventureJSON = c.Text;
            adventure.Completed = c.Completed;
            // The mark has to be taken before the opening, which already changes the parties. A
            // refused opening undoes its own changes, while one that fails at its start is undone
            // by the caller with this mark.
            TPlayStateMark before = Session->MarkPlayState();
            const QString told = Session->OpenAdventure(&adventure);
            if (c.FailsToStart) {
                ASSERT_EQ(told.toStdString(), "");
                // Shows that there is something to give back: Mira has left the party and Pip has
                // joined it.
                ASSERT_EQ(Titles(*Session->MyParty()), QStringList({"Brom", "Pip"})) << "the read went through";
                EXPECT_THROW(Session->StartOpenAdventure(nullptr), std::exception);
                Session->GiveUpOpenedAdventure(before);
            } else {
                EXPECT_TRUE(told.startsWith(c.Told)) << told.toStdString();
            }
            EXPECT_EQ(Session->ActiveAdventure(), nullptr);
            EXPECT_EQ(Session->MyParty()->Characters(), members);
            // The right pointers are not enough. The party must own Mira again, or she would go
            // away with the adventure that was given up.
            EXPECT_TRUE(Session->MyParty()->Owns(members[0]));
            EXPECT_EQ(Session->MyDroppedOffParty()->Characters(), leftBehind);
            EXPECT_TRUE(Session->MyDroppedOffParty()->Owns(leftBehind[0]));
            EXPECT_EQ(members[0]->X, 3);
            // The stored text marks Mira as an original member, so an unset mark shows that the
            // read left no trace on her.
            EXPECT_FALSE(members[0]->IsOriginalPartyMember);
            // No place of the adventure given up refers to a member any more.
            for (const auto& location : adventure.Locations)
                for (const auto& party : location->Parties)
                    for (TBaseCharacter* character : party->Characters())
                        EXPECT_TRUE(party->Owns(character)) << character->Title.toStdString();
        }
    }
    // The same text opens, and the read does what it says.
    TAdventure adventure;
    adventure.AdventureJSON = StoredText(6);
    ASSERT_EQ(Session->OpenAdventure(&adventure), QString());
    EXPECT_EQ(Titles(*Session->MyParty()), QStringList({"Brom", "Pip"}));
    // Mira is added behind Tam, who was left behind earlier.
    EXPECT_EQ(Titles(*Session->MyDroppedOffParty()), QStringList({"Tam", "Mira"}));
}

// A text the game cannot play is refused whole, in memory or stored; one it
// can play however little it says opens.
TEST_F(RefusedOpenTest, AnAdventureTheGameCannotPlayIsRefusedWithItsReason) {
    // The smallest place that makes an adventure playable. The cases put it in, so that a refusal
    // is due to the part under test and not to a missing wilderness.
    const QString wilds = QStringLiteral(R"({"ID":1,"location type":1})");
    struct TCase {
        const char* Name;
        QString Text;
        QString Reason; // empty: it opens
    };
    const TCase cases[] = {
        {"an array", QStringLiteral("[1,2,3]"), "the text is not a JSON object"},
        {"a number", QStringLiteral("42"), "the text is not a JSON object"},
        {"no text, no places", QString(), "the text is empty"},
        {"an empty object", QStringLiteral("{}"), "the adventure has no wilderness place"},
        {"only a town", QStringLiteral(R"({"locations":[{"ID":2,"location type":2}]})"),
         "the adventure has no wilderness place"},
        {"places as a number", QStringLiteral(R"({"locations":5})"), R"("locations" is not a list)"},
        {"a place's NPCs as an object",
         QStringLiteral(R"({"locations":[%1,{"ID":2,"title":"Oakvale","NPCs":{}}]})").arg(wilds),
         R"("NPCs" is not a list in the place "Oakvale")"},
        {"custody as a text", QStringLiteral(R"({"locations":[%1],"characters in custody":"Pip"})").arg(wilds),
         R"("characters in custody" is not a list)"},
        // What the reader defaults stays playable.
        {"only a wilderness", QStringLiteral(R"({"locations":[%1]})").arg(wilds), QString()},
        {"lists given as null",
         QStringLiteral(R"({"locations":[{"ID":1,"location type":1,"NPCs":null}],)"
                        R"("quests":null})"),
         QString()},
        {"a title of the wrong kind", QStringLiteral(R"({"title":5,"locations":[%1]})").arg(wilds), QString()},
    };
    const std::vector<TBaseCharacter*> members = Session->MyParty()->Characters();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TAdventure adventure;
        adventure.AdventureJSON = c.Text;
        const QString told = Session->OpenAdventure(&adventure);
        // An empty reason marks the texts that open. For these the adventure becomes active, and
        // it must be let go before this round of the loop destroys it.
        if (c.Reason.isEmpty()) {
            EXPECT_EQ(told.toStdString(), "");
            EXPECT_EQ(Session->ActiveAdventure(), &adventure);
            Session->PlayAdventure(nullptr);
        } else {
            EXPECT_EQ(told.toStdString(), ("The last adventure could not be read: " + c.Reason).toStdString());
            EXPECT_EQ(Session->ActiveAdventure(), nullptr);
        }
        // None of these texts has members to bring in or leave behind when it opens, so the party
        // must be unchanged after a success as well as after a refusal.
        EXPECT_EQ(Session->MyParty()->Characters(), members);
    }
    // The caller names what could not be read.
    TAdventure adventure;
    adventure.AdventureJSON = QStringLiteral("{}");
    // The second argument replaces the default beginning "The last adventure could not be read: ",
    // and the reason itself stays the same.
    EXPECT_EQ(Session->OpenAdventure(&adventure, QStringLiteral("The adventure could not be read: ")),
              QStringLiteral("The adventure could not be read: the adventure has no wilderness place"));
}

} // namespace
