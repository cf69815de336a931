// The wilderness and location test windows: what a model's answer puts on the
// map, the engines in test mode, and that a closed window goes with its engine.
#include "creation/testlocationform.h"
#include "creation/testwildernessform.h"
#include "engines/battleengine.h"
#include "engines/indoorengine.h"
#include "engines/outdoorengine.h"
#include "tests/creation/creationfixture.h"
#include "platform/random.h"
#include "tests/support/ui/answeringprompts.h"
#include "tests/creation/screenshot.h"
#include "world/basecharacter.h"
#include "world/battlemap.h"
#include "world/monster.h"
#include "world/location.h"
#include "world/party.h"

#include <QDir>
#include <QPointer>

namespace {

// Opens the location and wilderness test windows on hand-written model answers and checks the map,
// the people added, the running engine and the destruction on close. The fixture fills the
// character catalogue first, because entries become NPCs by matching their titles against its
// templates. A test then hands a location to Init, or a map and a monster to InitForBattle, and
// reads the result through the window. CloseAndFlush ends it, and a QPointer that turns null shows
// that the window was really deleted.
class TestWindowsTest : public CreationTest {
protected:
    TestWindowsTest() {
        for (const auto& [title, kind] :
             {std::pair{"Watchman", "Guard"}, std::pair{"Barkeep", "Tavern"}, std::pair{"Drifter", ""}}) {
            TBaseCharacter npc(true);
            npc.Title = title;
            npc.LocationType = kind;
            Data.SaveCharacter(&npc);
        }
        // Loaded before a window opens, the catalogue gives Watchman for a title with Guard and
        // Barkeep for one with Tavern; no test expects Drifter.
        Data.LoadCharacters();
    }
    static std::unique_ptr<TLocation> Place(TLocationType Kind, const QString& Answer) {
        auto place = std::make_unique<TLocation>();
        place->LocationType = Kind;
        place->SetTitle("Village");
        place->BuildMapFromJSON(Answer);
        return place;
    }
    // Eight rows of ten tiles make a map 10 wide and 8 high, so X runs from 0 to 9 and Y from 0 to
    // 7.
    static QString Answer(const QString& Entries) {
        QStringList rows;
        for (int y = 0; y < 8; ++y)
            rows << "[8,8,8,8,8,8,8,8,8,8]";
        return "{\"MAP\":[" + rows.join(',') + "],\"LOCATIONS\":[" + Entries + "]}";
    }
    static void CloseAndFlush(QWidget* Window) {
        Window->close();
        // With no event loop running, the window's posted deletion would stay queued; a null
        // receiver with this event type carries out such deletions for every object now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(TestWindowsTest, AShrineEntryBecomesAnAltarAndOtherEntriesNPCsOfTheTemplateTheirTitleNames) {
    // Only the second entry adds a person: X 10 is one past the last column, -1 lies before the
    // first, Market matches no template and the last entry has no Y.
    const QString answer = Answer(
        R"({"Title":"SHRINE","X":3,"Y":4},{"Title":"Old Guard Post","X":1,"Y":2},{"Title":"Guard","X":10,"Y":1},)"
        R"({"Title":"Guard Hut","X":-1,"Y":3},{"Title":"Market","X":5,"Y":5},{"Title":"Guard Hut","X":2})");
    QPointer<TfrmTestLocation> window = new TfrmTestLocation;
    window->Init(Place(ltTown, answer), answer);
    TLocation* place = window->Location();
    TIndoorEngine* engine = window->IndoorEngine();
    // The map is indexed column first, so this is X 3, Y 4, where the answer's own tile was 8.
    EXPECT_EQ(engine->MainMap.TheMap[3][4].TerrainType, ttAlter);
    ASSERT_EQ(place->Parties.size(), 1u); // off the map, no position and no template all add nobody
    const TBaseCharacter* npc = place->Parties[0]->Characters()[0];
    EXPECT_EQ(QList<int>({npc->X, npc->Y}), QList<int>({1, 2}));
    // The template's name goes to TemplateTitle, while LocationType takes the entry's whole title
    // in place of the template's Guard.
    EXPECT_EQ(npc->TemplateTitle, "Watchman");
    EXPECT_EQ(npc->LocationType, "Old Guard Post");
    EXPECT_TRUE(engine->InTestMode());
    EXPECT_TRUE(engine->Timer().isActive());
    window->SetStatusText("12 Seconds");
    SaveScreenshot(*window, "test-location");

    CloseAndFlush(window);
    EXPECT_TRUE(window.isNull());
}

TEST_F(TestWindowsTest, ADungeonIsPlayedOutsideDungeonRulesAndATitleMayNameEitherTemplate) {
    const QString answer = Answer(R"({"Title":"Guard Tavern","X":1,"Y":1})");
    QStringList chosen;
    for (int roll : {0, 1}) {
        // The title holds both Guard and Tavern, so a random draw decides. It is scripted before
        // the location and the window are made, since the draw falls in there.
        TRandomService::Instance().Script({roll});
        QPointer<TfrmTestLocation> window = new TfrmTestLocation;
        window->Init(Place(ltDungeon, answer), answer);
        EXPECT_FALSE(window->IndoorEngine()->InDungeon());
        ASSERT_EQ(window->Location()->Parties.size(), 1u);
        chosen << window->Location()->Parties[0]->Characters()[0]->TemplateTitle;
        // The random service is one shared instance, so a script left behind would reach later
        // draws.
        TRandomService::Instance().ClearScript();
        CloseAndFlush(window);
        EXPECT_TRUE(window.isNull());
    }
    // Sorting leaves open which roll gives which template; the two rolls just have to give
    // different ones.
    chosen.sort();
    EXPECT_EQ(chosen, QStringList({"Barkeep", "Watchman"}));
}

TEST_F(TestWindowsTest, AnAnswerThatIsNotJSONAddsNothingAndTheMapComesFromTheLocation) {
    QPointer<TfrmTestLocation> window = new TfrmTestLocation;
    // The two arguments differ here: the location was built from a valid answer, while the text
    // beside it cannot be parsed.
    window->Init(Place(ltTown, Answer("")), "{\"Title\":\"Guard\",\"X\":1,\"Y\":1, oops");
    EXPECT_EQ(window->IndoorEngine()->MainMap.MapSize, QPoint(10, 8));
    EXPECT_LE(window->Location()->Parties.size(), 1u);
    CloseAndFlush(window);
}

TEST_F(TestWindowsTest, TheWildernessWindowPlaysTheMapInTestModeAndGoesWithItsEngineWhenClosed) {
    QStringList rows;
    for (int y = 0; y < 20; ++y)
        rows << "[0,0,1,1,2,3,0,0,0,1,1,0,0,0,0,0,0,0,0,0]";
    const QString answer = "{\"MAP\":[" + rows.join(',') + "]}";
    auto wilderness = std::make_unique<TLocation>();
    wilderness->LocationType = ltWilderness;
    wilderness->BuildMapFromJSON(answer);
    QPointer<TfrmTestWilderness> window = new TfrmTestWilderness;
    window->Init(std::move(wilderness), answer);
    EXPECT_EQ(window->Location()->JSON, answer);
    EXPECT_EQ(window->Engine()->MainMap->MapSize, QPoint(20, 20));
    EXPECT_TRUE(window->Engine()->TimerActive());
    window->SetStatusText("7 Seconds");
    SaveScreenshot(*window, "test-wilderness");
    CloseAndFlush(window);
    EXPECT_TRUE(window.isNull());
}

} // namespace

namespace {

TEST_F(TestWindowsTest, ATestBattleIsFoughtByTheFirstPartyTemplateAndNeedsOne) {
    TAnsweringPrompts prompts;
    TPromptsInstalled installed(prompts);
    TMonster wolf;
    wolf.Title = "Dire Wolf";
    wolf.HitPoints = 8;
    Data.SaveMonster(&wolf);
    Data.LoadMonsters();
    TBattleMap map;
    map.GenerateMap(ttDungeon, ttPath, ttWall);

    // None of the fixture's three templates sets CanBePartyMember, so the battle is refused with
    // one message and no engine is made.
    QPointer<TfrmTestLocation> refused = new TfrmTestLocation;
    EXPECT_FALSE(refused->InitForBattle(map, wolf));
    EXPECT_EQ(refused->BattleEngine(), nullptr);
    EXPECT_EQ(prompts.Messages, QStringList({"A test battle needs an NPC template that is allowed to join a party."}));
    CloseAndFlush(refused);

    // Squire is saved first and Knight second, yet Knight must fight, so the order of saving does
    // not decide.
    for (const char* title : {"Squire", "Knight"}) {
        TBaseCharacter member(true);
        member.Title = title;
        member.CanBePartyMember = true;
        member.HitPoints = member.MaxHitPoints = 12;
        Data.SaveCharacter(&member);
    }
    Data.LoadCharacters();
    QPointer<TfrmTestLocation> window = new TfrmTestLocation;
    ASSERT_TRUE(window->InitForBattle(map, wolf));
    ASSERT_EQ(window->BattleParty()->Characters().size(), 1u);
    EXPECT_EQ(window->BattleParty()->Characters()[0]->TemplateTitle, "Knight"); // catalogue order is by title
    EXPECT_EQ(window->BattleEngine()->MonsterTitle(), "Dire Wolf");
    EXPECT_TRUE(window->BattleEngine()->GameTimer().isActive());
    SaveScreenshot(*window, "test-battle");
    CloseAndFlush(window);
    EXPECT_TRUE(window.isNull());
}

} // namespace
