#pragma once
// "New Quest Item": the boxes of one general item (title, description, damage,
// armour class, rounds, modifier, ID). The chest contents editor uses it both to
// make a quest item and to edit any general item in place:
//
//   TfrmNewQuestItem dialog(this);
//   dialog.LoadFrom(*item);
//   if (UserPrompts().ExecModal(dialog) == QDialog::Accepted)
//       dialog.SaveTo(*item);
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class TInventoryItem;

class TfrmNewQuestItem : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNewQuestItem(QWidget* AParent = nullptr);

    // Fills the boxes from the item, and writes every box back into it.
    void LoadFrom(const TInventoryItem& AItem);
    void SaveTo(TInventoryItem& AItem) const;

    QLineEdit* edtTitle = nullptr;
    QPlainTextEdit* memDescription = nullptr;
    QSpinBox* edtMinDamage = nullptr;
    QSpinBox* edtMaxDamage = nullptr;
    QSpinBox* edtAC = nullptr;
    QSpinBox* edtRounds = nullptr;
    QComboBox* cmbModifier = nullptr;
    QSpinBox* cxID = nullptr;
};
