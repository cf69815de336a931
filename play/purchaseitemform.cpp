/*
 * Lets the player tick offers in a list, shows the running total and the chosen member's card, and
 * hands the ticked rows to the shop engine to buy. A row number means the same offer in lbItems,
 * FOffers and FDescriptions, so the three are filled and cleared together. Init comes first, as it
 * supplies the keeper, the party and the stock. Ticks come in through the list's change signal,
 * and a purchase that succeeds redraws the party sheet, closes the dialog and then rests the party
 * if the result asks for it.
 */
#include "play/purchaseitemform.h"

#include "engines/shop.h"
#include "play/dialogparts.h"
#include "play/inventorytexts.h"
#include "play/membercard.h"
#include "play/playscreenhost.h"
#include "widgets/userprompts.h"
#include "world/armorauxitem.h"
#include "world/armoritem.h"
#include "world/basecharacter.h"
#include "world/hitpoints.h"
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

#include <utility>

namespace {

// What the description box says of a line.
QString OfferDescription(const TShopOffer& Offer) {
    // The first source that is set decides the text, so the order of these tests is a precedence.
    // An offer with none of them gets an empty description.
    if (Offer.KeeperItem)
        return Offer.KeeperItem->Description;
    if (Offer.Made)
        return Offer.Made->Description;
    if (Offer.Weapon)
        return WeaponDescription(*Offer.Weapon, false);
    if (Offer.Armor)
        return ArmourDescription(*Offer.Armor);
    if (Offer.AuxArmor)
        return Offer.AuxArmor->Description;
    // A spell also tells the intelligence it needs, since that is not part of its own description.
    if (Offer.Spell)
        return Offer.Spell->Description +
               " Minimum Intelligence Needed:" + QString::number(Offer.Spell->MinIntelligence);
    return QString();
}

} // namespace

TfrmPurchaseItem::TfrmPurchaseItem(TPlayScreenHost& Host, QWidget* Parent) : QDialog(Parent), FHost(Host) {
    setWindowTitle(QStringLiteral("Purchase Items"));
    resize(801, 523);

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(new QLabel(QStringLiteral("Select what you want to Purchase:")));
    lbItems = new QListWidget;
    // This call also supplies memDescription, which ShowItemDescription writes to.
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
    btnPurchase = new QPushButton(QStringLiteral("Purchase"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    leftLayout->addLayout(CentredButtons(btnPurchase, btnCancel));
    connect(btnPurchase, &QPushButton::clicked, this, [this] { btnPurchaseClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    grpPlayer = new TMemberCard(QStringLiteral("Armour"), false);
    grpPlayer->hide();
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(left);
    splitter->addWidget(RoomKeptWhileHidden(grpPlayer, 254));
    splitter->setStretchFactor(0, 1);
    // The card's side gets 254 of the 801 pixels and the list 547. The stretch factor above gives
    // further width to the list.
    splitter->setSizes({801 - 254, 254});

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 0);
    main->addWidget(splitter, 1);
    main->addWidget(new QStatusBar);

    // The signal carries the item, while the handlers work with row numbers, so it is translated
    // here.
    connect(lbItems, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* Item) { lbItemsClickCheck(lbItems->row(Item)); });
    connect(cmbPartyMembers, &QComboBox::currentTextChanged, this,
            [this](const QString& Text) { cmbPartyMembersPropertiesChange(Text); });
}

TfrmPurchaseItem::~TfrmPurchaseItem() = default;

void TfrmPurchaseItem::AddOffer(TShopOffer Offer) {
    // FindLine depends on this wording: the title followed by " for ".
    auto* line = new QListWidgetItem(Offer.Title + " for " + QString::number(Offer.Price) + " gold coins");
    line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    line->setCheckState(Qt::Unchecked);
    // The description is taken before the offer is moved into FOffers, as the moved-from offer can
    // no longer be relied on.
    FDescriptions << OfferDescription(Offer);
    FOffers.push_back(std::move(Offer));
    // Filling the list is not a click on a tick box, so the handler for ticks is kept out of it.
    const QSignalBlocker blocker(lbItems);
    lbItems->addItem(line);
}

// Fills the dialog for one keeper and party and may be called again for others. Without a keeper
// the list stays empty; without a party there is nobody to buy for and the gold shows as 0.
void TfrmPurchaseItem::Init(TBaseCharacter* ACharacter, TParty* AParty) {
    FCharacter = ACharacter;
    FParty = AParty;
    {
        // Clearing and filling the box would otherwise run the member handler for each passing
        // selection.
        const QSignalBlocker blocker(cmbPartyMembers);
        cmbPartyMembers->clear();
        if (AParty)
            for (TBaseCharacter* member : AParty->Characters())
                if (IsAlive(member->HitPoints))
                    cmbPartyMembers->addItem(member->Title);
        // No buyer is chosen in advance, so btnPurchaseClick asks for one until the player picks a
        // member.
        cmbPartyMembers->setCurrentIndex(-1);
    }
    lbItems->clear();
    FOffers.clear();
    FDescriptions.clear();
    if (ACharacter)
        for (TShopOffer& offer : ShopStock(*ACharacter))
            AddOffer(std::move(offer));
    lblCost->setText(QStringLiteral("Total Cost: 0 gold coins"));
    lblBalance->setText("Gold coins available: " + QString::number(AParty ? PartyGold(*AParty) : 0));
}

// A row outside the list costs 0.
int TfrmPurchaseItem::Price(int Index) const {
    return Index >= 0 && Index < int(FOffers.size()) ? FOffers[Index].Price : 0;
}

std::vector<int> TfrmPurchaseItem::TickedLines() const {
    std::vector<int> ticked;
    for (int i = 0; i < lbItems->count(); ++i)
        if (lbItems->item(i)->checkState() == Qt::Checked)
            ticked.push_back(i);
    return ticked;
}

int TfrmPurchaseItem::GetTotalCost() const { return ShopTotalCost(FOffers, TickedLines()); }

// Including " for " keeps a title from matching a longer one: "Rope" finds "Rope for 5 gold coins"
// but not "Rope Ladder for 9 gold coins".
int TfrmPurchaseItem::FindLine(const QString& Title) const {
    for (int i = 0; i < lbItems->count(); ++i)
        if (lbItems->item(i)->text().startsWith(Title + " for "))
            return i;
    return -1;
}

// A real change of the tick goes through the list's signal, so the total and the description
// follow as after a click. A row that does not exist is ignored.
void TfrmPurchaseItem::SetTicked(int Index, bool Ticked) {
    if (QListWidgetItem* line = lbItems->item(Index))
        line->setCheckState(Ticked ? Qt::Checked : Qt::Unchecked);
}

// The total is added up afresh from all ticked rows, so it cannot drift from the ticks.
void TfrmPurchaseItem::lbItemsClickCheck(int Index) {
    lblCost->setText("Total Cost: " + QString::number(GetTotalCost()) + " gold coins");
    ShowItemDescription(Index);
}

// Unticking a line empties the box, as does a row that does not exist.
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

// With no selection the text is empty, and where no member is found ShowMemberStats hides the
// card.
void TfrmPurchaseItem::cmbPartyMembersPropertiesChange(const QString& Text) { ShowMemberStats(FindMember(Text)); }

void TfrmPurchaseItem::ShowMemberStats(TBaseCharacter* ACharacter) {
    grpPlayer->ShowMember(ACharacter);
    grpPlayer->setVisible(ACharacter != nullptr);
}

void TfrmPurchaseItem::btnPurchaseClick() {
    if (cmbPartyMembers->currentText().isEmpty()) {
        UserPrompts().ShowMessage(parentWidget(), QStringLiteral("Please select a party member to purchase for."));
        return;
    }
    // A member found here also proves that FParty is set, which the purchase and Rest depend on
    // when they dereference it.
    TBaseCharacter* member = FindMember(cmbPartyMembers->currentText());
    if (!member) {
        UserPrompts().ShowMessage(parentWidget(),
                                  QStringLiteral("Please select a valid party member to purchase for."));
        return;
    }
    const TShopPurchase purchase = BuyFromShop(FOffers, TickedLines(), *member, *FParty, FCharacter);
    // A refusal leaves the dialog open with its ticks, so the player can change the choice and try
    // again.
    if (purchase.Refused) {
        UserPrompts().ShowMessage(parentWidget(), purchase.Message);
        return;
    }
    FHost.UpdateParty();
    // The dialog is closed before the rest, so it is out of the way when the engine shows its
    // effect.
    accept();
    if (purchase.Rest)
        Rest(purchase.AtInn);
}

// The party rests in either case; the effect is shown just while a location is being visited and
// the indoor engine exists.
void TfrmPurchaseItem::Rest(bool AtInn) {
    RestAfterShopping(*FParty, AtInn);
    if (FHost.NextLocation())
        if (TPlayEngineSeam* indoor = FHost.Engine(mmInDoor))
            indoor->DoRestEffect();
}
