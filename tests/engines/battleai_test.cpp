// The monsters' round commanded by the model, against the fake OpenAI server: the
// request, the reading of the reply, the fall-back to the built-in rules, and
// rounds that answer too late.
#include "tests/engines/battlefixture.h"

#include "storage/datamodule.h"
#include "tests/support/fakeopenai.h"
#include "tests/support/modelfailures.h"
#include "world/weaponitem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>

using namespace std::chrono_literals;
using Fake = TFakeOpenAiServer;

namespace {

std::string Utf8(const QString& Text) { return Text.toStdString(); }

} // namespace

// Runs ReadMoves over replies as a model may write them, well formed or not. What can be read
// becomes moves in reply order; a reply without usable objects gives an empty list and no error.
TEST(BattleReplyReading, MovesAsTheReaderFindsThem) {
    struct TCase {
        const char* Name;
        QString Reply;
        std::vector<std::tuple<int, int, int, QString>> Moves;
    };
    // Keys match in either case, and actions are trimmed and put in lower case. A move counts
    // inside an array or a nested object, but not when its values sit directly in the outermost
    // object. The last row shows that missing values become 0 and an empty action, and that
    // numbers too large are held at the limits of int.
    const TCase Cases[] = {
        {"lower case", R"({"Player_Actions":[{"id":0,"x":5,"y":6,"action":"Move"}]})", {{0, 5, 6, "move"}}},
        {"capital keys, mixed-case action",
         R"({"PLAYER_ACTIONS":[{"ID":2,"X":1,"Y":3,"Action":" MeLeE "}]})",
         {{2, 1, 3, "melee"}}},
        {"an ID as a string stays 0", R"({"a":[{"ID":"1","X":4,"Y":4,"Action":"move"}]})", {{0, 4, 4, "move"}}},
        {"any array name, any depth", R"({"x":{"y":{"ID":1,"X":2,"Y":3,"Action":"range"}}})", {{1, 2, 3, "range"}}},
        {"moves before a syntax error count",
         R"({"P":[{"ID":1,"X":2,"Y":3,"Action":"move"},{"ID":2,"X":)",
         {{1, 2, 3, "move"}}},
        {"a bare array", R"([{"ID":1,"X":2,"Y":3,"Action":"move"}])", {{1, 2, 3, "move"}}},
        {"ERROR", "ERROR", {}},
        {"not JSON", "I will attack!", {}},
        {"empty", "", {}},
        {"values outside a move", R"({"ID":3,"X":4,"Action":"move"})", {}},
        {"a number too large for an int",
         R"({"P":[{"ID":99999999999,"X":-99999999999}]})",
         {{2147483647, -2147483647 - 1, 0, ""}}},
    };
    for (const TCase& Case : Cases) {
        const std::vector<TBattleMove> Moves = TBattleThread::ReadMoves(Case.Reply);
        // Must stop the test on a mismatch, because the loop below indexes the expected list by
        // the size of the actual one.
        ASSERT_EQ(Moves.size(), Case.Moves.size()) << Case.Name;
        for (size_t I = 0; I < Moves.size(); ++I) {
            const auto& [ID, X, Y, Action] = Case.Moves[I];
            EXPECT_EQ(Moves[I].ID, ID) << Case.Name;
            EXPECT_EQ(Moves[I].X, X) << Case.Name;
            EXPECT_EQ(Moves[I].Y, Y) << Case.Name;
            EXPECT_EQ(Moves[I].Action, Action) << Case.Name;
        }
    }
}

// An empty string stands for every reply here that cannot be used: another status, no choices,
// null content or a body that is not JSON. Usable content is trimmed, so "  ERROR \n" comes back
// as "ERROR".
TEST(BattleReplyReading, OnlyTheFirstChoiceOfAStatus200IsRead) {
    EXPECT_EQ(TBattleThread::ReplyContent(200, R"({"choices":[{"message":{"content":"  ERROR \n"}}]})"), "ERROR");
    EXPECT_EQ(TBattleThread::ReplyContent(500, R"({"choices":[{"message":{"content":"x"}}]})"), "");
    EXPECT_EQ(TBattleThread::ReplyContent(200, R"({"choices":[]})"), "");
    EXPECT_EQ(TBattleThread::ReplyContent(200, R"({"choices":[{"message":{"content":null}}]})"), "");
    EXPECT_EQ(TBattleThread::ReplyContent(200, "not json"), "");
}

TEST(BattlePrompt, NoObstacleLinesWithoutObstaclesNoBossRuleWithoutABossNoLogWithoutMoves) {
    TMap Map(12, std::vector<TTerrain>(12));
    Map[3][4].TerrainType = ttWater; // shallow water is no obstacle
    TPlayerBattlePos Goblin;
    Goblin.Title = "Goblin";
    // One monster, no adversaries and no log. The heading for the adversaries stays even with
    // nobody under it, and the number of actions is the number of monsters, here 1.
    const QString Prompt = TBattleThread::BuildPrompt(Map, {Goblin}, {}, {});
    EXPECT_FALSE(Prompt.contains("obstacle at"));
    EXPECT_FALSE(Prompt.contains("obstacles locations"));
    EXPECT_FALSE(Prompt.contains("boss player"));
    EXPECT_FALSE(Prompt.contains("log of all the moves"));
    EXPECT_TRUE(Prompt.contains("\r\nHere are the Adversaries you are fighting against:\r\nYou have 1 actions at your "
                                "disposal.\r\n"));
    EXPECT_TRUE(Prompt.endsWith("Move, Melee or Range\r\n"));
}

// Extends the battle fixture with a local model server and a data module that holds the key and
// model names. The base class supplies the engine, host, screen and party; a test queues a reply,
// passes the members' turns and then pumps Qt events until the round has arrived.
class BattleAITest : public TBattleTest {
protected:
    // The initialisers read Server and Folder, so those two must be declared before BaseUrl and
    // Data. The global dmData is replaced for the length of the test and put back by the
    // destructor.
    BattleAITest() : BaseUrl(Server.BaseUrl()), Data(Folder.path()) {
        Data.SetChatKey("sk-test-key");
        Data.SetModelNames({"creative-model", "cheap-model", "chat-model", "thinking-model", "dall-e-3"});
        FPrevious = dmData;
        dmData = &Data;
        Host.AIBattle = true;
        Engine.ModelTimeout = 5s;
    }
    // Waits first, while the server, the data module and the engine still exist: a worker left
    // running would outlive what it was started with.
    ~BattleAITest() override {
        WaitForThread();
        dmData = FPrevious;
    }

    // Two members and two goblins on known cells; the members' round is over once
    // both have passed.
    void SetField() {
        TBaseCharacter* Sorcerer = AddMember("Ana", 1);
        // Makes Ana the "Magic User: True" of the prompt; Bo becomes the one with a range weapon
        // through the bow below.
        Sorcerer->PrimarySkill = sklSorcery;
        TBaseCharacter* Archer = AddMember("Bo", 2, 8);
        Bow.Title = "Bow";
        Bow.MeleeWeapon = false;
        // The archer holds a bare pointer, which is why Bow is a member of the fixture and not a
        // local of this method.
        Archer->Possesions->Weapons.push_back(&Bow);
        StartBattle(1);
        // Has to follow StartBattle, since the monsters exist only from then on and the test's
        // cells must replace the starting ones.
        Place(Sorcerer, 5, 5);
        Place(Archer, 7, 5);
        Place(Monster(0), 2, 2);
        Place(Monster(1), 9, 9);
        // Fixed values keep the numbers in the golden prompt known. Monster 0 then gets a spear
        // and stays at 8 of 8 hit points, while monster 1 has no range weapon and drops to 3 of 8,
        // which the prompt reports as bloodied.
        for (const auto& M : Monsters()) {
            M->AC = 12;
            M->HitPoints = 8;
            M->HPMax = 8;
            M->Dexterity = M->Strength = 10;
        }
        Monster(0)->RangeAttack = "Spear";
        Monster(0)->RangeMinDamage = 1;
        Monster(0)->RangeMaxDamage = 6;
        Monster(1)->HitPoints = 3;
        // One wall and one deep water cell: both kinds must be listed as obstacles in the prompt.
        Engine.MainMap.SetCell(0, 3, ttWall);
        Engine.MainMap.SetCell(11, 0, ttDeepWater);
    }

    // Reads the turn count once at the start, because passing changes it and the round that
    // follows sets it anew. After the last pass the monsters' round begins.
    void PassTurns() {
        for (int Turns = Engine.TurnCount(); Turns > 0; --Turns)
            Keys({VK_SPACE});
    }

    // Lets the pending round's callback reach the UI thread.
    bool WaitForRound() {
        QElapsedTimer Clock;
        Clock.start();
        // The round is applied by an event on this thread, so sleeping would never finish it.
        // After five seconds the loop gives up and the result is false.
        while (Engine.ModelRoundPending() && Clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !Engine.ModelRoundPending();
    }
    // Waits until the worker has ended, answering its call back meanwhile.
    void WaitForThread() { WaitForThread(Engine.BattleThread()); }
    // Works on a QPointer, which turns null when the thread object is deleted. The loop therefore
    // ends at the deletion and not merely when the work is done, or after ten seconds at the
    // latest.
    static void WaitForThread(QPointer<TBattleThread> Thread) {
        QElapsedTimer Clock;
        Clock.start();
        while (Thread && Clock.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // A finished worker has asked to be deleted; let that happen.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    QString Round() const { return Host.BattleLog.join(""); }

    // The order of these members matters: BaseUrl is built from Server and Data from Folder, and
    // destruction runs the other way round.
    TFakeOpenAiServer Server;
    TScopedBaseUrl BaseUrl;
    QTemporaryDir Folder;
    TdmData Data;
    TWeaponItem Bow;

private:
    TdmData* FPrevious = nullptr;
};

TEST_F(BattleAITest, TheRequestMatchesTheGoldenBodyAndAMoveIsApplied) {
    SetField();
    Server.ReplyNext(Fake::ChatText(R"({"Player_Actions":[{"ID":0,"X":5,"Y":6,"Action":"Move"}]})"));
    PassTurns();
    // The request is on its way and the members have no turns left; the host has been told it is
    // busy, but not yet that this is over.
    EXPECT_TRUE(Engine.ModelRoundPending());
    EXPECT_EQ(Engine.TurnCount(), 0);
    EXPECT_EQ(Host.Calls.filter("Busy"), QStringList{"Busy(on)"});
    ASSERT_TRUE(WaitForRound());

    // The text as it stands inside the JSON body, so quotes carry their backslash here and the
    // lines are joined below by the escaped form of a line break. Passing a turn is logged as a
    // move to the member's own cell, and the latest one, Ana's, comes first.
    const QStringList Prompt = {
        "You control a party of monsters as a game master to defeat the players in a turn based RPG  It is now your "
        "turn.",
        "Here are obstacles locations you can not move over or attack over:",
        "obstacle at (0,3)",
        "obstacle at (11,0)",
        "Here are the monsters you control:",
        "Title: Goblin ID:0 CurrentX:2 CurrentY:2 AC:12 HP:8 Range Weapon:Spear Range Weapon Max Damage:6 Range "
        "Weapon Min Damage:1 Melee Weapon:Club Melee Weapon Max Damage:4 Melee Weapon Min Damage:1 Boss: True "
        "Bloodied: False",
        "Title: Goblin ID:1 CurrentX:9 CurrentY:9 AC:12 HP:3 Range Weapon: Range Weapon Max Damage:0 Range Weapon Min "
        "Damage:0 Melee Weapon:Club Melee Weapon Max Damage:4 Melee Weapon Min Damage:1 Boss: False Bloodied: True",
        "Here are the Adversaries you are fighting against:",
        "X:5 Y:5 Magic User: True Has Range Weapon: False Bloodied: False",
        "X:7 Y:5 Magic User: False Has Range Weapon: True Bloodied: True",
        "To help wiht your strategy here is a log of all the moves since the battle started.  The first item in the "
        "list is the most recent.  Here is the log:",
        "Advesary ID: 1 moved to X:5 Y:5",
        "Advesary ID: 2 moved to X:7 Y:5",
        "You have 2 actions at your disposal.",
        "Rules:",
        "Players CAN NOT occupy the same space as obstacles, advesaries or other players.",
        "Actions can be: Move, Melee, Range.",
        "Range attacks require a direct verticle or horizontal line-of-sight and no blocking units.  Range attacks "
        "should set the x,y value to the location of the advesary to attack.",
        "Melee attacks can occur when adjacent (4way) to a target. Melee attacks should set the x,y value to the "
        "location of the advesary to attack.",
        "If a boss player dies, the battle may immediatly end.",
        "No one can escape the battle.  It has to end with vistory or defeat.",
        "Each of your players can make one action.  Every player has to have an action!",
        "Return an JSON object with an array of objects called \\\"Player_Actions\\\".  The array has embedded objects "
        "with the following properties to represent the actions for each player:",
        "ID: Integer - Player ID, X: Integer, Y: Integer, Action: String value that can be Move, Melee or Range",
    };
    const std::string Golden =
        R"({"model":"thinking-model","messages":[{"role":"system","content":"You control a party of monsters as a )"
        R"(game master to defeat the players in a turn based RPG.  Respond *only* with a JSON array of objects\u2014)"
        R"(no extra text."},{"role":"user","content":")" +
        Utf8(Prompt.join("\\r\\n")) + R"(\r\n"}],"response_format":{"type":"json_object"}})";
    const TRecordedRequest Sent = Server.LastRequest();
    // Compares the raw body, so the order of keys, the spacing and the escaping count as well as
    // the values.
    EXPECT_EQ(Sent.Body, Golden);
    EXPECT_EQ(Sent.Method, "POST");
    EXPECT_EQ(Sent.Path, "/v1/chat/completions");
    EXPECT_EQ(Sent.Header("Authorization"), "Bearer sk-test-key");
    EXPECT_EQ(Sent.Header("Content-Type"), "application/json");

    // From (2,2) to (5,6) is 3 + 4 = 7 cells, so a model's move is applied without a limit of one
    // step, unlike the single steps of the built-in rules tested below.
    EXPECT_EQ(QPoint(Monster(0)->X, Monster(0)->Y), QPoint(5, 6));
    // The players' lines and the model's round reach the log in one piece.
    EXPECT_EQ(Host.BattleLog.last(), "Bo moved to X:7 Y:5\r\nAna moved to X:5 Y:5\r\n*** AI Round ***\r\n MonsterID: 0 "
                                     "Action: move\r\nGoblin moved to X:5 Y:6\r\n");
    // The newest entry comes first in this log, and it names the monster by the ID of its
    // template, not by its index in the battle.
    EXPECT_EQ(Engine.AIBattleLog().first(), QString("Player ID: %1 Goblin moved to X:5 Y:6").arg(Template->ID));
    EXPECT_EQ(Host.Calls.filter("Busy"), (QStringList{"Busy(on)", "Busy(off)"}));
    EXPECT_EQ(Engine.TurnCount(), 2);
    ASSERT_EQ(Engine.BattleMoves().size(), 1u);
}

TEST_F(BattleAITest, OneActionPerMonsterMissingMonstersOffGridAndOccupiedCells) {
    SetField();
    // Five orders for two monsters. Columns end at 11, so X 12 is the first one off the grid; 7
    // names no monster; (7,5) is the archer's cell. The orders to (3,3) and (8,8) would be
    // possible moves but come second for their monsters.
    Server.ReplyNext(Fake::ChatText(
        R"({"Player_Actions":[{"ID":"1","X":12,"Y":3,"Action":"move"},{"ID":0,"X":3,"Y":3,"Action":"move"},)"
        R"({"ID":7,"X":1,"Y":1,"Action":"move"},{"ID":1,"X":7,"Y":5,"Action":"move"},)"
        R"({"ID":1,"X":8,"Y":8,"Action":"move"}]})"));
    PassTurns();
    ASSERT_TRUE(WaitForRound());
    // The string ID addressed monster 0, whose off-grid move did nothing and used
    // its action; monster 1's move onto a member did nothing, its second was ignored.
    EXPECT_EQ(QPoint(Monster(0)->X, Monster(0)->Y), QPoint(2, 2));
    EXPECT_EQ(QPoint(Monster(1)->X, Monster(1)->Y), QPoint(9, 9));
    // Three lines for five orders: the ignored second orders leave no trace, while an order that
    // had no effect is still logged.
    EXPECT_TRUE(Host.BattleLog.last().endsWith("*** AI Round ***\r\n MonsterID: 0 Action: move\r\nMissing Monster: "
                                               "7\r\n MonsterID: 1 Action: move\r\n"));
}

TEST_F(BattleAITest, MeleeAndRangeOrdersStrikeTheirTargets) {
    SetField();
    Place(Monster(0), 5, 4); // above the sorcerer
    Place(Monster(1), 7, 1); // in the archer's column
    // The range order aims at (7,2), an empty cell, while Bo stands further down the same column
    // at (7,5). The log below still names Bo as the target.
    Server.ReplyNext(Fake::ChatText(R"({"P":[{"ID":0,"X":5,"Y":5,"Action":"melee"},)"
                                    R"({"ID":1,"X":7,"Y":2,"Action":"range"}]})"));
    PassTurns();
    // Queued after the turns are passed and before events are pumped, so the round applied in
    // WaitForRound draws these numbers.
    Script({30, 1, 2, 30, 1, 0});
    ASSERT_TRUE(WaitForRound());
    EXPECT_EQ(Party.Characters()[0]->HitPoints, 18);
    EXPECT_TRUE(Round().contains("Goblin attacks Ana with Club damage 2\r\n"));
    // Monster 1 has no range weapon, so its name is empty and two spaces remain before "missed".
    EXPECT_TRUE(Round().contains("Goblin attacks Bo with  missed."));
    // Index 1 because the newest entry is first: the second goblin's shot came after this attack.
    EXPECT_EQ(Engine.AIBattleLog().value(1),
              QString("Player ID: %1 Goblin attacks Ana with Club damage 2 On Adversary ID: 1").arg(Template->ID));
}

// Every way the request fails gives the built-in round in the same turn, and
// the round's log says why under its own line.
TEST_F(BattleAITest, AFailedRequestGivesABuiltInRoundInTheSameTurn) {
    std::vector<TModelFailureCase> Cases = ModelFailureCases();
    // Added to the shared failures: a proper chat reply whose content is just the word ERROR,
    // which yields no orders and must be treated as a failure too.
    Cases.push_back({"ERROR", TModelFailureKind::NotJson, "not the JSON asked for", Fake::ChatText("ERROR")});
    SetField();
    for (const TModelFailureCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Host.BattleLog.clear();
        Host.Calls.clear();
        // The round of the previous case moved the monsters, so both go back to their cells;
        // otherwise the expected (3,3) below would hold for the first case alone.
        Place(Monster(0), 2, 2);
        Place(Monster(1), 9, 9);
        // The short limit applies just to the case that must run into it; the others get 5
        // seconds, so that they fail for their own reason.
        Engine.ModelTimeout = Case.Kind == TModelFailureKind::TimedOut ? cFailureTimeout : 5s;
        {
            // Held in a block of its own so that the scripted failure stays in force until the
            // round is over and ends before the checks.
            const auto Scope = ScriptFailure(Server, Case);
            PassTurns();
            ASSERT_TRUE(WaitForRound());
        }
        EXPECT_TRUE(Round().contains("*** Monster Round ***"));
        EXPECT_FALSE(Round().contains("*** AI Round ***"));
        // An entry of the log may hold several lines, so the log is joined and split again; the
        // indexes below then count real lines.
        const QStringList Lines = Host.BattleLog.join("\r\n").split("\r\n", Qt::SkipEmptyParts);
        const qsizetype Said = Lines.indexOf("The model gave the monsters no orders.");
        ASSERT_GE(Said, 0) << Round().toStdString();
        EXPECT_TRUE(Lines.value(Said + 1).contains(Case.ReasonPart)) << Lines.value(Said + 1).toStdString();
        // The order is fixed: the statement that no orders came, the reason, then the heading of
        // the built-in round.
        EXPECT_EQ(Lines.value(Said + 2), "*** Monster Round ***");
        EXPECT_EQ(QPoint(Monster(0)->X, Monster(0)->Y), QPoint(3, 3));
        EXPECT_EQ(Engine.TurnCount(), 2);
        EXPECT_EQ(Host.Calls.filter("Busy"), (QStringList{"Busy(on)", "Busy(off)"}));
        // Leaves no worker of this case behind when the next one scripts the server.
        WaitForThread();
    }
}

// The player will not wait for the model: Escape (or the host's Cancel) gives
// the round up at once, the monsters act by the built-in rules as when the
// request fails, the keys move the party again, and the next model round is
// asked and answered; the cancelled request ends on its own and changes nothing.
TEST_F(BattleAITest, ACancelledModelRoundFallsBackToTheBuiltInRound) {
    SetField();
    // The delay is far longer than the model timeout of 5 seconds, and the order to (8,8) is a
    // cell the built-in rules do not choose, so a late effect would show.
    Server.ReplyNext(Fake::ChatText(R"({"P":[{"ID":0,"X":8,"Y":8,"Action":"move"}]})").WithDelay(30s));
    PassTurns();
    // Makes sure the request has reached the server, so that Escape interrupts one that is really
    // under way.
    ASSERT_TRUE(Server.WaitForRequests(1, 5s));
    ASSERT_TRUE(Engine.ModelRoundPending());
    // Kept separately because the engine starts another thread for the next model round.
    QPointer<TBattleThread> Cancelled = Engine.BattleThread();
    Keys({VK_ESCAPE});
    EXPECT_FALSE(Engine.ModelRoundPending());
    EXPECT_TRUE(Round().contains("*** Monster Round ***"));
    EXPECT_FALSE(Round().contains("no orders")); // given up, not failed
    EXPECT_FALSE(Round().contains("*** AI Round ***"));
    // (3,3) is the built-in step from (2,2) towards the party; the cancelled order would have
    // given (8,8).
    EXPECT_EQ(QPoint(Monster(0)->X, Monster(0)->Y), QPoint(3, 3));
    EXPECT_EQ(Engine.TurnCount(), 2);
    EXPECT_EQ(Host.Calls.filter("Busy"), (QStringList{"Busy(on)", "Busy(off)"}));

    TBaseCharacter* Acting = Engine.ActingMember();
    const int X = Acting->X;
    // Turns the cell to the left into grass, so that terrain cannot block the step that proves the
    // keys work again.
    Engine.MainMap.SetCell(X - 1, Acting->Y, ttGrass);
    Keys({VK_LEFT});
    EXPECT_EQ(Acting->X, X - 1);

    // Once the cancelled worker is gone, the monster must still stand where the built-in round put
    // it.
    WaitForThread(Cancelled);
    EXPECT_TRUE(Cancelled.isNull());
    EXPECT_EQ(QPoint(Monster(0)->X, Monster(0)->Y), QPoint(3, 3));

    // A new request must be answered as usual, which shows that the cancellation does not carry
    // over into later rounds.
    Server.ReplyNext(Fake::ChatText(R"({"P":[{"ID":0,"X":4,"Y":4,"Action":"move"}]})"));
    PassTurns();
    ASSERT_TRUE(WaitForRound());
    EXPECT_TRUE(Round().contains("*** AI Round ***"));
    EXPECT_EQ(QPoint(Monster(0)->X, Monster(0)->Y), QPoint(4, 4));
    // Escape without a pending round does nothing.
    const QString Log = Round();
    Keys({VK_ESCAPE});
    EXPECT_EQ(Round(), Log);
}

TEST_F(BattleAITest, ARoundThatAnswersAfterItsBattleEndedChangesNothing) {
    SetField();
    // The delay leaves time to end the battle below before the answer comes.
    Server.ReplyNext(Fake::ChatText(R"({"P":[{"ID":1,"X":8,"Y":8,"Action":"move"}]})").WithDelay(300ms));
    PassTurns();
    Monster(0)->HitPoints = 0;
    Engine.BattleTimerTick(); // monster 1 alone now, no boss
    // The dead goblin has been removed, so Monster(0) below means the one that used to be monster
    // 1. Killing it too ends the battle.
    ASSERT_EQ(Monsters().size(), 1u);
    Monster(0)->HitPoints = 0;
    Engine.BattleTimerTick();
    EXPECT_EQ(Host.Calls.filter("End"), QStringList{"EndBattle(false)"});
    // The busy state is lifted by the end of the battle and does not wait for the late answer.
    EXPECT_EQ(Host.Calls.filter("Busy"), (QStringList{"Busy(on)", "Busy(off)"}));
    // Taken before the wait and compared after it: the late answer may neither log, draw a frame
    // nor end the battle a second time.
    const int Frames = Screen.Frames;
    const QStringList Log = Host.BattleLog;
    WaitForThread();
    EXPECT_EQ(Server.RequestCount(), 1u);
    EXPECT_EQ(Host.Calls.filter("End"), QStringList{"EndBattle(false)"});
    EXPECT_EQ(Host.BattleLog, Log);
    EXPECT_EQ(Screen.Frames, Frames);
}

TEST_F(BattleAITest, ARoundThatAnswersAfterTheNextInitChangesNothing) {
    SetField();
    Server.ReplyNext(Fake::ChatText(R"({"P":[{"ID":0,"X":8,"Y":8,"Action":"move"}]})").WithDelay(300ms));
    PassTurns();
    // Taken before the new battle starts, because the engine may no longer refer to the old worker
    // afterwards.
    QPointer<TBattleThread> Thread = Engine.BattleThread();
    Adversary.HitPoints = 30;
    StartBattle();
    // Neither the start cell from SetField nor the late order's (8,8), so an order from the old
    // battle applied to the new one would be seen.
    Place(Monster(0), 1, 1);
    EXPECT_EQ(Host.Calls.filter("Busy"), (QStringList{"Busy(on)", "Busy(off)"}));
    WaitForThread(Thread);
    EXPECT_EQ(QPoint(Monster(0)->X, Monster(0)->Y), QPoint(1, 1));
    EXPECT_EQ(Engine.TurnCount(), 2);
    EXPECT_FALSE(Round().contains("AI Round"));
}

TEST_F(BattleAITest, APartyWipedOutWhileTheModelThinksIsDefeated) {
    SetField();
    Server.ReplyNext(Fake::ChatText(R"({"P":[{"ID":0,"X":3,"Y":3,"Action":"move"}]})").WithDelay(300ms));
    PassTurns();
    for (TBaseCharacter* Member : Party.Characters())
        Member->HitPoints = 0;
    Engine.BattleTimerTick();
    EXPECT_TRUE(Party.Characters().empty());
    // One tick removes both fallen members and saves the party before each removal: first with Ana
    // and Bo, then with Bo alone.
    EXPECT_EQ(Host.SavedParties, (QStringList{"Ana:0,Bo:0", "Bo:0"}));
    EXPECT_EQ(Host.Calls.filter("End"), QStringList{"EndBattle(false)"});
    WaitForThread();
    // Neither the late answer nor another tick may report the end again, and the goblin has not
    // followed the order to (3,3).
    Engine.BattleTimerTick();
    EXPECT_EQ(Host.Calls.filter("End"), QStringList{"EndBattle(false)"});
    EXPECT_EQ(QPoint(Monster(0)->X, Monster(0)->Y), QPoint(2, 2));
}

TEST_F(BattleAITest, AHiddenMemberAliveKeepsTheBattleGoing) {
    SetField();
    TBaseCharacter* Ana = Party.Characters()[0];
    TSpellItem Hide;
    Hide.Title = "Hide";
    Hide.SpellType = stMove;
    Hide.MagicPoints = 1;
    Hide.MinIntelligence = 1;
    Hide.Rounds = 1;
    Engine.CastSpell(&Hide, Ana, nullptr);
    Server.ReplyNext(Fake::ChatText(R"({"P":[{"ID":0,"X":3,"Y":3,"Action":"move"}]})").WithDelay(200ms));
    PassTurns();
    ASSERT_EQ(Party.Characters().size(), 1u); // Ana is set aside
    EXPECT_EQ(Server.WaitForRequests(1, 2s), true);
    // "Magic User" appears once for each adversary described, so a count of 1 means the model is
    // told about Bo and not about the hidden Ana.
    EXPECT_EQ(QString::fromStdString(Server.LastRequest().LastUserMessage()).count("Magic User"), 1);
    // With Ana set aside, index 0 is Bo. His death leaves no visible member, yet the tick must not
    // end the battle.
    Party.Characters()[0]->HitPoints = 0;
    Engine.BattleTimerTick();
    EXPECT_TRUE(Host.Calls.filter("End").isEmpty());
    ASSERT_TRUE(WaitForRound());
    ASSERT_EQ(Party.Characters().size(), 1u);
    // Ana returns when the monsters' round is over and Bo has been removed, so the new round has a
    // single turn.
    EXPECT_EQ(Party.Characters()[0], Ana);
    EXPECT_TRUE(Ana->Visible);
    EXPECT_EQ(Engine.TurnCount(), 1);
    EXPECT_TRUE(Host.Calls.filter("End").isEmpty());
}

TEST_F(BattleAITest, EscapeByTheLastMemberToActEndsTheTurnWithoutAMonstersRound) {
    SetField();
    TSpellItem Escape;
    Escape.Title = "Escape";
    Escape.SpellType = stMove;
    Escape.MagicPoints = 2;
    Escape.MinIntelligence = 1;
    // Plays the part of the host: once a target has been chosen, it hands the spell to the engine.
    // It refers to the local Escape, which lives until the test ends.
    Host.OnCastOnMonster = [this, &Escape](TBaseCharacter* Caster, TMonster* Target) {
        Engine.CastSpell(&Escape, Caster, Target);
    };
    // Space passes the first member's turn; the other two keys make the last member cast. That
    // would normally be the moment when the monsters' round starts.
    Keys({VK_SPACE, KeyOfChar('C'), VK_UP});
    EXPECT_EQ(Host.Calls.filter("Escape"), QStringList{"EscapeBattle"});
    EXPECT_TRUE(Host.Calls.filter("End").isEmpty());
    // Escaping must not be reported as an end, and without a busy call or a request the model was
    // never asked.
    EXPECT_TRUE(Host.Calls.filter("Busy").isEmpty());
    EXPECT_FALSE(Round().contains("Round ***"));
    EXPECT_EQ(Host.BattleLog.last(), "Escape spell cast");
    EXPECT_FALSE(Engine.GameTimer().isActive());
    EXPECT_EQ(Server.RequestCount(), 0u);
    // Keys that still arrive change nothing.
    Keys({VK_SPACE});
    Engine.BattleTimerTick();
    EXPECT_TRUE(Host.Calls.filter("End").isEmpty());
    EXPECT_FALSE(Round().contains("Round ***"));
}

TEST_F(BattleAITest, DestroyingTheEngineMidRequestReturnsAtOnceAndNothingCallsBack) {
    // An engine of the test's own, since the fixture's cannot be destroyed halfway through a test.
    auto Own = std::make_unique<TBattleEngine>(&Host, &Screen);
    Own->MainMap.GenerateMap(ttGrass, ttGrass, ttGrass);
    // Longer than the server's delay of 20 seconds, so a timeout cannot be what ends the request
    // early.
    Own->ModelTimeout = 30s;
    AddMember("Ana", 1);
    Own->Init(&Party, &Adversary);
    // The model would take twenty seconds to answer.
    Server.ReplyNext(Fake::ChatText(R"({"P":[{"ID":0,"X":3,"Y":3,"Action":"move"}]})").WithDelay(20000ms));
    Own->ProcessKey(VK_SPACE);
    ASSERT_TRUE(Own->ModelRoundPending());
    QPointer<TBattleThread> Thread = Own->BattleThread();
    ASSERT_TRUE(Server.WaitForRequests(1, 10s));
    const QStringList Log = Host.BattleLog;
    const QStringList Calls = Host.Calls;
    QElapsedTimer Clock;
    Clock.start();
    Own.reset();
    // Both limits, this one and the 8 seconds for the worker, lie well below the 20 seconds of the
    // reply, so neither can be met by waiting for the answer.
    EXPECT_LT(Clock.elapsed(), 3000);
    // The request is cancelled rather than waited for, and the worker ends.
    WaitForThread(Thread);
    EXPECT_TRUE(Thread.isNull());
    EXPECT_LT(Clock.elapsed(), 8000);
    EXPECT_EQ(Host.BattleLog, Log);
    EXPECT_EQ(Host.Calls, Calls);
}

TEST_F(BattleAITest, ASeededBattleDrivenByKeysEndsWithExactlyOneEnd) {
    // The monsters play by the built-in rules here, so the battle needs no server and, with the
    // fixed seed, draws the same random numbers on each run.
    Host.AIBattle = false;
    for (int I = 0; I < 3; ++I)
        AddMember(QString("M%1").arg(I + 1), I + 1);
    TRandomService::Instance().Seed(20261217);
    StartBattle(2);
    // The limit on steps turns a battle that never ends into a failed check below instead of a
    // test that hangs.
    for (int Step = 0; Step < 3000 && Host.Calls.filter("End").isEmpty(); ++Step) {
        TBaseCharacter* Acting = Engine.ActingMember();
        TMonster* Nearest = nullptr;
        // Picks the living monster with the smallest sum of column and row distance, which is also
        // the measure for being adjacent.
        for (const auto& M : Monsters())
            if (M->HitPoints > 0 &&
                (!Nearest || std::abs(M->X - Acting->X) + std::abs(M->Y - Acting->Y) <
                                 std::abs(Nearest->X - Acting->X) + std::abs(Nearest->Y - Acting->Y)))
                Nearest = M.get();
        if (Nearest) {
            const int DX = Nearest->X - Acting->X;
            const int DY = Nearest->Y - Acting->Y;
            const bool Adjacent = std::abs(DX) + std::abs(DY) == 1;
            // The attack key comes first and the arrow key then gives its direction. Adjacent
            // means one difference is 0, so the arrow chosen below points at the monster; at DX 0
            // and DY 1 it is Down. Without the attack key the same arrow is a step, columns before
            // rows.
            if (Adjacent)
                Keys({KeyOfChar('A')});
            if (DX != 0)
                Keys({DX > 0 ? VK_RIGHT : VK_LEFT});
            else
                Keys({DY > 0 ? VK_DOWN : VK_UP});
        } else {
            Keys({VK_SPACE});
        }
        Engine.BattleTimerTick();
    }
    const QStringList Ends = Host.Calls.filter("End");
    ASSERT_EQ(Ends.size(), 1) << Ends.join(",").toStdString();
    EXPECT_FALSE(Engine.GameTimer().isActive());
    // Further keys and ticks after the end must not add another one.
    for (int I = 0; I < 5; ++I) {
        Keys({VK_SPACE});
        Engine.BattleTimerTick();
    }
    EXPECT_EQ(Host.Calls.filter("End"), Ends);
}
