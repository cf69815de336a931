// The navigation items of the catalogue editors show their pages, freshly
// loaded; what the art page stores reaches the welcome page; the NPC page's
// test conversation runs through the main window.
#include "app/apptheme.h"
#include "app/mainform.h"
#include "app/welcomeform.h"
#include "creation/artworkeditor.h"
#include "creation/characterseditor.h"
#include "creation/monsterseditor.h"
#include "creation/weaponseditor.h"
#include "platform/windowmessages.h"
#include "play/chatform.h"
#include "play/claiminventoryform.h"
#include "play/mapform.h"
#include "tests/app/appfixture.h"
#include "tests/support/fakeopenai.h"
#include "tests/support/waituntil.h"
#include "world/basecharacter.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDockWidget>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>

TEST_F(AppTest, TheCatalogueItemsShowTheirEditorPages) {
    Start();
    const QList<QPair<QString, QWidget*>> pages{{"Characters", Main->findChild<TfrmCharacters*>()},
                                                {"Monsters", Main->findChild<TfrmMonsters*>()},
                                                {"Weapons", Main->findChild<TfrmWeapons*>()},
                                                {"Art Work", Main->findChild<TfrmArtWork*>()}};
    for (const auto& [item, page] : pages) {
        ASSERT_NE(page, nullptr) << item.toStdString();
        EXPECT_FALSE(page->isVisibleTo(Main.get())) << item.toStdString();
        QAction* action = nullptr;
        for (QAction* candidate : Main->findChild<QToolBar*>("nbMain")->actions())
            if (candidate->text() == item)
                action = candidate;
        ASSERT_NE(action, nullptr) << item.toStdString();
        action->trigger();
        EXPECT_TRUE(page->isVisibleTo(Main.get())) << item.toStdString();
    }
}

// The welcome page reads the stored picture when the program starts: one saved
// on the art page shows at the next start, and after Revert the page is back to
// its own, plain look.
TEST_F(AppTest, TheWelcomePageIsPlainAgainAfterTheArtPageReverts) {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString file = ProgramFile(QStringLiteral("welcome.bmp"));
    ASSERT_TRUE(picture.save(file, "BMP"));

    Start();
    auto* art = Main->findChild<TfrmArtWork*>();
    ASSERT_NE(art, nullptr);
    art->Init();
    ASSERT_EQ(art->cmbTitle->currentText(), QStringLiteral("Welcome"));
    Prompts.FileAnswers.push_back(file);
    art->btnOpen->click();
    art->btnSave->click();
    Stop();

    Start();
    EXPECT_TRUE(Main->WelcomeForm()->HasPicture());
    art = Main->findChild<TfrmArtWork*>();
    art->Init();
    art->btnRevert->click();
    Stop();

    Start();
    EXPECT_FALSE(Main->WelcomeForm()->HasPicture());
    EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('\n').toStdString();
}

// Chat on the NPC page: the conversation window in a window of its own over the
// page, the main window's ChatForm pointing to it while it is open (the model's
// hand-over reaches it although the game's conversation dock is hidden) and
// back to the docked window after.
TEST_F(AppTest, TheTestConversationRunsInAWindowOfItsOwn) {
    TFakeOpenAiServer server;
    TScopedBaseUrl baseUrl{server.BaseUrl()};
    server.SetFallbackReply(TFakeOpenAiServer::ChatText(
        "Well met, travellers. I forge blades and mend mail for the guard of the old keep."));
    ApplyDarkTheme(*qApp); // as the program entry does, for the screenshot
    Start();
    Data->SetChatKey(QStringLiteral("sk-test"));
    TBaseCharacter smith(true);
    smith.Title = QStringLiteral("Smith");
    smith.Description = QStringLiteral("A broad-shouldered smith who makes swords and mends armour.");
    smith.StoreType = stArmory;
    smith.LocationType = QStringLiteral("Forge");
    Data->SaveCharacter(&smith);
    Data->LoadCharacters();
    Main->resize(1366, 768);
    Main->show();
    auto* page = Main->findChild<TfrmCharacters*>();
    ASSERT_NE(page, nullptr);
    for (QAction* item : Main->findChild<QToolBar*>("nbMain")->actions())
        if (item->text() == QStringLiteral("Characters"))
            item->trigger();
    ASSERT_TRUE(page->isVisibleTo(Main.get()));
    page->tvCharactersCellDblClick(Data->GetCharacterByTitle(QStringLiteral("Smith"))->ID);
    TfrmChat* const docked = Main->ChatForm();
    // The tab captions over the text boxes read on the dark page.
    const QList<QLabel*> tabs = page->pnlTabs->findChildren<QLabel*>();
    EXPECT_EQ(tabs.size(), 2);
    for (QLabel* tab : tabs)
        EXPECT_EQ(tab->palette().color(QPalette::WindowText), QColor(Qt::white)) << tab->text().toStdString();

    int offers = 0;
    TfrmChat* shown = nullptr;
    Prompts.OnDialog = [&](QDialog& Dialog) {
        if (qobject_cast<TfrmClaimInventory*>(&Dialog)) {
            ++offers;
            return int(QDialog::Rejected);
        }
        shown = Dialog.findChild<TfrmChat*>();
        if (!shown)
            return int(QDialog::Rejected);
        EXPECT_EQ(Main->ChatForm(), shown);
        Dialog.show();
        shown->AskQuestion(QStringLiteral("What do you make?"), false);
        EXPECT_TRUE(WaitUntil([&] { return !shown->Busy(); }));
        QEvent hold(WM_GIVE_INVENTORY_ITEM);
        QCoreApplication::sendEvent(Main.get(), &hold);
        EXPECT_TRUE(WaitUntil([&] { return !shown->Busy(); }));
        shown->memPrompt->setPlainText(QStringLiteral("Can you mend a shield?"));
        QCoreApplication::processEvents();

        // The page and its conversation as the user sees them.
        QImage shot = Main->grab().toImage();
        QPainter painter(&shot);
        const QPoint at((shot.width() - Dialog.width()) / 2, (shot.height() - Dialog.height()) / 2);
        painter.drawImage(at, Dialog.grab().toImage());
        painter.end();
        const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
        QDir().mkpath(folder);
        EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("characters_chat.png"))));
        EXPECT_LE(Dialog.frameGeometry().height(), 768);

        Dialog.reject();
        return int(QDialog::Rejected);
    };
    page->btnChat->click();

    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(server.LastRequest().LastUserMessage().ends_with("The player has declined your offer."));
    EXPECT_EQ(Main->ChatForm(), docked);
    EXPECT_TRUE(Main->MapForm()->docChat->isHidden());
    EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('\n').toStdString();
}
