/*
 * Drives a real property grid the way its editors do: rows are added under a caption, edited
 * through their own widgets or through the grid's setters, and read back by that caption. User
 * edits are followed through the PropertyChanged signal, and refusals and the memo window through
 * TAnsweringPrompts, which stands in for the player. TPropertyRows is tested on top, carrying a
 * struct's fields into the grid with Show and back with Read. The last test covers the colours
 * rows take and how they pass to the category rows.
 */
#include "widgets/noteform.h"
#include "widgets/propertygrid.h"
#include "widgets/propertyrows.h"
#include "tests/support/ui/answeringprompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <climits>

namespace {

// Each kind of row as an editor builds it, and what it reads back.
TEST(PropertyGridTest, EachRowKindReadsBackByCaption) {
    TPropertyGrid grid;
    grid.AddText("Title", "Goblin");
    grid.AddReadOnlyText("ID", "17");
    grid.AddInteger("AC", 12);
    grid.AddInteger("Range", std::nullopt);
    grid.AddList("Type", {"Beast", "Undead"}, "Undead");
    grid.AddCheckBox("Poisonous", true);
    grid.AddMemo("Description", "Small\nand green");

    EXPECT_EQ(grid.Captions(), (QStringList{"Title", "ID", "AC", "Range", "Type", "Poisonous", "Description"}));
    struct Case {
        const char* Caption;
        QString Text;
        int Integer;
        bool Checked;
        bool HasValue;
    };
    // Reading never fails for want of a fitting kind: the text "17" also reads as the integer 17,
    // a checked box as the text "True", and text that is no number as 0. HasValue tells a blank
    // number from a real 0, and an unknown caption reads like a blank row.
    for (const Case& c :
         {Case{"Title", "Goblin", 0, false, true}, Case{"ID", "17", 17, false, true}, Case{"AC", "12", 12, false, true},
          Case{"Range", "", 0, false, false}, Case{"Type", "Undead", 0, false, true},
          Case{"Poisonous", "True", 0, true, true}, Case{"Description", "Small\nand green", 0, false, true},
          Case{"Missing", "", 0, false, false}}) {
        SCOPED_TRACE(c.Caption);
        EXPECT_EQ(grid.Text(c.Caption), c.Text);
        EXPECT_EQ(grid.Integer(c.Caption), c.Integer);
        EXPECT_EQ(grid.Checked(c.Caption), c.Checked);
        EXPECT_EQ(grid.HasValue(c.Caption), c.HasValue);
    }
    // A memo's preview is cut at the column's edge; its whole text is the hover text.
    auto* preview = grid.Editor("Description")->findChild<QLabel*>("MemoPreview");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->toolTip(), "Small\nand green");
}

TEST(PropertyGridTest, ANumberRowIsAsHighAsTheSpinBoxWithRoomForItsArrows) {
    TPropertyGrid grid;
    grid.resize(300, 200);
    grid.AddInteger("X", 2);
    grid.AddReadOnlyText("Title", "Mara");
    grid.show();
    // The height wanted comes from a fresh spin box, since it depends on the style and font in
    // use; a fixed pixel count would hold on one platform only.
    const int framed = QSpinBox().sizeHint().height();
    EXPECT_GE(grid.visualItemRect(grid.Row("X")).height(), framed);
    EXPECT_EQ(grid.Editor("X")->height(), grid.visualItemRect(grid.Row("X")).height());
    EXPECT_LT(grid.visualItemRect(grid.Row("Title")).height(), framed);
}

TEST(PropertyGridTest, UserEditsReachTheValuesAndAreSignalled) {
    TPropertyGrid grid;
    grid.AddText("Title", "Goblin");
    grid.AddInteger("AC", 12, 0, 30);
    grid.AddCheckBox("Poisonous", false);
    QStringList changed;
    QObject::connect(&grid, &TPropertyGrid::PropertyChanged, [&](const QString& Caption) { changed << Caption; });

    auto* title = qobject_cast<QLineEdit*>(grid.Editor("Title"));
    ASSERT_NE(title, nullptr);
    title->setText("Orc");
    // QLineEdit::setText does not emit textEdited, so the user's signal is sent by hand. The spin
    // box and the check box do signal a change made by code, so the next two need no such help.
    emit title->textEdited("Orc");
    qobject_cast<QSpinBox*>(grid.Editor("AC"))->setValue(15);
    qobject_cast<QCheckBox*>(grid.Editor("Poisonous"))->setChecked(true);

    EXPECT_EQ(grid.Text("Title"), "Orc");
    EXPECT_EQ(grid.Integer("AC"), 15);
    EXPECT_TRUE(grid.Checked("Poisonous"));
    EXPECT_EQ(changed, (QStringList{"Title", "AC", "Poisonous"}));

    // Values set from outside are shown but not reported as the user's.
    grid.SetInteger("AC", 3);
    grid.SetChecked("Poisonous", false);
    EXPECT_EQ(qobject_cast<QSpinBox*>(grid.Editor("AC"))->value(), 3);
    EXPECT_FALSE(grid.Checked("Poisonous"));
    EXPECT_EQ(changed.size(), 3);
}

// A number row never changes what was typed without a word: a row over an
// int's whole range takes every int typed or stored, and a number a row cannot
// hold is refused with a message naming its range.
TEST(PropertyGridTest, NumberRowsTakeTheirWholeRangeAndSayWhatTheyRefuse) {
    TAnsweringPrompts prompts;
    // Declared after prompts so that it is destroyed first: the plain prompts are back in place
    // before the object they replaced goes away.
    TPromptsInstalled installed{prompts};
    struct TThing {
        int ID = 0;
        int X = 0;
    };
    TPropertyRows<TThing> rows;
    // ID is given no bounds and so takes every int, negative ones included; X is held to -1 to
    // 250.
    rows.Integer("ID", &TThing::ID).Integer("X", &TThing::X, -1, 250);
    TPropertyGrid grid;
    grid.resize(300, 200);
    grid.show();
    // Selecting all first makes the keys replace the number shown. They arrive one at a time, so a
    // refusal concerns a single key and the digits before it stay.
    const auto typed = [&](const QString& Caption, const QString& Text) {
        auto* spin = qobject_cast<QSpinBox*>(grid.Editor(Caption));
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, Text);
        QCoreApplication::processEvents();
    };

    // Values far outside the old six digits, stored and read back untouched.
    for (int stored : {INT_MAX, INT_MIN, -5}) {
        SCOPED_TRACE(stored);
        grid.Clear();
        TThing thing{stored, 3};
        rows.Show(grid, thing);
        TThing back;
        rows.Read(grid, back);
        EXPECT_EQ(back.ID, stored);
        EXPECT_EQ(back.X, 3);
    }

    struct TCase {
        const char* Caption;
        QString Typed;
        int Stored;
        QString Message; // empty: none
    };
    // In the third case 214748364 is accepted digit by digit, and the final 8 would pass INT_MAX,
    // so it is refused and the shorter number stays. Likewise 2500 stops at 250. Typing -2 falls
    // below -1, so X keeps the 0 it was shown with.
    for (const TCase& c :
         {TCase{"ID", "2147483647", INT_MAX, ""}, TCase{"ID", "-2147483648", INT_MIN, ""},
          TCase{"ID", "2147483648", 214748364, "ID takes whole numbers from -2147483648 to 2147483647."},
          TCase{"X", "250", 250, ""}, TCase{"X", "2500", 250, "X takes whole numbers from -1 to 250."},
          TCase{"X", "-2", 0, "X takes whole numbers from -1 to 250."}}) {
        SCOPED_TRACE(c.Typed.toStdString());
        grid.Clear();
        rows.Show(grid, TThing{});
        // Emptied for each case, so the comparison below also proves that a refusal is reported
        // once and an accepted number not at all.
        prompts.Messages.clear();
        typed(c.Caption, c.Typed);
        TThing back;
        rows.Read(grid, back);
        EXPECT_EQ(c.Caption == QLatin1String("ID") ? back.ID : back.X, c.Stored);
        EXPECT_EQ(prompts.Messages, c.Message.isEmpty() ? QStringList() : QStringList{c.Message});
    }

    // A row that starts blank still reads as no value until one is typed.
    grid.Clear();
    // Added directly without bounds, a row starts at 0, unlike the unbounded ID row above, so -3
    // is refused here.
    grid.AddInteger("Range", std::nullopt);
    EXPECT_FALSE(grid.HasValue("Range"));
    prompts.Messages.clear();
    typed("Range", "-3");
    EXPECT_EQ(prompts.Messages, QStringList{"Range takes whole numbers from 0 to 2147483647."});
    typed("Range", "12");
    EXPECT_EQ(grid.Integer("Range"), 12);
}

// Lookup by caption stops at the first match, even when a later row sits inside a category.
// Captions still lists both rows and the category's own, in the order added.
TEST(PropertyGridTest, FirstCaptionWinsAndClearEmpties) {
    TPropertyGrid grid;
    grid.AddReadOnlyText("Title", "first");
    grid.AddCategory("Spells");
    grid.AddReadOnlyText("Title", "second");
    grid.EndCategory();
    EXPECT_EQ(grid.Text("Title"), "first");
    EXPECT_EQ(grid.Captions(), (QStringList{"Title", "Spells", "Title"}));
    grid.Clear();
    EXPECT_TRUE(grid.Captions().isEmpty());
    EXPECT_EQ(grid.Text("Title"), "");
}

TEST(PropertyGridTest, ListKeepsAnOutsideValueUntilTheUserPicksAnother) {
    TPropertyGrid grid;
    // The items come out sorted without regard to case: axe, Bow, Sword. A plain character order
    // would put the lower-case axe last.
    grid.AddList("Weapon", {"Sword", "axe", "Bow"}, "Trident", true);
    auto* list = qobject_cast<QComboBox*>(grid.Editor("Weapon"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), "axe");
    EXPECT_EQ(list->itemText(1), "Bow");
    EXPECT_EQ(list->itemText(2), "Sword");
    EXPECT_EQ(grid.Text("Weapon"), "Trident");
    // A value not in the list is no item of the box: nothing is selected and the placeholder shows
    // it, so the stored text survives being displayed.
    EXPECT_EQ(list->currentText(), "");
    EXPECT_EQ(list->placeholderText(), "Trident");

    list->setCurrentIndex(2); // a programmatic change is not the user's pick
    EXPECT_EQ(grid.Text("Weapon"), "Trident");
    // QComboBox emits activated only for a user's choice, so the test emits it. Index 1 is Bow in
    // the sorted order.
    emit list->activated(1);
    EXPECT_EQ(grid.Text("Weapon"), "Bow");

    grid.SetText("Weapon", "Sword");
    EXPECT_EQ(list->currentText(), "Sword");
}

TEST(PropertyGridTest, MemoIsEditedInTheNoteWindow) {
    TAnsweringPrompts prompts;
    TPromptsInstalled installed(prompts);
    QString shown, caption;
    // Runs in place of the modal loop while the note window is open: it notes what the window
    // shows, then types the new text.
    prompts.OnDialog = [&](QDialog& Dialog) {
        auto* note = qobject_cast<TfrmNote*>(&Dialog);
        if (!note)
            return int(QDialog::Rejected);
        caption = note->windowTitle();
        shown = note->memNotes->toPlainText();
        note->memNotes->setPlainText("A new\ndescription");
        return int(QDialog::Rejected); // closed by the window's button: the text is still taken
    };
    TPropertyGrid grid;
    grid.AddMemo("Description", "Old text");
    QStringList changed;
    QObject::connect(&grid, &TPropertyGrid::PropertyChanged, [&](const QString& Caption) { changed << Caption; });

    grid.EditMemo("Description");
    EXPECT_EQ(caption, "Edit");
    EXPECT_EQ(shown, "Old text");
    EXPECT_EQ(grid.Text("Description"), "A new\ndescription");
    EXPECT_EQ(changed, QStringList{"Description"});
    // An unknown caption opens no window, so the dialog count stays at 1.
    grid.EditMemo("Missing");
    EXPECT_EQ(prompts.DialogCount, 1);
}

// The party sheet's styled rows and how the category row follows the last style.
TEST(PropertyGridTest, RangeAndWarningRowsStyleThemselvesAndTheCategories) {
    struct Case {
        const char* Caption;
        int Value, Max;
        QColor Background;
    };
    // A range is coloured once its value is below half the maximum: 4 of 10 is, 5 of 10 is not. 2
    // of 5 counts as below 2.5, which a half rounded down to 2 would miss. A maximum of 0 stays
    // plain, as for a member without MP.
    for (const Case& c : {Case{"HP", 4, 10, Qt::red}, Case{"HP", 5, 10, QColor()}, Case{"MP", 2, 5, Qt::blue},
                          Case{"MP", 0, 0, QColor()}, Case{"HP", 0, 10, Qt::red}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2/%3").arg(c.Caption).arg(c.Value).arg(c.Max).toStdString());
        TPropertyGrid grid;
        grid.AddRange(c.Caption, c.Value, c.Max);
        EXPECT_EQ(grid.Text(c.Caption), QStringLiteral("%1 | %2").arg(c.Value).arg(c.Max));
        TPropertyGrid::TRowStyle style = grid.Style(c.Caption);
        EXPECT_EQ(style.Background, c.Background);
        EXPECT_EQ(style.Bold, c.Background.isValid());
        if (c.Background.isValid()) {
            EXPECT_EQ(style.Text, QColor(Qt::white));
        }
    }

    TPropertyGrid grid;
    grid.SetCategoryStyle({Qt::black, Qt::white, false});
    grid.AddCategory("Spells");
    grid.AddReadOnlyText("Selected Spell", "");
    grid.EndCategory();
    EXPECT_EQ(grid.Style("Spells").Background, QColor(Qt::black));
    // The category was added and closed before this row, yet it turns red and bold too: a warning
    // restyles the categories already there, not just those that follow.
    grid.AddWarning("Poisoned", "True");
    EXPECT_EQ(grid.Style("Poisoned").Background, QColor(Qt::red));
    EXPECT_EQ(grid.Style("Spells").Background, QColor(Qt::red));
    EXPECT_TRUE(grid.Style("Spells").Bold);
}

} // namespace
