#include "play/purchaseitemform.h"

#include "play/dialogparts.h"
#include "play/inventorytexts.h"
#include "play/membercard.h"
#include "play/playscreenhost.h"
#include "play/userprompts.h"
#include "platform/random.h"
#include "world/armorauxitem.h"
#include "world/armoritem.h"
#include "world/basecharacter.h"
#include "world/cataloguelookup.h"
#include "world/container.h"
#include "world/gamecontext.h"
#include "world/inventoryitem.h"
#include "world/party.h"
#include "world/partystatus.h"
#include "world/spellitem.h"
#include "world/weaponitem.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Treasure turns up in chests and hoards, never on a shop's shelf.
bool TreasureOnly(const TWeaponItem& Weapon) { return Weapon.WeaponSource == itemSourceTreasure; }
bool TreasureOnly(const TArmorPiece& Armour) { return Armour.ArmorSource == itemSourceTreasure; }
}  // namespace

TfrmPurchaseItem::TfrmPurchaseItem(TPlayScreenHost& Host, QWidget* Parent) : QDialog(Parent), FHost(Host) {
    setWindowTitle(QStringLiteral("Purchase Items"));
    resize(801, 523);

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(new QLabel(QStringLiteral("Select what you want to Purchase:")));
    lbItems = new QListWidget;
    QSplitter* itemsSplitter = ListWithDescription(lbItems, memDescription);
    leftLayout->addWidget(itemsSplitter, 1);

    leftLayout->addWidget(new QLabel(QStringLiteral("Purchase For:")));
    cmbPartyMembers = new QComboBox;
    leftLayout->addWidget(cmbPartyMembers);
    lblCost = new QLabel(QStringLiteral("Total Cost (GC):"));
    lblBalance = new QLabel(QStringLiteral("Available GC:"));
    auto* money = new QHBoxLayout;
    money->addWidget(lblCost);
    money->addStretch();
    money->addWidget(lblBalance);
    leftLayout->addLayout(money);
    auto* btnPurchase = new QPushButton(QStringLiteral("Purchase"));
    auto* btnCancel = new QPushButton(QStringLiteral("Cancel"));
    leftLayout->addLayout(CentredButtons(btnPurchase, btnCancel));
    connect(btnPurchase, &QPushButton::clicked, this, [this] { btnPurchaseClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    grpPlayer = new TMemberCard(QStringLiteral("Armour"), false);
    grpPlayer->setMinimumWidth(254);
    grpPlayer->hide();
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(left);
    splitter->addWidget(grpPlayer);
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({801 - 254, 254});

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 0);
    main->addWidget(splitter, 1);
    main->addWidget(new QStatusBar);

    connect(lbItems, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* Item) { lbItemsClickCheck(lbItems->row(Item)); });
    connect(cmbPartyMembers, &QComboBox::currentTextChanged, this,
            [this](const QString& Text) { cmbPartyMembersPropertiesChange(Text); });
}

TfrmPurchaseItem::~TfrmPurchaseItem() = default;

void TfrmPurchaseItem::AddOffer(const QString& Title, TOffer Offer, const QString& Description) {
    auto* line = new QListWidgetItem(Title + " for " + QString::number(Offer.Price) + " gold coins");
    line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    line->setCheckState(Qt::Unchecked);
    FOffers.push_back(std::move(Offer));
    FDescriptions << Description;
    const QSignalBlocker blocker(lbItems);
    lbItems->addItem(line);
}

void TfrmPurchaseItem::AddMade(const QString& Title, int Price, int Kind, int Amount, const QString& Description) {
    TOffer offer;
    offer.Made = std::make_unique<TInventoryItem>();
    offer.Made->Title = Title;
    offer.Made->ItemType = TInventoryType(Kind);
    offer.Made->HitPoints = Amount;
    offer.Made->GoldCoins = Price;
    offer.Made->Description = Description;
    offer.Price = Price;
    AddOffer(Title, std::move(offer), Description);
}

template <typename T, typename TDescribe>
void TfrmPurchaseItem::AddCatalogueStock(const std::vector<T*>& Entries, T* TOffer::*Slot, TDescribe Describe) {
    for (T* entry : Entries) {
        if (!entry || TreasureOnly(*entry))
            continue;
        TOffer offer;
        offer.*Slot = entry;
        offer.Price = entry->GetSaleValue();
        AddOffer(entry->Title, std::move(offer), Describe(entry));
    }
}

void TfrmPurchaseItem::AddStoreStock() {
    switch (FCharacter->StoreType) {
    case stHealer:
        AddMade("Healing", 18, itProvisions, 15, " A healing to restore your health.");
        AddMade("Great Healing", 50, itProvisions, 100, " A foundational healing to restore your health.");
        break;
    case stTavern:
        AddMade("Ale and Bread", Roll(3, 6), itProvisions, 5, " A staple of food and drink.");
        AddMade("Mead", Roll(3, 6), itProvisions, 5, " A sweet, fermented drink made from honey.");
        AddMade("Cheese", Roll(5, 8), itProvisions, 6, " A staple food item.");
        AddMade("Stews and Pottage", Roll(5, 8), itProvisions, 7,
                " Hearty vegetable or meat-based stews, often made with simple ingredients like root vegetables and "
                "beans.");
        AddMade("Roasted Meats", Roll(10, 16), itProvisions, 15, "Delicouse roast chicken, pork, or beef");
        AddMade("Pies", Roll(6, 10), itProvisions, 10, "Savory pies with fillings like meat, vegetables, or fish");
        AddMade("Inn Stay", Roll(20, 49), itProvisions, 0,
                " Overnight stay at the inn with Ale and Meats for the party.");
        break;
    case stProvisions:
        AddMade("20 Rations", Roll(20, 29), itRation, 20, StackDescription(itRation));
        AddMade("5 Torches", Roll(5, 14), itTorch, 5, StackDescription(itTorch));
        break;
    case stTinkerer:
        AddMade("7 Torches", Roll(5, 14), itTorch, 7, StackDescription(itTorch));
        AddMade("5 Lock Picks", Roll(5, 14), itLockPick, 5, StackDescription(itLockPick));
        AddMade("3 Powder", Roll(5, 14), itPowder, 3, StackDescription(itPowder));
        break;
    case stMagic:
        for (TSpellItem* spell : Catalogue()->CommonSpells()) {
            if (!spell || spell->SpellType == stHeal || spell->SpellType == stDispel)
                continue;
            TOffer offer;
            offer.Spell = spell;
            offer.Price = spell->GoldCoins();
            AddOffer(spell->Title, std::move(offer),
                     spell->Description + " Minimum Intelligence Needed:" + QString::number(spell->MinIntelligence));
        }
        break;
    case stArmory:
        AddCatalogueStock(Catalogue()->CommonWeapons(), &TOffer::Weapon,
                          [](TWeaponItem* Weapon) { return WeaponDescription(*Weapon, false); });
        AddCatalogueStock(Catalogue()->CommonArmor(), &TOffer::Armor,
                          [](TArmorItem* Armour) { return ArmourDescription(*Armour); });
        AddCatalogueStock(Catalogue()->CommonAuxArmor(), &TOffer::AuxArmor,
                          [](TArmorAuxItem* Aux) { return Aux->Description; });
        break;
    default:
        break;
    }
}

void TfrmPurchaseItem::Init(TBaseCharacter* ACharacter, TParty* AParty) {
    FCharacter = ACharacter;
    FParty = AParty;
    {
        const QSignalBlocker blocker(cmbPartyMembers);
        cmbPartyMembers->clear();
        if (AParty)
            for (TBaseCharacter* member : AParty->Characters())
                if (member->HitPoints >= 1)
                    cmbPartyMembers->addItem(member->Title);
        cmbPartyMembers->setCurrentIndex(-1);
    }
    lbItems->clear();
    FOffers.clear();
    FDescriptions.clear();
    if (ACharacter) {
        for (const auto& item : ACharacter->Possesions->InventoryItems) {
            if (!item || item->ItemType == itQuestItem)
                continue;
            TOffer offer;
            offer.KeeperItem = item.get();
            offer.Price = item->GoldCoins;
            AddOffer(item->Title, std::move(offer), item->Description);
        }
        AddStoreStock();
    }
    lblCost->setText(QStringLiteral("Total Cost: 0 gold coins"));
    lblBalance->setText("Gold coins available: " + QString::number(AParty ? PartyGold(*AParty) : 0));
}

int TfrmPurchaseItem::Price(int Index) const {
    return Index >= 0 && Index < int(FOffers.size()) ? FOffers[Index].Price : 0;
}

int TfrmPurchaseItem::GetTotalCost() const {
    qint64 total = 0;
    for (int i = 0; i < lbItems->count(); ++i)
        if (lbItems->item(i)->checkState() == Qt::Checked)
            total += FOffers[i].Price;
    return int(std::min<qint64>(total, INT_MAX));
}

int TfrmPurchaseItem::FindLine(const QString& Title) const {
    for (int i = 0; i < lbItems->count(); ++i)
        if (lbItems->item(i)->text().startsWith(Title + " for "))
            return i;
    return -1;
}

void TfrmPurchaseItem::SetTicked(int Index, bool Ticked) {
    if (QListWidgetItem* line = lbItems->item(Index))
        line->setCheckState(Ticked ? Qt::Checked : Qt::Unchecked);
}

void TfrmPurchaseItem::lbItemsClickCheck(int Index) {
    lblCost->setText("Total Cost: " + QString::number(GetTotalCost()) + " gold coins");
    ShowItemDescription(Index);
}

void TfrmPurchaseItem::ShowItemDescription(int Index) {
    QListWidgetItem* line = lbItems->item(Index);
    const bool ticked = line && line->checkState() == Qt::Checked && Index < FDescriptions.size();
    memDescription->setPlainText(ticked ? FDescriptions[Index] : QString());
}

TBaseCharacter* TfrmPurchaseItem::FindMember(const QString& Title) const {
    if (!FParty)
        return nullptr;
    for (TBaseCharacter* member : FParty->Characters())
        if (member->Title == Title)
            return member;
    return nullptr;
}

void TfrmPurchaseItem::cmbPartyMembersPropertiesChange(const QString& Text) { ShowMemberStats(FindMember(Text)); }

void TfrmPurchaseItem::ShowMemberStats(TBaseCharacter* ACharacter) {
    grpPlayer->ShowMember(ACharacter);
    grpPlayer->setVisible(ACharacter != nullptr);
}

bool TfrmPurchaseItem::HandOver(TOffer& Offer, TBaseCharacter& Member) {
    TContainerOfInventory* chest = FParty->Chest.get();
    if (Offer.KeeperItem) {
        // The keeper keeps its own item; the member gets one like it.
        auto copy = std::make_unique<TInventoryItem>(*Offer.KeeperItem);
        copy->ID = -1;
        return Member.OnReceiveInventory(copy, chest);
    }
    if (Offer.Made)
        return Member.OnReceiveInventory(Offer.Made, chest);
    if (Offer.Weapon)
        return Member.OnReceiveWeapon(Offer.Weapon, chest);
    if (Offer.Armor)
        return Member.OnReceiveArmor(Offer.Armor, chest);
    if (Offer.AuxArmor)
        return Member.OnReceiveAuxArmor(Offer.AuxArmor, chest);
    if (Offer.Spell)
        return Member.OnReceiveSpell(Offer.Spell, chest);
    return false;
}

void TfrmPurchaseItem::btnPurchaseClick() {
    if (cmbPartyMembers->currentText().isEmpty()) {
        UserPrompts().ShowMessage(parentWidget(), QStringLiteral("Please select a party member to purchase for."));
        return;
    }
    TBaseCharacter* member = FindMember(cmbPartyMembers->currentText());
    if (!member) {
        UserPrompts().ShowMessage(parentWidget(),
                                  QStringLiteral("Please select a valid party member to purchase for."));
        return;
    }
    // A party without a gold item has no gold to pay with.
    if (PartyGold(*FParty) < GetTotalCost()) {
        UserPrompts().ShowMessage(parentWidget(), QStringLiteral("You do not have enough funds."));
        return;
    }
    std::vector<int> ticked;
    for (int i = 0; i < lbItems->count(); ++i)
        if (lbItems->item(i)->checkState() == Qt::Checked)
            ticked.push_back(i);
    const bool spellTicked =
        std::any_of(ticked.begin(), ticked.end(), [this](int i) { return FOffers[i].Spell != nullptr; });
    if (spellTicked && !member->HasSorcery()) {
        UserPrompts().ShowMessage(parentWidget(), QStringLiteral("Only Wizards can purchase spells."));
        return;
    }

    bool rest = false, atInn = false, accepted = false;
    int charge = 0;
    for (int i : ticked) {
        const QString text = lbItems->item(i)->text();
        const bool healing = text.contains(QLatin1String("Healing"));
        const bool innStay = text.contains(QLatin1String("Inn Stay"));
        if (healing)
            member->Poisoned = false;
        if (innStay)
            FParty->FoodStatus = fsWellFeed;
        // Each thing is paid for only when the member took it, and only a
        // healing or a stay taken gives a rest.
        if (!HandOver(FOffers[i], *member))
            continue;
        accepted = true;
        charge += FOffers[i].Price;
        rest = rest || healing || innStay;
        atInn = atInn || innStay;
    }
    if (accepted) {
        AddPartyGold(*FParty->Chest, -charge);
        if (FCharacter && FCharacter->StoreType == stTavern)
            FParty->FoodStatus = fsWellFeed;
    }
    FHost.UpdateParty();
    accept();
    if (rest)
        Rest(atInn);
}

void TfrmPurchaseItem::Rest(bool AtInn) {
    for (TBaseCharacter* member : FParty->Characters()) {
        if (member->HitPoints < 1)
            continue;
        member->HitPoints = std::min(member->HitPoints + (AtInn ? 10 : Roll(1, 3)), member->MaxHitPoints);
        if (member->CanCastSpells())
            member->MagicPoints =
                std::min(member->MagicPoints + (AtInn ? 10 : Roll(1, 3)), member->MaxMagicPoints);
    }
    for (std::size_t i = 0; i < FParty->Characters().size(); ++i) {
        if (!FParty->Poisoned())
            break;
        QString log;
        FParty->CurePoison(log, 50);
        GameContext()->LogMessage(log);
    }
    if (FHost.NextLocation())
        if (TPlayEngineSeam* indoor = FHost.Engine(mmInDoor))
            indoor->DoRestEffect();
}
