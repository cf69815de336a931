// The navigation items of the catalogue editors show their pages, freshly
// loaded.
#include "app/mainform.h"
#include "creation/artworkeditor.h"
#include "creation/characterseditor.h"
#include "creation/monsterseditor.h"
#include "creation/weaponseditor.h"
#include "tests/app/appfixture.h"

#include <QAction>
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
