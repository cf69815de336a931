// The prompt editor page: its rows per category, storing, new and delete, and
// the tests it runs against the fake model server.
#include "ai/aiagent.h"
#include "ai/backgroundwork.h"
#include "creation/linksform.h"
#include "creation/prompteditor.h"
#include "creation/testlocationform.h"
#include "creation/testwildernessform.h"
#include "creation/tiletypesform.h"
#include "engines/indoorengine.h"
#include "engines/outdoorengine.h"
#include "widgets/noteform.h"
#include "widgets/propertygrid.h"
#include "widgets/waitform.h"
#include "tests/creation/creationfixture.h"
#include "tests/support/modelfailures.h"
#include "tests/support/ui/answeringprompts.h"
#include "tests/creation/screenshot.h"
#include "world/location.h"

#include <QRegularExpression>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include "creation/gridview.h"

using Fake = TFakeOpenAiServer;

namespace {

// Fixture for the editor page. One dialog handler plays the user for every window a test opens. It
// waits for the model's answer in the wait window, notes the windows that follow and passes them
// to the test's OnWindow.
class PromptEditorTest : public CreationTest {
protected:
    PromptEditorTest() {
        AddGuardAndDragon();
        // A second character beside Guard, whose location type is "Guard". The village test
        // expects this one at the guard house.
        TBaseCharacter watchman(true);
        watchman.Title = "Watchman";
        watchman.LocationType = "Guard";
        Data.SaveCharacter(&watchman);
        Data.LoadCharacters();
        Editor.resize(1200, 680);
        Editor.Init();
        // The wait window waits for the completion; a test window is looked at
        // and closed; a note is kept.
        Prompts.OnDialog = [this](QDialog& Dialog) {
            // The wait window returns here without reaching OnWindow, so a test's hook can cast
            // its dialog straight to the window it expects.
            if (auto* wait = qobject_cast<TfrmWait*>(&Dialog)) {
                ++Waits;
                // The handler must keep the event loop running, as a real modal window would, or
                // the answer could not be delivered.
                EXPECT_TRUE(QTest::qWaitFor([wait] { return wait->Finished(); }, 10000));
                return int(QDialog::Accepted);
            }
            if (auto* location = qobject_cast<TfrmTestLocation*>(&Dialog))
                LocationWindow = location;
            if (auto* wilderness = qobject_cast<TfrmTestWilderness*>(&Dialog))
                WildernessWindow = wilderness;
            // The texts are copied because the note window may be gone when the test checks them.
            if (auto* note = qobject_cast<TfrmNote*>(&Dialog)) {
                NoteText = note->memNotes->toPlainText();
                NoteStatus = note->sbNote->currentMessage();
            }
            if (OnWindow)
                OnWindow(Dialog);
            // The window is closed as cancelled, which is enough for windows that are just looked
            // at.
            return int(QDialog::Rejected);
        };
    }
    // A stored template, opened in the editor.
    TPromptItem* Open(TPromptItem Item) {
        // The grid is refreshed after storing and before the double click, so the new row is
        // there. The template is the last in the list, hence back().
        AddPrompt(std::move(Item));
        Editor.RefreshPromptGrid();
        Editor.tvPromptCellDblClick(Data.PromptItems().back()->ID);
        return Editor.SelectedPrompt();
    }
    // Sets just the fields a test needs. The other fields keep TPromptItem's defaults unless the
    // test changes them.
    static TPromptItem Template(const QString& Category, const QString& Title = "Test Template") {
        TPromptItem item;
        item.Title = Title;
        item.Category = Category;
        item.Prompt = "Make it.";
        return item;
    }
    // Setting the text from code is followed by an explicit call of CategoryChanged, which
    // rebuilds the rows as a user's choice would.
    void SetCategory(const QString& Category) {
        Editor.propPrompt->SetText("Category", Category);
        Editor.CategoryChanged();
    }
    // Writes a map as JSON text, row by row, with the same tile in each cell. Map(2, 1) gives
    // [[8,8]], so Width is the length of a row and Height the number of rows.
    static QString Map(int Width, int Height) {
        QStringList rows;
        for (int y = 0; y < Height; ++y) {
            QStringList row;
            for (int x = 0; x < Width; ++x)
                row << "8";
            rows << "[" + row.join(',') + "]";
        }
        return "[" + rows.join(',') + "]";
    }

    TAnsweringPrompts Prompts;
    TPromptsInstalled Installed{Prompts};
    TfrmPromptEditor Editor;
    int Waits = 0;
    // A QPointer turns null when its window is destroyed, so tests can check that a window was
    // freed, or was not opened at all.
    QPointer<TfrmTestLocation> LocationWindow;
    QPointer<TfrmTestWilderness> WildernessWindow;
    QString NoteText;
    QString NoteStatus;
    // A test's own look at an open window. It stays empty by default, and the handler then just
    // closes the window.
    std::function<void(QDialog&)> OnWindow;
};

TEST_F(PromptEditorTest, RowsFollowTheCategoryAndTheLinksButtonShowsForWildernessAndDungeon) {
    struct TCase {
        QString Category;
        QStringList Rows;
        bool Links;
    };
    // These four rows end the lists of the dungeon, floor, village and keep cases, so they are
    // written once. Wilderness has the last three but no preferred tile, and is spelled out.
    const QStringList sized{"Preferred Tile", "Width", "Height", "Trait"};
    const QList<TCase> cases{
        {"Adventure", {"Category", "Active", "Wilderness", "Advesary", "Party Level", "Trait"}, false},
        {"Wilderness", {"Category", "Active", "Width", "Height", "Trait"}, true},
        {"Dungeon", QStringList{"Category", "Active", "Monster", "Party Level", "Lighting", "Icon"} + sized, true},
        {"Dungeon Floor", QStringList{"Category", "Active", "Monster", "Party Level", "Lighting", "Icon"} + sized,
         false},
        {"Village", QStringList{"Category", "Active"} + sized, false},
        {"Keep", QStringList{"Category", "Active"} + sized, false},
    };
    Open(Template("Village"));
    // The editor itself is not shown in this test, so isVisible would be false. isVisibleTo asks
    // whether the panel would show if the editor did.
    EXPECT_TRUE(Editor.pnlEdit->isVisibleTo(&Editor));
    for (const TCase& c : cases) {
        // One open template goes through all the categories, so rows left over from the previous
        // category would show up as well as missing ones.
        SetCategory(c.Category);
        EXPECT_EQ(Editor.propPrompt->Captions(), c.Rows) << c.Category.toStdString();
        EXPECT_EQ(Editor.btnAddLocation->isVisibleTo(&Editor), c.Links) << c.Category.toStdString();
    }
}

TEST_F(PromptEditorTest, ACategoryChangeCarriesSharedValuesAndStoringMendsSizesAndKeepsDesert) {
    TPromptItem village = Template("Village");
    // The stored number 16 is the tile the row shows as "Desert".
    village.PreferredTile = 16;
    TPromptItem* open = Open(village);
    EXPECT_EQ(Editor.propPrompt->Text("Preferred Tile"), "Desert");
    Editor.propPrompt->SetInteger("Width", 40);
    Editor.propPrompt->SetInteger("Height", 7);
    SetCategory("Dungeon");
    EXPECT_EQ(Editor.propPrompt->Integer("Width"), 40);
    // The height of 7 becomes 25 on the change to a dungeon, while the width of 40 is carried over
    // as it was.
    EXPECT_EQ(Editor.propPrompt->Integer("Height"), 25);
    EXPECT_EQ(Editor.propPrompt->Text("Preferred Tile"), "Desert");
    Editor.propPrompt->SetText("Lighting", "Torch Light");
    Editor.propPrompt->SetText("Icon", "Village");
    Editor.propPrompt->SetInteger("Party Level", 3);
    Editor.edTitle->setText("Deep Hole");
    Editor.btnSaveClick();
    // Storing keeps the same object open, so later edits still reach the template in the list.
    EXPECT_EQ(Editor.SelectedPrompt(), open);

    // A fresh data module reads what was stored.
    TdmData restarted(Folder.path());
    // Reading the folder with a second module shows what is really on disk, not what the editor
    // still holds in memory.
    ASSERT_TRUE(restarted.LoadData(nullptr));
    const TPromptItem* stored = restarted.PromptItems().back();
    EXPECT_EQ(stored->Title, "Deep Hole");
    // The named choices are stored as numbers: "Torch Light" as 1 and the icon "Village" as 2. The
    // tile is still 16, and the mended height of 25 is what was stored.
    EXPECT_EQ(QList<int>({stored->PreferredTile, stored->Width, stored->Height, stored->Level, stored->Lighting,
                          stored->Icon}),
              QList<int>({16, 40, 25, 3, 1, 2}));
    // The shared data module is set back to the fixture's, because the editor is used again below
    // and must work on the same catalogue as open.
    InstallDataModule(&Data);
    dmData = &Data;

    // Rows a category does not show store nothing: a village keeps no level.
    SetCategory("Village");
    Editor.btnSaveClick();
    // The level was 3 as a dungeon. Saving as a village, which has no such row, resets it to 0.
    EXPECT_EQ(open->Level, 0);
    // "None" is stored as -1, not as 0, so having no preferred tile is distinct from tile number
    // 0.
    Editor.propPrompt->SetText("Preferred Tile", "None");
    Editor.btnSaveClick();
    EXPECT_EQ(open->PreferredTile, -1);
}

TEST_F(PromptEditorTest, ANewTemplateSavedTwiceIsInsertedOnceAndDeletingAnUnstoredOneResetsTheEditor) {
    // A new template exists only in the editor until the first Save.
    Editor.btnNewClick();
    EXPECT_EQ(Editor.edTitle->text(), "New Prompt");
    EXPECT_EQ(Editor.memPrompt->toPlainText(), "Enter your prompt text here.");
    EXPECT_EQ(Editor.propPrompt->Text("Category"), "Adventure");
    Editor.btnSaveClick();
    // The second Save must find the template already stored and update it. Inserting again would
    // give two items and two rows.
    Editor.btnSaveClick();
    ASSERT_EQ(Data.PromptItems().size(), 1u);
    EXPECT_EQ(Data.PromptItems()[0]->Title, "New Prompt");
    EXPECT_EQ(Editor.tvPrompt->RowCount(), 1);

    Editor.btnNewClick();
    Prompts.YesNoAnswers = {true};
    // This template was not saved, so deleting it clears the selection and hides the edit panel,
    // but leaves the one stored template alone.
    Editor.btnDeleteClick();
    EXPECT_EQ(Prompts.Questions.back().Prompt, "Are you sure you want to delete this prompt?");
    EXPECT_EQ(Editor.SelectedPrompt(), nullptr);
    EXPECT_FALSE(Editor.pnlEdit->isVisibleTo(&Editor));
    EXPECT_EQ(Data.PromptItems().size(), 1u);

    // An unknown ID leaves nothing selected, so the next double click starts from an empty editor.
    Editor.tvPromptCellDblClick(12345); // no such template
    EXPECT_EQ(Editor.SelectedPrompt(), nullptr);
    Editor.tvPromptCellDblClick(Data.PromptItems()[0]->ID);
    Prompts.YesNoAnswers = {true};
    Editor.btnDeleteClick();
    EXPECT_TRUE(Data.PromptItems().empty());
}

TEST_F(PromptEditorTest, AVillageTestOpensTheLocationWindowOnTheAnswersMap) {
    Open(Template("Village"));
    // The answer carries a map of 12 columns and 10 rows and two named places whose X and Y are
    // cells of that map.
    const QString answer = "{\"MAP\":" + Map(12, 10) +
                           R"(,"LOCATIONS":[{"Title":"Shrine","X":3,"Y":4},{"Title":"Guard House","X":2,"Y":2}]})";
    Server.SetFallbackReply(Fake::ChatText(answer.toStdString()));
    OnWindow = [this](QDialog& Dialog) {
        auto& window = static_cast<TfrmTestLocation&>(Dialog);
        EXPECT_EQ(window.IndoorEngine()->MainMap.MapSize, QPoint(12, 10));
        // The map is indexed by column first: the shrine at X 3 and Y 4 is TheMap[3][4].
        EXPECT_EQ(window.IndoorEngine()->MainMap.TheMap[3][4].TerrainType, ttAlter);
        bool watchman = false;
        // The guard house at 2, 2 must put a character there, and its template title tells that it
        // came from Watchman.
        for (const auto& party : window.Location()->Parties)
            for (const TBaseCharacter* c : party->Characters())
                watchman = watchman || (c->TemplateTitle == "Watchman" && c->X == 2 && c->Y == 2);
        EXPECT_TRUE(watchman);
        // The place under test is titled with the template's category, not with its title "Test
        // Template".
        EXPECT_EQ(window.Location()->Title(), "Village");
        EXPECT_TRUE(window.StatusPanel->text().endsWith(" Seconds"));
    };
    Editor.btnTestClick();
    EXPECT_EQ(Waits, 1);
    EXPECT_EQ(Prompts.Messages, QStringList());
    // The window is freed by a deferred delete, which normally waits for the event loop. Sending
    // those events now makes the check below independent of when the loop runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(LocationWindow.isNull()); // closed, freed with its engine
    // One wait window and one test window.
    EXPECT_EQ(Prompts.DialogCount, 2);
}

TEST_F(PromptEditorTest, AWildernessTestOpensTheWildernessWindowOnTheAnswersMap) {
    TPromptItem wilderness = Template("Wilderness");
    // This size goes into the request. The answers below use other sizes, which shows that the
    // window follows the answer's map and not the template.
    wilderness.Width = 40;
    wilderness.Height = 30;
    wilderness.Trait = "Logical";
    Open(wilderness);
    // A map without rows plays the outdoor map's default size.
    for (const auto& [reply, size] : {std::pair{("{\"MAP\":" + Map(14, 12) + "}").toStdString(), QPoint(14, 12)},
                                      std::pair{std::string("{\"MAP\":[]}"), QPoint(25, 25)}}) {
        Server.SetFallbackReply(Fake::ChatText(reply));
        QPoint shown;
        // The hook copies the size out while the window is open. If no window came, shown would
        // stay at 0, 0 and the check below would fail.
        OnWindow = [&shown](QDialog& Dialog) {
            shown = static_cast<TfrmTestWilderness&>(Dialog).Engine()->MainMap->MapSize;
            // The outdoor engine must already be running when the window opens.
            EXPECT_TRUE(static_cast<TfrmTestWilderness&>(Dialog).Engine()->TimerActive());
        };
        Editor.btnTestClick();
        EXPECT_EQ(shown, size);
        EXPECT_EQ(Prompts.Messages, QStringList());
    }
    // Request 0 is that of the first pass. The template's 40 by 30 appears in the text as "40X30".
    EXPECT_NE(Server.Requests()[0].LastUserMessage().find("Generate a single 40X30 tile-based map."),
              std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(Server.Requests()[0].Body)["model"], "thinking-model");
}

TEST_F(PromptEditorTest, AFailedTestClosesTheWaitWindowWithOneMessageAndNoWindow) {
    // One way for a test to fail: the reply the server gives, or with Refused set, an address that
    // accepts no connection, where the reply is not used.
    struct TCase {
        std::string Name;
        TFakeReply Reply;
        bool Refused;
    };
    const QList<TCase> cases{{"ERROR", Fake::ChatText("ERROR"), false},
                             {"CHAT ERROR", Fake::Error(500, "down"), false},
                             {"malformed", Fake::Malformed(), false},
                             {"not JSON", Fake::ChatText("Here is your map!"), false},
                             {"refused", Fake::ChatText("{}"), true}};
    // Both kinds of test go through the same five failures, since the wilderness test takes
    // another route to the model than a place's test.
    for (const QString& category : {QString("Village"), QString("Wilderness")}) {
        Editor.Init();
        Open(Template(category));
        for (const TCase& c : cases) {
            Server.SetFallbackReply(c.Reply);
            // The optional holds the changed address for one pass only. It is destroyed at the end
            // of the loop body, so the next case reaches the fake server again.
            std::optional<TScopedBaseUrl> refused;
            if (c.Refused)
                refused.emplace(Fake::RefusedBaseUrl());
            Prompts.Messages.clear();
            // The counters run on through all the cases, so each case compares with the values
            // from just before its click.
            const int waits = Waits;
            const int dialogs = Prompts.DialogCount;
            Editor.btnTestClick();
            const std::string label = category.toStdString() + " / " + c.Name;
            EXPECT_EQ(Waits, waits + 1) << label;
            EXPECT_EQ(Prompts.DialogCount, dialogs + 1) << label; // the wait window only
            ASSERT_EQ(Prompts.Messages.size(), 1) << label;
            EXPECT_TRUE(Prompts.Messages[0].startsWith("The test failed")) << label;
            // The wilderness test asks the model itself and says why it failed.
            if (category == QLatin1String("Wilderness") && c.Name == "CHAT ERROR") {
                EXPECT_TRUE(
                    Prompts.Messages[0].endsWith("\nThe model service answered HTTP 500 Internal Server Error: down"))
                    << Prompts.Messages[0].toStdString();
            }
            if (category == QLatin1String("Wilderness") && c.Refused) {
                EXPECT_TRUE(Prompts.Messages[0].startsWith("The test failed: The model service could not be reached"))
                    << Prompts.Messages[0].toStdString();
            }
        }
    }
}

// A place's test that brings no map shows the editor's own words and, on a line
// under them, why.
TEST_F(PromptEditorTest, AFailedPlaceTestShowsItsTextAndWhy) {
    // The same village template serves all the cases, so a failed test must also leave the editor
    // ready for the next one.
    Open(Template("Village"));
    std::vector<TModelFailureCase> cases = ModelFailureCases(false);
    // This case is added last on purpose: the check below recognizes it by its place at the end of
    // the list.
    cases.push_back({"no map", TModelFailureKind::NotJson, QStringLiteral("not the JSON asked for"),
                     Fake::ChatText("Here is your map!"), false, true});
    for (const TModelFailureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Prompts.Messages.clear();
        {
            // The block limits the scripted failure to the click, so it is over before the
            // messages are checked.
            const auto scope = ScriptFailure(Server, c);
            Editor.btnTestClick();
        }
        ASSERT_EQ(Prompts.Messages.size(), 1);
        const QStringList lines = Prompts.Messages[0].split('\n');
        // The first line holds the editor's words and the second the reason. A missing reason
        // would leave one line and make lines[1] invalid, so the test stops here.
        ASSERT_EQ(lines.size(), 2) << Prompts.Messages[0].toStdString();
        // Comparing addresses works because the loop variable is a reference into the vector. A
        // copy would not be equal to any element.
        if (&c == &cases.back())
            EXPECT_EQ(lines[0], "The test failed: the model's answer is not a JSON map.");
        else
            EXPECT_EQ(lines[0],
                      QString("The test failed: the model answered \"%1\".")
                          .arg(c.Kind == TModelFailureKind::ServiceStatus ? TAiAgent::cChatError : TAiAgent::cError));
        EXPECT_TRUE(lines[1].contains(c.ReasonPart)) << lines[1].toStdString();
        EXPECT_TRUE(LocationWindow.isNull());
    }
}

// A test whose request the model holds: the wait window's Cancel (or Escape)
// gives it up at once, without a message or a test window, and the next test
// of the same template plays. Each kind of test: a place, the wilderness, an
// adventure story.
TEST_F(PromptEditorTest, AHeldTestIsCancelledFromTheWaitWindowAndTheNextOnePlays) {
    // One kind of test, with the answer for its second, successful run. Escape chooses which way
    // the wait window is left.
    struct TCase {
        const char* Category;
        std::string Answer;
        bool Escape;
    };
    const TCase cases[] = {
        {"Village", ("{\"MAP\":" + Map(12, 10) + "}").toStdString(), false},
        {"Wilderness", ("{\"MAP\":" + Map(14, 12) + "}").toStdString(), true},
        {"Adventure", "Once upon a time.", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Category);
        Editor.Init();
        Open(Template(c.Category));
        // Replies and requests of the previous kind are cleared, so the count of one further down
        // belongs to the held request.
        Server.ClearScript();
        Server.ClearRequests();
        // The 30 seconds are far longer than the 5 allowed below, so the test can pass only if
        // cancelling does not wait for the answer.
        Server.SetFallbackReply(Fake::ChatText("never").WithDelay(std::chrono::seconds(30)));
        Prompts.Messages.clear();
        const int dialogs = Prompts.DialogCount;
        bool cancelOffered = false;
        // This replaces the fixture's handler, which would wait for the completion and run into
        // its timeout.
        Prompts.OnDialog = [&](QDialog& Dialog) {
            auto* wait = qobject_cast<TfrmWait*>(&Dialog);
            EXPECT_NE(wait, nullptr);
            if (!wait)
                return int(QDialog::Rejected);
            // The request must have reached the server before the cancel. Otherwise the test might
            // cancel work that had not started, which is a different case.
            EXPECT_TRUE(Server.WaitForRequests(1, std::chrono::seconds(5)));
            cancelOffered = !wait->btnCancel->isHidden();
            if (!c.Escape)
                wait->grab().save(QDir::current().filePath("wait_cancel.png"));
            // In a QDialog the Escape key ends in reject(), so calling it stands for the key
            // press.
            if (c.Escape)
                wait->reject();
            else
                wait->btnCancel->click();
            EXPECT_TRUE(wait->Cancelled());
            return int(QDialog::Rejected);
        };
        QElapsedTimer clock;
        clock.start();
        Editor.btnTestClick();
        // Measured over the whole click, including the wait for the request to arrive.
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_TRUE(cancelOffered);
        EXPECT_EQ(Prompts.DialogCount, dialogs + 1); // the wait window only
        EXPECT_EQ(Prompts.Messages, QStringList());
        // The cancelled worker is given time to end, so the second run does not start beside a
        // leftover of the first.
        ASSERT_TRUE(QTest::qWaitFor([] { return TBackgroundWork::Instance().RunningWorkers() == 0; }, 3000));
        // Exactly one request: cancelling does not lead to another try.
        EXPECT_EQ(Server.RequestCount(), 1u);

        // The same test again, answered this time.
        Server.ClearScript();
        Server.SetFallbackReply(Fake::ChatText(c.Answer));
        bool played = false;
        // A second handler for the run that succeeds. Any dialog other than the wait window counts
        // as played: the place window, the wilderness window or the story's note.
        Prompts.OnDialog = [&](QDialog& Dialog) {
            if (auto* wait = qobject_cast<TfrmWait*>(&Dialog)) {
                EXPECT_TRUE(QTest::qWaitFor([wait] { return wait->Finished(); }, 10000));
                return int(QDialog::Accepted);
            }
            played = true;
            return int(QDialog::Rejected);
        };
        // The adventure needs a party level. It is set for the other kinds too.
        Editor.PartyLevel = [] { return 1; };
        Editor.btnTestClick();
        EXPECT_TRUE(played);
        EXPECT_EQ(Prompts.Messages, QStringList());
    }
}

TEST_F(PromptEditorTest, TheAdventureTestSendsTwoRequestsAndShowsTheStoryWithItsSeconds) {
    TPromptItem adventure = Template("Adventure");
    // The placeholders are spelled as the editor looks them up, and are replaced by titles before
    // the prompt is sent.
    adventure.Prompt = "Foes: <AdvesaryMonsters>\nFolk: <Characters>";
    Open(adventure);
    // Each reply is tied to words of its request. The first answer is then traceable, since "RAW
    // TALE" must turn up in the second request.
    Server.ReplyWhenAsked("This description will be used later", Fake::ChatText("RAW TALE"));
    Server.ReplyWhenAsked("Please format the following text", Fake::ChatText("Once upon a time."));
    // A fixed level of 1 decides which monsters can be adversaries. At this level the list is
    // Dragon.
    Editor.PartyLevel = [] { return 1; };
    Editor.btnTestClick();
    ASSERT_EQ(Server.Requests().size(), 2u);
    // The placeholders have become Dragon and both characters, and the editor's own sentence
    // follows the template's text on a new line.
    EXPECT_EQ(Server.Requests()[0].LastUserMessage(),
              TAiAgent::SanitizeForJSON("Foes: Dragon\nFolk: Guard, Watchman\nThis description will be used later to "
                                        "create a JSON format for the adventure.",
                                        true)
                  .toStdString());
    EXPECT_EQ(nlohmann::json::parse(Server.Requests()[0].Body)["model"], "thinking-model");
    // The second request carries the first answer, so the formatting works on the story just
    // written.
    EXPECT_NE(Server.Requests()[1].LastUserMessage().find("Here is the text:RAW TALE"), std::string::npos);
    // The description goes to the thinking model and the formatting to the cheaper one. The name
    // is read from the settings, so the test follows a change there.
    EXPECT_EQ(nlohmann::json::parse(Server.Requests()[1].Body)["model"], Data.ModelNames().Cheaper.toStdString());
    EXPECT_EQ(NoteText, "Once upon a time.");
    // Whole seconds of the two requests: under load they may take one or more.
    EXPECT_TRUE(QRegularExpression("^\\d+ Seconds$").match(NoteStatus).hasMatch()) << NoteStatus.toStdString();

    // Without an adversary at the party's level nor any NPC template.
    Editor.PartyLevel = [] { return 0; };
    // With no monster at level 0 the list falls back to "Goblin", so the prompt is not left with a
    // gap.
    EXPECT_EQ(Editor.AdversaryTitles(), "Goblin");
    EmptyCatalogues();
    // With the catalogues emptied, the characters also fall back to one fixed title.
    EXPECT_EQ(TfrmPromptEditor::CharacterTitles(), "Pub Owner");
}

// A request of the adventure test that brings no text ends the test with what
// failed and, on a line under it, why: a failed description is not sent on to
// be formatted, and no story is shown.
TEST_F(PromptEditorTest, AFailedAdventureRequestEndsTheTestWithWhy) {
    Open(Template("Adventure"));
    Editor.PartyLevel = [] { return 1; };
    // The checks both halves of the test share. A failed ASSERT leaves just this lambda and not
    // the test, so the remaining cases still run.
    const auto expectFailure = [this](const TModelFailureCase& c, size_t Requests) {
        ASSERT_EQ(Prompts.Messages.size(), 1);
        const QStringList lines = Prompts.Messages[0].split('\n');
        ASSERT_EQ(lines.size(), 2) << Prompts.Messages[0].toStdString();
        // An empty answer is quoted as the plain error and every other kind as the chat error.
        // This differs from the split used for a place's test.
        EXPECT_EQ(lines[0], QString("The test failed: the model answered \"%1\".")
                                .arg(c.Kind == TModelFailureKind::Empty ? TAiAgent::cError : TAiAgent::cChatError));
        EXPECT_TRUE(lines[1].contains(c.ReasonPart)) << lines[1].toStdString();
        EXPECT_EQ(Server.RequestCount(), Requests);
        // NoteText is filled by the fixture's handler when a note opens, so an empty text means no
        // story was shown.
        EXPECT_TRUE(NoteText.isEmpty());
    };
    for (const TModelFailureCase& c : ModelFailureCases(false)) {
        SCOPED_TRACE(c.Name);
        Prompts.Messages.clear();
        Server.ClearRequests();
        {
            const auto scope = ScriptFailure(Server, c);
            Editor.btnTestClick();
        }
        // A refused connection does not reach the server, so it counts 0 requests. The other
        // failures count 1, which shows that the formatting request was not sent after them.
        expectFailure(c, c.Refused ? 0u : 1u);
    }
    // The story written, its formatting failed: the same, after both requests.
    const TModelFailureCase failed = ModelFailureCases(false).front();
    Prompts.Messages.clear();
    Server.ClearRequests();
    // The replies are used in the order they were queued: the story is answered, and the
    // formatting request gets the failure.
    Server.ReplyNext(Fake::ChatText("RAW TALE"));
    Server.ReplyNext(failed.Reply);
    Editor.btnTestClick();
    expectFailure(failed, 2u);
}

TEST_F(PromptEditorTest, ScreenshotsOfTheEditorAndItsDialogs) {
    // Five templates fill the grid for the picture. "Crypt Floor" comes last, so back() below
    // finds it when the dungeon's link is written.
    for (const char* title : {"Northern Wilds", "Black Keep", "Oakvale", "Deep Crypt", "Crypt Floor"})
        AddPrompt(Template("Keep", title));
    TPromptItem dungeon = Template("Dungeon", "Crypt Of Bones");
    dungeon.Description = "A crypt below the hills.";
    dungeon.Prompt = "Create a crypt with long halls, tombs and a great hall at its heart.";
    // The link needs the ID the stored template was given, so the templates are added before this
    // text is built.
    dungeon.IncludedLinks = QString(R"([{"Item":"Crypt Floor","ID":%1}])").arg(Data.PromptItems().back()->ID);
    Open(dungeon);
    SaveScreenshot(Editor, "prompt-editor");
    // The layout must not push the window wider than a screen of 1366 pixels, although the fixture
    // asked for 1200.
    EXPECT_LE(Editor.width(), 1366);

    // The fixture's handler passes both dialogs here, and the type decides the name of the
    // picture.
    OnWindow = [](QDialog& Dialog) {
        if (qobject_cast<TfrmTileTypes*>(&Dialog))
            SaveScreenshot(Dialog, "tile-types");
        if (qobject_cast<TfrmLinks*>(&Dialog))
            SaveScreenshot(Dialog, "links");
        Dialog.hide();
    };
    Editor.btnTileTypesClick();
    Editor.btnAddLocationClick();
    // One dialog for the tile types and one for the links. If either did not open, its screenshot
    // would be missing without any other sign.
    EXPECT_EQ(Prompts.DialogCount, 2);
}

} // namespace
