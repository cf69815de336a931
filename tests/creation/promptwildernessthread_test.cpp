// The prompt editor's wilderness test thread against the fake model server.
#include "ai/aiagent.h"
#include "creation/promptwildernessthread.h"
#include "tests/creation/creationfixture.h"

using Fake = TFakeOpenAiServer;

namespace {

// Each test fills Template, sets up the server and calls Run. Run waits for the completion, whose
// callback copies the thread's answer and error into Result and Error, and the checks read those
// along with the requests the server recorded.
class PromptWildernessThreadTest : public CreationTest {
protected:
    // Runs the thread on Template; true when its completion came.
    bool Run() {
        bool done = false;
        TPromptWildernessThread* thread = nullptr;
        // The callback reads the answer through this pointer, captured by reference, so the
        // pointer is declared before the lambda and assigned before start.
        thread = new TPromptWildernessThread([&] {
            done = true;
            Result = thread->JSONResult;
            Error = thread->Error;
        });
        thread->Prompt = &Template;
        // This limit of 2 seconds lies well inside the 10 seconds waited below, which leaves a
        // timed-out chat room to report back.
        thread->SetChatTimeout(std::chrono::milliseconds(2000));
        thread->start();
        // qWaitFor goes on processing events while it polls done, so work that needs this thread's
        // event loop can proceed. It gives false once 10 seconds pass.
        return QTest::qWaitFor([&] { return done; }, 10000);
    }
    std::string SentModel() const {
        // Takes the newest request, so a test that runs several times sees its latest one. At
        // least one request must have been recorded; a body without a model gives an empty string.
        return nlohmann::json::parse(Server.Requests().back().Body).value("model", std::string());
    }

    TPromptItem Template;
    QString Result;
    QString Error;
};

TEST_F(PromptWildernessThreadTest, SendsTheTemplatesSizeLegendAndTextAndHandsBackTheAnswer) {
    Template.Width = 40;
    Template.Height = 30;
    Template.Prompt = "Rolling hills.\nA river runs east.";
    // The checked Path item appears in the expected legend as cobblestone=8, beside grass=0.
    Template.IncludedTiles = R"([{"Item":"Grass","Checked":true},{"Item":"Path","Checked":true}])";
    Server.SetFallbackReply(Fake::ChatText("{\"MAP\":[[0,0],[0,0]]}"));
    ASSERT_TRUE(Run());
    ASSERT_EQ(Server.Requests().size(), 1u);
    const QStringList lines = TPromptWildernessThread::PromptLines(Template);
    EXPECT_EQ(lines.join('\n'),
              "Generate a single 40X30 tile-based map. Each number represents a tile type based on the following key:\n"
              "Use the following integers for tile types terrain: grass=0,cobblestone=8.\n"
              "Here is a description of the wilderness:\n"
              "Rolling hills.\nA river runs east.\n"
              "The map output should be a JSON object with a single field MAP.\n"
              "Put the tile of the Locations and its Title,X and Y location as JSON objects in a field called "
              "LOCATIONS.  For example LOCATIONS=[{Title=Name,X=1,Y=1}]");
    // The request carries the sanitized form of the joined lines, so the expected text goes
    // through the same call.
    EXPECT_EQ(Server.Requests()[0].LastUserMessage(), TAiAgent::SanitizeForJSON(lines.join('\n'), true).toStdString());
    EXPECT_NE(Server.Requests()[0].Body.find("You create tile based outdoor maps for an RPG game in medeivel times."),
              std::string::npos);
    // The result ends in a newline that the server's reply does not have.
    EXPECT_EQ(Result, "{\"MAP\":[[0,0],[0,0]]}\n");
    EXPECT_EQ(Error, "");
}

TEST_F(PromptWildernessThreadTest, EveryTileUncheckedGetsTheFallbackLegendAndOnlyLogicalThinks) {
    // With its one tile unchecked the template includes none, which brings in the six-tile legend
    // expected at the end.
    Template.IncludedTiles = R"([{"Item":"Grass","Checked":false}])";
    Server.SetFallbackReply(Fake::ChatText("{}"));
    struct TCase {
        QString Trait;
        std::string Model;
    };
    for (const TCase& c :
         {TCase{"Logical", "thinking-model"}, TCase{"", "creative-model"}, TCase{"Creative", "creative-model"}}) {
        Template.Trait = c.Trait;
        ASSERT_TRUE(Run());
        EXPECT_EQ(SentModel(), c.Model) << c.Trait.toStdString();
    }
    // Element 0 is the size line, so element 1 is the legend.
    EXPECT_EQ(TPromptWildernessThread::PromptLines(Template)[1],
              "Use the following integers for tile types for terrain: grass=0,forest=1,mountain=2,water=3, "
              "wall=7, cobblestone=8.");
}

TEST_F(PromptWildernessThreadTest, ARequestThatRaisesStillCompletesWithAnEmptyAnswerAndTheReason) {
    TScopedBaseUrl refused(Fake::RefusedBaseUrl());
    ASSERT_TRUE(Run());
    EXPECT_EQ(Result, "");
    EXPECT_NE(Error, "");
}

} // namespace
