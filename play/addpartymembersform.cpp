/*
 * Shows a list of character templates with check boxes and gives back the titles of the ticked
 * ones. The constructor builds an empty list, so Init has to run before there is anything to tick;
 * OK merely accepts the dialog, and the caller then reads Ticked.
 */
#include "play/addpartymembersform.h"

#include "world/basecharacter.h"
#include "world/cataloguelookup.h"

#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmAddPartyMembers::TfrmAddPartyMembers(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Add Party Members"));
    resize(540, 420);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("4 characters per party is recommended"), this));
    lvItems = new QTreeWidget(this);
    lvItems->setObjectName(QStringLiteral("lvItems"));
    lvItems->setColumnCount(1);
    lvItems->setHeaderLabels({QStringLiteral("Role")});
    lvItems->header()->resizeSection(0, 500);
    lvItems->setRootIsDecorated(false);
    layout->addWidget(lvItems, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(btnOK);
    layout->addLayout(buttons);
}

void TfrmAddPartyMembers::Init() {
    // Calling Init again rebuilds the list and drops the ticks made before.
    lvItems->clear();
    for (const TBaseCharacter* npc : Catalogue()->Characters()) {
        if (!npc->CanBePartyMember)
            continue;
        // Passing the tree as parent appends the entry and makes the tree its owner.
        auto* item = new QTreeWidgetItem(lvItems, {npc->Title});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Setting a state is what makes the check box appear; the flag alone only lets the user
        // change it.
        item->setCheckState(0, Qt::Unchecked);
    }
}

QStringList TfrmAddPartyMembers::Ticked() const {
    QStringList result;
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvItems->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            result << item->text(0);
    }
    return result;
}

void TfrmAddPartyMembers::SetTicked(int Row, bool Ticked) {
    // A row outside the list gives a null item and is ignored.
    if (QTreeWidgetItem* item = lvItems->topLevelItem(Row))
        item->setCheckState(0, Ticked ? Qt::Checked : Qt::Unchecked);
}
