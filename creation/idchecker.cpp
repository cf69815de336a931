/*
 * Shows the IDs of one kind of object in the open adventure as a list and renumbers the repeats on
 * request. The three public Validate methods pass a kind and its picture to the private Validate,
 * which fills the list from ListIDs and remembers the kind. The fix button relies on that
 * remembered kind, so a listing has to come first; after FixIDs has changed the adventure the same
 * kind is listed again.
 */
#include "creation/idchecker.h"

#include "creation/guardedcommand.h"
#include "widgets/navigationimages.h"
#include "world/adventure.h"
#include "world/gamecontext.h"

#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmIDChecker::TfrmIDChecker(QWidget* AParent) : QDialog(AParent) {
    setWindowTitle(QStringLiteral("ID Validations"));
    setObjectName(QStringLiteral("frmIDChecker"));

    btnFix = new QToolButton(this);
    btnFix->setObjectName(QStringLiteral("btnFix"));
    btnFix->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btnFix->setToolTip(QStringLiteral("Fix ID Collisions"));
    connect(btnFix, &QToolButton::clicked, this, [this] { RunGuarded(this, [this] { btnFixClick(); }); });

    lvItems = new QTreeWidget(this);
    lvItems->setObjectName(QStringLiteral("lvItems"));
    lvItems->setRootIsDecorated(false);
    lvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvItems->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Title")});
    lvItems->setColumnWidth(0, 100);
    lvItems->setColumnWidth(1, 250);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(btnFix, 0, Qt::AlignLeft);
    layout->addWidget(lvItems, 1);
    resize(420, 420);
}

void TfrmIDChecker::Validate(TIDCheckerTypeType AKind, int APicture) {
    lvItems->clear();
    // Forgotten before the adventure is looked up, so that without one the list stays empty and
    // the fix button does nothing. The kind is set again only once the rows are in place.
    FCheckerType = ctNone;
    TAdventure* adventure = GameContext()->ActiveAdventure();
    if (!adventure)
        return;
    // The rows come sorted by ID already; the list itself is not sorted so equal
    // IDs keep their walk order.
    for (const TIDRow& row : ListIDs(adventure, AKind)) {
        // A repeat loses the picture of its kind and shows the repeat picture instead; the first
        // holder of the ID keeps the normal one.
        const int picture = row.Repeat ? niRepeatedID : APicture;
        auto* item = new QTreeWidgetItem(lvItems, {QString::number(row.ID), row.Title});
        item->setIcon(0, NavigationIcon(picture));
        item->setData(0, Qt::UserRole, picture);
    }
    FCheckerType = AKind;
}

void TfrmIDChecker::ValidateNPC() { Validate(ctCharacter, niNPC); }

void TfrmIDChecker::ValidateLocations() { Validate(ctLocation, niLocation); }

void TfrmIDChecker::ValidateInventory() { Validate(ctInventory, niChest); }

void TfrmIDChecker::btnFixClick() {
    TAdventure* adventure = GameContext()->ActiveAdventure();
    if (!adventure || FCheckerType == ctNone)
        return;
    // The rows hold copies of the IDs and titles, so they are stale after this call and the switch
    // below must list the kind anew.
    FixIDs(*adventure, FCheckerType);
    switch (FCheckerType) {
    case ctCharacter: ValidateNPC(); break;
    case ctLocation: ValidateLocations(); break;
    case ctInventory: ValidateInventory(); break;
    case ctNone: break;
    }
}
