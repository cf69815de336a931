/*
 * Shows validation messages in a list, with an optional question below it that ends the dialog.
 * Init empties and refills the list, and ShowProceed decides whether the question can be seen. Its
 * two buttons sit inside the question's box, so hiding the box hides them too.
 */
#include "creation/errorsform.h"

#include "world/adventure.h"
#include "world/gamecontext.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TfrmErrors::TfrmErrors(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Errors"));
    resize(799, 372);
    auto* layout = new QVBoxLayout(this);
    lvErrors = new QListWidget(this);
    lvErrors->setWordWrap(true);
    lvErrors->setIconSize(QSize(16, 16));
    layout->addWidget(lvErrors, 1);

    grpProceed = new QGroupBox(this);
    auto* proceed = new QHBoxLayout(grpProceed);
    auto* question =
        new QLabel(QStringLiteral("The adventure has errors.  Do you still want to continue creating this adventure?"),
                   grpProceed);
    question->setWordWrap(true);
    proceed->addWidget(question, 1);
    btnOK = new QPushButton(QStringLiteral("OK"), grpProceed);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), grpProceed);
    proceed->addWidget(btnOK);
    proceed->addWidget(btnCancel);
    layout->addWidget(grpProceed);
    grpProceed->hide();
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmErrors::Init() { Init(GameContext()->ActiveAdventure()); }

void TfrmErrors::Init(const TAdventure* AAdventure) {
    lvErrors->clear();
    if (!AAdventure)
        return;
    bool CharacterTemplateError = false;
    bool MonsterTemplateError = false;
    QStringList Errors;
    // The call wants the two flags, but they are not used here; the messages alone are shown.
    AAdventure->ValidateAdventure(CharacterTemplateError, MonsterTemplateError, &Errors);
    const QIcon Icon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // With the list as its parent the item is appended and owned by the list, and the next clear
    // deletes it.
    for (const QString& Error : Errors)
        new QListWidgetItem(Icon, Error, lvErrors);
}

void TfrmErrors::ShowProceed(bool AVisible) { grpProceed->setVisible(AVisible); }
