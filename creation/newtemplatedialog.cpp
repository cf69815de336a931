/*
 * Collects a title, a description and an optional base template, and checks none of them in the
 * dialog itself. The monster page fills the template box with Init and judges the answers on its
 * own, while AskNewEntry wraps the same dialog with the box hidden and refuses empty answers.
 */
#include "creation/newtemplatedialog.h"

#include "widgets/userprompts.h"
#include "world/cataloguelookup.h"
#include "world/monster.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmNewMonster::TfrmNewMonster(QWidget* AParent) : QDialog(AParent) {
    setWindowTitle(QStringLiteral("New Monster"));
    setObjectName(QStringLiteral("frmNewMonster"));

    edtTitle = new QLineEdit(this);
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    memDescription = new QPlainTextEdit(this);
    memDescription->setObjectName(QStringLiteral("memDescription"));

    layCombo = new QWidget(this);
    layCombo->setObjectName(QStringLiteral("layCombo"));
    auto* comboLayout = new QVBoxLayout(layCombo);
    comboLayout->setContentsMargins(0, 0, 0, 0);
    comboLayout->setSpacing(2);
    comboLayout->addWidget(new QLabel(QStringLiteral("Based on (optional):"), layCombo));
    cmbMonster = new QComboBox(layCombo);
    cmbMonster->setObjectName(QStringLiteral("cmbMonster"));
    cmbMonster->setEditable(true);
    // Typed text stays in the edit field and is not added to the list, so the list holds just the
    // titles put there by Init.
    cmbMonster->setInsertPolicy(QComboBox::NoInsert);
    cmbMonster->setMinimumWidth(250);
    comboLayout->addWidget(cmbMonster, 0, Qt::AlignLeft);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Title:"), this));
    layout->addWidget(edtTitle);
    layout->addWidget(new QLabel(QStringLiteral("Description:"), this));
    layout->addWidget(memDescription, 1);
    layout->addWidget(layCombo);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    resize(469, 283);
}

// Appends without clearing, so a second call on the same dialog would list each title twice.
void TfrmNewMonster::Init() {
    for (TMonster* monster : Catalogue()->Monsters())
        cmbMonster->addItem(monster->Title);
    // Nothing is chosen until the user picks or types: a new template is based
    // on none unless asked.
    cmbMonster->setCurrentIndex(-1);
    // Adding the first item to an empty combo box selects it, so without this reset the first
    // monster would silently become the base of each new one.
    cmbMonster->clearEditText();
}

bool AskNewEntry(QWidget* AParent, const QString& ACaption, QString& ATitle, QString& ADescription) {
    TfrmNewMonster dialog(AParent);
    dialog.setWindowTitle(ACaption);
    dialog.layCombo->hide();
    if (UserPrompts().ExecModal(dialog) != QDialog::Accepted)
        return false;
    // The results are written before they are checked. With the title "Orc" and no description the
    // call returns false, yet ATitle already holds "Orc"; after a cancel both keep their old
    // values. Callers should use them only when the result is true.
    ATitle = dialog.edtTitle->text();
    ADescription = dialog.memDescription->toPlainText();
    // Only an empty text is refused; a title made of blanks passes.
    if (ATitle.isEmpty()) {
        UserPrompts().ShowMessage(AParent, QStringLiteral("You need to specify a title."));
        return false;
    }
    if (ADescription.isEmpty()) {
        UserPrompts().ShowMessage(AParent, QStringLiteral("You need to specify a description."));
        return false;
    }
    return true;
}
