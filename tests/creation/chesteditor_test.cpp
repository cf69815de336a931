/*
 * Drives the chest editor's click handlers and widgets directly, then checks both the container's
 * contents and the rows the list shows. The fixture supplies scripted prompts, a fake catalogue,
 * an empty chest and one editor. Each test sets the coming answer before it calls a handler,
 * because the handler asks its question or opens its dialog before it returns. Treasure items are
 * objects the chest owns, while weapons and armour are pointers to catalogue objects, so adding
 * and deleting are checked differently for the two. The last test covers the guard that turns an
 * exception into a message.
 */
#include "creation/chesteditor.h"
#include "creation/guardedcommand.h"
#include "creationfixture.h"
#include "creation/itempicker.h"
#include "creation/questitemdialog.h"
#include "widgets/hovertab.h"
#include "widgets/hovertablabel.h"
#include "screenshot.h"
#include "tests/support/ui/answeringprompts.h"
#include "tests/support/fakecatalogue.h"
#include "world/container.h"
#include "world/inventoryitem.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
using TRows = QList<QPair<QString, QString>>;

// Reads columns 0 and 1 of the top-level rows in display order, so a comparison with an expected
// list checks the order of the rows as well as their text.
TRows Rows(const TfrmConfigureInventory& AEditor) {
    TRows rows;
    for (int i = 0; i < AEditor.lvItems->topLevelItemCount(); ++i)
        rows << qMakePair(AEditor.lvItems->topLevelItem(i)->text(0), AEditor.lvItems->topLevelItem(i)->text(1));
    return rows;
}

// A failed ASSERT returns from this helper only: it keeps first() from running on an empty list,
// but the calling test goes on. When several rows carry the same title, the first one becomes
// current.
void SelectRow(TfrmConfigureInventory& AEditor, const QString& ATitle) {
    const auto found = AEditor.lvItems->findItems(ATitle, Qt::MatchExactly, 0);
    ASSERT_FALSE(found.isEmpty()) << ATitle.toStdString();
    AEditor.lvItems->setCurrentItem(found.first());
}

class ChestEditorTest : public ::testing::Test {
protected:
    // The three kept pointers let tests compare by identity. Dagger and Leather are never ticked;
    // they make the pickers choose by title among several entries.
    ChestEditorTest() : Installed(Prompts), Chest(false) {
        Sword = Catalogue.AddWeapon("Long Sword");
        Catalogue.AddWeapon("Dagger");
        Catalogue.AddArmor("Leather");
        Plate = Catalogue.AddArmor("Plate");
        Shield = Catalogue.AddAuxArmor("Buckler");
    }

    // The next picker opened is answered: rows ticked by title, a quantity, OK.
    void AnswerPicker(QStringList ATicked, int AQuantity = 1, bool AOk = true) {
        // Captures by value, because the lambda runs later, when the parameters of AnswerPicker
        // are gone.
        Prompts.OnDialog = [=](QDialog& ADialog) {
            auto* picker = qobject_cast<TfrmSelectInventoryItems*>(&ADialog);
            EXPECT_NE(picker, nullptr);
            // EXPECT does not stop the lambda, so the null pointer needs its own exit. ASSERT
            // would not compile here, since it returns nothing from a function that must return
            // int. The int casts give every return the same type, which the deduced return type
            // requires.
            if (!picker)
                return int(QDialog::Rejected);
            for (const QString& title : ATicked)
                EXPECT_TRUE(picker->CheckRow(title)) << title.toStdString();
            // The ticks and the quantity are set even when the answer will be Cancel, so a
            // cancelled case shows that filled-in values are dropped.
            picker->edtQuantity->setValue(AQuantity);
            return int(AOk ? QDialog::Accepted : QDialog::Rejected);
        };
    }

    // The order of the members matters. Prompts must exist before Installed takes it, and Editor
    // comes last so that it is destroyed first, while the Chest and Removed it was given pointers
    // to still exist.
    TAnsweringPrompts Prompts;
    TPromptsInstalled Installed;
    TFakeCatalogue Catalogue;
    TContainerOfInventory Chest;
    TWeaponItem* Sword;
    TArmorItem* Plate;
    TArmorAuxItem* Shield;
    TRemovedObjects Removed;
    TfrmConfigureInventory Editor;
};
} // namespace

TEST_F(ChestEditorTest, InitLaysOutFourDarkTabsAndListsTreasure) {
    // Three separate items of the same title become a single row, and their values add up: 3 x 5 =
    // 15.
    for (int i = 0; i < 3; ++i)
        AddItem(Chest, "Torches", itTorch, 5);
    Editor.Init(&Chest, &Removed);
    EXPECT_EQ(Editor.windowTitle(), "Configure Inventory");
    EXPECT_EQ(Editor.SelectedTab(), TfrmConfigureInventory::tabTreasure);
    EXPECT_TRUE(Editor.Tab(TfrmConfigureInventory::tabTreasure)->IsSelected());
    EXPECT_FALSE(Editor.Tab(TfrmConfigureInventory::tabWeapons)->IsSelected());
    int x = 0;
    // The loop visits the tabs from left to right. The first label starts at 0 and each later one
    // starts 8 pixels after the end of the one before, so a changed order or gap fails here.
    for (auto tab : {TfrmConfigureInventory::tabTreasure, TfrmConfigureInventory::tabWeapons,
                     TfrmConfigureInventory::tabArmor, TfrmConfigureInventory::tabAuxArmor}) {
        EXPECT_EQ(Editor.Tab(tab)->TabLabel()->x(), x);
        x += Editor.Tab(tab)->TabLabel()->width() + 8;
    }
    EXPECT_EQ(Rows(Editor), (TRows{{"Torches", "15"}}));

    // A click on a tab's label shows its list.
    Chest.Weapons = {Sword};
    // The weapon was put into the chest after Init, so its row can appear only if the click reads
    // the chest again.
    emit Editor.Tab(TfrmConfigureInventory::tabWeapons)->TabLabel()->clicked();
    EXPECT_EQ(Editor.SelectedTab(), TfrmConfigureInventory::tabWeapons);
    EXPECT_EQ(Rows(Editor), (TRows{{"Long Sword", "1"}}));

    // An editor without a container must still be usable: the list stays empty and the gold
    // command returns before it asks for an amount.
    TfrmConfigureInventory empty;
    empty.Init(nullptr);
    EXPECT_EQ(empty.lvItems->topLevelItemCount(), 0);
    empty.pmiGoldCoinsClick(); // nothing to add to
    EXPECT_TRUE(Prompts.Questions.isEmpty());
}

TEST_F(ChestEditorTest, GoldAddsToTheFirstGoldItem) {
    struct TCase {
        const char* Name;
        std::vector<int> Gold;     // gold items already in the chest
        std::optional<int> Answer; // the amount entered; none: cancelled
        std::vector<int> GoldAfter;
        QString Shown;
    };
    // The shown amount is the sum over the gold items: 40 + 5 = 45 in the first, and 45 + 60 = 105
    // in the row. In the cancelled case the chest still ends up with one gold item of 0 coins, so
    // that item does not depend on an amount being entered.
    const TCase cases[] = {
        {"two items add up, the first takes more", {40, 60}, 5, {45, 60}, "105"},
        {"cancelled on a chest without gold", {}, std::nullopt, {0}, "0"},
        {"a negative amount lowers the gold", {40}, -25, {15}, "15"},
    };
    // Each case gets its own chest and editor, so no gold carries over. Prompts is shared, which
    // is why its record of questions is cleared before the click.
    for (const TCase& c : cases) {
        TContainerOfInventory chest(false);
        for (int coins : c.Gold)
            AddItem(chest, "Gold Coins", itGold, 0, coins);
        TfrmConfigureInventory editor;
        editor.Init(&chest);
        Prompts.IntegerAnswers = {c.Answer};
        Prompts.Questions.clear();
        editor.pmiGoldCoinsClick();
        ASSERT_EQ(Prompts.Questions.size(), 1) << c.Name;
        EXPECT_EQ(Prompts.Questions[0].Caption, "Gold Coins");
        EXPECT_EQ(Prompts.Questions[0].Prompt, "GP:");
        std::vector<int> goldAfter;
        for (const auto& item : chest.InventoryItems)
            goldAfter.push_back(item->GoldCoins);
        EXPECT_EQ(goldAfter, c.GoldAfter) << c.Name;
        EXPECT_EQ(Rows(editor), (TRows{{"Gold Coins", c.Shown}})) << c.Name;
        EXPECT_EQ(editor.SelectedTab(), TfrmConfigureInventory::tabTreasure);
    }
}

TEST_F(ChestEditorTest, ProvisionsTakeTheQuantity) {
    Editor.Init(&Chest);
    AnswerPicker({"Rations", "Invisibility Potion"}, 30);
    Editor.pmiProvisionsClick();
    AnswerPicker({"Rations", "Invisibility Potion"}, 5);
    Editor.pmiProvisionsClick();
    // Each confirmed picker adds new items instead of raising existing ones: 2 titles x 2 runs =
    // 4. The ASSERT also protects the indexing in the loop below.
    ASSERT_EQ(Chest.InventoryItems.size(), 4u);
    struct TExpected {
        const char* Title;
        int HitPoints, Rounds;
    };
    // Rounds follows the quantity for Rations (30, then 5) but stays 10 for the potion. HitPoints
    // is 30 for a quantity of 30, yet 20 for a quantity of 5, so a small quantity is not copied as
    // it is.
    const TExpected expected[] = {
        {"Rations", 30, 30}, {"Invisibility Potion", 30, 10}, {"Rations", 20, 5}, {"Invisibility Potion", 20, 10}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Chest.InventoryItems[i]->Title, expected[i].Title);
        EXPECT_EQ(Chest.InventoryItems[i]->HitPoints, expected[i].HitPoints) << i;
        EXPECT_EQ(Chest.InventoryItems[i]->Rounds, expected[i].Rounds) << i;
    }
    // Rations count uses by the first item's HitPoints: 2 x 30.
    EXPECT_EQ(Rows(Editor), (TRows{{"Rations", "60"}, {"Invisibility Potion", "2"}}));

    // A cancelled picker adds nothing and still lists the treasure.
    emit Editor.Tab(TfrmConfigureInventory::tabWeapons)->TabLabel()->clicked();
    // The Weapons tab was opened just before, so ending on Treasure proves that the handler
    // switches tabs even after a cancel.
    AnswerPicker({"Torches"}, 3, false);
    Editor.pmiProvisionsClick();
    EXPECT_EQ(Chest.InventoryItems.size(), 4u);
    EXPECT_EQ(Editor.SelectedTab(), TfrmConfigureInventory::tabTreasure);
}

TEST_F(ChestEditorTest, WeaponsAndArmourAreCatalogueReferences) {
    Editor.Init(&Chest);
    AnswerPicker({"Long Sword"});
    Editor.pmiWeaponsClick();
    AnswerPicker({"Long Sword"});
    Editor.pmiWeaponsClick();
    EXPECT_TRUE(Chest.TreasureChest);
    EXPECT_EQ(Editor.SelectedTab(), TfrmConfigureInventory::tabWeapons);
    // Adding the same weapon twice stores the same pointer twice. Unlike treasure, equal titles
    // are not merged: each reference has its own row with a count of 1.
    EXPECT_EQ(Chest.Weapons, (std::vector<TWeaponItem*>{Sword, Sword}));
    EXPECT_EQ(Rows(Editor), (TRows{{"Long Sword", "1"}, {"Long Sword", "1"}}));

    AnswerPicker({"Buckler"});
    Editor.pmiAuxArmorClick();
    EXPECT_EQ(Chest.AuxArmor, std::vector<TArmorAuxItem*>{Shield});
    EXPECT_EQ(Editor.SelectedTab(), TfrmConfigureInventory::tabAuxArmor);

    // A cancelled armour picker still marks the chest and shows the Armor tab.
    TContainerOfInventory plain(false);
    TfrmConfigureInventory editor;
    editor.Init(&plain);
    AnswerPicker({"Plate"}, 1, false);
    editor.pmiArmorClick();
    EXPECT_TRUE(plain.TreasureChest);
    EXPECT_TRUE(plain.Armor.empty());
    EXPECT_EQ(editor.SelectedTab(), TfrmConfigureInventory::tabArmor);
    EXPECT_TRUE(editor.Tab(TfrmConfigureInventory::tabArmor)->IsSelected());
    EXPECT_FALSE(editor.Tab(TfrmConfigureInventory::tabTreasure)->IsSelected());

    // Deleting a weapon drops one reference; the catalogue object lives on.
    emit Editor.Tab(TfrmConfigureInventory::tabWeapons)->TabLabel()->clicked();
    // Both rows have this title and stand for the same object, so it makes no difference which of
    // them is selected.
    SelectRow(Editor, "Long Sword");
    Prompts.YesNoAnswers = {true};
    Editor.btnDeleteClick();
    EXPECT_EQ(Chest.Weapons, std::vector<TWeaponItem*>{Sword});
    EXPECT_EQ(Editor.lvItems->topLevelItemCount(), 1);
    EXPECT_EQ(Removed.Count(), 0);
}

TEST_F(ChestEditorTest, DeleteTakesOneItemOfATitleIntoTheKeeping) {
    // The two pointers tell the equal-titled items apart later, when the test checks which of them
    // was deleted.
    TInventoryItem* first = AddItem(Chest, "Idol", itQuestItem, 0);
    TInventoryItem* second = AddItem(Chest, "Idol", itQuestItem, 0);
    Editor.Init(&Chest, &Removed);
    EXPECT_EQ(Rows(Editor), (TRows{{"Idol", "2"}}));

    // Nothing selected: no question.
    Editor.lvItems->setCurrentItem(nullptr);
    Editor.btnDeleteClick();
    EXPECT_TRUE(Prompts.Questions.isEmpty());

    SelectRow(Editor, "Idol");
    // Answering No leaves both the chest and the selection as they were, so the second delete
    // below needs no new SelectRow.
    Prompts.YesNoAnswers = {false};
    Editor.btnDeleteClick();
    ASSERT_EQ(Prompts.Questions.size(), 1);
    EXPECT_EQ(Prompts.Questions[0].Prompt, "Are you sure you want to delete the selected item?");
    EXPECT_EQ(Chest.InventoryItems.size(), 2u);

    Prompts.YesNoAnswers = {true};
    Editor.btnDeleteClick();
    ASSERT_EQ(Chest.InventoryItems.size(), 1u);
    // The item added first is the one that goes. It moves into Removed instead of being destroyed,
    // so pointers to it stay valid.
    EXPECT_EQ(Chest.InventoryItems[0].get(), second);
    EXPECT_TRUE(Removed.Holds(first)); // still alive for whoever points at it
    // The delete takes the whole row out of the list although one Idol is left. Showing the
    // treasure again rebuilds the rows from the chest and brings it back with a count of 1.
    EXPECT_EQ(Editor.lvItems->topLevelItemCount(), 0);
    Editor.DoShowTreasure();
    EXPECT_EQ(Rows(Editor), (TRows{{"Idol", "1"}}));
}

TEST_F(ChestEditorTest, QuestItemsAreMadeAndEditedInTheDialog) {
    Editor.Init(&Chest);
    // Cancelled: nothing.
    Prompts.OnDialog = [](QDialog&) { return int(QDialog::Rejected); };
    Editor.pmiQuestItemClick();
    EXPECT_TRUE(Chest.InventoryItems.empty());

    bool startingValuesSeen = false;
    Prompts.OnDialog = [&](QDialog& ADialog) {
        auto* dialog = qobject_cast<TfrmNewQuestItem*>(&ADialog);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        // Read before any box is changed. The result goes into a flag outside the lambda, so the
        // test also fails if the dialog never opens.
        startingValuesSeen = dialog->edtMinDamage->value() == 10 && dialog->edtMaxDamage->value() == 12 &&
                             dialog->edtAC->value() == 10 && dialog->edtRounds->value() == 1 &&
                             dialog->cmbModifier->currentText() == "None" && dialog->cxID->value() == 0;
        dialog->edtTitle->setText("Star Key");
        dialog->memDescription->setPlainText("Opens the vault.\nGlows faintly.");
        dialog->cmbModifier->setCurrentText("Intelligence");
        dialog->cxID->setValue(77);
        dialog->edtMaxDamage->setValue(14);
        SaveScreenshot(*dialog, "quest_item");
        return int(QDialog::Accepted);
    };
    Editor.pmiQuestItemClick();
    EXPECT_TRUE(startingValuesSeen);
    ASSERT_EQ(Chest.InventoryItems.size(), 1u);
    // This reference is used again after the edit below, so it also shows that editing changes the
    // same object and does not replace it.
    const TInventoryItem& key = *Chest.InventoryItems[0];
    EXPECT_EQ(key.ItemType, itQuestItem);
    EXPECT_EQ(key.Title, "Star Key");
    EXPECT_EQ(key.Description, "Opens the vault.\nGlows faintly.");
    EXPECT_EQ(key.ModifierType, mtIntelligence);
    EXPECT_EQ(key.ID, 77);
    // The minimum was left at its starting 10 while the maximum was changed from 12 to 14, so both
    // untouched and edited boxes are seen to reach the item.
    EXPECT_EQ(key.MinDamage, 10);
    EXPECT_EQ(key.MaxDamage, 14);
    EXPECT_EQ(key.ArmourClass, 10);
    EXPECT_EQ(key.Rounds, 1);
    EXPECT_EQ(key.GoldCoins, 0); // as a new item has it
    EXPECT_EQ(Rows(Editor), (TRows{{"Star Key", "1"}}));

    // A double click edits the row's item; the boxes start from it.
    QString shownTitle;
    Prompts.OnDialog = [&](QDialog& ADialog) {
        auto* dialog = qobject_cast<TfrmNewQuestItem*>(&ADialog);
        shownTitle = dialog->edtTitle->text();
        EXPECT_EQ(dialog->cmbModifier->currentText(), "Intelligence");
        dialog->edtTitle->setText("Sun Key");
        dialog->cmbModifier->setCurrentText("None");
        return int(QDialog::Accepted);
    };
    SelectRow(Editor, "Star Key");
    Editor.lvItemsDblClick();
    EXPECT_EQ(shownTitle, "Star Key");
    EXPECT_EQ(key.Title, "Sun Key");
    EXPECT_EQ(key.ModifierType, mtNone);
    EXPECT_EQ(Rows(Editor), (TRows{{"Sun Key", "1"}}));

    // On another tab a double click does nothing.
    const int dialogs = Prompts.DialogCount;
    Chest.Weapons = {Sword};
    Editor.DoShowWeapons();
    SelectRow(Editor, "Long Sword");
    Editor.lvItemsDblClick();
    EXPECT_EQ(Prompts.DialogCount, dialogs);
}

// Makes no assertions of its own; it fills the treasure with four different item types, one of
// them in several copies, for the saved picture.
TEST_F(ChestEditorTest, Screenshot) {
    AddItem(Chest, "Gold Coins", itGold, 0, 250);
    for (int i = 0; i < 3; ++i)
        AddItem(Chest, "Torches", itTorch, 5);
    AddItem(Chest, "Healing Potion", itProvisions, 20);
    AddItem(Chest, "Star Key", itQuestItem, 0);
    Editor.Init(&Chest);
    SaveScreenshot(Editor, "chest_editor");
}

TEST(GuardedCommand, AFailureBecomesAMessageInsteadOfLeavingTheSlot) {
    TAnsweringPrompts prompts;
    TPromptsInstalled installed(prompts);
    bool ran = false;
    // A command that succeeds runs at once and leaves no message, as the final list of exactly two
    // shows.
    RunGuarded(nullptr, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_NO_THROW(RunGuarded(nullptr, [] { throw std::runtime_error("disk full"); }));
    // A thrown value that is not a std::exception has no what() to show, so it gets the general
    // text. Neither kind may escape, since Qt does not support exceptions thrown out of a slot.
    EXPECT_NO_THROW(RunGuarded(nullptr, [] { throw 42; }));
    EXPECT_EQ(prompts.Messages, (QStringList{"disk full", "An unexpected failure occurred."}));
}
