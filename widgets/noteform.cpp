/*
 * Lets the user edit one text in a modal window: EditText fills the box, waits until the window
 * closes and returns what the box then holds, while each change updates the character count below.
 */
#include "widgets/noteform.h"

#include "widgets/userprompts.h"

#include <QPlainTextEdit>
#include <QStatusBar>
#include <QVBoxLayout>

TfrmNote::TfrmNote(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("frmNote"));
    setWindowTitle(QStringLiteral("Edit"));
    resize(480, 320);
    memNotes = new QPlainTextEdit;
    memNotes->setObjectName(QStringLiteral("memNotes"));
    sbNote = new QStatusBar;
    sbNote->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(memNotes);
    layout->addWidget(sbNote);
    connect(memNotes, &QPlainTextEdit::textChanged, this, &TfrmNote::UpdateStatus);
    // An empty box has sent no change signal yet, so this first call makes the count start at 0.
    UpdateStatus();
}

void TfrmNote::UpdateStatus() {
    sbNote->showMessage(QStringLiteral("%1 characters").arg(memNotes->toPlainText().size()));
}

QString TfrmNote::EditText(QWidget* Parent, const QString& Text) {
    TfrmNote note(Parent);
    note.memNotes->setPlainText(Text);
    UserPrompts().ExecModal(note);
    return note.memNotes->toPlainText();
}
