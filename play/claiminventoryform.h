#pragma once
// The "Transfer Inventory" dialog: moves things between the members of the
// party, the party chest and a source outside the party (a chest found on the
// map, a defeated adversary), under the equipment rules of the game. In picker
// mode (no receiving party) it lets the player choose one thing of a chest.
//
// Nothing it shows belongs to it: the source names members and a chest it only
// refers to, so a bare chest of a location, the party itself or a single
// adversary can all be opened without building a party around them.
#include "engines/inventorytransfer.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSplitter;
class QTreeWidget;
class TBaseCharacter;
class TContainerOfInventory;
class TMemberCard;
class TParty;
class TPlayScreenHost;

// Where the things come from: members (in party order) and a chest, either of
// which may be missing. Neither belongs to the source.
struct TInventorySource {
    std::vector<TBaseCharacter*> Members;
    TContainerOfInventory* Chest = nullptr;

    // The members of a party and its chest.
    static TInventorySource OfParty(TParty& Party);
    // A chest alone: one found on the map, or the party chest in picker mode.
    static TInventorySource OfChest(TContainerOfInventory* Chest);
    // One character, such as the defeated adversary.
    static TInventorySource OfCharacter(TBaseCharacter* Character);
};

class TfrmClaimInventory : public QDialog {
    Q_OBJECT
public:
    // Host: the main window's party, mode, deeds and party sheet.
    explicit TfrmClaimInventory(TPlayScreenHost& Host, QWidget* Parent = nullptr);

    // APartyTo: the party that receives; nullptr for picker mode. CheckForBattle:
    // body armour stays where it is while the main window is in battle.
    void Init(const TInventorySource& APartyFrom, TParty* APartyTo, bool CheckForBattle);
    void RefreshInventory();
    void ApplyChanges();
    // Moves one thing from ASource to ATarget under the equipment rules (what a
    // member puts down goes to APartyChest); true when it moved.
    bool TransferItem(TInventoryThing AItem, TContainerOfInventory* ASource, TContainerOfInventory* ATarget,
                      TContainerOfInventory* APartyChest);
    void ShowPlayer(TBaseCharacter* ACharacter);
    void ShowDescription(int AIndex);
    // "Remove" of the pop-up menu: the ticked things leave the party chest.
    void Remove1Click();
    void btnApplyClick();
    void btnCancelClick();

    // The thing chosen in picker mode (empty when none).
    TInventoryThing SelectedItem() const { return FKeyItem; }
    bool InBattle() const { return FInBattle; }
    // The thing line Index stands for.
    TInventoryThing LineObject(int Index) const;
    // The row of the first line with that caption, or -1.
    int FindLine(const QString& Caption) const;
    void SetTicked(int Index, bool Ticked);

    QComboBox* cmbFrom = nullptr;
    QComboBox* cmbTo = nullptr;
    QLabel* lblFrom = nullptr;
    QLabel* lblTo = nullptr;
    QTreeWidget* lvItems = nullptr;
    QPlainTextEdit* memDescription = nullptr;
    TMemberCard* grpPlayer = nullptr;

private:
    void cmbFromPropertiesChange(const QString& Text);
    void cmbToPropertiesChange(const QString& Text);
    void AddLine(const QString& Caption, int Quantity, TInventoryThing Object, const QString& Description);
    TBaseCharacter* FindMember(const std::vector<TBaseCharacter*>& Members, const QString& Title) const;
    TContainerOfInventory* PartyChest() const;
    void Message(const QString& Text);
    // The battle, deeds and place the host is in now.
    TTransferScene Scene() const;

    TPlayScreenHost& FHost;
    TInventorySource FFromParty;
    TParty* FToParty = nullptr;
    TInventoryThing FKeyItem;
    bool FApplyClicked = false;
    bool FInBattle = false;
    QStringList FDescriptions;
    std::vector<TInventoryThing> FLineObjects;
    QSplitter* FPlayerSplitter = nullptr;
};
