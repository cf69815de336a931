/*
 * Checks the selection dialog in its two styles: lists with tick boxes, for provisions, weapons
 * and armour, and template lists where rows are selected and one is chosen. An Init call decides
 * the kind and fills the rows, and the getters afterwards answer for that kind only. Catalogue and
 * prompt entries are handed back as pointers to the originals, whereas provisions are new objects
 * whose ownership passes to the caller. The dialogs are worked by row title and need no user.
 */
#include "creation/itempicker.h"
#include "screenshot.h"
#include "storage/datamodule.h"
#include "storage/promptitem.h"
#include "tests/support/fakecatalogue.h"
#include "world/inventoryitem.h"

#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// Reads the first column from top to bottom, so comparisons also check the order of the rows.
QStringList Titles(const TfrmSelectInventoryItems& APicker) {
    QStringList titles;
    for (int i = 0; i < APicker.lvItems->topLevelItemCount(); ++i)
        titles << APicker.lvItems->topLevelItem(i)->text(0);
    return titles;
}

TPromptItem Template(const QString& ATitle, const QString& ACategory) {
    TPromptItem prompt;
    prompt.Title = ATitle;
    prompt.Category = ACategory;
    prompt.Description = ATitle + " description";
    return prompt;
}
} // namespace

TEST(ItemPicker, ProvisionsAreSixNewTickableRowsWithAQuantity) {
    TfrmSelectInventoryItems picker;
    picker.InitProvisions();
    EXPECT_EQ(picker.windowTitle(), "Select Items");
    EXPECT_EQ(Titles(picker),
              (QStringList{"Rations", "Torches", "Lock Picks", "Powder", "Healing Potion", "Invisibility Potion"}));
    EXPECT_EQ(picker.lvItems->topLevelItem(3)->text(1), "Used to try blow up openings to clear a path.");
    EXPECT_EQ(picker.lvItems->topLevelItem(5)->text(1), "A invisibility potion for battle.");
    EXPECT_EQ(picker.lvItems->topLevelItem(0)->checkState(0), Qt::Unchecked);
    // The dialog has not been shown, so isVisible() would be false in any case. isVisibleTo()
    // tells whether the quantity controls would appear together with it.
    EXPECT_TRUE(picker.layQuantity->isVisibleTo(&picker));
    EXPECT_EQ(picker.Quantity(), 1);
    EXPECT_EQ(picker.edtQuantity->minimum(), 1);

    // Ticked in the opposite of list order, so that the result shows which of the two orders
    // counts.
    picker.CheckRow("Torches");
    picker.CheckRow("Rations");
    picker.edtQuantity->setValue(30);
    auto taken = picker.TakeCheckedProvisions();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0]->Title, "Rations"); // list order, not ticking order
    EXPECT_EQ(taken[1]->Title, "Torches");
    EXPECT_EQ(picker.Quantity(), 30);
    // The first call moved the ticked items out of the picker, so a second one finds nothing left
    // to hand over.
    EXPECT_TRUE(picker.TakeCheckedProvisions().empty());

    // A second opening makes other objects.
    TfrmSelectInventoryItems second;
    second.InitProvisions();
    second.CheckRow("Rations");
    auto again = second.TakeCheckedProvisions();
    ASSERT_EQ(again.size(), 1u);
    // The item taken from the first picker is still held here, so its address cannot have been
    // reused by the second.
    EXPECT_NE(again[0].get(), taken[0].get());
    SaveScreenshot(second, "picker_items");
}

TEST(ItemPicker, CatalogueListsInCatalogueOrderWithTicks) {
    // The picker receives no catalogue as an argument, yet its Init calls list what is added here,
    // so the fake has to exist before they run.
    TFakeCatalogue catalogue;
    TWeaponItem* sword = catalogue.AddWeapon("Sword");
    catalogue.AddWeapon("Axe");
    TWeaponItem* bow = catalogue.AddWeapon("Bow");
    catalogue.AddArmor("Chain Mail");
    catalogue.AddAuxArmor("Shield");

    TfrmSelectInventoryItems picker;
    picker.InitWeapons();
    EXPECT_EQ(Titles(picker), (QStringList{"Sword", "Axe", "Bow"}));
    EXPECT_FALSE(picker.layQuantity->isVisibleTo(&picker));
    picker.CheckRow("Bow");
    picker.CheckRow("Sword");
    // These are the catalogue's own objects in catalogue order, although the Bow was ticked first.
    EXPECT_EQ(picker.CheckedWeapons(), (std::vector<TWeaponItem*>{sword, bow}));
    // The rows hold weapons, so asking for armour gives an empty list and not items of the wrong
    // type.
    EXPECT_TRUE(picker.CheckedArmor().empty());

    picker.InitArmor();
    EXPECT_EQ(Titles(picker), QStringList{"Chain Mail"});
    picker.InitAuxArmor();
    EXPECT_EQ(Titles(picker), QStringList{"Shield"});
    catalogue.AuxArmorList.clear();
    // Each Init call rebuilds the rows from the current catalogue, so nothing of the earlier
    // Shield row may remain.
    picker.InitAuxArmor();
    EXPECT_EQ(picker.lvItems->topLevelItemCount(), 0);
    EXPECT_TRUE(picker.CheckedAuxArmor().empty());
}

TEST(ItemPicker, TemplateListsChooseTheLastSelectedRowInListOrder) {
    TFakeCatalogue catalogue;
    catalogue.AddCharacterTemplate("Barkeep").Description = "Pours ale.";
    TBaseCharacter& guard = catalogue.AddCharacterTemplate("Guard");
    catalogue.AddCharacterTemplate("Witch").Description =
        "Brews potions at the edge of the marsh and trades in rumours.";

    TfrmSelectInventoryItems picker;
    picker.InitNPCs();
    EXPECT_EQ(Titles(picker), (QStringList{"Barkeep", "Guard", "Witch"}));
    EXPECT_EQ(picker.lvItems->topLevelItem(0)->text(1), "Pours ale.");
    // An invalid variant for the check state means that the row has no tick box at all, which
    // differs from an unticked one.
    EXPECT_EQ(picker.lvItems->topLevelItem(0)->data(0, Qt::CheckStateRole), QVariant());
    // With nothing selected the choice is a null pointer and the title is empty, so callers have
    // to test for that.
    EXPECT_EQ(picker.ChosenNPC(), nullptr);
    EXPECT_EQ(picker.ChosenTitle(), "");

    // Selections add up here. Guard and Barkeep are both selected, and the one lower in the list
    // wins, so the choice is Guard even though Barkeep was selected last. Selecting Witch, lower
    // still, then changes the choice.
    picker.SelectRow("Guard");
    picker.SelectRow("Barkeep"); // selected later, but earlier in the list
    EXPECT_EQ(picker.ChosenNPC(), &guard);
    EXPECT_EQ(picker.ChosenTitle(), "Guard");
    EXPECT_EQ(picker.ChosenMonster(), nullptr); // another kind of list
    picker.SelectRow("Witch");
    EXPECT_EQ(picker.ChosenTitle(), "Witch");
    SaveScreenshot(picker, "picker_templates");

    auto monster = std::make_unique<TMonster>();
    monster->Title = "Goblin";
    TMonster* goblin = catalogue.AddMonster(std::move(monster));
    picker.InitMonsters();
    picker.SelectRow("Goblin");
    EXPECT_EQ(picker.ChosenMonster(), goblin);
}

TEST(ItemPicker, PromptTemplatesOfExactlyOneCategory) {
    // The categories include near misses on purpose: "dungeon" differs by letter case, and
    // "Dungeon Floor" merely begins with the wanted word. Neither may show up under "Dungeon".
    std::vector<TPromptItem> stored = {
        Template("Crypt", "Dungeon"),    Template("Low Cellar", "dungeon"), Template("Second Level", "Dungeon Floor"),
        Template("Old Mine", "Dungeon"), Template("Fort", "Keep"),          Template("Hamlet", "Village"),
        Template("Broken Tower", "Ruin")};
    // These pointers refer to elements of the vector above, so it must not grow or be changed in
    // size while the picker uses them.
    std::vector<TPromptItem*> list;
    for (TPromptItem& p : stored)
        list.push_back(&p);

    TfrmSelectInventoryItems picker;
    picker.InitPromptTemplates(list, "Dungeon");
    EXPECT_EQ(Titles(picker), (QStringList{"Crypt", "Old Mine"}));
    picker.SelectRow("Old Mine");
    // Old Mine is the fourth stored entry but only the second row shown, so the choice must come
    // from the row's own prompt and not from its row number.
    EXPECT_EQ(picker.ChosenPrompt(), &stored[3]);
    picker.InitPromptTemplates(list, "Dungeon Floor");
    EXPECT_EQ(Titles(picker), QStringList{"Second Level"});
    picker.InitPromptTemplates(list, "Castle");
    EXPECT_EQ(picker.lvItems->topLevelItemCount(), 0);
    EXPECT_EQ(picker.ChosenPrompt(), nullptr);
}

TEST(ItemPicker, CategoryListsReadTheDataModulesTemplates) {
    // dmData is a global that other tests may also use. Restoring it in a destructor works even
    // when the ASSERT below leaves the test early.
    struct TRestore {
        TdmData* Previous = dmData;
        ~TRestore() { dmData = Previous; }
    } restore;
    dmData = nullptr;
    {
        TfrmSelectInventoryItems picker;
        picker.InitDungeons(); // no data module: an empty list, no crash
        EXPECT_EQ(picker.lvItems->topLevelItemCount(), 0);
    }
    QTemporaryDir folder;
    // A temporary folder keeps the templates saved here apart from any real data, and it is
    // removed when the test ends.
    TdmData data(folder.path());
    ASSERT_TRUE(data.LoadData(nullptr)) << data.LastLoadError().toStdString();
    dmData = &data;
    for (TPromptItem prompt : {Template("Zz Crypt", "Dungeon"), Template("Zz Cellar", "dungeon"),
                               Template("Zz Lower Hall", "Dungeon Floor")})
        data.SavePrompt(&prompt);
    // Loaded again after saving, so that the list read below includes the three new templates.
    data.LoadPrompts();

    TfrmSelectInventoryItems picker;
    // Runs one Init method, passed as a member pointer, and compares the rows with the data
    // module's prompts of exactly that category. The expected titles are worked out from the
    // loaded data because it may hold more than the three templates added here. The titles are
    // returned for closer checks.
    const auto listed = [&](void (TfrmSelectInventoryItems::*AInit)(), const QString& ACategory) {
        (picker.*AInit)();
        QStringList expected;
        for (TPromptItem* prompt : data.PromptItems())
            if (prompt->Category == ACategory)
                expected << prompt->Title;
        EXPECT_EQ(Titles(picker), expected) << ACategory.toStdString();
        return Titles(picker);
    };
    const QStringList dungeons = listed(&TfrmSelectInventoryItems::InitDungeons, "Dungeon");
    // The comparison in the helper would also pass with two empty lists, so the added titles are
    // looked for by name.
    EXPECT_TRUE(dungeons.contains("Zz Crypt"));
    EXPECT_FALSE(dungeons.contains("Zz Cellar"));
    EXPECT_FALSE(dungeons.contains("Zz Lower Hall"));
    EXPECT_TRUE(listed(&TfrmSelectInventoryItems::InitDungeonFloors, "Dungeon Floor").contains("Zz Lower Hall"));
    listed(&TfrmSelectInventoryItems::InitKeeps, "Keep");
    listed(&TfrmSelectInventoryItems::InitVillages, "Village");
    // InitRunes goes with the category "Ruin", so the two names do not match letter for letter.
    listed(&TfrmSelectInventoryItems::InitRunes, "Ruin");
}
