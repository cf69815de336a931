#pragma once
// The "Purchase Items" dialog of a shop keeper: the keeper's own goods and the
// fixed stock of its kind of store, bought for one living member with the
// party's gold. Healing and an inn stay rest the party afterwards; anything from
// a tavern feeds it.
#include <QDialog>
#include <QStringList>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class TArmorAuxItem;
class TArmorItem;
class TBaseCharacter;
class TInventoryItem;
class TMemberCard;
class TParty;
class TPlayScreenHost;
class TSpellItem;
class TWeaponItem;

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

private:
    // What a line sells: the keeper's own item (a copy is handed over), an item
    // made for this opening, or a catalogue entry.
    struct TOffer {
        TInventoryItem* KeeperItem = nullptr;
        std::unique_ptr<TInventoryItem> Made;
        TWeaponItem* Weapon = nullptr;
        TArmorItem* Armor = nullptr;
        TArmorAuxItem* AuxArmor = nullptr;
        TSpellItem* Spell = nullptr;
        int Price = 0;
    };
    void AddOffer(const QString& Title, TOffer Offer, const QString& Description);
    void AddMade(const QString& Title, int Price, int Kind, int Amount, const QString& Description);
    void AddStoreStock();
    // The catalogue's entries of one kind that shops sell, at their sale value.
    template <typename T, typename TDescribe>
    void AddCatalogueStock(const std::vector<T*>& Entries, T* TOffer::*Slot, TDescribe Describe);
    // Hands the goods of one line to the member; true when it took them.
    bool HandOver(TOffer& Offer, TBaseCharacter& Member);
    void Rest(bool AtInn);
    void cmbPartyMembersPropertiesChange(const QString& Text);
    TBaseCharacter* FindMember(const QString& Title) const;

    TPlayScreenHost& FHost;
    TParty* FParty = nullptr;
    TBaseCharacter* FCharacter = nullptr;
    QStringList FDescriptions;
    std::vector<TOffer> FOffers;
};
