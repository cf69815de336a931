// The conversation page in the main window at the smallest size the game is
// made for, with a portrait and an answer: everything shows in full.
#include "tests/app/playfixture.h"

#include "app/apptheme.h"
#include "app/welcomeform.h"
#include "play/chatform.h"
#include "play/claiminventoryform.h"
#include "tests/support/fakeopenai.h"
#include "tests/support/waituntil.h"
#include "world/basecharacter.h"
#include "world/inventoryitem.h"
#include "world/questitem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStyle>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

TEST_F(PlayTest, TheConversationPageFitsTheSmallestWindow) {
    TFakeOpenAiServer Server;
    TScopedBaseUrl BaseUrl{Server.BaseUrl()};
    Data->SetChatKey(QStringLiteral("sk-test"));
    // A long answer, so that the label has to wrap it and the height check further down means
    // something.
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText(
        "Aye, the bridge to the north washed out in the spring floods. Take the ford by the old mill, and mind the "
        "wolves that hunt along the river after dark. If you bring me the mayor's lost ring, I will see you paid."));
    auto adventure = MakeAdventure();
    Main->LoadAdventure(adventure.get());
    TBaseCharacter smith(true);
    smith.Title = QStringLiteral("Hilda");
    smith.TemplateTitle = QStringLiteral("Blacksmith");
    smith.StoreType = stArmory;
    QImage portrait(256, 256, QImage::Format_RGB32);
    portrait.fill(QColor(120, 80, 50));
    // The portrait is given to the character before the conversation starts, so that the page has
    // one to show on its button.
    smith.SaveImage(portrait);
    Main->StartConversation(&smith, "Well met, traveller.");
    TfrmChat& chat = *Main->ChatForm();
    // In the program's own look; the plain one comes back for the other tests.
    const QPalette palette = QApplication::palette();
    // Only the name is kept: QApplication deletes the old style object when another is set, so a
    // pointer to it would dangle.
    const QString style = QApplication::style()->name();
    ApplyDarkTheme(*qApp);
    chat.memPrompt->setPlainText(QStringLiteral("Is the north road safe?"));
    chat.btnAsk->click();
    // The greeting begins with "Well met", so "Aye" shows that the model's answer has arrived and
    // the layout is measured with it.
    ASSERT_TRUE(WaitUntil([&] { return chat.ResponseText().startsWith(QStringLiteral("Aye")); }));

    EXPECT_FALSE(chat.btnGemerateImage->icon().isNull());
    // The page's rectangle in the main window's coordinates; contains fails if any edge lies
    // outside the window.
    const QRect page(chat.mapTo(Main.get(), QPoint(0, 0)), chat.size());
    EXPECT_TRUE(Main->rect().contains(page));
    chat.btnQuests->show();
    chat.btnDropOff->show(); // every button at once: the widest the page gets
    QCoreApplication::processEvents();
    for (QPushButton* button :
         {chat.btnAsk, chat.btnGive, chat.btnDropOff, chat.btnQuests, chat.btnBuy, chat.btnCopy, chat.btnReturn}) {
        SCOPED_TRACE(button->toolTip().toStdString());
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(chat.rect().contains(QRect(button->mapTo(&chat, QPoint(0, 0)), button->size())));
        // The caption needs its own width plus 8 pixels: one 60 pixels wide asks for a button of
        // at least 68.
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 8);
    }
    // heightForWidth gives the height the wrapped text takes at the label's present width. A lower
    // label would cut off the last lines.
    EXPECT_GE(chat.lblResponse->height(), chat.lblResponse->heightForWidth(chat.lblResponse->width()));
    // Taken before the style and palette are put back, so the picture shows the dark look.
    const QImage shot = Main->grab().toImage();
    QApplication::setStyle(style);
    QApplication::setPalette(palette);
    // A layout that needs more room would push the window beyond this size, and the checks above
    // would then have measured a larger window.
    EXPECT_EQ(shot.size(), QSize(1366, 768));
    QDir().mkpath(QCoreApplication::applicationDirPath() + "/screenshots");
    EXPECT_TRUE(shot.save(QCoreApplication::applicationDirPath() + "/screenshots/conversationpage.png"));
}

TEST_F(PlayTest, TheProgramClosesWhileAQuestionAndAPortraitAreUnderWay) {
    using namespace std::chrono_literals;
    TFakeOpenAiServer Server;
    TScopedBaseUrl BaseUrl{Server.BaseUrl()};
    Data->SetChatKey(QStringLiteral("sk-test"));
    // Both replies are held for 20 seconds, the question's by its word "road" and the portrait's
    // as the fallback, so both requests are still open when the program ends.
    Server.ReplyWhenAsked("road", TFakeOpenAiServer::ChatText("Too late.").WithDelay(20s));
    Server.SetFallbackReply(TFakeOpenAiServer::ImageB64("").WithDelay(20s));
    auto adventure = MakeAdventure();
    Main->LoadAdventure(adventure.get());
    TBaseCharacter smith(true);
    smith.Title = QStringLiteral("Hilda");
    Main->StartConversation(&smith, "Well met, traveller.");
    Main->ChatForm()->btnGemerateImageClick();
    Main->ChatForm()->AskQuestion(QStringLiteral("Is the north road safe?"), false);
    // Both requests must have reached the server first, otherwise the shutdown would have nothing
    // to interrupt.
    ASSERT_TRUE(WaitUntil([&] { return Server.RequestCount() >= 2; }));

    // As the program ends: the background work first, then the window.
    QElapsedTimer timer;
    timer.start();
    TBackgroundWork::Instance().Shutdown();
    Stop();
    // Far below the 20 seconds of the replies, so the end cannot have waited for either of them.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(TBackgroundWork::Instance().RunningWorkers(), 0u);
    // The instance is shared by the whole test process, so it is opened again for the tests that
    // follow.
    TBackgroundWork::Instance().Reopen();
    // Delivers whatever was still queued before checking that the character recorded no
    // conversation.
    QCoreApplication::processEvents();
    EXPECT_TRUE(smith.PastConversation.isEmpty());
}

// A conversation against the fake model service that asks for no portrait:
// every request is the conversation's own.
class ConversationPageTest : public PlayTest {
protected:
    // Declared before BaseUrl, whose initializer asks the server for its address; members are
    // built in this order and destroyed in reverse.
    TFakeOpenAiServer Server;
    TScopedBaseUrl BaseUrl{Server.BaseUrl()};

    // The base SetUp comes first because Data and Main are used right after it. With portraits
    // off, the tests can wait for the first or second request and know that it is a question.
    void SetUp() override {
        PlayTest::SetUp();
        Data->SetChatKey(QStringLiteral("sk-test"));
        TPlayOptions options = Main->Session().Options();
        options.AuGenerateImages = false;
        Main->Session().SetOptions(options);
    }
};

// The conversation belongs to the adventure: when the adventure ends in it (the
// crown handed over) or while it is open (the party falls), the page goes, the
// question under way is given up, and nothing asked there reaches the model.
TEST_F(ConversationPageTest, AnAdventureThatEndsTakesItsConversationWithIt) {
    using namespace std::chrono_literals;
    // Held back so that the question is still under way when the adventure ends.
    Server.ReplyWhenAsked("road", TFakeOpenAiServer::ChatText("Too late.").WithDelay(20s));
    Server.ReplyWhenAsked("Write a short and focused story", TFakeOpenAiServer::ChatText("Legends they became."));
    // Plays the part of the player: in the claim window it ticks the crown and applies the choice,
    // and any other dialog is simply accepted.
    Prompts.OnDialog = [](QDialog& Dialog) {
        if (auto* picker = qobject_cast<TfrmClaimInventory*>(&Dialog)) {
            picker->SetTicked(picker->FindLine(QStringLiteral("Ember Crown")), true);
            picker->ApplyChanges();
        }
        return int(QDialog::Accepted);
    };
    struct TCase {
        const char* Name;
        std::function<void()> End;
        QString PageTitle;
    };
    // Each case pairs a way to end the adventure with the title the welcome page must then show.
    // The lambdas look up ChatForm and the party only when they are called.
    const TCase cases[] = {
        {"won: the crown handed over", [&] { Main->ChatForm()->btnGiveClick(); }, "Congratulations!"},
        {"lost: the party fell",
         [&] {
             Main->MyParty()->Clear();
             Main->EndBattle(false);
         },
         "You have been defeated :("},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The lost case empties the party, so a member is added whenever a round finds none.
        if (Main->MyParty()->Characters().empty())
            Main->MyParty()->Add(PartyMember("Sela", 13, 9));
        auto adventure = MakeAdventure();
        TBaseCharacter smith(true);
        smith.ID = 70;
        smith.Title = QStringLiteral("Hilda");
        auto crown = std::make_unique<TInventoryItem>();
        crown->ID = 62;
        crown->ItemType = itQuestItem;
        crown->Title = QStringLiteral("Ember Crown");
        Main->MyParty()->Chest->InventoryItems.push_back(std::move(crown));
        auto& quest = *adventure->QuestItems.emplace_back(std::make_unique<TQuestItem>(adventure.get()));
        quest.ID = 9;
        quest.QuestType = qtFetch;
        quest.Narrative = QStringLiteral("Bring the crown home.");
        // The quest is tied together by IDs: 62 is the crown in the chest and 70 the smith who
        // asks for it. With EndsGame set, handing the crown over ends the adventure.
        quest.QuestItemID = 62;
        quest.IDOfNPCGivingTheQuest = smith.ID;
        quest.EndsGame = true;
        Main->LoadAdventure(adventure.get());
        Main->StartConversation(&smith, "Well met, traveller.");
        TfrmChat& chat = *Main->ChatForm();
        chat.AskQuestion(QStringLiteral("Is the north road safe?"), false);
        // Ends the adventure only after the question has reached the server, so that there is a
        // request to give up.
        ASSERT_TRUE(Server.WaitForRequests(1, std::chrono::milliseconds(2000)));

        c.End();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Main->WelcomeForm()->lblTitle->text().contains(c.PageTitle); }, 20000));
        EXPECT_EQ(Main->MapForm()->CurrentPage(), Main->WelcomeForm());
        EXPECT_TRUE(Main->MapForm()->docChat->isHidden());
        EXPECT_FALSE(chat.Busy());
        // Submit on the page, were it still reachable, asks nothing.
        chat.memPrompt->setPlainText(QStringLiteral("Anything else?"));
        chat.btnAsk->click();
        // That nothing is sent cannot be waited for, so a stray request gets 300 ms to turn up
        // before the list is searched.
        QTest::qWait(300);
        for (const auto& request : Server.Requests())
            EXPECT_EQ(request.LastUserMessage().find("Anything else?"), std::string::npos);
        EXPECT_TRUE(smith.PastConversation.isEmpty()) << "no summary was asked";
        // Without this the next round's wait for one request would be met by those of this round.
        Server.ClearRequests();
    }
}

// The first panel of the status bar is the party's position, while a question
// is under way, answered or given up, and after the conversation.
TEST_F(ConversationPageTest, TheStatusBarKeepsThePositionDuringAConversation) {
    using namespace std::chrono_literals;
    // The weather reply takes 200 ms, which leaves time to read the panel while the question is
    // open. The road reply takes 20 seconds, so the cancel comes before it.
    Server.ReplyWhenAsked("weather", TFakeOpenAiServer::ChatText("Rain.").WithDelay(200ms));
    Server.ReplyWhenAsked("road", TFakeOpenAiServer::ChatText("Too late.").WithDelay(20s));
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText("We spoke of rain."));
    auto adventure = MakeAdventure();
    adventure->StartX = 3;
    adventure->StartY = 4;
    Main->LoadAdventure(adventure.get());
    FocusMap();
    // One step to the right from the start at 3,4 leads to 4,4, the position expected from here
    // on.
    Release(VK_RIGHT);
    const QString position = QStringLiteral("Map Location: 4,4");
    ASSERT_EQ(Main->StatusPanel(0)->text(), position);
    TBaseCharacter smith(true);
    smith.Title = QStringLiteral("Hilda");
    Main->StartConversation(&smith, "Well met, traveller.");
    TfrmChat& chat = *Main->ChatForm();

    chat.AskQuestion(QStringLiteral("How is the weather?"), false);
    EXPECT_EQ(Main->StatusPanel(0)->text(), position) << "asked";
    ASSERT_TRUE(WaitUntil([&] { return chat.ResponseText() == QStringLiteral("Rain."); }));
    EXPECT_EQ(Main->StatusPanel(0)->text(), position) << "answered";
    chat.AskQuestion(QStringLiteral("Is the north road safe?"), false);
    // The weather question was the first request, so the second is the one about to be cancelled.
    ASSERT_TRUE(Server.WaitForRequests(2, std::chrono::milliseconds(2000)));
    chat.btnCancelClick();
    EXPECT_EQ(chat.ResponseText(), QStringLiteral("The question was cancelled."));
    EXPECT_EQ(Main->StatusPanel(0)->text(), position) << "cancelled";
    chat.btnReturnClick();
    // The dock need not be hidden yet when the click returns, so the test waits for it before
    // reading the panel a last time.
    ASSERT_TRUE(WaitUntil([&] { return Main->MapForm()->docChat->isHidden(); }));
    EXPECT_EQ(Main->StatusPanel(0)->text(), position) << "left";
}

} // namespace
