/*
 * Drives the shared widgets and prompts through real Qt windows, then checks which way the source
 * folders include one another. A modal call blocks its caller, so the prompt and note tests queue
 * the user's action first and open the window second, and the wait form tests arm a timer before
 * calling exec in the same way. The window's nested event loop then runs the action, and the
 * blocked call returns with the answer to check. The hover tab test reads geometry and palettes
 * without an event loop, and the folder test only reads source files.
 */
#include "widgets/hovertab.h"
#include "widgets/hovertablabel.h"
#include "widgets/noteform.h"
#include "widgets/userprompts.h"
#include "widgets/waitform.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFrame>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Plays the user's part in the next modal window the plain prompts open.
void WhenModalOpens(std::function<void(QWidget*)> Act) {
    // A zero timer fires once an event loop runs, which here is the nested loop of the window
    // about to open, so call this before the blocking prompt. Act is copied into the callback
    // because the parameter is gone by the time it fires.
    QTimer::singleShot(0, [Act] {
        QWidget* modal = QApplication::activeModalWidget();
        // A failed ASSERT returns from this callback only; the test body goes on.
        ASSERT_NE(modal, nullptr);
        Act(modal);
    });
}

// The plain Qt prompts, answered by clicking and typing into the real dialogs.
TEST(UserPromptsTest, PlainPromptsAnswerEveryKindOfQuestion) {
    TUserPrompts& prompts = UserPrompts();

    WhenModalOpens([](QWidget* W) {
        auto* box = qobject_cast<QMessageBox*>(W);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->text(), "Are you sure?");
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(prompts.AskYesNo(nullptr, "Are you sure?"));
    // Each queued action serves a single window, so the second question needs one of its own.
    WhenModalOpens([](QWidget* W) { qobject_cast<QMessageBox*>(W)->button(QMessageBox::No)->click(); });
    EXPECT_FALSE(prompts.AskYesNo(nullptr, "Are you sure?"));

    WhenModalOpens([](QWidget* W) {
        auto* dialog = qobject_cast<QInputDialog*>(W);
        ASSERT_NE(dialog, nullptr);
        // 7 differs from the 1 passed in and stays below the 20, so the result can only come from
        // this entry.
        dialog->findChild<QSpinBox*>()->setValue(7);
        dialog->accept();
    });
    EXPECT_EQ(prompts.InputInteger(nullptr, "Level", "Party level:", 1, 1, 20), std::optional<int>(7));

    WhenModalOpens([](QWidget* W) {
        auto* edit = W->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // The true passed last to InputText shows up here, as masked typing.
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        edit->setText("secret");
        qobject_cast<QDialog*>(W)->accept();
    });
    EXPECT_EQ(prompts.InputText(nullptr, "Password", "Enter the Adventure Password:", "", true),
              std::optional<QString>("secret"));
    // Rejecting yields nullopt, which a caller can tell apart from an accepted empty text.
    WhenModalOpens([](QWidget* W) { qobject_cast<QDialog*>(W)->reject(); });
    EXPECT_EQ(prompts.InputText(nullptr, "Name", "Name:"), std::nullopt);

    WhenModalOpens([](QWidget* W) {
        auto* list = W->findChild<QComboBox*>();
        ASSERT_NE(list, nullptr);
        // Index 1 of a, b, c is "b"; choosing index 0 could not be told from a list left
        // untouched.
        list->setCurrentIndex(1);
        qobject_cast<QDialog*>(W)->accept();
    });
    EXPECT_EQ(prompts.ChooseItem(nullptr, "Pick", "Which one:", {"a", "b", "c"}), std::optional<QString>("b"));
    // No action is queued: with nothing to choose from, the prompt has to return without opening a
    // window, since an open one would wait for an answer nobody gives.
    EXPECT_EQ(prompts.ChooseItem(nullptr, "Pick", "Which one:", {}), std::nullopt);

    WhenModalOpens([](QWidget* W) {
        auto* dialog = qobject_cast<QColorDialog*>(W);
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentColor(QColor(10, 20, 30));
        dialog->accept();
    });
    EXPECT_EQ(prompts.ChooseColor(nullptr, Qt::white, "Colour"), std::optional<QColor>(QColor(10, 20, 30)));
}

TEST(NoteFormTest, IsAPlainEditWindowWhoseTextIsTakenOnClose) {
    TfrmNote note;
    EXPECT_EQ(note.windowTitle(), "Edit");
    EXPECT_TRUE(note.findChildren<QPushButton*>().isEmpty());
    EXPECT_NE(note.sbNote, nullptr);

    WhenModalOpens([](QWidget* W) {
        auto* shown = qobject_cast<TfrmNote*>(W);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->memNotes->toPlainText(), "before");
        shown->memNotes->setPlainText("after");
        // Closing, not accepting, is how this window ends, and EditText has to return what the
        // editor held at that moment.
        shown->close();
    });
    EXPECT_EQ(TfrmNote::EditText(nullptr, "before"), "after");
}

TEST(WaitFormTest, ClosesOnlyWhenItsOwnerClosesIt) {
    TfrmWait wait;
    EXPECT_EQ(wait.windowTitle(), "Building Map");
    EXPECT_EQ(wait.lblLoading->text(), "Loading...");
    EXPECT_EQ(wait.actIWait->maximum(), 0); // busy indicator
    int tries = 0;
    QTimer player;
    QObject::connect(&player, &QTimer::timeout, [&] {
        // Ticks 1 and 2 try to get out, and tick 3 finds the window still open and finishes it, so
        // tries ends at 3. Had the first attempt closed it, exec would have returned Rejected with
        // tries at 1.
        if (++tries <= 2) {
            wait.reject(); // Escape
            wait.close();  // the window's close button
        } else {
            player.stop();
            EXPECT_TRUE(wait.isVisible());
            wait.Finish(); // the owner, when the work is done
        }
    });
    // The timer has to run before exec, which does not return until the form is closed.
    player.start(1);
    EXPECT_EQ(wait.exec(), QDialog::Accepted);
    EXPECT_EQ(tries, 3);
    EXPECT_TRUE(wait.Finished());
}

// With a cancel handler each way out (the Cancel button, Escape, the close
// button) runs it once and closes the window at once, rejected.
TEST(WaitFormTest, AWaitThatMayBeGivenUpClosesOnCancelEscapeOrClose) {
    for (const QString way : {"Cancel", "Escape", "close"}) {
        SCOPED_TRACE(way.toStdString());
        TfrmWait wait;
        // The form has not been shown yet, so isVisible would be false with or without a handler;
        // isHidden reports the button's own state.
        EXPECT_TRUE(wait.btnCancel->isHidden());
        int cancels = 0;
        wait.SetCancelHandler([&] { ++cancels; });
        EXPECT_FALSE(wait.btnCancel->isHidden());
        // Passing the form as context drops the shot if the form is destroyed first.
        QTimer::singleShot(1, &wait, [&] {
            if (way == "Cancel")
                wait.btnCancel->click();
            else if (way == "Escape")
                wait.reject();
            else
                wait.close();
            wait.reject(); // a second way out runs nothing more
        });
        EXPECT_EQ(wait.exec(), QDialog::Rejected);
        EXPECT_EQ(cancels, 1);
        EXPECT_TRUE(wait.Cancelled());
        // Finished is true after a cancel as well as after Finish, so only Cancelled tells the two
        // endings apart.
        EXPECT_TRUE(wait.Finished());
    }
}

TEST(HoverTabTest, PlacesCaptionAndUnderlineAndFollowsSelection) {
    QWidget strip;
    THoverTab first(&strip, 10, "Characters");
    // The caption's width depends on the font, so the second tab is placed from the measured one:
    // a caption 80 wide covers 10 up to 90, and the next starts at 98, 8 pixels further.
    int next = first.TabLabel()->width() + 8 + 10;
    THoverTab second(&strip, next, "Monsters");

    EXPECT_EQ(first.TabLabel()->parent(), &strip);
    EXPECT_EQ(first.TabLabel()->geometry().top(), 6);
    EXPECT_EQ(first.TabLabel()->height(), 22);
    EXPECT_EQ(first.TabLabel()->x(), 10);
    // The bar fills rows 24 to 26, inside the caption's rows 6 to 27, and shares its left edge and
    // width.
    EXPECT_EQ(first.Underline()->geometry(), QRect(10, 24, first.TabLabel()->width(), 3));
    EXPECT_GT(first.TabLabel()->width(), QFontMetrics(first.TabLabel()->font()).horizontalAdvance("Characters"));
    EXPECT_EQ(first.TabLabel()->alignment(), Qt::AlignCenter);
    EXPECT_EQ(first.Underline()->palette().color(QPalette::Window), QColor(0, 120, 212));
    EXPECT_TRUE(first.IsSelected()); // the bar shows until the first Select or UnSelect
    // A new tab answers IsSelected and Selected differently, so one cannot replace the other.
    EXPECT_FALSE(first.Selected());

    QSignalSpy clicks(second.TabLabel(), &THoverLabel::clicked);
    first.Select();
    second.UnSelect();
    EXPECT_TRUE(first.IsSelected());
    EXPECT_EQ(first.Underline()->palette().color(QPalette::Window), QColor(53, 160, 242));
    EXPECT_FALSE(second.IsSelected());

    second.SetDarkMode();
    EXPECT_EQ(second.TabLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(second.TabLabel()->palette().color(QPalette::Window), QColor(Qt::black));
    // Dark mode is set tab by tab; the first keeps its black text.
    EXPECT_EQ(first.TabLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));

    first.Hide();
    EXPECT_FALSE(first.IsVisible());
    EXPECT_FALSE(first.IsSelected());
    first.Show();
    EXPECT_TRUE(first.IsVisible());
    // Show brings back the caption but not the bar, even for a tab selected before Hide. The strip
    // itself is never shown, so isVisibleTo is needed: isVisible would be false either way.
    EXPECT_FALSE(first.Underline()->isVisibleTo(&strip));
}

// Folders depend downwards only: the core stacks platform <- world <- storage <-
// ai <- engines, the widget kit knows no window of the game, play/ and creation/
// are siblings built on it, and the main window in app/ creates them all, so
// nothing below reaches up into it.
TEST(FolderDependencyTest, IncludesPointOnlyDown) {
    // Each row pairs a folder with the prefixes it may not include. world/ may use platform/, so
    // that prefix is absent from its row, and app/ has no row because nothing stands above it.
    const QList<QPair<QString, QStringList>> forbidden{
        {"platform", {"world/", "storage/", "ai/", "engines/", "widgets/", "play/", "creation/", "app/"}},
        {"world", {"storage/", "ai/", "engines/", "widgets/", "play/", "creation/", "app/"}},
        {"storage", {"ai/", "engines/", "widgets/", "play/", "creation/", "app/"}},
        {"ai", {"engines/", "widgets/", "play/", "creation/", "app/"}},
        {"engines", {"widgets/", "play/", "creation/", "app/"}},
        {"widgets", {"play/", "creation/", "app/"}},
        {"play", {"creation/", "app/"}},
        {"creation", {"play/", "app/"}},
    };
    QDir root(QStringLiteral(TORVEL_TEST_DATA_DIR "/../.."));
    for (const auto& [folder, above] : forbidden) {
        QDirIterator it(root.filePath(folder), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        int filesRead = 0;
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            ++filesRead;
            // The prefix is sought together with the include directive and its opening quote, so
            // merely naming a folder in a comment does not count.
            for (const QString& prefix : above)
                EXPECT_FALSE(text.contains(("#include \"" + prefix).toUtf8()))
                    << file.fileName().toStdString() << " includes " << prefix.toStdString();
        }
        // A folder moved or a wrong root reads nothing, and nothing read is no proof.
        EXPECT_GT(filesRead, 0) << "no source file read in " << root.filePath(folder).toStdString();
    }
}

} // namespace
