// The new-adventure dialog: its build pipeline against the fake model server
// (steps 0 and 1 real, the workers of steps 2 and 3 scripted), its failures,
// recovering, the finish and its screenshots.
#include "ai/backgroundwork.h"
#include "ai/bookwriter.h"
#include "creation/builderfactory.h"
#include "creation/campaigncreator.h"
#include "creation/dungeoncrawlform.h"
#include "creation/errorsform.h"
#include "platform/picturetext.h"
#include "storage/questnote.h"
#include "tests/creation/creationfixture.h"
#include "tests/support/modelfailures.h"
#include "tests/support/ui/answeringprompts.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/party.h"
#include "world/partystatus.h"

#include <QComboBox>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QTextDocument>
#include <SQLiteCpp/Statement.h>

#include <cmath>
#include <map>

using Fake = TFakeOpenAiServer;

namespace {

// A worker of a later step that only reports what the test told it to.
class TScriptedWorker : public TBuilderThread {
public:
    // Takes the outcome in advance, so that a later step can be made to succeed, fail or report a
    // change without any request to the server.
    TScriptedWorker(int AResult, QString AStatus) : FResult(AResult), FResultStatus(std::move(AStatus)) {}

protected:
    void Execute() override {
        // Status and result are set in the worker's own run, as a real one does, so the dialog
        // learns of them in the usual way.
        SetStatus(FResultStatus);
        FID = FResult;
    }

private:
    int FResult;
    QString FResultStatus;
};

// Real workers for steps 0 and 1, scripted ones for the
// rest; records what was made and the stored step at that moment.
class TTestFactory : public TBuilderFactory {
public:
    // Kinds in the order the dialog asked for them; a kind asked for twice appears twice. Tests
    // that run several builds clear it between them.
    std::vector<TBuilderKind> Made;
    // Grows in step with Made: entry i is the stored step at the moment worker i was requested.
    std::vector<int> StoredStepWhenMade;
    // Overwritten by each worker, so it shows the settings of the latest one only.
    TBuildSettings LastSettings;
    // Outcome for each scripted kind; a kind without an entry succeeds with cBuildDone.
    std::map<TBuilderKind, int> Results;
    std::map<TBuilderKind, QString> Statuses;
    // When set, the error checker is scripted as well and sends no requests. The adventure builder
    // stays real either way.
    bool ScriptChecker = false;
    // Runs after the records are made but before the worker exists, which lets a test look at the
    // dialog between two steps.
    std::function<void(TBuilderKind)> OnMake;
    // Short only where a test waits for a late reply to time out.
    std::chrono::milliseconds ChatTimeout{5000};

    TBuilderThread* MakeWorker(TBuilderKind Kind, const TBuildSettings& Settings) override {
        Made.push_back(Kind);
        LastSettings = Settings;
        // Read here, before the new worker can store anything, so the value is what the dialog
        // itself had saved by then.
        StoredStepWhenMade.push_back(StoredStep());
        if (OnMake)
            OnMake(Kind);
        const bool real = Kind == TBuilderKind::Adventure || (Kind == TBuilderKind::ErrorChecker && !ScriptChecker);
        if (real) {
            // The qualified call reaches the base class; an unqualified one would call this
            // override again without end.
            TBuilderThread* worker = TBuilderFactory::MakeWorker(Kind, Settings);
            worker->SetChatTimeout(ChatTimeout);
            return worker;
        }
        // Looked up with find, so that a kind without an entry gets cBuildDone and not a
        // value-initialised 0. For the status the empty text that operator[] supplies is what is
        // wanted.
        const auto result = Results.find(Kind);
        return new TScriptedWorker(result == Results.end() ? cBuildDone : result->second, Statuses[Kind]);
    }

    // Gives -1 while no adventure is stored, which no real step uses.
    static int StoredStep() {
        std::lock_guard guard(dmData->Lock());
        SQLite::Statement query(dmData->Connection(), "SELECT LastBuildStep FROM Adventures");
        return query.executeStep() ? query.getColumn(0).getInt() : -1;
    }
};

// Opens the dialog with TTestFactory in place of the real workers and lets it run the pipeline. A
// test scripts the server and the factory, calls Open, then Run, and checks four things: the
// workers made, the requests sent, the stored row and the messages that would have popped up. The
// catalogues start with one guard and one dragon, so the checks before a build pass unless a test
// empties them.
class CampaignCreatorTest : public CreationTest {
protected:
    CampaignCreatorTest() : Installed(Prompts) {
        AddGuardAndDragon();
        // Answers whatever no scripted reply covers, so that messages whose answer does not matter
        // need no entry of their own.
        Server.SetFallbackReply(Fake::ChatText("Understood."));
    }

    // The dialog as the main window opens it.
    TfrmCampaignCreator& Open(int Level = 1) {
        // The new dialog is built before the assignment destroys the previous one. The factory is
        // only lent to it and keeps its records and results across several dialogs.
        Creator = std::make_unique<TfrmCampaignCreator>(nullptr, &Factory);
        Creator->SetLevel(Level);
        Creator->Init();
        Creator->show();
        return *Creator;
    }
    // Presses Start with the option and waits until no step runs any more.
    TCreatorState Run(const QString& Option = QStringLiteral("New Adventure")) {
        Creator->cmbOptions->setCurrentText(Option);
        Creator->btnStartClick();
        // Waiting this way keeps the event loop turning, which the dialog needs to hear of
        // finished workers. When Start is refused the state is not Running and the wait ends at
        // once; after 15 seconds the state is returned as it stands.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Creator->State() != TCreatorState::Running; }, 15000));
        return Creator->State();
    }
    // An unfinished adventure in the store, stopped before Step.
    void StoreUnfinished(int Step, const std::string& JSON = Sound()) {
        TAdventure stored;
        stored.LoadFromJSON(QString::fromStdString(JSON), true, false);
        // Despite its name it is the step to run next: 3 means that only stocking is left.
        stored.LastBuildStep = Step;
        Data.SaveAdventure(&stored);
    }
    // One entry for each row, so comparing with a list of one item also proves that no second
    // adventure is stored.
    QStringList Stored(const char* Column) {
        std::lock_guard guard(Data.Lock());
        SQLite::Statement query(Data.Connection(), std::string("SELECT ") + Column + " FROM Adventures");
        QStringList result;
        while (query.executeStep())
            result << QString::fromUtf8(query.getColumn(0).getText());
        return result;
    }
    // The caption carries its colour as markup, so the prefix tells whether the label is greyed
    // out.
    static bool IsGrey(const TStepLabel* Label) { return Label->Caption().startsWith("[COLOR=#808080]"); }
    // Saves the picture beside the test program and also checks that the window fits a screen of
    // 1366 by 768.
    void Screenshot(QWidget& Window, const QString& Name) {
        const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("screenshots");
        QDir().mkpath(folder);
        EXPECT_TRUE(Window.grab().save(QDir(folder).filePath(Name)));
        EXPECT_LE(Window.width(), 1366);
        EXPECT_LE(Window.height(), 768);
    }

    // Members are destroyed in reverse order: the dialog goes first, then the factory it points
    // to, then the installation of the prompts and last the prompts themselves. Reordering them
    // would leave a dialog with dangling pointers while it closes.
    TAnsweringPrompts Prompts;
    TPromptsInstalled Installed;
    TTestFactory Factory;
    std::unique_ptr<TfrmCampaignCreator> Creator;
};

} // namespace

TEST_F(CampaignCreatorTest, NewAdventureRunsStepsZeroAndOneStoringTheNextStepEachTime) {
    // These scripts answer by the words of a request. The replies queued below go, in order, to
    // requests that they do not match, which are the repairs.
    ScriptCleanBuild(WithoutEndGame());
    ScriptContext();
    // The builder's three repairs and the checker's list fail to mend; the
    // checker's last request does.
    for (int i = 0; i < 4; ++i)
        Server.ReplyNext(Fake::ChatText(WithoutEndGame()));
    Server.ReplyNext(Fake::ChatText(Sound()));
    // Stops the pipeline right after the two real steps, with a status of its own that must turn
    // up as the message.
    Factory.Results[TBuilderKind::Wilderness] = cBuildFailed;
    Factory.Statuses[TBuilderKind::Wilderness] = "No map.";
    Open();
    MakeDebugFolder();
    EXPECT_EQ(Run(), TCreatorState::Failed);

    const std::vector<TBuilderKind> made{TBuilderKind::Adventure, TBuilderKind::ErrorChecker, TBuilderKind::Wilderness};
    EXPECT_EQ(Factory.Made, made);
    // No row while step 0 starts, 1 when the checker starts, 2 before the locations.
    EXPECT_EQ(Factory.StoredStepWhenMade, (std::vector<int>{-1, 1, 2}));
    const auto messages = UserMessages();
    // Description, rules, three repairs and the player's text fill places 0 to 5. The checker adds
    // three messages of context, one request with the list of errors and one for a single error,
    // which makes 6 to 10.
    ASSERT_EQ(messages.size(), 11u);
    // Searching backwards from position 0 can only match at the start, so a result of 0 means the
    // message begins with this text.
    EXPECT_EQ(messages[6].rfind("I am going to give you the rules", 0), 0u);
    EXPECT_EQ(messages[7].rfind("Here is the campaign Description: A tale of a crypt.", 0), 0u);
    EXPECT_EQ(messages[8].rfind("Here is campaign JSON we will be looking at: ", 0), 0u);
    EXPECT_EQ(messages[9].rfind("Fix the following adventure error(s).", 0), 0u);
    EXPECT_EQ(messages[10].rfind("Fix the following adventure error and review", 0), 0u);
    // The failed step stays stored as the next one, so that Recover can take it up again.
    EXPECT_EQ(Stored("LastBuildStep"), QStringList{"2"});
    EXPECT_EQ(Prompts.Messages, QStringList{"No map."});
    EXPECT_EQ(Creator->lblCreating->ImageIndex(), cStepDone);
    EXPECT_EQ(Creator->lblChecking->ImageIndex(), cStepDone);
    EXPECT_EQ(Creator->lblCreatingWilderness->ImageIndex(), cStepFailed);
    for (const char* name : {"OriginalAdventureDescription.txt", "OriginalAdventure.JSON", "campaign.JSON",
                             "errorchecking_start.JSON", "errorchecking_stop.JSON", "Adventure.JSON"})
        EXPECT_TRUE(QFile::exists(DebugFile(name))) << name;
}

TEST_F(CampaignCreatorTest, WithoutADebugFolderNothingIsWritten) {
    ScriptCleanBuild(Sound());
    Open();
    EXPECT_EQ(Run(), TCreatorState::Done);
    EXPECT_FALSE(QDir(Folder.path()).exists("Debug"));
    // Also covers dumps written straight into the program folder instead of a subfolder.
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), QStringList{});
}

TEST_F(CampaignCreatorTest, EveryFailedRequestOfStepsZeroAndOneEndsInTheFailedState) {
    // Asked names the request that fails, FirstJSON the campaign that leads the build to it, and
    // Message the first line the player then sees.
    struct TCase {
        std::string Asked;
        std::string FirstJSON;
        TFakeReply Reply;
        const char* Message;
    };
    const TCase cases[] = {
        {cDescriptionAsked, Sound(), Fake::ChatWithoutContent(), "Error creating adventure description."},
        {cDescriptionAsked, Sound(), Fake::Error(500, "down"), "Error creating adventure description."},
        {cRulesAsked, Sound(), Fake::ChatText("late").WithDelay(std::chrono::milliseconds(1500)),
         "Error creating adventure description."},
        {cRulesAsked, Sound(), Fake::ChatText("not JSON at all"), "Error creating adventure description."},
        {cSealFixAsked, SealMissing(), Fake::ChatText(Sound()).Truncated(), "Error validating campaign."},
        {cErrorsFixAsked, WithoutEndGame(), Fake::Malformed(), "Error validating adventure."},
        {cContextAsked, WithoutEndGame(), Fake::Malformed(), "Error validating campaign."},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Asked);
        Server.ClearScript();
        Server.SetFallbackReply(Fake::ChatText("Understood."));
        Prompts.Messages.clear();
        // Comes before the clean replies, which may match the same request; the failing reply has
        // to win.
        Server.ReplyWhenAsked(test.Asked, test.Reply);
        // Only the delayed reply, 1500 ms, needs the short timeout; the rest may take up to five
        // seconds.
        Factory.ChatTimeout = test.Reply.Delay > std::chrono::milliseconds(0) ? cShortTimeout : std::chrono::seconds(5);
        ScriptCleanBuild(test.FirstJSON);
        // Repairs of step 0 leave the error, so step 1 runs its checker.
        Server.ReplyWhenAsked(cErrorsFixAsked, Fake::ChatText(test.FirstJSON));
        Open();
        EXPECT_EQ(Run(), TCreatorState::Failed);
        // The step's own text, and why under it.
        ASSERT_EQ(Prompts.Messages.size(), 1);
        // The first line is the fixed text of the step. What follows the line break is the reason,
        // whose wording differs from case to case and must only be present.
        EXPECT_EQ(Prompts.Messages[0].section(QLatin1Char('\n'), 0, 0), test.Message);
        EXPECT_FALSE(Prompts.Messages[0].section(QLatin1Char('\n'), 1).isEmpty());
        // Checks isHidden and not isVisible, since it reports the widget's own setting whether or
        // not its window is on screen. After a failure the options are back and the progress is
        // gone, so Start can be pressed again.
        EXPECT_FALSE(Creator->grpButtons->isHidden());
        EXPECT_FALSE(Creator->grpStart->isHidden());
        EXPECT_TRUE(Creator->grpProgress->isHidden());
        EXPECT_FALSE(Creator->CreationTimer->isActive());
    }
    // No connection at all.
    Prompts.Messages.clear();
    // Holds until the test ends, so this case has to be the last.
    TScopedBaseUrl refused(Fake::RefusedBaseUrl());
    Open();
    EXPECT_EQ(Run(), TCreatorState::Failed);
    ASSERT_EQ(Prompts.Messages.size(), 1);
    EXPECT_TRUE(Prompts.Messages[0].startsWith("Error creating adventure description.\n"));
    EXPECT_EQ(Creator->lblCreating->ImageIndex(), cStepFailed);
}

// Every way the description request can fail shows the step's text with the
// reason on its own line; an unreadable adventure reply says so too.
TEST_F(CampaignCreatorTest, AFailedStepShowsItsTextAndWhy) {
    // A copy of the shared cases, extended by one that fails at the rules request and not at the
    // description.
    auto Cases = ModelFailureCases();
    TModelFailureCase Unreadable = Cases.front();
    Unreadable.Name = "an adventure that is not JSON";
    Unreadable.Kind = TModelFailureKind::NotJson;
    // Part of the reason expected on the second line. The kind set above it is not a time-out, so
    // this case runs with the normal five seconds.
    Unreadable.ReasonPart = QStringLiteral("not the JSON asked for");
    Cases.push_back(Unreadable);
    // Must be a reference: the added case is recognised below by its address in the list, which a
    // copy would not have.
    for (const TModelFailureCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Server.ClearScript();
        Server.SetFallbackReply(Fake::ChatText("Understood."));
        Prompts.Messages.clear();
        // Declared inside the loop, so a refused address is lifted at the end of its round and the
        // next case reaches the server again.
        std::unique_ptr<TScopedBaseUrl> Scope;
        if (Case.Refused)
            Scope = ScriptFailure(Server, Case);
        else if (&Case == &Cases.back())
            Server.ReplyWhenAsked(cRulesAsked, Fake::ChatText("not JSON at all"));
        else
            Server.ReplyWhenAsked(cDescriptionAsked, Case.Reply);
        ScriptCleanBuild(Sound());
        Factory.ChatTimeout = Case.Kind == TModelFailureKind::TimedOut ? cFailureTimeout : std::chrono::seconds(5);
        Open();
        EXPECT_EQ(Run(), TCreatorState::Failed);
        ASSERT_EQ(Prompts.Messages.size(), 1);
        const QStringList Lines = Prompts.Messages[0].split(QLatin1Char('\n'));
        // Exactly two lines: a reason that contained a line break of its own would fail here.
        ASSERT_EQ(Lines.size(), 2) << Prompts.Messages[0].toStdString();
        EXPECT_EQ(Lines[0], "Error creating adventure description.");
        EXPECT_TRUE(Lines[1].contains(Case.ReasonPart)) << Lines[1].toStdString();
    }
}

TEST_F(CampaignCreatorTest, RecoverRunsTheStoredStepWithTheEarlierLabelsGrey) {
    struct TCase {
        int Step;
        std::vector<TBuilderKind> Made;
    };
    // None of the lists contains the error checker. The stored campaign is sound, so step 1 has
    // nothing to mend and is passed without a worker.
    const TCase cases[] = {
        // A build stored at step 0 starts anew rather than recovering for ever.
        {0, {TBuilderKind::Adventure, TBuilderKind::Wilderness, TBuilderKind::Stocking}},
        {1, {TBuilderKind::Wilderness, TBuilderKind::Stocking}},
        {2, {TBuilderKind::Wilderness, TBuilderKind::Stocking}},
        {3, {TBuilderKind::Stocking}},
        // A step the pipeline does not know (a damaged row) starts anew too.
        {7, {TBuilderKind::Adventure, TBuilderKind::Wilderness, TBuilderKind::Stocking}},
    };
    ScriptCleanBuild(Sound());
    MakeDebugFolder();
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Step);
        // Removed each time, so that the check at the end of the round cannot be met by the dump
        // of an earlier one.
        QFile::remove(DebugFile("Debug.JSON"));
        // Leaves the adventure stored next as the only row, which the one-item comparisons below
        // depend on.
        Data.DeleteAdventures();
        StoreUnfinished(test.Step);
        Factory.Made.clear();
        Open();
        EXPECT_EQ(Run("Recover"), TCreatorState::Done);
        EXPECT_EQ(Factory.Made, test.Made);
        const TStepLabel* labels[] = {Creator->lblCreating, Creator->lblChecking, Creator->lblCreatingWilderness,
                                      Creator->lblStocking};
        // Labels before the stored step are grey: for step 2 those of creating and checking, for
        // step 3 the wilderness as well. Steps 0 and 7 start anew and leave all four in their
        // normal colour.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(IsGrey(labels[i]), test.Step > 0 && test.Step <= 4 && i < test.Step) << i;
        // The finish stores step 4, one past stocking, and marks the build as successful.
        EXPECT_EQ(Stored("LastBuildStep"), QStringList{"4"});
        EXPECT_EQ(Stored("BuildSuccess"), QStringList{"1"});
        EXPECT_TRUE(Creator->CompletedAdventure()->WasBuilt);
        // The stored JSON as it was found.
        EXPECT_TRUE(QFile::exists(DebugFile("Debug.JSON")));
    }
}

TEST_F(CampaignCreatorTest, RecoverIsOfferedOnlyForAnUnfinishedStoredAdventure) {
    Open();
    // New Adventure and Dungeon Crawl; Recover would be the third entry.
    EXPECT_EQ(Creator->cmbOptions->count(), 2);
    StoreUnfinished(2);
    Open();
    EXPECT_EQ(Creator->cmbOptions->itemText(2), "Recover");
    Data.DeleteAdventures();
    TAdventure built;
    // The same table now holds a finished adventure, which shows that a stored row alone is not
    // enough for Recover.
    built.WasBuilt = true;
    Data.SaveAdventure(&built);
    Open();
    EXPECT_EQ(Creator->cmbOptions->count(), 2);
}

TEST_F(CampaignCreatorTest, RecoverAfterANewBuildInTheSameDialogResumesTheNewOne) {
    // An older build waiting at stocking. If Recover went back to it, only the stocking worker
    // would be made.
    StoreUnfinished(3);
    // Scripted ahead of the clean build so that this campaign is used; its title tells the new
    // adventure from the old one.
    Server.ReplyWhenAsked(cRulesAsked, Fake::ChatText([] {
                              nlohmann::json fresh = SoundCampaign();
                              fresh["Title"] = "The New Build";
                              return fresh.dump();
                          }()));
    ScriptCleanBuild(Sound());
    // Fails the build at step 2, after the new adventure has been stored.
    Factory.Results[TBuilderKind::Wilderness] = cBuildFailed;
    Open();
    EXPECT_EQ(Run(), TCreatorState::Failed);
    // Taken while the build is unfinished, to show afterwards that recovering went on with this
    // row and did not add another.
    const QStringList newRow = Stored("ID");
    Factory.Results[TBuilderKind::Wilderness] = cBuildDone;
    Factory.Made.clear();
    EXPECT_EQ(Run("Recover"), TCreatorState::Done);
    // Starting at the wilderness shows step 2 of the new build being resumed, not step 3 of the
    // old one.
    EXPECT_EQ(Factory.Made, (std::vector<TBuilderKind>{TBuilderKind::Wilderness, TBuilderKind::Stocking}));
    EXPECT_EQ(Stored("ID"), newRow);
    EXPECT_EQ(Stored("Title"), QStringList{"The New Build"});
    EXPECT_EQ(Stored("LastBuildStep"), QStringList{"4"});
}

TEST_F(CampaignCreatorTest, NewBuildThatNeverReachedTheStoreRecoversAsANewBuild) {
    StoreUnfinished(3);
    // Fails at the very first request, before the new build has stored anything.
    Server.ReplyWhenAsked(cDescriptionAsked, Fake::Error(500, "down"));
    Open();
    EXPECT_EQ(Run(), TCreatorState::Failed);
    Server.ClearScript();
    ScriptCleanBuild(Sound());
    Factory.Made.clear();
    EXPECT_EQ(Run("Recover"), TCreatorState::Done);
    // The older adventure was at stocking, so a first worker for the adventure shows that the
    // dialog started over and did not pick up the old row.
    EXPECT_EQ(Factory.Made.front(), TBuilderKind::Adventure);
}

TEST_F(CampaignCreatorTest, ErrorsLeftAfterTwoCheckerPassesGiveUp) {
    StoreUnfinished(1, WithoutEndGame());
    Factory.ScriptChecker = true;
    // The checker claims to have changed something, but the endgame is still missing, so the
    // dialog finds the same error after each pass.
    Factory.Results[TBuilderKind::ErrorChecker] = cBuildChanged;
    Open();
    EXPECT_EQ(Run("Recover"), TCreatorState::Failed);
    EXPECT_EQ(Factory.Made, (std::vector<TBuilderKind>{TBuilderKind::ErrorChecker, TBuilderKind::ErrorChecker}));
    EXPECT_EQ(Prompts.Messages,
              QStringList{"There are to many errors in this adventure.  Please try and create a new adventure."});
    EXPECT_EQ(Creator->lblChecking->ImageIndex(), cStepFailed);
    // Giving up leaves the step where it was, and the same dialog can recover from it below.
    EXPECT_EQ(Stored("LastBuildStep"), QStringList{"1"});

    // A checker that reports the adventure clean goes on at once.
    Factory.Made.clear();
    Factory.Results[TBuilderKind::ErrorChecker] = cBuildDone;
    // The scripted checker has mended nothing, so the error is still there before the locations
    // and the dialog asks about it. Accepting lets the build go on.
    Prompts.OnDialog = [](QDialog&) { return int(QDialog::Accepted); };
    EXPECT_EQ(Run("Recover"), TCreatorState::Done);
    EXPECT_EQ(Factory.Made, (std::vector<TBuilderKind>{TBuilderKind::ErrorChecker, TBuilderKind::Wilderness,
                                                       TBuilderKind::Stocking}));
}

TEST_F(CampaignCreatorTest, ErrorsBeforeTheLocationsAskWhetherToGoOn) {
    StoreUnfinished(2, WithoutEndGame());
    QStringList listed;
    bool proceedShown = false;
    // Stands in for the player: it is handed the dialog that would open, and its return value is
    // the button pressed.
    Prompts.OnDialog = [&](QDialog& Dialog) {
        auto* errors = dynamic_cast<TfrmErrors*>(&Dialog);
        EXPECT_NE(errors, nullptr);
        // The failed expectation above does not stop the test, so the null pointer must be caught
        // here before it is used.
        if (!errors)
            return int(QDialog::Rejected);
        // The dialog has not been shown yet, and isVisible would be false for each of its parts;
        // isHidden still tells whether the group was switched off.
        proceedShown = !errors->grpProceed->isHidden();
        for (int i = 0; i < errors->lvErrors->count(); ++i)
            listed << errors->lvErrors->item(i)->text();
        // Shown only for the picture and hidden again, since the answer is given by the return
        // value.
        errors->show();
        Screenshot(*errors, "errors_list.png");
        errors->hide();
        return int(QDialog::Rejected);
    };
    Open();
    EXPECT_EQ(Run("Recover"), TCreatorState::Cancelled);
    EXPECT_TRUE(proceedShown);
    EXPECT_EQ(listed, QStringList{"There is no endgame to this adventure.  Please specify an endgame when either a "
                                  "monster is killed or a quest item revceived."});
    EXPECT_EQ(Prompts.Messages, QStringList{"Adventure cancelled due to errors."});
    EXPECT_FALSE(Creator->CreationTimer->isActive());
    // Differs from a failed step, after which these buttons are offered.
    EXPECT_TRUE(Creator->grpButtons->isHidden());
    // The question comes before the wilderness worker is made, so declining costs no request.
    EXPECT_TRUE(Factory.Made.empty());

    // OK builds on; the errors left become the player's own quest notes.
    Prompts.Messages.clear();
    // The adventure declined above is still stored at step 2, so the next dialog offers it once
    // more.
    Prompts.OnDialog = [](QDialog&) { return int(QDialog::Accepted); };
    Open();
    EXPECT_EQ(Run("Recover"), TCreatorState::Done);
    EXPECT_EQ(Prompts.Messages, QStringList{"There were errors creating this adventure. Please see your quest notes."});
    Data.LoadQuestNotes();
    // Stops here if the note is missing, because the lines below index the list.
    ASSERT_EQ(Data.QuestNotes().size(), 1u);
    EXPECT_TRUE(Data.QuestNotes()[0]->Title.startsWith("There is no endgame"));
    EXPECT_EQ(Data.QuestNotes()[0]->Notes, "Self Note");
}

// Goes through the end of a build with three chests: 10 rations become 30, 50 stay 50, and a chest
// without any gets a new item called Rations with 20.
TEST_F(CampaignCreatorTest, FinishFeedsThePartyAndTopsUpItsRations) {
    struct TCase {
        int Ration; // 0: no ration in the chest
        int Expected;
        const char* Title;
    };
    for (const TCase test : {TCase{10, 30, "Old Rations"}, TCase{50, 50, "Old Rations"}, TCase{0, 20, "Rations"}}) {
        SCOPED_TRACE(test.Ration);
        TParty& party = Context.MakeParty();
        party.FoodStatus = fsHungry;
        // Placed ahead of the ration, so that it has to be found by its type and not by its
        // position.
        auto gold = std::make_unique<TInventoryItem>();
        gold->ItemType = itGold;
        party.Chest->InventoryItems.push_back(std::move(gold));
        if (test.Ration) {
            auto ration = std::make_unique<TInventoryItem>();
            ration->Title = "Old Rations";
            ration->ItemType = itRation;
            ration->HitPoints = test.Ration;
            party.Chest->InventoryItems.push_back(std::move(ration));
        }
        // Clears the finished adventure of the previous round, so that the dialog finds only the
        // unfinished one.
        Data.DeleteAdventures();
        StoreUnfinished(3);
        Open();
        EXPECT_EQ(Run("Recover"), TCreatorState::Done);
        EXPECT_EQ(party.FoodStatus, fsWellFeed);
        // Two items in each case: an existing ration is topped up where it lies, a missing one is
        // added behind the gold.
        ASSERT_EQ(party.Chest->InventoryItems.size(), 2u);
        EXPECT_EQ(party.Chest->InventoryItems[1]->Title, test.Title);
        EXPECT_EQ(party.Chest->InventoryItems[1]->ItemType, itRation);
        EXPECT_EQ(party.Chest->InventoryItems[1]->HitPoints, test.Expected);
        EXPECT_TRUE(Prompts.Messages.isEmpty());
        // Stored with the party, as the next start reads it.
        TParty stored;
        // Read into a separate party, so the numbers come from the store and not from the objects
        // changed in memory.
        Data.LoadParty(&stored);
        const TInventoryItem* ration = RationItem(stored);
        ASSERT_NE(ration, nullptr);
        EXPECT_EQ(ration->HitPoints, test.Expected);
    }
}

TEST_F(CampaignCreatorTest, PrerequisitesAreCheckedInOrderAndStopTheStart) {
    struct TCase {
        bool Monsters;
        bool Characters;
        int DragonLevel;
        int PartyLevel;
        const char* Message;
    };
    // The first row lacks both monsters and characters and expects only the message about
    // monsters, which fixes the order of the checks. The last two have both, but the dragon's
    // level does not suit the party's: 3 against 2, and 1 against 0.
    const TCase cases[] = {
        {false, false, 1, 1, "You do not have any Monsters defined."},
        {false, true, 1, 1, "You do not have any Monsters defined."},
        {true, false, 1, 1, "You do not have any NPC Characters defined."},
        {true, true, 3, 2, "You do not have any advesary monsters defined for this level: 2."},
        {true, true, 1, 0, "You do not have any advesary monsters defined for this level: 0."},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Message);
        EmptyCatalogues();
        if (test.Monsters || test.Characters) {
            // Adds a character and a monster together; the table that should be empty is then
            // cleared directly.
            AddGuardAndDragon(test.DragonLevel);
            // Released at the end of this block, before the catalogues are loaded again below.
            std::lock_guard guard(Data.Lock());
            if (!test.Monsters)
                Data.Connection().exec("DELETE FROM Monsters");
            if (!test.Characters)
                Data.Connection().exec("DELETE FROM NPCS");
        }
        // The rows were deleted behind the loaded lists, which would otherwise still hold the old
        // entries.
        Data.LoadMonsters();
        Data.LoadCharacters();
        Prompts.Messages.clear();
        Open(test.PartyLevel);
        Creator->btnStartClick();
        EXPECT_EQ(Prompts.Messages, QStringList{test.Message});
        // A refused start leaves the dialog ready, so the player can try again without reopening
        // it.
        EXPECT_EQ(Creator->State(), TCreatorState::Ready);
        EXPECT_TRUE(Factory.Made.empty());
    }
}

TEST_F(CampaignCreatorTest, DungeonCrawlHandsItsCountsOnAndNeedsADungeon) {
    TPromptItem linked;
    linked.Category = "Wilderness";
    linked.Title = "Linked Moors";
    // What sets the two regions apart: only one with included links is offered for a crawl, so
    // Plain Moors must be absent from the list.
    linked.IncludedLinks = R"([{"Item": "Town", "ID": 1}])";
    AddPrompt(linked);
    TPromptItem plain;
    plain.Category = "Wilderness";
    plain.Title = "Plain Moors";
    AddPrompt(plain);
    ScriptCleanBuild(Sound());
    QStringList offered;
    Prompts.OnDialog = [&](QDialog& Dialog) {
        auto* crawl = dynamic_cast<TfrmDungeonCrawl*>(&Dialog);
        if (!crawl)
            return int(QDialog::Rejected);
        for (int i = 0; i < crawl->cmbWilderness->count(); ++i)
            offered << crawl->cmbWilderness->itemText(i);
        // Three different numbers, so that two counts swapped on the way to the settings would be
        // noticed.
        crawl->edtDungeonCount->setValue(3);
        crawl->edtKeepCount->setValue(2);
        crawl->edtVillageCount->setValue(4);
        crawl->cmbWilderness->setCurrentIndex(0);
        return int(QDialog::Accepted);
    };
    Open();
    EXPECT_EQ(Run("Dungeon Crawl"), TCreatorState::Done);
    EXPECT_EQ(offered, QStringList{"Linked Moors"});
    // Settings seen by the last worker made, so the counts have lasted through the whole pipeline.
    EXPECT_TRUE(Factory.LastSettings.IsDungeonCrawl);
    EXPECT_EQ(Factory.LastSettings.MinDungeons, 3);
    EXPECT_EQ(Factory.LastSettings.MinKeeps, 2);
    EXPECT_EQ(Factory.LastSettings.MinVillages, 4);
    EXPECT_TRUE(Creator->CompletedAdventure()->DungeonCrawl);
    EXPECT_EQ(Creator->CompletedAdventure()->WildernessPrompt, "Linked Moors");

    // Closed without OK, nothing starts.
    Factory.Made.clear();
    // Dismissing the dialog must leave the creator ready, with no worker made.
    Prompts.OnDialog = [](QDialog&) { return int(QDialog::Rejected); };
    Open();
    Creator->cmbOptions->setCurrentText("Dungeon Crawl");
    Creator->btnStartClick();
    EXPECT_EQ(Creator->State(), TCreatorState::Ready);
    EXPECT_TRUE(Factory.Made.empty());
}

TEST_F(CampaignCreatorTest, BookOfLoreGoesIntoTheDescriptionWhenTicked) {
    QTextDocument book;
    // The book is laid out and written as a real PDF, so the test covers reading the text back
    // from the file as well as sending it.
    LayOutBook(book, "# Lore\n\nThe Amber Road runs to the Iron Keep.\n");
    ASSERT_TRUE(WriteBookPdf(book, "Book of Lore", QDir(Folder.path()).filePath("Book of Lore.PDF")));
    ScriptCleanBuild(Sound());
    Open();
    Creator->cbLore->setChecked(true);
    EXPECT_EQ(Run(), TCreatorState::Done);
    const std::string sent = Server.Requests()[0].LastUserMessage();
    EXPECT_NE(sent.find("Here is some background Lore to help:"), std::string::npos);
    EXPECT_NE(sent.find("The Amber Road runs to the Iron Keep."), std::string::npos);

    // Unticked, the book stays out.
    Server.ClearRequests();
    Open();
    EXPECT_EQ(Run(), TCreatorState::Done);
    // The book is still in the folder, so only the box decides. Any mention of the word would
    // fail, the introducing line included.
    EXPECT_EQ(Server.Requests()[0].LastUserMessage().find("Lore"), std::string::npos);
}

// The clock counts a run: a failed step leaves the time it took and the
// worker's status standing, and the next Start counts from its own start.
TEST_F(CampaignCreatorTest, StatusBarCountsTheRunAndStopsAtAFailedStep) {
    QDateTime now = QDateTime::currentDateTime();
    // The run's start reads the clock first; the failure 65 seconds later.
    int reads = 0;
    // The first reading is the start, each later one is 65 seconds on, which must show as 1 minute
    // and 5 seconds. Setting reads back to 0 makes the next reading a start again.
    const auto clock = [&] { return reads++ == 0 ? now : now.addSecs(65); };
    Server.ReplyWhenAsked(cDescriptionAsked, Fake::ChatWithoutContent());
    Open();
    Creator->Now = clock;
    EXPECT_EQ(Run(), TCreatorState::Failed);
    const QString failed =
        QStringLiteral("Elapsed Time: 1 minutes and 5 seconds Error creating adventure description.");
    EXPECT_EQ(Creator->sbMain->currentMessage(), failed);
    EXPECT_FALSE(Creator->CreationTimer->isActive());
    // Moves the time on by ten minutes and waits a little over a second. Had the display gone on
    // counting from the same start, it would show 11 minutes and 5 seconds.
    now = now.addSecs(600);
    QTest::qWait(1100);
    EXPECT_EQ(Creator->sbMain->currentMessage(), failed);

    // A new run from the failed state starts the clock again.
    Server.ClearScript();
    // A reply held for 30 seconds keeps the run going while the status bar is examined.
    Server.SetFallbackReply(Fake::ChatText("never").WithDelay(std::chrono::seconds(30)));
    reads = 0;
    Creator->cmbOptions->setCurrentText("New Adventure");
    Creator->btnStartClick();
    ASSERT_EQ(Creator->State(), TCreatorState::Running);
    EXPECT_TRUE(Creator->CreationTimer->isActive());
    // Called by hand, so the test does not depend on when the timer fires. Counting from the first
    // run's start would give 11 minutes here.
    Creator->CreationTimerTimer();
    EXPECT_TRUE(Creator->sbMain->currentMessage().startsWith("Elapsed Time: 1 minutes and 5 seconds"));
    Creator->btnCancel->click();
    Creator.reset();
    // Waits for the given-up worker to end, so that it cannot interfere with the store or the
    // server in the part below.
    ASSERT_TRUE(QTest::qWaitFor([] { return TBackgroundWork::Instance().RunningWorkers() == 0; }, 3000));
    Server.SetFallbackReply(Fake::ChatText("Understood."));

    // Once stocking has started its status is the one shown.
    Data.DeleteAdventures();
    StoreUnfinished(3);
    Factory.Results[TBuilderKind::Stocking] = cBuildFailed;
    Factory.Statuses[TBuilderKind::Stocking] = "Error stocking adventure.  Please try again later.";
    Open();
    reads = 0;
    // Open made a new dialog, so the clock has to be set again.
    Creator->Now = clock;
    EXPECT_EQ(Run("Recover"), TCreatorState::Failed);
    EXPECT_EQ(Creator->sbMain->currentMessage(),
              "Elapsed Time: 1 minutes and 5 seconds Error stocking adventure.  Please try again later.");
    EXPECT_FALSE(Creator->CreationTimer->isActive());
    EXPECT_EQ(Creator->lblStocking->ImageIndex(), cStepFailed);
}

// A step whose request the model holds: Cancel gives it up and keeps the dialog
// (the step shown as cancelled, not failed), Escape and the close button give it
// up and close at once. The dialog may go while the worker still ends; a new
// build then succeeds.
TEST_F(CampaignCreatorTest, AHeldStepIsCancelledByCancelEscapeOrClose) {
    // Runs the same held build three times; only the way of giving it up differs.
    for (const QString way : {"Cancel", "Escape", "close"}) {
        SCOPED_TRACE(way.toStdString());
        Server.ClearScript();
        Server.ClearRequests();
        // Far longer than the waits below, so a worker can end in time only by abandoning the
        // request.
        Server.SetFallbackReply(Fake::ChatText("never").WithDelay(std::chrono::seconds(30)));
        Prompts.Messages.clear();
        Open();
        Creator->cmbOptions->setCurrentText("New Adventure");
        Creator->btnStartClick();
        ASSERT_EQ(Creator->State(), TCreatorState::Running);
        // Makes sure that the request has reached the server; otherwise the step might be
        // cancelled before it had sent anything.
        ASSERT_TRUE(Server.WaitForRequests(1, std::chrono::seconds(5)));
        EXPECT_TRUE(Creator->btnCancel->isVisible());
        if (way == "Cancel") {
            Screenshot(*Creator, "creator_cancel.png");
            Creator->btnCancel->click();
            Screenshot(*Creator, "creator_cancelled.png");
        } else if (way == "Escape")
            QTest::keyClick(Creator.get(), Qt::Key_Escape);
        else
            Creator->close();
        EXPECT_EQ(Creator->State(), TCreatorState::Cancelled);
        // Giving up is the player's own choice and must not be reported as an error.
        EXPECT_TRUE(Prompts.Messages.isEmpty());
        EXPECT_NE(Creator->lblCreating->ImageIndex(), cStepFailed);
        EXPECT_TRUE(Creator->lblCreating->Caption().endsWith("(cancelled)[/COLOR]"));
        // Only Cancel leaves the window open; the other two ways close it.
        EXPECT_EQ(Creator->isVisible(), way == "Cancel");
        EXPECT_FALSE(Creator->grpStart->isHidden());
        EXPECT_TRUE(Creator->grpProgress->isHidden());
        EXPECT_EQ(Creator->CompletedAdventure(), nullptr);
        // Destroys the dialog while its worker may still be ending, which must do no harm to
        // either.
        Creator.reset();
        // Three seconds against a reply of thirty: the worker has to drop the request and not wait
        // for it.
        ASSERT_TRUE(QTest::qWaitFor([] { return TBackgroundWork::Instance().RunningWorkers() == 0; }, 3000));
        EXPECT_EQ(Factory.StoredStep(), -1); // nothing stored for the step given up
    }
    Server.ClearScript();
    Server.SetFallbackReply(Fake::ChatText("Understood."));
    // After three builds given up, a normal one shows that none of them has left anything behind
    // that blocks a new start.
    ScriptCleanBuild(Sound());
    Open();
    EXPECT_EQ(Run(), TCreatorState::Done);
}

TEST_F(CampaignCreatorTest, ScreenshotsOfEachState) {
    ScriptCleanBuild(Sound());
    Server.ReplyWhenAsked(cPlayerTextAsked,
                          Fake::ChatText("Beneath the moors lies the Black Crypt, where an old wyrm guards a ring "
                                         "stolen from the keep. The captain of the guard asks you to slay it."));
    // Takes the picture when the stocking worker is requested: the earlier steps are done and the
    // dialog is still running. The timer's handler is called first so that the status bar is up to
    // date.
    Factory.OnMake = [&](TBuilderKind Kind) {
        if (Kind == TBuilderKind::Stocking) {
            Creator->CreationTimerTimer();
            Screenshot(*Creator, "creator_running.png");
        }
    };
    // The stored picture of the dialog, made up here: a sky over green hills.
    QImage picture(640, 420, QImage::Format_RGB32);
    // The edge between sky and hills follows a sine wave around row 260, 30 rows up and down, so
    // between 230 and 290. Both colours darken towards the bottom.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(
                x, y, y < 260 + 30 * std::sin(x / 60.0) ? qRgb(90, 140, 200 - y / 4) : qRgb(60, 130 - y / 8, 50));
    // Has to be stored before the dialog opens, under the title by which the dialog finds it.
    Data.SaveArtWork("Create Adventure", PNGToBase64(picture));
    Open();
    EXPECT_FALSE(Creator->imgMain->pixmap().isNull());
    Screenshot(*Creator, "creator_ready.png");
    EXPECT_EQ(Run(), TCreatorState::Done);
    Screenshot(*Creator, "creator_done.png");

    // Empties the hook, which the factory tests before calling, so that the next run leaves the
    // earlier pictures alone.
    Factory.OnMake = nullptr;
    Server.ClearScript();
    Server.ReplyWhenAsked(cDescriptionAsked, Fake::Error(500, "down"));
    Open();
    EXPECT_EQ(Run(), TCreatorState::Failed);
    // Brings the status bar up to date for the picture of the failed state.
    Creator->CreationTimerTimer();
    Screenshot(*Creator, "creator_failed.png");
}

TEST_F(CampaignCreatorTest, WithoutAStoredPictureNoEmptyBoxIsLeft) {
    Open();
    // Nothing was stored as artwork in this test, so the box must be gone altogether and not
    // merely blank.
    EXPECT_FALSE(Creator->imgMain->isVisible());
    // The options take the room an empty picture box would have left.
    EXPECT_LT(Creator->grpStart->geometry().left(), 40);
    // The gap between the options and the buttons below them, in pixels; a reserved but empty box
    // would push the two apart.
    EXPECT_LT(Creator->grpButtons->geometry().top() - Creator->grpStart->geometry().bottom(), 60);
    Screenshot(*Creator, "creator_without_picture.png");
}
