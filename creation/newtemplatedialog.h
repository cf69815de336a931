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
