// The configuration page, the model dialog and "Validate Chat".
#include "app/chattestform.h"
#include "app/configurationform.h"
#include "app/configureaiform.h"
#include "app/programsettings.h"
#include "app/welcomeform.h"
#include "platform/secretstore.h"
#include "play/chatform.h"
#include "play/mapform.h"
#include "tests/support/waituntil.h"
#include "tests/app/appfixture.h"
#include "tests/support/fakeopenai.h"
#include "tests/support/modelfailures.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDockWidget>
#include <QRegularExpression>
#include <QFile>
#include <QTimer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <functional>

namespace {
// Two different keys tell a key typed on the page from one found in the settings file. Both begin
// with "sk-", which a test below searches for in the raw file.
const QString cTypedKey = QStringLiteral("sk-typed-key-0123456789");
const QString cClearKey = QStringLiteral("sk-clear-key-9876543210");

// Reads the book from the source tree, relative to the test data folder. The function returns a
// value, so a failed open is reported with EXPECT and an empty text comes back.
QString BookOfPlay() {
    QFile file(QStringLiteral(TORVEL_TEST_DATA_DIR "/../../resources/books/Book of Play.md"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}
} // namespace

// Helpers for tests that work on the configuration page and compare three places: the widgets, the
// values in force and the settings file.
class ConfigurationTest : public AppTest {
protected:
    // Asks the main window for the page at each call, so nothing is kept across a Stop() and
    // Start().
    TfrmConfiguration& Page() { return *Main->ConfigurationForm(); }
    void OpenPage() {
        Main->ShowConfiguration();
        ASSERT_EQ(Main->MapForm()->CurrentPage(), static_cast<QWidget*>(&Page()));
    }
    // The text as it stands in the file, still sealed if it was stored so; empty when there is no
    // key.
    QString StoredKeyText() { return Main->IniFile()->ReadString("API", "Key", QString()); }
};

// The Book of Play sends the player to controls by their captions: they must be
// the captions the program shows, and what no page sets is not promised on one.
TEST_F(ConfigurationTest, TheBookOfPlayNamesTheControlsAsTheProgramShowsThem) {
    // An empty book would satisfy the checks for absent sentences, so those count only together
    // with the ones that demand a sentence.
    const QString book = BookOfPlay();
    Start();
    OpenPage();
    EXPECT_EQ(Main->WelcomeForm()->btnOptions->text(), "Options");
    EXPECT_TRUE(book.contains("Press **Options** on the welcome page"));
    EXPECT_FALSE(book.contains("Open **Configure** from the welcome page"));
    EXPECT_FALSE(book.contains("theme and a few choices"));
    // Only the settings file lets the game master command the monsters.
    for (QCheckBox* box : Page().findChildren<QCheckBox*>())
        EXPECT_FALSE(box->text().contains("Command") || box->text().contains("Monster")) << box->text().toStdString();
    // The option exists for the player just through the file, so the book must give its exact
    // spelling and section.
    EXPECT_TRUE(book.contains("`AICommandsBattles=1` under `[Options]`"));
    EXPECT_FALSE(book.contains("You may also let the game master command the monsters"));
}

// Each button of the conversation is named by its caption, and the book names
// no button there that the page does not show; the panels go by their titles.
TEST_F(ConfigurationTest, TheBookOfPlayNamesTheConversationAndThePanelsByTheirCaptions) {
    const QString book = BookOfPlay();
    Start();
    // Gathers the captions of all push buttons on the chat page; both directions of the comparison
    // below use this list.
    QStringList captions;
    for (const QPushButton* button : Main->ChatForm()->findChildren<QPushButton*>())
        captions << button->text();
    // First direction: these captions must be on the page and stand in bold in the book.
    for (const char* caption : {"Give", "Deliver", "Quests", "Buy", "Submit", "Copy", "Leave"}) {
        EXPECT_TRUE(captions.contains(caption)) << caption;
        EXPECT_TRUE(book.contains(QStringLiteral("**%1**").arg(caption))) << caption;
    }
    // Cuts out one chapter: first everything after its heading, then up to the next line starting
    // with "# ". A subheading such as "## Buying" does not end it, since its second character is
    // not a space.
    const QString conversations =
        book.section(QStringLiteral("# Conversations"), 1).section(QStringLiteral("\n# "), 0, 0);
    // Matches a list item that opens with a bold name: "- **Give** hands over" yields "Give". The
    // multiline option lets ^ match at the start of each line and not just of the chapter.
    const QRegularExpression listedButton(QStringLiteral("^- \\*\\*([^*]+)\\*\\*"),
                                          QRegularExpression::MultilineOption);
    // Second direction: a button listed in the book must exist on the page. With no list item the
    // loop does nothing, and the fixed captions above still have to be found.
    for (auto named = listedButton.globalMatch(conversations); named.hasNext();) {
        const QString name = named.next().captured(1);
        EXPECT_TRUE(captions.contains(name)) << name.toStdString();
    }
    EXPECT_FALSE(book.contains("exit button"));

    const TfrmMapForm& map = *Main->MapForm();
    EXPECT_EQ(map.docPanelAdventures->windowTitle(), "Quests");
    EXPECT_TRUE(book.contains("Your quest notes are kept in the **Quests** panel."));
    for (const QDockWidget* panel : {map.docPanelParty, map.docLocationDescription, map.docPanelLog, map.docChat})
        EXPECT_TRUE(book.contains(QStringLiteral("**%1**").arg(panel->windowTitle())))
            << panel->windowTitle().toStdString();
}

// Follows a key from the input box through the file and back in after a restart.
TEST_F(ConfigurationTest, ANewKeyIsStoredSealedAndUsedAtTheNextStart) {
    Start();
    OpenPage();
    EXPECT_TRUE(Page().edtKey->text().isEmpty());
    EXPECT_EQ(Page().edtKey->echoMode(), QLineEdit::Password);
    // The spaces and the line break stand for a careless paste; the comparison with the bare key
    // shows that they are trimmed.
    Page().edtKey->setText(QStringLiteral("  ") + cTypedKey + QStringLiteral("\n"));
    Page().btnApply->click();

    EXPECT_EQ(Data->ChatKey(), cTypedKey);
    // The box is emptied once the key is taken, so the page does not go on holding it.
    EXPECT_TRUE(Page().edtKey->text().isEmpty());
    EXPECT_EQ(Main->MapForm()->CurrentPage(), static_cast<QWidget*>(Main->WelcomeForm()));
    EXPECT_TRUE(StoredKeyText().startsWith(TSecretStore::SealedPrefix()));
    // Searches the raw bytes of the whole file, not just the Key entry. The search for "sk-" also
    // catches a key that was stored in part.
    EXPECT_FALSE(ReadIni().contains(cTypedKey.toUtf8()));
    EXPECT_FALSE(ReadIni().contains("sk-"));

    // After the restart the key can come just from the file, which shows that the sealed text
    // opens again and is not taken for a clear one.
    Stop();
    Start();
    EXPECT_EQ(Data->ChatKey(), cTypedKey);
    EXPECT_FALSE(Main->KeyStoredInClear());
}

TEST_F(ConfigurationTest, AKeyFoundInTheClearIsUsedAndSealedAtTheNextApply) {
    // The file has to be written before Start(), which reads the key.
    WriteIni(("[API]\nKey=" + cClearKey + "\n").toUtf8());
    Start();
    EXPECT_EQ(Data->ChatKey(), cClearKey);
    EXPECT_TRUE(Main->KeyStoredInClear());
    OpenPage();
    EXPECT_TRUE(Page().edtKey->text().isEmpty()); // never shown
    Page().btnApply->click();                     // box left empty: the key is kept
    EXPECT_EQ(Data->ChatKey(), cClearKey);
    EXPECT_FALSE(ReadIni().contains(cClearKey.toUtf8()));
    // Starts as false so that the final check proves UnsealSecret() set it. Without the flag, a
    // clear text handed back unchanged would look like a successful unsealing.
    bool wasSealed = false;
    EXPECT_EQ(TSecretStore(SecretFolder.path()).UnsealSecret(StoredKeyText(), wasSealed), cClearKey);
    EXPECT_TRUE(wasSealed);
}

TEST_F(ConfigurationTest, AKeySealedForSomeoneElseIsNeitherUsedNorErased) {
    // A store on another folder seals the key, so the text has the sealed form but the program's
    // own store cannot open it.
    const QString foreign = TSecretStore(Folder.path() + QStringLiteral("/other")).SealSecret(cClearKey);
    WriteIni(("[API]\nKey=" + foreign + "\n").toUtf8());
    Start();
    EXPECT_TRUE(Data->ChatKey().isEmpty());
    EXPECT_TRUE(Main->KeyUnreadable());
    OpenPage();
    EXPECT_TRUE(Page().lblKeyState->text().contains(QStringLiteral("enter it again")));
    // Applied with an empty box: the unreadable text must stay in the file exactly as it was, and
    // not be replaced by an empty key.
    Page().btnApply->click();
    EXPECT_EQ(StoredKeyText(), foreign);
}

// Checks each change twice, in the session's options and in the file, then opens the page again to
// see that it reads the options back.
TEST_F(ConfigurationTest, ApplyTakesTheOptionsAtOnceAndWritesThem) {
    Start();
    OpenPage();
    EXPECT_TRUE(Page().cbGenerateImages->isChecked());
    EXPECT_EQ(Page().cmbGMVoice->currentText(), QStringLiteral("None"));
    EXPECT_EQ(Page().cmbGMVoice->count(), 11);
    Page().cbGenerateImages->setChecked(false);
    Page().cbLoop->setChecked(false);
    Page().cbSoundEffects->setChecked(false);
    Page().cbHighlightPlayer->setChecked(false);
    Page().cbRepairBuildings->setChecked(true);
    Page().cmbGMVoice->setCurrentText(QStringLiteral("Nova"));
    Page().btnApply->click();

    // The names differ from place to place: cbGenerateImages sets AuGenerateImages and is written
    // as AutoGenerateImages, while cbLoop sets SoundLoops and is written as Loops under Sound.
    EXPECT_FALSE(Main->Session().Options().AuGenerateImages);
    EXPECT_FALSE(Main->Session().Options().SoundLoops);
    EXPECT_FALSE(Main->Session().Options().SoundEffects);
    EXPECT_FALSE(Main->Session().Options().HighLightBattlePlayer);
    EXPECT_TRUE(Main->Session().Options().RepairBuildings);
    EXPECT_EQ(Main->Session().Options().GMVoice, QStringLiteral("Nova"));
    TIniFile& ini = *Main->IniFile();
    // Read as text with an empty default, so a missing entry fails instead of passing for "0".
    EXPECT_EQ(ini.ReadString("Options", "AutoGenerateImages", ""), QStringLiteral("0"));
    EXPECT_EQ(ini.ReadString("Options", "HighlightBattlePlayer", ""), QStringLiteral("0"));
    EXPECT_EQ(ini.ReadString("Options", "RepairBuildings", ""), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString("Sound", "Loops", ""), QStringLiteral("0"));
    EXPECT_EQ(ini.ReadString("Sound", "Effects", ""), QStringLiteral("0"));
    EXPECT_EQ(ini.ReadString("Sound", "GMVoice", ""), QStringLiteral("Nova"));
    EXPECT_FALSE(ini.ValueExists("API", "Key")); // no key yet: nothing to store
    // This option has no control on the page, so Apply does not add it to the file.
    EXPECT_FALSE(ini.ValueExists("Options", "AICommandsBattles"));

    OpenPage(); // the page shows what is in force
    EXPECT_FALSE(Page().cbLoop->isChecked());
    EXPECT_TRUE(Page().cbRepairBuildings->isChecked());
    EXPECT_EQ(Page().cmbGMVoice->currentText(), QStringLiteral("Nova"));
    Page().cmbGMVoice->setCurrentText(QString()); // an emptied voice box means silence
    Page().btnApply->click();
    EXPECT_EQ(Main->Session().Options().GMVoice, QStringLiteral("None"));
    EXPECT_EQ(ini.ReadString("Sound", "GMVoice", ""), QStringLiteral("None"));
}

// A key found in the clear is sealed on disk during start-up: a run ended by a
// signal before any close leaves no clear key behind. What the file held beside
// it stays, and later writes keep the sealed text.
TEST_F(ConfigurationTest, AKeyFoundInTheClearIsSealedOnDiskDuringStartUp) {
    // Each entry is something that may happen between start and stop, with a name for the failure
    // message. All of them must leave the file sealed, whichever code writes it next.
    const std::pair<const char*, std::function<void()>> runs[] = {
        {"nothing else happens", [] {}},
        {"the model dialog writes next",
         [&] {
             // The hook stays set after this lambda has returned; it captures nothing, so it
             // refers to no local that has gone.
             Prompts.OnDialog = [](QDialog& Dialog) {
                 auto& form = dynamic_cast<TfrmConfigureAI&>(Dialog);
                 form.btnApply->click();
                 return form.result();
             };
             OpenPage();
             Page().btnAI->click();
         }},
        {"closing writes the window size", [&] { Main->show(); }},
    };
    for (const auto& [name, run] : runs) {
        SCOPED_TRACE(name);
        // Written anew for each run, because the run before it sealed the key. The leading note is
        // there to show that sealing leaves other lines alone.
        WriteIni(("; the player's own note\n[API]\nKey=" + cClearKey + "\n").toUtf8());
        Start();
        // The flag tells how the key was found at start, not how it is stored now: the file is
        // already sealed at this point, as the first expectSealed() shows.
        EXPECT_TRUE(Main->KeyStoredInClear());
        EXPECT_EQ(Data->ChatKey(), cClearKey);
        // Reads the file again at each call. It looks both for the absence of the clear key and
        // for the sealed prefix, so a file that simply lost its key would fail too.
        auto expectSealed = [&] {
            const QByteArray text = ReadIni();
            EXPECT_FALSE(text.contains(cClearKey.toUtf8())) << text.toStdString();
            EXPECT_TRUE(text.contains("Key=" + TSecretStore::SealedPrefix().toUtf8())) << text.toStdString();
            EXPECT_TRUE(text.startsWith("; the player's own note\n"));
        };
        expectSealed();
        run();
        expectSealed();
        Stop();
        // Checked once more after Stop(), since closing may write to the file as well.
        EXPECT_FALSE(ReadIni().contains(cClearKey.toUtf8()));
        // The second start finds a sealed key, so the flag is false while the key itself is
        // unchanged.
        Start();
        EXPECT_FALSE(Main->KeyStoredInClear());
        EXPECT_EQ(Data->ChatKey(), cClearKey);
        Stop();
    }
}

// Changes two of the five names and expects all five in the file, the other three with their
// defaults.
TEST_F(ConfigurationTest, TheModelDialogAcceptsAnyNameAndWritesAllFive) {
    Start();
    OpenPage();
    Prompts.OnDialog = [](QDialog& Dialog) {
        // The cast to a reference throws if some other dialog opens, so the wrong dialog cannot go
        // unnoticed.
        auto& form = dynamic_cast<TfrmConfigureAI&>(Dialog);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("AI Configuration"));
        EXPECT_EQ(form.edtCreativeModel->currentText(), QStringLiteral("gpt-4.1"));
        EXPECT_EQ(form.edtLowCostModel->currentText(), QStringLiteral("gpt-5-nano"));
        form.edtCreativeModel->setCurrentText(QStringLiteral("my-own-model"));
        form.edtImageModel->setCurrentText(QStringLiteral("gpt-image-1"));
        // The button's handler sets the dialog's result, which the hook hands back as if the
        // dialog had been run.
        form.btnApply->click();
        return form.result();
    };
    Page().btnAI->click();
    EXPECT_EQ(Prompts.DialogCount, 1);
    EXPECT_EQ(Data->ModelNames().Creative, QStringLiteral("my-own-model"));
    EXPECT_EQ(Data->ModelNames().Image, QStringLiteral("gpt-image-1"));
    TIniFile& ini = *Main->IniFile();
    // These entry names are the file's format, spelling included; with other names, model choices
    // already stored would not be found.
    EXPECT_EQ(ini.ReadString("AI", "Creative GTP Model", ""), QStringLiteral("my-own-model"));
    EXPECT_EQ(ini.ReadString("AI", "Low Cost GTP Model", ""), QStringLiteral("gpt-5-nano"));
    EXPECT_EQ(ini.ReadString("AI", "Chat GTP Model", ""), QStringLiteral("gpt-4.1"));
    EXPECT_EQ(ini.ReadString("AI", "Thinking GTP Model", ""), QStringLiteral("gpt-5-mini"));
    EXPECT_EQ(ini.ReadString("AI", "Image Model", ""), QStringLiteral("gpt-image-1"));
}

TEST_F(ConfigurationTest, AnEmptyModelNameIsRefusedAndNothingIsStored) {
    Start();
    OpenPage();
    // Starts as true, so the check for a refusal fails if the dialog never opened.
    bool accepted = true;
    Prompts.OnDialog = [&](QDialog& Dialog) {
        auto& form = dynamic_cast<TfrmConfigureAI&>(Dialog);
        // A valid change goes along with the blank one, to show that nothing is taken in part: the
        // creative model keeps its old name too. Three spaces count as empty.
        form.edtCreativeModel->setCurrentText(QStringLiteral("my-own-model"));
        form.edtLowCostModel->setCurrentText(QStringLiteral("   "));
        form.btnApply->click();
        accepted = form.result() == QDialog::Accepted;
        return form.result();
    };
    Page().btnAI->click();
    EXPECT_FALSE(accepted);
    ASSERT_EQ(Prompts.Messages.size(), 1);
    EXPECT_TRUE(Prompts.Messages.first().contains(QStringLiteral("Low Cost Model")));
    EXPECT_EQ(Data->ModelNames().Creative, QStringLiteral("gpt-4.1"));
    EXPECT_EQ(Data->ModelNames().Cheaper, QStringLiteral("gpt-5-nano"));
    // The entry is absent altogether, not merely blank.
    EXPECT_FALSE(Main->IniFile()->ValueExists("AI", "Low Cost GTP Model"));
}

// A program folder the player may not write to (an installed copy): Apply on
// either page keeps the choices for this run and says they were not saved,
// instead of ending the program.
TEST_F(ConfigurationTest, ASettingsFileThatCannotBeWrittenKeepsTheChoicesForThisRun) {
    Start();
    // Done after Start(), so the program has come up normally and meets the obstacle first when it
    // saves.
    ASSERT_TRUE(QDir().mkdir(IniPath())); // no file can be written in its place
    OpenPage();
    Page().edtKey->setText(cTypedKey);
    Page().cmbGMVoice->setCurrentText(QStringLiteral("Nova"));
    Page().cbGenerateImages->setChecked(false);
    // An exception from the failed write must be handled inside the click; the checks after it
    // show that the key, the voice and the image option were still taken over.
    EXPECT_NO_THROW(Page().btnApply->click());
    EXPECT_EQ(Data->ChatKey(), cTypedKey);
    EXPECT_EQ(Main->Session().Options().GMVoice, QStringLiteral("Nova"));
    EXPECT_FALSE(Main->Session().Options().AuGenerateImages);
    EXPECT_EQ(Main->MapForm()->CurrentPage(), static_cast<QWidget*>(Main->WelcomeForm()));
    // One message for the whole Apply, although several settings were to be written.
    ASSERT_EQ(Prompts.Messages.size(), 1);
    EXPECT_TRUE(Prompts.Messages.first().startsWith(QStringLiteral("The settings could not be saved")));

    OpenPage();
    Prompts.OnDialog = [](QDialog& Dialog) {
        auto& form = dynamic_cast<TfrmConfigureAI&>(Dialog);
        form.edtCreativeModel->setCurrentText(QStringLiteral("my-own-model"));
        EXPECT_NO_THROW(form.btnApply->click());
        return form.result();
    };
    Page().btnAI->click();
    EXPECT_EQ(Data->ModelNames().Creative, QStringLiteral("my-own-model"));
    // The messages add up over the test: one from the page and one from the model dialog.
    EXPECT_EQ(Prompts.Messages.size(), 2);
}

// Runs the chat test against a local fake of the model service.
class ValidateChatTest : public AppTest {
protected:
    // The order of these two members matters: they are initialised from top to bottom and BaseUrl
    // needs the running Server. They are destroyed in reverse, so the address is withdrawn before
    // the server goes.
    TFakeOpenAiServer Server;
    TScopedBaseUrl BaseUrl{Server.BaseUrl()};

    // Runs System > Validate Chat, pressing Test once and waiting for the worker
    // to report back; the label's text after it. During is called right after
    // the click, while the request may still be running.
    QString RunTest(const std::function<void(TfrmChatTest&)>& During = {}) {
        QString shown;
        // The hook refers to the local text and to the During parameter, so it may run just while
        // RunTest() is active. A later dialog in the same test needs a hook of its own.
        Prompts.OnDialog = [&](QDialog& Dialog) {
            auto& form = dynamic_cast<TfrmChatTest&>(Dialog);
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Chat Test"));
            EXPECT_EQ(form.lblResponse->text(),
                      QStringLiteral("Click the test button to validate your Open AI API license."));
            form.btnTest->click();
            // An empty std::function would throw when called.
            if (During)
                During(form);
            // A timeout is recorded as a failure, and the label is still read, so the calling test
            // shows what was on it.
            EXPECT_TRUE(WaitUntil([&] { return !form.IsTesting(); }));
            shown = form.lblResponse->text();
            return int(QDialog::Rejected);
        };
        // The function returns a value and so cannot use ASSERT; the null check below keeps a
        // missing action from being triggered.
        QAction* action = Main->menuBar()->findChild<QAction*>(QStringLiteral("actValidateChat"));
        EXPECT_NE(action, nullptr);
        if (action)
            action->trigger();
        return shown;
    }
    // Gives the shared helper a limit of ten seconds. This member hides the global function of the
    // same name, hence the leading "::".
    static bool WaitUntil(const std::function<bool()>& Done) { return ::WaitUntil(Done, 10000); }
};

TEST_F(ValidateChatTest, AGoodKeyShowsTheReply) {
    WriteIni(("[API]\nKey=" + cClearKey + "\n").toUtf8());
    Start();
    Server.ReplyWhenAsked("Hi", TFakeOpenAiServer::ChatText("Hello, adventurer!"));
    EXPECT_EQ(RunTest(), QStringLiteral("Hello, adventurer!"));
    ASSERT_EQ(Server.RequestCount(), 1u);
    // Looks at what was really sent: the key from the file in the header, the model and the user's
    // text.
    const TRecordedRequest request = Server.LastRequest();
    EXPECT_EQ(request.Header("Authorization"), "Bearer " + cClearKey.toStdString());
    EXPECT_EQ(request.Json()["model"], "gpt-5-nano"); // the low-cost model
    EXPECT_EQ(request.LastUserMessage(), "Hi");
}

// The window keeps running its event loop while the service holds the reply,
// shows that a test is running, and further clicks send nothing.
TEST_F(ValidateChatTest, TheWindowStaysLiveAndTheButtonDisabledWhileTheServiceHoldsTheReply) {
    WriteIni(("[API]\nKey=" + cClearKey + "\n").toUtf8());
    Start();
    // The two seconds must outlast the steps of the lambda below, which checks that the test is
    // still running after them.
    Server.ReplyNext(TFakeOpenAiServer::ChatText("Slow hello.").WithDelay(std::chrono::milliseconds(2000)));
    const QString shown = RunTest([&](TfrmChatTest& Form) {
        EXPECT_TRUE(Form.IsTesting());
        EXPECT_FALSE(Form.btnTest->isEnabled());
        EXPECT_EQ(Form.lblResponse->text(), TfrmChatTest::TestingMessage());
        // Waits for the request to arrive, so what follows happens while the service holds the
        // reply and not before anything was sent.
        EXPECT_TRUE(Server.WaitForRequests(1, std::chrono::milliseconds(5000)));
        bool timerRan = false;
        // A timer of zero length fires just from a running event loop, so it shows that the window
        // is not blocked.
        QTimer::singleShot(0, [&] { timerRan = true; });
        EXPECT_TRUE(WaitUntil([&] { return timerRan; }));
        EXPECT_TRUE(Form.IsTesting()); // the reply is still held
        // Clicking a disabled button does nothing in Qt. The direct call to the handler after it
        // gets past that, so the handler must itself refuse a second test.
        Form.btnTest->click();
        Form.btnTestClick();
    });
    EXPECT_EQ(shown, QStringLiteral("Slow hello."));
    EXPECT_EQ(Server.RequestCount(), 1u);
}

// Starts without a key; the key typed later has to reach the next request with no restart.
TEST_F(ValidateChatTest, AKeyAppliedOnTheSettingsPageIsUsedAtOnce) {
    Start();
    Main->ShowConfiguration();
    Main->ConfigurationForm()->edtKey->setText(cTypedKey);
    Main->ConfigurationForm()->btnApply->click();
    Server.ReplyNext(TFakeOpenAiServer::ChatText("Welcome back."));
    EXPECT_EQ(RunTest(), QStringLiteral("Welcome back."));
    EXPECT_EQ(Server.LastRequest().Header("Authorization"), "Bearer " + cTypedKey.toStdString());
}

// Every failure keeps "CHAT ERROR" (or "ERROR:" and the agent's error text) on
// its first line and says why under it.
TEST_F(ValidateChatTest, AFailureShowsChatErrorWithTheReason) {
    std::vector<TModelFailureCase> cases = ModelFailureCases(false);
    // The service's own message, sent with status 401, has to appear as the reason.
    cases.push_back({"rejected key", TModelFailureKind::ServiceStatus, QStringLiteral("Incorrect API key provided"),
                     TFakeOpenAiServer::Error(401, "Incorrect API key provided"), false, true});
    // A body of HTML instead of JSON: the reason is made of the status and the page's text without
    // its tags, which is why "502 Bad Gateway" appears twice.
    cases.push_back(
        {"gateway page", TModelFailureKind::ServiceStatus, QStringLiteral("HTTP 502 Bad Gateway: 502 Bad Gateway"),
         TFakeOpenAiServer::Raw("<html><body><h1>502 Bad Gateway</h1></body></html>", 502, "text/html"), false, true});
    WriteIni("[API]\nKey=sk-wrong\n");
    Start();
    for (const TModelFailureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Kept in a named variable so that it lasts until the end of this round; an unnamed result
        // would be gone before the test runs.
        const auto scope = ScriptFailure(Server, c);
        const QStringList lines = RunTest().split(QLatin1Char('\n'));
        // Must be an ASSERT, since both lines are read by index below.
        ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
        // A reply without text leaves the agent's error text empty.
        EXPECT_EQ(lines[0],
                  c.Kind == TModelFailureKind::Empty ? QStringLiteral("ERROR:") : QStringLiteral("CHAT ERROR"));
        EXPECT_TRUE(lines[1].contains(c.ReasonPart)) << lines[1].toStdString();
    }
}

// A rate limit's reason wraps to three lines and more in the narrow window:
// the window grows until the whole of it shows, and still fits the screen.
TEST_F(ValidateChatTest, ALongReasonIsShownWhole) {
    WriteIni("[API]\nKey=sk-some-key\n");
    Start();
    TFakeReply limited = TFakeOpenAiServer::Error(
        429, "Rate limit reached for gpt-5-nano in organization org-7Qx2 on requests per min (RPM): Limit 3, "
             "Used 3, Requested 1. Please try again in 20s. Visit https://platform.openai.com/account/rate-limits "
             "to learn more.");
    // The header's 20 agrees with the "20s" in the message, and the reason is expected to begin
    // with that wait.
    limited.Headers.emplace_back("Retry-After", "20");
    Server.ReplyNext(limited);
    Prompts.OnDialog = [&](QDialog& Dialog) {
        auto& form = dynamic_cast<TfrmChatTest&>(Dialog);
        // The hook stands in for running the dialog, so the form has to be shown here; the sizes
        // mean something once it is shown and its events are processed.
        form.show();
        QCoreApplication::processEvents();
        const QSize before = form.size();
        form.btnTest->click();
        EXPECT_TRUE(WaitUntil([&] { return !form.IsTesting(); }));
        // Lets the growth of the window take effect before the label is measured.
        QCoreApplication::processEvents();
        QLabel& label = *form.lblResponse;
        EXPECT_TRUE(label.text().startsWith("CHAT ERROR\nTry again in 20 seconds.")) << label.text().toStdString();
        // The height the text needs at the present width, in whole lines: 64 pixels at a spacing
        // of 16 make 4. The next check makes sure that the text really wraps, as a short one would
        // prove nothing.
        const int lines = label.heightForWidth(label.width()) / label.fontMetrics().lineSpacing();
        EXPECT_GE(lines, 4) << "the case needs a reason of three lines under the first";
        // The height the label has must reach the height it needs, or the last lines would be cut
        // off.
        EXPECT_GE(label.height(), label.heightForWidth(label.width()));
        // The window may grow downwards but not sideways, and with its frame it must fit a screen
        // 768 pixels high.
        EXPECT_EQ(form.width(), before.width());
        EXPECT_LE(form.frameGeometry().height(), 768);
        EXPECT_TRUE(form.grab().save(QDir::current().filePath("validatechat_429.png")));
        return int(QDialog::Rejected);
    };
    Main->ValidateChat();
    EXPECT_EQ(Prompts.DialogCount, 1);
}

TEST_F(ValidateChatTest, NoConnectionIsReportedAndTheWindowStaysUsable) {
    WriteIni("[API]\nKey=sk-some-key\n");
    Start();
    // Replaces the fixture's address after Start(), so the address must be looked up when a
    // request is made. As the inner of the two it is also taken back first.
    TScopedBaseUrl refused(TFakeOpenAiServer::RefusedBaseUrl());
    const QString shown = RunTest();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("CHAT ERROR\n"))) << shown.toStdString();
    // The wording of the connection error is left open; it is enough that some reason follows the
    // first line.
    EXPECT_GT(shown.size(), QStringLiteral("CHAT ERROR\n").size());
}

TEST_F(ValidateChatTest, WithoutAKeyItSaysOneIsNeededAndSendsNothing) {
    Start();
    Prompts.OnDialog = [&](QDialog& Dialog) {
        auto& form = dynamic_cast<TfrmChatTest&>(Dialog);
        // There is no waiting here: a missing key is noticed within the click, before a worker
        // starts, so the answer is on the label at once.
        form.btnTest->click();
        EXPECT_FALSE(form.IsTesting());
        EXPECT_EQ(form.lblResponse->text(), TfrmChatTest::NeedKeyMessage());
        return int(QDialog::Rejected);
    };
    Main->ValidateChat();
    EXPECT_EQ(Prompts.DialogCount, 1);
    EXPECT_EQ(Server.RequestCount(), 0u);
}

TEST_F(ValidateChatTest, AReplyWithoutTextShowsTheAgentsError) {
    WriteIni("[API]\nKey=sk-some-key\n");
    Start();
    // The request succeeds but its message carries no content, which has to show as an error and
    // not as an empty answer.
    Server.ReplyNext(TFakeOpenAiServer::ChatWithoutContent());
    // The agent's error text is empty here, so the reason is what says more.
    EXPECT_EQ(RunTest(), QStringLiteral("ERROR:\nThe reply of the model service has no text."));
}
