/*
 * Lists what a member or chest holds and moves the ticked lines to a member or the party's chest;
 * without a receiving party it works as a picker that only records the ticked thing in FKeyItem.
 * Init sets source and target and has to run first; a change of source then rebuilds the list
 * through RefreshInventory. ApplyChanges maps ticks back to objects, passes them to the transfer
 * rules together with Scene, and rebuilds the list. List rows, FLineObjects and FDescriptions
 * share one index, and the object pointers are borrowed from the source, so they need rebuilding
 * whenever its contents change.
 */
#include "play/claiminventoryform.h"

#include "play/dialogparts.h"
#include "play/inventorytexts.h"
#include "play/membercard.h"
#include "play/playscreenhost.h"
#include "widgets/userprompts.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/party.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace {

// Serves both as the combo entry and as the value the handlers compare against, so the chest is
// recognised purely by this text. A member with the same title would be found first in
// ApplyChanges and RefreshInventory.
const QString cPartyChest = QStringLiteral("Party Chest");

// Lines grouped by title, in the order the titles are first met.
template <typename T>
struct TGroups {
    // Kept beside the map because the map sorts by title and would lose the order in which things
    // were met.
    std::vector<QString> Order;
    std::map<QString, std::pair<int, T*>> ByTitle;
    void Add(T* Object) {
        // A repeated title leaves the stored pointer alone, so a group is represented by its first
        // object. The count starts at 0 and is raised for new and known titles alike: three
        // objects of one title give one Order entry with count 3.
        auto [at, added] = ByTitle.try_emplace(Object->Title, 0, Object);
        if (added)
            Order.push_back(Object->Title);
        ++at->second.first;
    }
};

} // namespace

// The source only borrows raw pointers to the members and the chest, so the party has to outlive
// the window's use of it.
TInventorySource TInventorySource::OfParty(TParty& Party) {
    TInventorySource source;
    source.Members = Party.Characters();
    source.Chest = Party.Chest.get();
    return source;
}

// Having no members makes Init hide the From box and list the chest's contents straight away.
TInventorySource TInventorySource::OfChest(TContainerOfInventory* Chest) {
    TInventorySource source;
    source.Chest = Chest;
    return source;
}

// A null character yields a source with neither members nor chest, which Init takes as nothing to
// show; a null entry in Members would be dereferenced there.
TInventorySource TInventorySource::OfCharacter(TBaseCharacter* Character) {
    TInventorySource source;
    if (Character)
        source.Members.push_back(Character);
    return source;
}

TfrmClaimInventory::TfrmClaimInventory(TPlayScreenHost& Host, QWidget* Parent) : QDialog(Parent), FHost(Host) {
    setWindowTitle(QStringLiteral("Transfer Inventory"));
    resize(892, 462);

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    lblFrom = new QLabel(QStringLiteral("From:"));
    cmbFrom = new QComboBox;
    leftLayout->addWidget(lblFrom);
    leftLayout->addWidget(cmbFrom);

    lvItems = new QTreeWidget;
    lvItems->setColumnCount(2);
    lvItems->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Quantity")});
    lvItems->setRootIsDecorated(false);
    lvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvItems->header()->resizeSection(0, 500);
    lvItems->header()->resizeSection(1, 100);
    lvItems->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* popup = new QMenu(this);
    QAction* remove = popup->addAction(QStringLiteral("Remove"));
    connect(remove, &QAction::triggered, this, [this] { Remove1Click(); });
    connect(lvItems, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& At) { popup->popup(lvItems->viewport()->mapToGlobal(At)); });
    // The row number is looked up from the item because descriptions are stored by index; no
    // current item becomes -1, which clears the text.
    connect(lvItems, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* Item) { ShowDescription(Item ? lvItems->indexOfTopLevelItem(Item) : -1); });

    QSplitter* itemsSplitter = ListWithDescription(lvItems, memDescription);
    leftLayout->addWidget(itemsSplitter, 1);

    lblTo = new QLabel(QStringLiteral("To:"));
    cmbTo = new QComboBox;
    leftLayout->addWidget(lblTo);
    leftLayout->addWidget(cmbTo);

    auto* btnApply = new QPushButton(QStringLiteral("Apply"));
    auto* btnCancel = new QPushButton(QStringLiteral("Cancel"));
    leftLayout->addLayout(CentredButtons(btnApply, btnCancel));
    connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    grpPlayer = new TMemberCard(QStringLiteral("Armor"), true);
    grpPlayer->setMinimumWidth(254);
    FPlayerSplitter = new QSplitter(Qt::Horizontal);
    FPlayerSplitter->addWidget(left);
    FPlayerSplitter->addWidget(grpPlayer);
    FPlayerSplitter->setStretchFactor(0, 1);
    // The starting widths fill the 892 pixels set above: 638 for the list side and 254 for the
    // card. The stretch factor gives extra width to the list.
    FPlayerSplitter->setSizes({892 - 254, 254});
    grpPlayer->hide();

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 0);
    main->addWidget(FPlayerSplitter, 1);
    main->addWidget(new QStatusBar);

    connect(cmbFrom, &QComboBox::currentTextChanged, this,
            [this](const QString& Text) { cmbFromPropertiesChange(Text); });
    connect(cmbTo, &QComboBox::currentTextChanged, this, [this](const QString& Text) { cmbToPropertiesChange(Text); });
}

// Gives nullptr while the host has no party, so callers have to check before using it as a target.
TContainerOfInventory* TfrmClaimInventory::PartyChest() const {
    TParty* party = FHost.MyParty();
    return party ? party->Chest.get() : nullptr;
}

void TfrmClaimInventory::Message(const QString& Text) { UserPrompts().ShowMessage(parentWidget(), Text); }

// Matches by title and returns the first hit, so of two members with equal titles the later one
// cannot be reached through the combo boxes.
TBaseCharacter* TfrmClaimInventory::FindMember(const std::vector<TBaseCharacter*>& Members,
                                               const QString& Title) const {
    for (TBaseCharacter* member : Members)
        if (member && member->Title == Title)
            return member;
    return nullptr;
}

void TfrmClaimInventory::Init(const TInventorySource& APartyFrom, TParty* APartyTo, bool CheckForBattle) {
    // The battle state is fixed here and reused by each later Scene call, even if the map mode
    // changes while the window is open.
    FInBattle = CheckForBattle && FHost.MapMode() == mmBattle;
    FKeyItem = std::monostate();
    FFromParty = APartyFrom;
    FToParty = APartyTo;
    {
        // Clearing a combo changes its text and would start RefreshInventory or ShowPlayer on
        // half-prepared state, so both stay silent until they are refilled.
        const QSignalBlocker fromBlocker(cmbFrom), toBlocker(cmbTo);
        cmbFrom->clear();
        cmbTo->clear();
    }
    lvItems->clear();
    FLineObjects.clear();
    FDescriptions.clear();
    if (APartyFrom.Members.empty() && !APartyFrom.Chest)
        return;
    // Without a receiving party there is nowhere to move things, so the To box is hidden and Apply
    // picks instead of transferring.
    const bool picker = !APartyTo;
    lblTo->setVisible(!picker);
    cmbTo->setVisible(!picker);
    if (APartyTo) {
        const QSignalBlocker blocker(cmbTo);
        for (TBaseCharacter* member : APartyTo->Characters())
            cmbTo->addItem(member->Title);
        cmbTo->addItem(cPartyChest);
        // Adding to an empty combo selects its first entry, so the selection is taken back; the
        // player has to name a target, and ApplyChanges refuses an empty one.
        cmbTo->setCurrentIndex(-1);
    }
    {
        const QSignalBlocker blocker(cmbFrom);
        for (TBaseCharacter* member : APartyFrom.Members)
            cmbFrom->addItem(member->Title);
        // The player's own chest is a source of its own when the party gives;
        // a loot party's chest is not the one the player knows by that name.
        TParty* mine = FHost.MyParty();
        if (!APartyFrom.Members.empty() && APartyFrom.Chest && mine && APartyFrom.Chest == mine->Chest.get())
            cmbFrom->addItem(cPartyChest);
        // Resetting to no selection matters for the selection made below: with a single member,
        // index 0 would already be current, setting it again would emit nothing, and the list
        // would stay empty.
        cmbFrom->setCurrentIndex(-1);
    }
    const bool hasMembers = !APartyFrom.Members.empty();
    lblFrom->setVisible(hasMembers);
    cmbFrom->setVisible(hasMembers);
    // The last member is preselected. The blocker is out of scope by now, so this change of text
    // is what fills the list; without members there is no such signal and the list is filled
    // directly.
    if (hasMembers)
        cmbFrom->setCurrentIndex(cmbFrom->findText(APartyFrom.Members.back()->Title));
    else
        RefreshInventory();
    ShowPlayer(nullptr);
}

// Appends to the widget, FLineObjects and FDescriptions together. Adding a row elsewhere, or
// sorting the widget, would make a tick point at the wrong object.
void TfrmClaimInventory::AddLine(const QString& Caption, int Quantity, TInventoryThing Object,
                                 const QString& Description) {
    auto* line = new QTreeWidgetItem(lvItems, {Caption, QString::number(Quantity)});
    line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    line->setCheckState(0, Qt::Unchecked);
    FLineObjects.push_back(Object);
    FDescriptions << Description;
}

void TfrmClaimInventory::RefreshInventory() {
    lvItems->clear();
    FLineObjects.clear();
    FDescriptions.clear();
    memDescription->clear();
    TBaseCharacter* member = FindMember(FFromParty.Members, cmbFrom->currentText());
    // Any text that names no member, including the chest's entry or an empty box, falls through to
    // the source's chest.
    TContainerOfInventory* source = member ? member->Possesions.get() : FFromParty.Chest;
    if (!source)
        return;

    int gold = 0;
    TInventoryItem* lastGold = nullptr;
    TGroups<TInventoryItem> itemGroups;
    struct TSingle {
        TInventoryItem* Item;
        int Quantity;
    };
    std::vector<TSingle> singles;
    for (const auto& entry : source->InventoryItems) {
        TInventoryItem* item = entry.get();
        if (!item)
            continue;
        // Gold is merged into one line whatever its titles: piles of 30 and 20 coins show as 50,
        // with the last pile as the line's object. A total of 0 gives no line.
        if (item->ItemType == itGold) {
            gold += item->GoldCoins;
            lastGold = item;
        } else if (!member && IsCountedStack(item->ItemType)) {
            // In a chest HitPoints supplies the quantity of a counted stack. Two stacks of the
            // same title holding 20 and 10 give two lines there, while in a member's possessions
            // they fall into one group with quantity 2, the number of objects.
            singles.push_back({item, item->HitPoints});
        } else if (!member && item->ItemType == itProvisions) {
            singles.push_back({item, 1});
        } else {
            itemGroups.Add(item);
        }
    }
    TGroups<TWeaponItem> weapons;
    for (TWeaponItem* weapon : source->Weapons)
        if (weapon)
            weapons.Add(weapon);
    TGroups<TArmorItem> armour;
    for (TArmorItem* piece : source->Armor)
        if (piece)
            armour.Add(piece);
    TGroups<TArmorAuxItem> auxArmour;
    for (TArmorAuxItem* piece : source->AuxArmor)
        if (piece)
            auxArmour.Add(piece);

    // A chest's stacks and potions stand each on a line of their own, ahead of the gold.
    for (const TSingle& single : singles)
        AddLine(single.Item->Title, single.Quantity, single.Item, ItemDescription(*single.Item));
    if (gold > 0)
        AddLine(QStringLiteral("Gold Coins"), gold, lastGold, StackDescription(itGold));
    for (const QString& title : itemGroups.Order) {
        // Indexing the map cannot create an entry here, because a title enters Order only when it
        // was added to the map.
        auto [count, item] = itemGroups.ByTitle[title];
        AddLine(title, count, item, ItemDescription(*item));
    }
    for (const QString& title : weapons.Order) {
        auto [count, weapon] = weapons.ByTitle[title];
        AddLine(title, count, weapon, WeaponDescription(*weapon, true));
    }
    for (const QString& title : armour.Order) {
        auto [count, piece] = armour.ByTitle[title];
        AddLine(title, count, piece, ArmourDescription(*piece));
    }
    for (const QString& title : auxArmour.Order) {
        auto [count, piece] = auxArmour.ByTitle[title];
        AddLine(title, count, piece, piece->Description);
    }
}

void TfrmClaimInventory::ShowDescription(int AIndex) {
    memDescription->setPlainText(AIndex >= 0 && AIndex < FDescriptions.size() ? FDescriptions[AIndex] : QString());
}

// An index outside the list gives the empty alternative, which reads the same as nothing picked.
TInventoryThing TfrmClaimInventory::LineObject(int Index) const {
    return Index >= 0 && Index < int(FLineObjects.size()) ? FLineObjects[Index] : TInventoryThing();
}

// Returns the first row with this caption, or -1. Captions can repeat, since a chest's stacks are
// not grouped.
int TfrmClaimInventory::FindLine(const QString& Caption) const {
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i)
        if (lvItems->topLevelItem(i)->text(0) == Caption)
            return i;
    return -1;
}

// An index without a row is ignored, so the -1 of a failed FindLine can be passed on directly.
void TfrmClaimInventory::SetTicked(int Index, bool Ticked) {
    if (QTreeWidgetItem* line = lvItems->topLevelItem(Index))
        line->setCheckState(0, Ticked ? Qt::Checked : Qt::Unchecked);
}

void TfrmClaimInventory::cmbFromPropertiesChange(const QString& Text) {
    // The battle's own caption for its loot is not a source of its own.
    if (Text != QLatin1String("Defeated Monsters"))
        RefreshInventory();
}

// A title that matches no member hides the card, as ShowPlayer then receives nullptr.
void TfrmClaimInventory::cmbToPropertiesChange(const QString& Text) {
    if (!FToParty || Text == cPartyChest)
        return;
    ShowPlayer(FindMember(FToParty->Characters(), Text));
}

void TfrmClaimInventory::ShowPlayer(TBaseCharacter* ACharacter) {
    grpPlayer->ShowMember(ACharacter);
    grpPlayer->setVisible(ACharacter != nullptr);
}

// Apart from the battle flag, the values are read from the host at each call, so a transfer works
// on the current adventure and location.
TTransferScene TfrmClaimInventory::Scene() const {
    TTransferScene scene;
    scene.InBattle = FInBattle;
    scene.Events = FHost.GameEvents();
    scene.Adventure = FHost.ActiveAdventure();
    scene.Location = FHost.NextLocation();
    return scene;
}

// Moves a single thing, shows the rule's message if there is one, and returns whether it moved. It
// does not rebuild the list or update the host as ApplyChanges does.
bool TfrmClaimInventory::TransferItem(TInventoryThing AItem, TContainerOfInventory* ASource,
                                      TContainerOfInventory* ATarget, TContainerOfInventory* APartyChest) {
    const TTransferOutcome outcome = TransferThing(AItem, ASource, ATarget, APartyChest, Scene());
    if (!outcome.Message.isEmpty())
        Message(outcome.Message);
    return outcome.Moved;
}

void TfrmClaimInventory::ApplyChanges() {
    if (!FToParty) {
        FKeyItem = std::monostate();
        // FKeyItem is overwritten at each ticked row, so with several ticks the lowest one in the
        // list wins; with none it stays empty and the dialog is still accepted.
        for (int i = 0; i < lvItems->topLevelItemCount(); ++i)
            if (lvItems->topLevelItem(i)->checkState(0) == Qt::Checked)
                FKeyItem = LineObject(i);
        accept();
        return;
    }
    const bool fromShown = !FFromParty.Members.empty();
    const QString toText = cmbTo->currentText();
    const QString fromText = cmbFrom->currentText();
    if (toText.isEmpty() || (fromShown && fromText.isEmpty())) {
        Message(QStringLiteral("Please select a character to transfer inventory from."));
        return;
    }
    // This also catches the chest chosen on both sides, since its entry has the same text in both
    // boxes.
    if (fromShown && fromText == toText) {
        Message(QStringLiteral("Please select differnt characters."));
        return;
    }
    TContainerOfInventory* partyChest = PartyChest();
    TBaseCharacter* targetMember = FindMember(FToParty->Characters(), toText);
    TContainerOfInventory* target = targetMember ? targetMember->Possesions.get() : nullptr;
    // A target that is no member has to be the chest's entry, and the host needs a party to supply
    // that chest; otherwise nothing is moved.
    if (!targetMember) {
        if (toText != cPartyChest || !partyChest) {
            Message(QStringLiteral("Invalid character to move inventory to."));
            return;
        }
        target = partyChest;
    }
    TBaseCharacter* sourceMember = fromShown ? FindMember(FFromParty.Members, fromText) : nullptr;
    TContainerOfInventory* source = sourceMember ? sourceMember->Possesions.get() : FFromParty.Chest;
    if (!source) {
        Message(QStringLiteral("Invalid character to receive the inventory from."));
        return;
    }

    // The lines are read first: the list is rebuilt only after all have been carried out.
    std::vector<TInventoryThing> ticked;
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i)
        if (lvItems->topLevelItem(i)->checkState(0) == Qt::Checked)
            ticked.push_back(LineObject(i));
    // The transfer call is evaluated once, before the loop starts, so all ticked things have been
    // dealt with by the time the first message appears.
    for (const QString& message :
         TransferThings(ticked, *source, sourceMember, *target, targetMember, partyChest, Scene()))
        Message(message);
    // With the chest as target targetMember is nullptr, which hides the card; for a member the
    // card is shown again with the new possessions.
    ShowPlayer(targetMember);
    RefreshInventory();
    FHost.UpdateParty();
}

// Acts on the ticked rows, not on the row that was right-clicked, and only while the From box
// shows the party's chest. A source without members leaves that box empty, so nothing is removed
// there.
void TfrmClaimInventory::Remove1Click() {
    if (cmbFrom->currentText() != cPartyChest || !FFromParty.Chest)
        return;
    TContainerOfInventory& chest = *FFromParty.Chest;
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i) {
        if (lvItems->topLevelItem(i)->checkState(0) != Qt::Checked)
            continue;
        RemoveFromChest(chest, LineObject(i));
    }
    // Rebuilding waits until the loop is done, because it clears the rows and objects the loop is
    // still indexing.
    RefreshInventory();
}

void TfrmClaimInventory::btnApplyClick() {
    ApplyChanges();
    FApplyClicked = true;
}

// After an Apply, closing counts as accepted, so the caller does not take transfers already
// carried out for a cancelled dialog.
void TfrmClaimInventory::btnCancelClick() {
    if (FApplyClicked)
        accept();
    else
        reject();
}
