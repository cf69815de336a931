#pragma once
// The "Purchase Items" dialog of a shop keeper: the keeper's own goods and the
// fixed stock of its kind of store, bought for one living member with the
// party's gold. Healing and an inn stay rest the party afterwards; anything from
// a tavern feeds it.
#include "engines/shop.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TBaseCharacter;
class TMemberCard;
class TParty;
class TPlayScreenHost;

class TfrmPurchaseItem : public QDialog {
    Q_OBJECT
public:
    // Host: the location being visited, the indoor engine's rest picture and the
    // party sheet.
    explicit TfrmPurchaseItem(TPlayScreenHost& Host, QWidget* Parent = nullptr);
    ~TfrmPurchaseItem() override;

    void Init(TBaseCharacter* ACharacter, TParty* AParty);
    void btnPurchaseClick();
    int GetTotalCost() const;
    void ShowMemberStats(TBaseCharacter* ACharacter);
    void ShowItemDescription(int Index);
    // The tick of line Index changed (the list's click on a tick box).
    void lbItemsClickCheck(int Index);
    void SetTicked(int Index, bool Ticked);
    // The row of the first line whose text starts with Title + " for ", or -1.
    int FindLine(const QString& Title) const;
    int Price(int Index) const;

    QListWidget* lbItems = nullptr;
    QPlainTextEdit* memDescription = nullptr;
    QComboBox* cmbPartyMembers = nullptr;
    QLabel* lblCost = nullptr;
    QLabel* lblBalance = nullptr;
    TMemberCard* grpPlayer = nullptr;
    QPushButton* btnPurchase = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void AddOffer(TShopOffer Offer);
    // The rows whose tick is set, top to bottom.
    std::vector<int> TickedLines() const;
    void Rest(bool AtInn);
    void cmbPartyMembersPropertiesChange(const QString& Text);
    TBaseCharacter* FindMember(const QString& Title) const;

    TPlayScreenHost& FHost;
    TParty* FParty = nullptr;
    TBaseCharacter* FCharacter = nullptr;
    QStringList FDescriptions;
    std::vector<TShopOffer> FOffers;
};
