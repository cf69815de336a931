// The navigation items of the catalogue editors show their pages, freshly
// loaded; what the art page stores reaches the welcome page.
#include "app/mainform.h"
#include "app/welcomeform.h"
#include "creation/artworkeditor.h"
#include "creation/characterseditor.h"
#include "creation/monsterseditor.h"
#include "creation/weaponseditor.h"
#include "tests/app/appfixture.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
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
