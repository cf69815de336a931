// The conversation page in the main window at the smallest size the game is
// made for, with a portrait and an answer: everything shows in full.
#include "tests/app/playfixture.h"

#include "app/apptheme.h"
#include "play/chatform.h"
#include "tests/support/fakeopenai.h"
#include "tests/support/waituntil.h"
#include "world/basecharacter.h"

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
    smith.SaveImage(portrait);
    Main->StartConversation(&smith, "Well met, traveller.");
    TfrmChat& chat = *Main->ChatForm();
    // In the program's own look; the plain one comes back for the other tests.
    const QPalette palette = QApplication::palette();
    const QString style = QApplication::style()->name();
    ApplyDarkTheme(*qApp);
    chat.memPrompt->setPlainText(QStringLiteral("Is the north road safe?"));
    chat.btnAsk->click();
    ASSERT_TRUE(WaitUntil([&] { return chat.ResponseText().startsWith(QStringLiteral("Aye")); }));

    EXPECT_FALSE(chat.btnGemerateImage->icon().isNull());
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
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 8);
    }
    EXPECT_GE(chat.lblResponse->height(), chat.lblResponse->heightForWidth(chat.lblResponse->width()));
    const QImage shot = Main->grab().toImage();
    QApplication::setStyle(style);
    QApplication::setPalette(palette);
    EXPECT_EQ(shot.size(), QSize(1366, 768));
    QDir().mkpath(QCoreApplication::applicationDirPath() + "/screenshots");
    EXPECT_TRUE(shot.save(QCoreApplication::applicationDirPath() + "/screenshots/conversationpage.png"));
}

TEST_F(PlayTest, TheProgramClosesWhileAQuestionAndAPortraitAreUnderWay) {
    using namespace std::chrono_literals;
    TFakeOpenAiServer Server;
    TScopedBaseUrl BaseUrl{Server.BaseUrl()};
    Data->SetChatKey(QStringLiteral("sk-test"));
    Server.ReplyWhenAsked("road", TFakeOpenAiServer::ChatText("Too late.").WithDelay(20s));
    Server.SetFallbackReply(TFakeOpenAiServer::ImageB64("").WithDelay(20s));
    auto adventure = MakeAdventure();
    Main->LoadAdventure(adventure.get());
    TBaseCharacter smith(true);
    smith.Title = QStringLiteral("Hilda");
    Main->StartConversation(&smith, "Well met, traveller.");
    Main->ChatForm()->btnGemerateImageClick();
    Main->ChatForm()->AskQuestion(QStringLiteral("Is the north road safe?"), false);
    ASSERT_TRUE(WaitUntil([&] { return Server.RequestCount() >= 2; }));

    // As the program ends: the background work first, then the window.
    QElapsedTimer timer;
    timer.start();
    TBackgroundWork::Instance().Shutdown();
    Stop();
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(TBackgroundWork::Instance().RunningWorkers(), 0u);
    TBackgroundWork::Instance().Reopen();
    QCoreApplication::processEvents();
    EXPECT_TRUE(smith.PastConversation.isEmpty());
}

} // namespace
