// The event manager: the deeds as text, the rumour request to the cheap model,
// and the account the answers build up.
#include "ai/gmeventmanager.h"
#include "ai/aiagent.h"
#include "ai/backgroundwork.h"
#include "world/adventure.h"
#include "tests/support/fakegamecontext.h"
#include "tests/support/modelfailures.h"
#include "tests/support/modelfixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;
using Fake = TFakeOpenAiServer;

namespace {

// Reads an expected text from the gmevents test data. Blanks and line ends around it are trimmed,
// so a final newline in the file makes no difference. A missing file is a soft failure that yields
// an empty string; parsing that as JSON then throws and ends the calling test.
std::string Golden(const char* Name) {
    QFile file(QStringLiteral(TORVEL_TEST_DATA_DIR "/gmevents/") + Name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Name;
    return file.readAll().trimmed().toStdString();
}

class GMEventManagerTest : public TModelTest {
protected:
    // Members are destroyed in reverse order, so the manager goes before the adventure and the
    // context it works with. The manager is handed neither of them: setting Context.Adventure is
    // what makes Manager.Adventure() return an adventure.
    TFakeGameContext Context;
    TAdventure Adventure;
    TGMEventManager Manager;

    // Lets the event loop run until the manager's account reads Expected.
    ::testing::AssertionResult DeedsBecome(const QString& Expected) {
        // The answer is delivered through the event loop, so the wait has to keep it running. The
        // whole account must match, leading blank included. After ten seconds without a match the
        // text actually reached is put in the failure message, which a plain comparison inside the
        // wait would hide.
        if (QTest::qWaitFor([&] { return Manager.Deeds == Expected; }, 10000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "Deeds: \"" << Manager.Deeds.toStdString() << '"';
    }
};

} // namespace

TEST(GMEventManager, GetActionsRunsThePrefixedDeedsTogetherInOrderAndEmptiesTheList) {
    struct TCase {
        TAventutreActionType Type;
        const char* Text;
        const char* Expected;
    };
    // The leading blank of each text is the only separator when several deeds are joined. The
    // texts are compared exactly because they go to the model as they stand, and into the account
    // when the model fails; the one for atPlayerKilled has no blank after its colon.
    const TCase Cases[] = {
        {atDungeonCleared, "Black Pit", " Cleared the dungeon: Black Pit"},
        {atMonsterKilled, "Grak", " Slayed the monster: Grak"},
        {atQuestItemRecovered, "the Amber Key", " Recovered an important item: the Amber Key"},
        {atNPSJoinedParty, "Mira has joined the party.", " New Party Member: Mira has joined the party."},
        {atNPCCompletedQuest, "Find the key", " Completed a quest: Find the key"},
        {atPlayerKilled, "Tom", " Party Member Perished:Tom"},
    };
    TGMEventManager Manager;
    QString All;
    for (const TCase& Case : Cases) {
        Manager.AddAction(Case.Type, QString::fromUtf8(Case.Text));
        // A fresh manager per case shows the text of one deed alone, while the shared one collects
        // all six to check their order.
        TGMEventManager Single;
        Single.AddAction(Case.Type, QString::fromUtf8(Case.Text));
        EXPECT_EQ(Single.GetActions(), QString::fromUtf8(Case.Expected));
        All += QString::fromUtf8(Case.Expected);
    }
    EXPECT_EQ(Manager.GetActions(), All);
    EXPECT_TRUE(Manager.ActionItems.empty());
    // Reading the deeds also takes them: a second call finds an empty list and gives an empty
    // string.
    EXPECT_EQ(Manager.GetActions(), QString());

    // A kind of deed the manager does not know adds nothing.
    Manager.AddAction(static_cast<TAventutreActionType>(17), QStringLiteral("lost"));
    EXPECT_EQ(Manager.GetActions(), QString());
}

// The type defaults to atDungeonCleared, so the type alone does not show whether a deed was filled
// in. Positions and ids use -1 for "none", because 0 can be a real coordinate.
TEST(GMEventManager, ANewDeedStartsWithNoPositionAndNoObjects) {
    TGMAdventureAction Action;
    EXPECT_EQ(Action.ActionType, atDungeonCleared);
    EXPECT_EQ(Action.ActionText, QString());
    for (int Value : {Action.X, Action.Y, Action.MonsterID, Action.NPCID, Action.ObjectID, Action.LocationID})
        EXPECT_EQ(Value, -1);
}

TEST_F(GMEventManagerTest, NoPendingDeedsStartNoRequest) {
    Context.Adventure = &Adventure;
    Manager.Propogate();
    // A request that must not happen cannot be waited for. The short pause gives one started by
    // mistake the time to reach the server before the count is read.
    QTest::qWait(100);
    EXPECT_EQ(Server.RequestCount(), 0u);
    EXPECT_EQ(Manager.FActiveAgent, nullptr);
    EXPECT_EQ(Manager.Deeds, QString());
}

TEST_F(GMEventManagerTest, WithoutAnOpenAdventureTheDeedsStayPendingForALaterChangeOfPlace) {
    Manager.AddAction(atMonsterKilled, QStringLiteral("Grak"));
    Manager.Propogate();
    QTest::qWait(100);
    EXPECT_EQ(Server.RequestCount(), 0u);
    // Without an adventure the call returns with the list untouched, so the same deed can be sent
    // by the second call below without being added again.
    ASSERT_EQ(Manager.ActionItems.size(), 1u);
    EXPECT_EQ(Manager.Adventure(), nullptr);

    Server.ReplyNext(Fake::ChatText("Word is the party slew Grak."));
    Context.Adventure = &Adventure;
    Manager.Propogate();
    // Checked before the event loop runs again, so the list is emptied by the call itself and not
    // by the answer. A deed added while the request is under way therefore belongs to the next
    // batch.
    EXPECT_TRUE(Manager.ActionItems.empty()) << "the deeds leave the list as the request starts";
    EXPECT_EQ(Manager.Adventure(), &Adventure);
    ASSERT_TRUE(DeedsBecome(QStringLiteral(" Word is the party slew Grak.")));
}

TEST_F(GMEventManagerTest, TheRumourRequestAsksTheCheapModelAboutTheDeedsInOrder) {
    Context.Adventure = &Adventure;
    Server.ReplyNext(Fake::ChatText("They cleared the Black Pit and slew Grak."));
    Manager.AddAction(atDungeonCleared, QStringLiteral("Black Pit"));
    Manager.AddAction(atMonsterKilled, QStringLiteral("Grak"));
    Manager.Propogate();
    ASSERT_TRUE(DeedsBecome(QStringLiteral(" They cleared the Black Pit and slew Grak.")));

    ASSERT_EQ(Server.RequestCount(), 1u);
    const TRecordedRequest Request = Server.LastRequest();
    EXPECT_EQ(Request.Path, "/v1/chat/completions");
    // Both sides are parsed and printed again, so spacing and key order in the golden file do not
    // matter, and a mismatch shows up as readable indented text.
    EXPECT_EQ(Request.Json().dump(2), nlohmann::json::parse(Golden("deeds_request.json")).dump(2));
    ASSERT_NE(Manager.FActiveAgent, nullptr);
    // The agent can still be inspected after its answer was taken. Its starting data is a fixed
    // heading followed by one string with all deeds joined, not one entry per deed.
    EXPECT_EQ(Manager.FActiveAgent->StartingData(),
              QStringList({"Here are some accomplishments the players made:",
                           " Cleared the dungeon: Black Pit Slayed the monster: Grak"}));
}

TEST_F(GMEventManagerTest, EachSummaryIsAppendedAfterOneBlank) {
    Context.Adventure = &Adventure;
    // Replies are chosen by a word in the request, so each summary gets its own answer whatever
    // the order of scripting.
    Server.ReplyWhenAsked("Grak", Fake::ChatText("Grak is dead."));
    Server.ReplyWhenAsked("Mira", Fake::ChatText("Mira walks with them."));
    Manager.AddAction(atMonsterKilled, QStringLiteral("Grak"));
    Manager.Propogate();
    // The first answer has to be in the account before the second request starts; otherwise the
    // order of the two sentences would depend on which answer came first.
    ASSERT_TRUE(DeedsBecome(QStringLiteral(" Grak is dead.")));
    Manager.AddAction(atNPSJoinedParty, QStringLiteral("Mira has joined the party."));
    Manager.Propogate();
    ASSERT_TRUE(DeedsBecome(QStringLiteral(" Grak is dead. Mira walks with them.")));
}

TEST_F(GMEventManagerTest, AFailedSummaryKeepsThePlainDeedsInsteadOfAnErrorWord) {
    Context.Adventure = &Adventure;
    Server.ReplyNext(Fake::Error(500, "overloaded"));
    Manager.AddAction(atPlayerKilled, QStringLiteral("Tom"));
    Manager.Propogate();
    // The fallback is the joined deed text, which brings its own leading blank. The account thus
    // begins with one blank, as it does after a good answer, and the client's "CHAT ERROR" stays
    // out of it.
    ASSERT_TRUE(DeedsBecome(QStringLiteral(" Party Member Perished:Tom")));
    EXPECT_TRUE(Manager.ActionItems.empty());
}

// The deeds stay plain, and the log tells the player why, for every failure.
TEST_F(GMEventManagerTest, AFailedSummaryLogsWhy) {
    Context.Adventure = &Adventure;
    // The manager's request waits the model client's full time: no time-out case.
    for (const TModelFailureCase& Case : ModelFailureCases(false)) {
        SCOPED_TRACE(Case.Name);
        // The account grows by appending. Left uncleared, it would still match from the previous
        // case and end the wait at once, before this case's failure had arrived.
        Manager.Deeds.clear();
        Context.Log.clear();
        // Kept alive to the end of the pass, because the request runs in the background and the
        // failure must still be in force when it is sent.
        const auto Scope = ScriptFailure(Server, Case);
        Manager.AddAction(atMonsterKilled, QStringLiteral("Grak"));
        Manager.Propogate();
        ASSERT_TRUE(DeedsBecome(QStringLiteral(" Slayed the monster: Grak")));
        ASSERT_EQ(Context.Log.size(), 1);
        // The log gets a single entry of two lines: a fixed sentence about the deeds, then the
        // model client's reason, which differs from case to case.
        const QStringList Lines = Context.Log[0].split(QLatin1Char('\n'));
        ASSERT_EQ(Lines.size(), 2);
        EXPECT_EQ(Lines[0], QStringLiteral("The deeds of the party could not be turned into rumours."));
        EXPECT_TRUE(Lines[1].contains(Case.ReasonPart)) << Lines[1].toStdString();
    }
}

TEST_F(GMEventManagerTest, NoConnectionAlsoKeepsThePlainDeeds) {
    // Sends requests to an address that refuses connections for as long as the object lives. Here
    // no HTTP status comes back at all, yet the fallback is the same as after an error reply.
    TScopedBaseUrl Refused(Fake::RefusedBaseUrl());
    Context.Adventure = &Adventure;
    Manager.AddAction(atDungeonCleared, QStringLiteral("Black Pit"));
    Manager.Propogate();
    ASSERT_TRUE(DeedsBecome(QStringLiteral(" Cleared the dungeon: Black Pit")));
}

TEST_F(GMEventManagerTest, AManagerDestroyedDuringASummaryIsLeftAlone) {
    Context.Adventure = &Adventure;
    // The delay keeps the request open long enough for the manager to be destroyed in the middle
    // of it.
    Server.ReplyNext(Fake::ChatText("Too late.").WithDelay(300ms));
    auto Early = std::make_unique<TGMEventManager>();
    Early->AddAction(atMonsterKilled, QStringLiteral("Grak"));
    Early->Propogate();
    // The request must have reached the server before the manager goes, or the test might destroy
    // a manager whose request had not yet been sent.
    ASSERT_TRUE(Server.WaitForRequests(1, 5000ms));
    Early.reset();
    // The thread ends on its own; its handler is dropped with the manager.
    ASSERT_TRUE(QTest::qWaitFor([] { return TBackgroundWork::Instance().RunningWorkers() == 0; }, 10000));
    // Delivers whatever the finished worker left in the event queue. A handler still tied to the
    // destroyed manager would run here, inside the test.
    QCoreApplication::processEvents();
    // The late answer reached no other manager, and the next summary is taken as usual.
    EXPECT_EQ(Manager.Deeds, QString());
    Server.ReplyNext(Fake::ChatText("Grak is dead."));
    Manager.AddAction(atMonsterKilled, QStringLiteral("Grak"));
    Manager.Propogate();
    ASSERT_TRUE(DeedsBecome(QStringLiteral(" Grak is dead.")));
}
