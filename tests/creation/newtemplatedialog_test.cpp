/*
 * Drives the New Monster dialog directly over a fake catalogue, without the page that opens it.
 * Init fills the combo box from the catalogue, so the monsters are added first. The tests then
 * cover the box's free text, which need not match an item, and the result that closing or pressing
 * the button leaves behind.
 */
#include "creation/newtemplatedialog.h"
#include "screenshot.h"
#include "tests/support/fakecatalogue.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(NewTemplateDialog, OffersTheMonsterTemplatesButChoosesNoneUntilAsked) {
    TFakeCatalogue catalogue;
    for (const char* title : {"Bat", "Goblin", "Orc"}) {
        auto monster = std::make_unique<TMonster>();
        monster->Title = title;
        catalogue.AddMonster(std::move(monster));
    }
    TfrmNewMonster dialog;
    EXPECT_EQ(dialog.windowTitle(), "New Monster");
    dialog.Init();
    ASSERT_EQ(dialog.cmbMonster->count(), 3);
    EXPECT_EQ(dialog.cmbMonster->itemText(2), "Orc");
    EXPECT_EQ(dialog.cmbMonster->currentText(), "");

    dialog.edtTitle->setText(" Cave Orc ");
    dialog.memDescription->setPlainText("Lives below.");
    // Index 2 is the third of Bat, Goblin and Orc.
    dialog.cmbMonster->setCurrentIndex(2);
    EXPECT_EQ(dialog.cmbMonster->currentText(), "Orc");
    dialog.cmbMonster->setEditText("Orc Chief"); // typed, not among the items
    EXPECT_EQ(dialog.cmbMonster->currentText(), "Orc Chief");
    EXPECT_EQ(dialog.edtTitle->text(), " Cave Orc "); // as typed
    SaveScreenshot(dialog, "new_template");

    // Only OK accepts; the window's close is a cancel.
    dialog.show();
    dialog.close();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    dialog.findChild<QPushButton*>()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(NewTemplateDialog, EmptyCatalogueStillTakesTypedTextAndTheFieldHides) {
    TFakeCatalogue catalogue;
    TfrmNewMonster dialog;
    dialog.Init();
    EXPECT_EQ(dialog.cmbMonster->count(), 0);
    dialog.cmbMonster->setEditText("Wyrm");
    EXPECT_EQ(dialog.cmbMonster->currentText(), "Wyrm");
    dialog.layCombo->hide();
    dialog.setWindowTitle("New Character");
    // isVisible is false for any child of a hidden window, so the dialog is shown first to make
    // the check mean something.
    dialog.show();
    EXPECT_FALSE(dialog.cmbMonster->isVisible());
    dialog.hide();
}
