// The prompt editor's tile types and links dialogs and the two JSON texts they
// write into a template.
#include "creation/linksform.h"
#include "creation/tiletypesform.h"
#include "tests/creation/creationfixture.h"
#include "tests/support/ui/answeringprompts.h"

#include <QAction>
#include <QListWidget>
#include <QTreeWidget>

namespace {

// Fixture for both dialogs. Scripted prompts stand in for the user, and templates are added to the
// shared data module, where the links dialog looks them up.
class PromptDialogsTest : public CreationTest {
protected:
    // Stores a template and returns the data module's own object, found at the end of its list.
    // The pointer belongs to the module, so deleting the prompt or loading the prompts again can
    // end its life.
    TPromptItem* AddTemplate(const QString& Title, const QString& Category) {
        TPromptItem item;
        item.Title = Title;
        item.Category = Category;
        AddPrompt(std::move(item));
        return Data.PromptItems().back();
    }
    static QStringList Titles(const TfrmLinks& Links) {
        QStringList titles;
        for (int row = 0; row < Links.lvItems->topLevelItemCount(); ++row)
            titles << Links.lvItems->topLevelItem(row)->text(0);
        return titles;
    }

    TAnsweringPrompts Prompts;
    TPromptsInstalled Installed{Prompts};
};

TEST_F(PromptDialogsTest, TileTypesStoreTheStandardListCompactlyAndLockWallsForKeepsAndVillages) {
    // The nine items that open the list in all three cases. The cases differ in the last two, Wall
    // and Path, which each case adds as its Tail.
    const QString standard =
        R"([{"Item":"Grass","Checked":true},{"Item":"Forest","Checked":true},{"Item":"Mountain","Checked":true},)"
        R"({"Item":"Water","Checked":true},{"Item":"Swamp","Checked":true},{"Item":"Shrub","Checked":true},)"
        R"({"Item":"Hill","Checked":true},{"Item":"Desert","Checked":false},{"Item":"Snow","Checked":false},)";
    struct TCase {
        QString Category;
        QString Tail;
        bool Locked;
    };
    for (const TCase& c :
         {TCase{"Wilderness", R"({"Item":"Wall","Checked":true},{"Item":"Path","Checked":true}])", false},
          TCase{"Village", R"({"Item":"Wall","Checked":false},{"Item":"Path","Checked":false}])", true},
          TCase{"Keep", R"({"Item":"Wall","Checked":false},{"Item":"Path","Checked":false}])", true}}) {
        TPromptItem item;
        item.Category = c.Category;
        bool locked = false;
        // The lock is read while the dialog is open, because the item flags exist only in its list
        // widget.
        Prompts.OnDialog = [&](QDialog& Dialog) {
            auto& tiles = static_cast<TfrmTileTypes&>(Dialog);
            EXPECT_EQ(tiles.windowTitle(), "Tile Types");
            // Counting from 0, the nine standard items take rows 0 to 8, so Wall is row 9 and Path
            // row 10.
            locked = !(tiles.cbTiles->item(9)->flags() & Qt::ItemIsEnabled) &&
                     !(tiles.cbTiles->item(10)->flags() & Qt::ItemIsEnabled);
            return int(QDialog::Rejected); // closing the dialog any way stores the list
        };
        TfrmTileTypes::EditTiles(nullptr, item);
        EXPECT_EQ(item.IncludedTiles, standard + c.Tail) << c.Category.toStdString();
        EXPECT_EQ(locked, c.Locked) << c.Category.toStdString();
    }
}

TEST_F(PromptDialogsTest, TileTypesKeepStoredItemsAndEveryTileUncheckedGivesAnEmptyLegend) {
    TPromptItem item;
    item.Category = "Village";
    // Two stored items are enough to show that the dialog keeps the stored list and its order, and
    // does not fill it up to the standard eleven.
    item.IncludedTiles = R"([{"Item":"Snow","Checked":true},{"Item":"Grass","Checked":false}])";
    Prompts.OnDialog = [](QDialog& Dialog) {
        auto& tiles = static_cast<TfrmTileTypes&>(Dialog);
        EXPECT_EQ(tiles.cbTiles->count(), 2); // a short list disables nothing
        tiles.cbTiles->item(0)->setCheckState(Qt::Unchecked);
        return int(QDialog::Accepted);
    };
    TfrmTileTypes::EditTiles(nullptr, item);
    EXPECT_EQ(item.IncludedTiles, R"([{"Item":"Snow","Checked":false},{"Item":"Grass","Checked":false}])");
    // With no tile checked the legend text is empty, though the stored list still names both
    // tiles.
    EXPECT_EQ(item.GetIncludedTiles(), "");

    // Text that cannot be read as a list is replaced by the standard one, which starts with a
    // checked Grass.
    item.IncludedTiles = "not json";
    Prompts.OnDialog = nullptr;
    TfrmTileTypes::EditTiles(nullptr, item);
    EXPECT_TRUE(item.IncludedTiles.startsWith(R"([{"Item":"Grass","Checked":true})"));
}

TEST_F(PromptDialogsTest, LinksOfADungeonAreFloorsAndAWildernessLinksKeepsDungeonsAndVillages) {
    TPromptItem dungeon, wilderness;
    dungeon.Category = "Dungeon";
    wilderness.Category = "Wilderness";
    TfrmLinks links;
    links.Init(&dungeon);
    // An action's visibility is its own property, so the menu need not be open for this check.
    EXPECT_EQ(QList<bool>({links.pmiCastle->isVisible(), links.pmiDungeon->isVisible(), links.pmiTown->isVisible(),
                           links.pmiDungeonFloor->isVisible()}),
              QList<bool>({false, false, false, true}));
    // The same dialog is set up again for another category, so Init must also bring back the
    // entries it hid before.
    links.Init(&wilderness);
    EXPECT_EQ(QList<bool>({links.pmiCastle->isVisible(), links.pmiDungeon->isVisible(), links.pmiTown->isVisible(),
                           links.pmiDungeonFloor->isVisible()}),
              QList<bool>({true, true, true, false}));
}

TEST_F(PromptDialogsTest, ChoosingALinkOffersTheCategoryAndLinksTheFirstOfEqualTitles) {
    AddTemplate("Twin", "Dungeon Floor");
    AddTemplate("Twin", "Dungeon Floor");
    AddTemplate("Keep Of Old", "Keep");
    TPromptItem* first = Data.PromptItems()[0];
    TPromptItem dungeon;
    dungeon.Category = "Dungeon";
    TfrmLinks links;
    links.Init(&dungeon);
    // The first click gets "Twin", and the second gets no value, which means the user cancelled.
    Prompts.ChoiceAnswers = {QString("Twin"), std::nullopt};
    links.pmiDungeonFloorClick();
    links.pmiDungeonFloorClick(); // cancelled: nothing added
    ASSERT_EQ(Prompts.Questions.size(), 2);
    EXPECT_EQ(Prompts.Questions[0].Caption, "Choose Floor");
    EXPECT_EQ(Prompts.Questions[0].Prompt, "Dungeon Floor:");
    EXPECT_EQ(Prompts.LastChoiceItems, QStringList({"Twin", "Twin"}));
    ASSERT_EQ(links.lvItems->topLevelItemCount(), 1);
    // Two templates share the title, so only the address can tell which one was linked.
    EXPECT_EQ(TfrmLinks::LinkedPrompt(links.lvItems->topLevelItem(0)), first);

    links.btnSaveClick();
    // The ID is stored beside the title, which lets a link tell equal titles apart.
    EXPECT_EQ(dungeon.IncludedLinks, QString(R"([{"Item":"Twin","ID":%1}])").arg(first->ID));
    EXPECT_EQ(links.result(), QDialog::Accepted);
}

TEST_F(PromptDialogsTest, ALinkToADeletedTemplateDisappearsAndDeleteEmptiesTheLinksAtOnce) {
    AddTemplate("Keep Of Old", "Keep");
    TPromptItem* gone = AddTemplate("Lost Village", "Village");
    const int keepID = Data.PromptItems()[0]->ID;
    TPromptItem wilderness;
    wilderness.Category = "Wilderness";
    // Both IDs are written into the text before the deletion, since gone must not be read after
    // it.
    wilderness.IncludedLinks =
        QString(R"([{"Item":"Lost Village","ID":%1},{"Item":"Keep Of Old","ID":%2}])").arg(gone->ID).arg(keepID);
    Data.DeletePrompt(gone);
    Data.LoadPrompts();

    TfrmLinks links;
    links.Init(&wilderness);
    // Loading skips the link whose template no longer exists. The template's own text still holds
    // it until SaveLinks writes the shorter list.
    EXPECT_EQ(Titles(links), QStringList({"Keep Of Old"}));
    EXPECT_EQ(links.lvItems->topLevelItem(0)->icon(0).isNull(), false);
    links.SaveLinks();
    EXPECT_EQ(wilderness.IncludedLinks, QString(R"([{"Item":"Keep Of Old","ID":%1}])").arg(keepID));

    // The context menu's delete asks and changes the list only.
    links.lvItems->setCurrentItem(links.lvItems->topLevelItem(0));
    // The answers are used up in order: Yes for the context menu's delete, No for the first Delete
    // button click and Yes for the second.
    Prompts.YesNoAnswers = {true, false, true};
    links.Delete1Click();
    EXPECT_EQ(Titles(links), QStringList());
    EXPECT_EQ(wilderness.IncludedLinks, QString(R"([{"Item":"Keep Of Old","ID":%1}])").arg(keepID));

    links.btnDeleteClick(); // answered No
    EXPECT_FALSE(wilderness.IncludedLinks.isEmpty());
    links.btnDeleteClick();
    // Here the template itself is changed without a Save, to an empty text rather than an empty
    // array.
    EXPECT_EQ(wilderness.IncludedLinks, "");
    EXPECT_EQ(links.result(), QDialog::Accepted);
    EXPECT_EQ(Prompts.Questions.back().Prompt, "Are you sure you want to delete all the links?");

    // A text that is no array gives an empty list and no error.
    wilderness.IncludedLinks = "{not an array";
    links.LoadLinks();
    EXPECT_EQ(links.lvItems->topLevelItemCount(), 0);
}

} // namespace
