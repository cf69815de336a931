// The whole build against the fake model server: every step's real worker, the
// step stored after each, and resuming an interrupted stocking.
#include "creation/builderfactory.h"
#include "creation/campaigncreator.h"
#include "creation/dungeoncrawlform.h"
#include "creation/stockingthread.h"
#include "tests/creation/creationfixture.h"
#include "tests/support/ui/answeringprompts.h"

#include <QComboBox>
#include <QSpinBox>
#include <SQLiteCpp/Statement.h>

using Fake = TFakeOpenAiServer;

namespace {

// The program's own workers with short time-outs and no pauses.
class TQuickFactory : public TBuilderFactory {
public:
    // Lets the base class build the real worker and then only changes its timing, so the tests run
    // the same build code as the program. The pace scale exists on the stocking worker alone,
    // hence the cast.
    TBuilderThread* MakeWorker(TBuilderKind Kind, const TBuildSettings& Settings) override {
        TBuilderThread* worker = TBuilderFactory::MakeWorker(Kind, Settings);
        worker->SetChatTimeout(std::chrono::milliseconds(2000));
        if (auto* stocking = dynamic_cast<TStockingThread*>(worker))
            stocking->SetPaceScale(0);
        return worker;
    }
};

// Text by which a request for the overland map is recognised, used both to script its reply and to
// count how often it was asked for.
const std::string cMapAsked = "You are building a tile based map";

// Runs the campaign creator against the scripted server and records, through database triggers,
// every step it stores. Tests script the replies, call Run and then compare StepLog and the
// requests the server received.
class BuildPipelineTest : public CreationTest {
protected:
    BuildPipelineTest() : Installed(Prompts) {
        AddGuardAndDragon();
        // Every row the store writes is logged with its step and built flag.
        std::lock_guard guard(Data.Lock());
        // Triggers catch each write as it happens. Reading the Adventures table after the build
        // would show only the last step. The lock is held because build code on other threads may
        // use the same connection.
        Data.Connection().exec("CREATE TABLE StepLog(Step INTEGER, Built INTEGER);"
                               "CREATE TRIGGER LogInsert AFTER INSERT ON Adventures BEGIN "
                               "INSERT INTO StepLog VALUES (NEW.LastBuildStep, NEW.BuildSuccess); END;"
                               "CREATE TRIGGER LogUpdate AFTER UPDATE ON Adventures BEGIN "
                               "INSERT INTO StepLog VALUES (NEW.LastBuildStep, NEW.BuildSuccess); END;");
    }
    // Scripts a build in which nothing fails. The map is a 6 by 6 grid of zeros with two marked
    // cells; the one at row 2, column 2 is where the first test later expects location 2. Requests
    // that match no scripted text get the fallback, a place map.
    void ScriptWholeBuild() {
        ScriptCleanBuild(Sound());
        std::vector<std::vector<int>> rows(6, std::vector<int>(6, 0));
        rows[2][2] = 6;
        rows[4][4] = 10;
        Server.ReplyWhenAsked(cMapAsked, Fake::ChatText(nlohmann::json{{"MAP", rows}}.dump()));
        // Every place's map.
        Server.SetFallbackReply(Fake::ChatText(PlaceMap()));
    }
    static std::string PlaceMap() {
        return nlohmann::json{{"MAP", std::vector<std::vector<int>>(6, std::vector<int>(6, 8))}}.dump();
    }
    // Replaces any earlier creator with a new one, so a second call in the same test starts from
    // what the database holds and not from the previous form's state. Returns the state the build
    // ended in.
    TCreatorState Run(const QString& Option) {
        Creator = std::make_unique<TfrmCampaignCreator>(nullptr, &Factory);
        Creator->SetLevel(1);
        Creator->Init();
        Creator->show();
        Creator->cmbOptions->setCurrentText(Option);
        Creator->btnStartClick();
        // qWaitFor keeps the event loop turning, so results from the worker threads can be
        // delivered. After 20 seconds the expectation fails and the state returned is still
        // Running.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Creator->State() != TCreatorState::Running; }, 20000));
        return Creator->State();
    }
    // The stored steps in the order they were written, repeats run together,
    // with the built flag.
    std::vector<std::pair<int, int>> StepLog() {
        // Only neighbouring repeats are merged: (0,0), (0,0), (1,0) becomes (0,0), (1,0). A step
        // written again after a later one would still appear and fail the comparison.
        std::vector<std::pair<int, int>> log;
        std::lock_guard guard(Data.Lock());
        SQLite::Statement query(Data.Connection(), "SELECT Step, Built FROM StepLog");
        while (query.executeStep()) {
            const std::pair<int, int> row{query.getColumn(0).getInt(), query.getColumn(1).getInt()};
            if (log.empty() || log.back() != row)
                log.push_back(row);
        }
        return log;
    }
    void ClearStepLog() {
        std::lock_guard guard(Data.Lock());
        Data.Connection().exec("DELETE FROM StepLog");
    }
    std::vector<std::string> Asked(const std::string& Part) const {
        std::vector<std::string> found;
        for (const std::string& message : UserMessages())
            if (message.find(Part) != std::string::npos)
                found.push_back(message);
        return found;
    }

    TAnsweringPrompts Prompts;
    // Declared after Prompts, which it refers to, and before Creator, so the creator is destroyed
    // while the scripted answers are still in place.
    TPromptsInstalled Installed;
    TQuickFactory Factory;
    std::unique_ptr<TfrmCampaignCreator> Creator;
};

// The built flag stays 0 through step 3 and turns 1 only together with step 4, so an interrupted
// build is never marked as finished.
const std::vector<std::pair<int, int>> cWholeBuild{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}};

} // namespace

TEST_F(BuildPipelineTest, ANewAdventureIsBuiltThroughEveryStep) {
    ScriptWholeBuild();
    EXPECT_EQ(Run("New Adventure"), TCreatorState::Done) << Prompts.Messages.join(" | ").toStdString();
    EXPECT_EQ(StepLog(), cWholeBuild);
    TAdventure* built = Creator->CompletedAdventure();
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(built->WasBuilt);
    const TLocation* crypt = built->GetLocationByID(2);
    ASSERT_NE(crypt, nullptr);
    EXPECT_EQ(QList<int>({crypt->XPos, crypt->YPos}), QList<int>({2, 2}));
    EXPECT_TRUE(crypt->Stocked);
    ASSERT_EQ(built->GetLocationCount(ltShrine), 1);
    // One request means the first map reply was accepted without asking again.
    EXPECT_EQ(Asked(cMapAsked).size(), 1u);
}

TEST_F(BuildPipelineTest, ADungeonCrawlIsBuiltThroughEveryStep) {
    ScriptWholeBuild();
    // Sets three dungeons and accepts the crawl dialog; a dialog of another type is rejected, so
    // an unexpected one does not pass as agreed to.
    Prompts.OnDialog = [](QDialog& Dialog) {
        auto* crawl = dynamic_cast<TfrmDungeonCrawl*>(&Dialog);
        if (!crawl)
            return int(QDialog::Rejected);
        crawl->edtDungeonCount->setValue(3);
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(Run("Dungeon Crawl"), TCreatorState::Done) << Prompts.Messages.join(" | ").toStdString();
    EXPECT_EQ(StepLog(), cWholeBuild);
    const auto maps = Asked(cMapAsked);
    ASSERT_EQ(maps.size(), 1u);
    // The 3 entered in the dialog has to reach the model's request. The text is matched exactly as
    // sent, spacing included.
    EXPECT_NE(maps[0].find("1 Keeps2  Villages3 Dungeons1 Shrine"), std::string::npos);
    EXPECT_TRUE(Creator->CompletedAdventure()->DungeonCrawl);
}

TEST_F(BuildPipelineTest, AStockingThatFailsAtTheSecondPlaceResumesPassingOverTheFirst) {
    ScriptWholeBuild();
    // The shrine comes after the crypt and gets no map.
    Server.ReplyWhenAsked("Shrine", Fake::ChatText(R"({"NoMap": true})"));
    EXPECT_EQ(Run("New Adventure"), TCreatorState::Failed);
    // The step's text, and why under it.
    EXPECT_EQ(Prompts.Messages.back(), "Error stocking adventure.  Please try again later.\n"
                                       "The reply of the model service is not the JSON asked for.");
    // Step 3 without the built flag is what the failed run leaves behind, and the point from which
    // "Recover" goes on.
    EXPECT_EQ(StepLog().back(), (std::pair<int, int>{3, 0}));
    // At least one request naming the crypt shows that the first place was reached before the
    // shrine failed.
    const size_t placesAsked = Asked("Black Crypt").size();
    EXPECT_GE(placesAsked, 1u);

    // Drops the shrine's failing reply and sets the fallback again. Requests and step log are
    // emptied too, so the checks below count only what the second run does.
    Server.ClearScript();
    Server.SetFallbackReply(Fake::ChatText(PlaceMap()));
    Server.ClearRequests();
    ClearStepLog();
    EXPECT_EQ(Run("Recover"), TCreatorState::Done) << Prompts.Messages.join(" | ").toStdString();
    // Only the shrine is asked for; the crypt was stocked and saved.
    const auto messages = UserMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Shrine"), std::string::npos);
    // The log starts at step 3, so steps 0 to 2 were not written again, and it ends with the
    // adventure marked as built.
    EXPECT_EQ(StepLog(), (std::vector<std::pair<int, int>>{{3, 0}, {4, 1}}));
}
