#pragma once
// "New Monster": names a new catalogue entry before it is made: a title, a
// description and, for monster templates, a template to copy from. Callers set
// the caption and hide layCombo where they have no use for the template field;
// each checks the answers itself. Only "OK" accepts; closing the window in any
// other way is a cancel.
//
//   TfrmNewMonster dialog(this);
//   dialog.Init();                                   // monster editor only
//   if (UserPrompts().ExecModal(dialog) == QDialog::Accepted)
//       Make(dialog.edtTitle->text(), dialog.memDescription->toPlainText(),
//            dialog.cmbMonster->currentText());      // as typed, not trimmed
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// The dialog without its template field, under Caption: true with the title and
// description when it was accepted with both given; an empty one is refused
// with its message ("You need to specify a title." first).
bool AskNewEntry(QWidget* AParent, const QString& ACaption, QString& ATitle, QString& ADescription);

class TfrmNewMonster : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNewMonster(QWidget* AParent = nullptr);

    // Appends the titles of the monster templates, in catalogue order.
    void Init();

    QLineEdit* edtTitle = nullptr;
    QPlainTextEdit* memDescription = nullptr;
    QComboBox* cmbMonster = nullptr;
    QWidget* layCombo = nullptr;
};
