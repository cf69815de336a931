#pragma once
// "Add Party Members": the player ticks the NPC templates that may join a party.
#include <QDialog>
#include <QStringList>

class QPushButton;
class QTreeWidget;

class TfrmAddPartyMembers : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddPartyMembers(QWidget* Parent = nullptr);

    // One unticked entry per template of the catalogue that can be a party
    // member, in catalogue order.
    void Init();
    // The titles of the ticked entries, in list order.
    QStringList Ticked() const;
    void SetTicked(int Row, bool Ticked);

    QTreeWidget* lvItems = nullptr;
    QPushButton* btnOK = nullptr;
};
