#pragma once
// "ID Validations": lists the IDs of one kind (NPCs, locations or quest items)
// of the open adventure, marks each that repeats one listed before it, and on
// "Fix ID Collisions" renumbers the repeats (see creation/idwalks.h). Works on
// GameContext()->ActiveAdventure() in place; saving is the caller's business.
//
//   TfrmIDChecker checker(this);
//   checker.ValidateNPC();            // or ValidateLocations, ValidateInventory
//   UserPrompts().ExecModal(checker);
#include "creation/idwalks.h"

#include <QDialog>

class QToolButton;
class QTreeWidget;

class TfrmIDChecker : public QDialog {
    Q_OBJECT
public:
    explicit TfrmIDChecker(QWidget* AParent = nullptr);

    void ValidateNPC();
    void ValidateLocations();
    void ValidateInventory();
    void btnFixClick();

    TIDCheckerTypeType CheckerType() const { return FCheckerType; }

    QToolButton* btnFix = nullptr;
    // Columns "ID" and "Title"; each row's picture index (of the navigation
    // list) is kept in its data role Qt::UserRole of column 0.
    QTreeWidget* lvItems = nullptr;

private:
    void Validate(TIDCheckerTypeType AKind, int APicture);

    TIDCheckerTypeType FCheckerType = ctNone;
};
