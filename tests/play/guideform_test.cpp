/*
 * Tests the guide window against a fake model server, from typing a question to showing the
 * answer. A question is joined with the player's place and a style hint, sent through the window's
 * agent on a background worker, and its answer goes to a label and to a short history that the
 * next question carries along. Replies are set up on the server before asking, and the tests then
 * wait by running the event loop, since the outcome arrives later. The second half covers
 * questions that are cancelled, closed or orphaned by destroying the window.
 */
#include "ai/aiagent.h"
#include "ai/backgroundwork.h"
#include "play/guideform.h"
#include "tests/support/adventurefixture.h"
#include "tests/support/ui/answeringprompts.h"
#include "tests/support/modelfixture.h"
#include "world/location.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Fake = TFakeOpenAiServer;

// Compared word for word with the agent's starting data, so the spelling and the jump from 11 to
// 15 have to match the window's text exactly.
const QString cTileLine = QStringLiteral(
    "Here are the tile types in the game: Grass=0, Forest=1, Mountain=2, Water=3, Keep=4, Town=5, Dungeon=6, "
    "Wall=7, Path=8, Rune=9, Shrine=10, Alter=11, Swamp=15, Desert=16, Snow=17, Hil=18, Shrub=19");
// Begins with a space because it is attached directly to the player's question. The history keeps
// it too, so the expected "Q:" entries include it.
const QString cStyle = QStringLiteral(
    " Summarize your answer.  Dont give lists or bullted responses. Its ok to ask the player for more details if "
    "appropriate but dont try to continously prompt the players either.");

class GuideWindowTest : public TModelTest {
protected:
    TAnsweringPrompts Prompts;
    TPromptsInstalled Installed{Prompts};
    TAdventure Adventure;
    TLocation* Here = nullptr; // nil: the wilderness
    TLocation* Town = nullptr;

    GuideWindowTest() {
        Adventure.Title = "The Sunken Crown";
        Town = &AddLocation(Adventure, 1, ltTown);
        Town->SetTitle("Oakvale");
    }
    // The window gets functions instead of fixed values and asks for the place when it needs it.
    // That is how a test moves the player, by assigning Here between two questions. The first
    // function captures the fixture, so the window must not outlive it.
    void InitGuide(TfrmGuide& Guide) {
        Guide.Init(&Adventure, {[this] { return Here; }, [] { return QStringLiteral("12, 7"); }});
    }
    // qWaitFor keeps the event loop running for up to ten seconds, which lets the reply reach the
    // window. True only means that the question has ended, so callers still check the label.
    static bool Answered(TfrmGuide& Guide) {
        return QTest::qWaitFor([&] { return !Guide.Asking(); }, 10000);
    }
};

TEST_F(GuideWindowTest, InitGivesTheRoleTheGuideJsonAndTheTileLines) {
    TfrmGuide guide;
    InitGuide(guide);
    EXPECT_EQ(
        guide.Agent().Role(),
        "You are a guide master for a medieval role playing game.  You will have insights to the game mechanics.");
    // The guide JSON is passed one line per entry, followed by the tile line and the map line.
    QStringList expected = Adventure.GetGuideJSON().split('\n');
    expected << cTileLine << "Maps are X by Y arrays of tiles with 0,0 being in the upper left hand corner.";
    EXPECT_EQ(guide.Agent().StartingData(), expected);

    // A window without an adventure has no starting data. Asking then gives a prompt, and nothing
    // reaches the server.
    TfrmGuide empty;
    empty.Init(nullptr);
    EXPECT_TRUE(empty.Agent().StartingData().isEmpty());
    empty.memPrompt->setPlainText("Anyone there?");
    empty.btnAskClick();
    EXPECT_EQ(Prompts.Messages, QStringList{"Please load an adventure first."});
    EXPECT_EQ(Server.RequestCount(), 0u);
}

TEST_F(GuideWindowTest, EnterAsksAndTheNextQuestionCarriesTheLastAnswerAndBothPlaces) {
    // The replies are used in the order they are queued, one for each question below.
    Server.ReplyNext(Fake::ChatText("Go north."));
    Server.ReplyNext(Fake::ChatText("Rest at the inn."));
    TfrmGuide guide;
    InitGuide(guide);
    guide.show();

    QTest::keyClick(guide.memPrompt, Qt::Key_Return); // empty: nothing
    EXPECT_FALSE(guide.Asking());

    guide.memPrompt->setPlainText("Where is the dungeon?");
    QTest::keyClick(guide.memPrompt, Qt::Key_Return);
    EXPECT_TRUE(guide.Asking());
    EXPECT_FALSE(guide.btnAsk->isEnabled());
    EXPECT_FALSE(guide.lblResponse->isVisible());
    ASSERT_TRUE(Answered(guide));
    EXPECT_EQ(guide.memPrompt->toPlainText(), "Where is the dungeon?");
    EXPECT_TRUE(guide.btnAsk->isEnabled());
    EXPECT_EQ(guide.lblResponse->text(), "Go north.");
    EXPECT_TRUE(guide.lblResponse->isVisible());
    // The history holds the question as it was sent, style hint included, and not just what the
    // player typed.
    EXPECT_EQ(guide.PastQandA(), (QStringList{"Q: Where is the dungeon?" + cStyle, "A: Go north."}));
    const auto first = Server.LastRequest().Json();
    EXPECT_EQ(first["model"], "cheap-model");
    // Place, question and style hint travel together in one message, so a single search covers all
    // three and the order they come in.
    EXPECT_NE(first["messages"][1]["content"].get<std::string>().find(
                  "Here is the players current location: Wilderness at 12, 7 . Here is the question: Where is the "
                  "dungeon? Summarize your answer."),
              std::string::npos);

    // From now on the location function returns the town, so the next question must name Oakvale.
    Here = Town;
    guide.memPrompt->setPlainText("Where can we rest?");
    guide.btnAskClick();
    ASSERT_TRUE(Answered(guide));
    const QStringList data = guide.Agent().StartingData();
    // The starting data grows with each question: the earlier place stays, the new one follows,
    // and the last question and answer come at the end, joined by a line break.
    const QStringList tail = data.mid(data.size() - 3);
    EXPECT_EQ(tail, (QStringList{"Here is the players current location: Wilderness at 12, 7",
                                 "Here is the players current location: Oakvale at 12, 7",
                                 "Here was the last questions and answer: Q: Where is the dungeon?" + cStyle +
                                     "\r\nA: Go north."}));
    const std::string asked = Server.LastRequest().LastUserMessage();
    EXPECT_NE(asked.find("Oakvale at 12, 7"), std::string::npos);
    EXPECT_NE(asked.find("Here was the last questions and answer: Q: Where is the dungeon?"), std::string::npos);
    EXPECT_NE(asked.find("A: Go north."), std::string::npos);
    // Only the latest pair is kept, so the dungeon question is gone from the history.
    EXPECT_EQ(guide.PastQandA(), (QStringList{"Q: Where can we rest?" + cStyle, "A: Rest at the inn."}));
}

TEST_F(GuideWindowTest, OneQuestionAtATimeAndClosingGivesItUp) {
    // The delay keeps the first question open while the second press and the close happen.
    Server.ReplyNext(Fake::ChatText("Too late.").WithDelay(300ms));
    TfrmGuide guide;
    InitGuide(guide);
    guide.show();
    guide.memPrompt->setPlainText("What now?");
    guide.btnAskClick();
    guide.btnAskClick(); // a second press while the first runs does nothing
    guide.close();
    EXPECT_FALSE(guide.Asking());
    // Waiting until no worker is left gives a late reply its chance to do harm before the label
    // and the history are checked.
    ASSERT_TRUE(QTest::qWaitFor([] { return TBackgroundWork::Instance().RunningWorkers() == 0; }, 10000));
    // The close may come before the request is sent, so zero is allowed as well as one. Two would
    // mean that the second press had got through.
    EXPECT_LE(Server.RequestCount(), 1u);
    EXPECT_EQ(guide.lblResponse->text(), "The question was cancelled.");
    EXPECT_TRUE(guide.PastQandA().isEmpty());
}

// A model that does not answer: Cancel or Escape give the question up at once
// (Escape keeps the window), and the next question is answered.
TEST_F(GuideWindowTest, CancelOrEscapeGiveUpAHeldQuestionAndTheNextIsAnswered) {
    // Replies are chosen by a word in the question, so one server serves both kinds in each round.
    // Thirty seconds is longer than the waits below, so the held answer cannot arrive by itself
    // and hide a cancel that fails.
    Server.ReplyWhenAsked("hangs", Fake::ChatText("Too late.").WithDelay(30s));
    Server.ReplyWhenAsked("weather", Fake::ChatText("Sunny."));
    TfrmGuide guide;
    InitGuide(guide);
    guide.show();
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        // Without this, the request count from the first round would satisfy the wait below before
        // the new question had been sent.
        Server.ClearRequests();
        guide.memPrompt->setPlainText("This one hangs");
        guide.btnAskClick();
        // Makes sure the request has reached the server, so that the cancel hits a question that
        // is really being held.
        ASSERT_TRUE(Server.WaitForRequests(1, 2000ms));
        EXPECT_TRUE(guide.btnCancel->isVisible());
        if (!escape)
            guide.grab().save(QDir::current().filePath("guidewindow_cancel.png"));
        if (escape)
            QTest::keyClick(&guide, Qt::Key_Escape);
        else
            guide.btnCancel->click();
        // Checked without waiting, because giving up must take effect at once even though the
        // worker may still be finishing.
        EXPECT_FALSE(guide.Asking());
        EXPECT_TRUE(guide.isVisible());
        EXPECT_FALSE(guide.btnCancel->isVisible());
        EXPECT_EQ(guide.lblResponse->text(), "The question was cancelled.");
        EXPECT_TRUE(guide.PastQandA().isEmpty());
        // Submit comes back once the cancelled request has let go of the agent.
        ASSERT_TRUE(QTest::qWaitFor([&] { return guide.btnAsk->isEnabled(); }, 3000));
        guide.memPrompt->setPlainText("And the weather?");
        guide.btnAskClick();
        ASSERT_TRUE(Answered(guide));
        EXPECT_EQ(guide.lblResponse->text(), "Sunny.");
    }
}

TEST_F(GuideWindowTest, AWindowFreedMidRequestLeavesTheAgentToTheRequest) {
    Server.ReplyNext(Fake::ChatText("Nobody hears this.").WithDelay(200ms));
    auto guide = std::make_unique<TfrmGuide>();
    InitGuide(*guide);
    guide->show();
    guide->memPrompt->setPlainText("Hello?");
    guide->btnAskClick();
    // A weak pointer observes the agent without keeping it alive, so the later expiry shows that
    // the last real owner has let go.
    const std::weak_ptr<TAiAgent> agent = guide->AgentHandle();
    guide.reset();
    // The window is gone, but the running request still shares the agent, which must live until
    // the request ends.
    EXPECT_FALSE(agent.expired());
    // The request is cancelled with the window, sent or not.
    EXPECT_TRUE(QTest::qWaitFor([&] { return agent.expired(); }, 10000));
    EXPECT_LE(Server.RequestCount(), 1u);
}

TEST_F(GuideWindowTest, Screenshot) {
    TfrmGuide guide;
    InitGuide(guide);
    // Nothing is asked here. Both texts are set directly, so the picture does not depend on a
    // reply.
    guide.memPrompt->setPlainText("How do I open a sealed dungeon?");
    guide.lblResponse->setText("Find the seal in the keep to the east, then bring it to the dungeon door and use "
                               "Unseal. Ask again if you are unsure where the keep lies.");
    guide.show();
    QApplication::processEvents();
    EXPECT_LE(guide.width(), 1366);
    EXPECT_LE(guide.height(), 768);
    ASSERT_TRUE(guide.grab().save(QDir::current().filePath("guidewindow.png")));
}

} // namespace
