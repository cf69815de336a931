#include "play/claiminventoryform.h"

#include "ai/gmeventmanager.h"
#include "play/dialogparts.h"
#include "play/inventorytexts.h"
#include "play/membercard.h"
#include "play/playscreenhost.h"
#include "play/userprompts.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/location.h"
#include "world/party.h"
#include "world/partystatus.h"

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

#include <algorithm>
#include <map>

namespace {

const QString cPartyChest = QStringLiteral("Party Chest");

bool IsCountedStack(TInventoryType Type) {
    return Type == itRation || Type == itTorch || Type == itLockPick || Type == itPowder;
}

// Takes the first entry that is Object out of List; false when List does not hold it.
template <typename T>
bool TakeOut(std::vector<T*>& List, T* Object) {
    auto at = std::find(List.begin(), List.end(), Object);
    if (at == List.end())
        return false;
    List.erase(at);
    return true;
}

bool Holds(const TContainerOfInventory& Container, const TInventoryThing& Thing) {
    auto holds = [](const auto& List, const auto* Object) {
        return std::find(List.begin(), List.end(), Object) != List.end();
    };
    if (auto item = std::get_if<TInventoryItem*>(&Thing))
        return std::any_of(Container.InventoryItems.begin(), Container.InventoryItems.end(),
                           [&](const auto& entry) { return entry.get() == *item; });
    if (auto weapon = std::get_if<TWeaponItem*>(&Thing))
        return holds(Container.Weapons, *weapon);
    if (auto armour = std::get_if<TArmorItem*>(&Thing))
        return holds(Container.Armor, *armour);
    if (auto aux = std::get_if<TArmorAuxItem*>(&Thing))
        return holds(Container.AuxArmor, *aux);
    return false;
}

// A member's first piece of a kind goes down into the party chest.
template <typename T>
void PutDownFirst(std::vector<T*>& Worn, std::vector<T*>& ChestList) {
    if (Worn.empty())
        return;
    ChestList.push_back(Worn.front());
    Worn.erase(Worn.begin());
}

bool IsMember(const TContainerOfInventory& Container) { return Container.ItemType == ttPersonalEffects; }

// Lines grouped by title, in the order the titles are first met.
template <typename T>
struct TGroups {
    std::vector<QString> Order;
    std::map<QString, std::pair<int, T*>> ByTitle;
    void Add(T* Object) {
        auto [at, added] = ByTitle.try_emplace(Object->Title, 0, Object);
        if (added)
            Order.push_back(Object->Title);
        ++at->second.first;
    }
};

}  // namespace

TInventorySource TInventorySource::OfParty(TParty& Party) {
    TInventorySource source;
    source.Members = Party.Characters();
    source.Chest = Party.Chest.get();
    return source;
}

TInventorySource TInventorySource::OfChest(TContainerOfInventory* Chest) {
    TInventorySource source;
    source.Chest = Chest;
    return source;
}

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
    FPlayerSplitter->setSizes({892 - 254, 254});
    grpPlayer->hide();

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 0);
    main->addWidget(FPlayerSplitter, 1);
    main->addWidget(new QStatusBar);

    connect(cmbFrom, &QComboBox::currentTextChanged, this, [this](const QString& Text) { cmbFromPropertiesChange(Text); });
    connect(cmbTo, &QComboBox::currentTextChanged, this, [this](const QString& Text) { cmbToPropertiesChange(Text); });
}

TContainerOfInventory* TfrmClaimInventory::PartyChest() const {
    TParty* party = FHost.MyParty();
    return party ? party->Chest.get() : nullptr;
}

void TfrmClaimInventory::Message(const QString& Text) { UserPrompts().ShowMessage(parentWidget(), Text); }

TBaseCharacter* TfrmClaimInventory::FindMember(const std::vector<TBaseCharacter*>& Members,
                                               const QString& Title) const {
    for (TBaseCharacter* member : Members)
        if (member && member->Title == Title)
            return member;
    return nullptr;
}

void TfrmClaimInventory::Init(const TInventorySource& APartyFrom, TParty* APartyTo, bool CheckForBattle) {
    FInBattle = CheckForBattle && FHost.MapMode() == mmBattle;
    FKeyItem = std::monostate();
    FFromParty = APartyFrom;
    FToParty = APartyTo;
    {
        const QSignalBlocker fromBlocker(cmbFrom), toBlocker(cmbTo);
        cmbFrom->clear();
        cmbTo->clear();
    }
    lvItems->clear();
    FLineObjects.clear();
    FDescriptions.clear();
    if (APartyFrom.Members.empty() && !APartyFrom.Chest)
        return;
    const bool picker = !APartyTo;
    lblTo->setVisible(!picker);
    cmbTo->setVisible(!picker);
    if (APartyTo) {
        const QSignalBlocker blocker(cmbTo);
        for (TBaseCharacter* member : APartyTo->Characters())
            cmbTo->addItem(member->Title);
        cmbTo->addItem(cPartyChest);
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
        cmbFrom->setCurrentIndex(-1);
    }
    const bool hasMembers = !APartyFrom.Members.empty();
    lblFrom->setVisible(hasMembers);
    cmbFrom->setVisible(hasMembers);
    if (hasMembers)
        cmbFrom->setCurrentIndex(cmbFrom->findText(APartyFrom.Members.back()->Title));
    else
        RefreshInventory();
    ShowPlayer(nullptr);
}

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
        if (item->ItemType == itGold) {
            gold += item->GoldCoins;
            lastGold = item;
        } else if (!member && IsCountedStack(item->ItemType)) {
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

TInventoryThing TfrmClaimInventory::LineObject(int Index) const {
    return Index >= 0 && Index < int(FLineObjects.size()) ? FLineObjects[Index] : TInventoryThing();
}

int TfrmClaimInventory::FindLine(const QString& Caption) const {
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i)
        if (lvItems->topLevelItem(i)->text(0) == Caption)
            return i;
    return -1;
}

void TfrmClaimInventory::SetTicked(int Index, bool Ticked) {
    if (QTreeWidgetItem* line = lvItems->topLevelItem(Index))
        line->setCheckState(0, Ticked ? Qt::Checked : Qt::Unchecked);
}

void TfrmClaimInventory::cmbFromPropertiesChange(const QString& Text) {
    // The battle's own caption for its loot is not a source of its own.
    if (Text != QLatin1String("Defeated Monsters"))
        RefreshInventory();
}

void TfrmClaimInventory::cmbToPropertiesChange(const QString& Text) {
    if (!FToParty || Text == cPartyChest)
        return;
    ShowPlayer(FindMember(FToParty->Characters(), Text));
}

void TfrmClaimInventory::ShowPlayer(TBaseCharacter* ACharacter) {
    grpPlayer->ShowMember(ACharacter);
    grpPlayer->setVisible(ACharacter != nullptr);
}

void TfrmClaimInventory::RecordQuestItem(const TInventoryItem& Item) {
    TGMEventManager* events = FHost.GameEvents();
    TAdventure* adventure = FHost.ActiveAdventure();
    if (!events || !adventure)
        return;
    TGMAdventureAction& action =
        events->AddAction(atQuestItemRecovered, Item.Title + " " + Item.Description);
    action.ObjectID = Item.ID;
    if (TLocation* location = FHost.NextLocation())
        action.LocationID = location->ID;
    else if (TLocation* wilderness = adventure->GetWildernessMap())
        action.LocationID = wilderness->ID;
}

void TfrmClaimInventory::GatherIntoPartyChest(TContainerOfInventory& ASource, TContainerOfInventory& APartyChest) {
    std::vector<std::unique_ptr<TInventoryItem>> taken = std::move(ASource.InventoryItems);
    ASource.InventoryItems.clear();
    for (auto& item : taken) {
        if (!item)
            continue;
        if (item->ItemType == itGold) {
            AddPartyGold(APartyChest, item->GoldCoins);
            continue;
        }
        if (item->ItemType == itQuestItem)
            RecordQuestItem(*item);
        APartyChest.InventoryItems.push_back(std::move(item));
    }
}

void TfrmClaimInventory::MoveAllGeneral(TContainerOfInventory& ASource, TContainerOfInventory& ATarget,
                                        TContainerOfInventory& APartyChest) {
    std::vector<std::unique_ptr<TInventoryItem>> taken = std::move(ASource.InventoryItems);
    ASource.InventoryItems.clear();
    for (auto& item : taken) {
        if (!item)
            continue;
        // A second gold item in the party chest would be gold nobody can spend.
        if (item->ItemType == itGold && &ATarget == &APartyChest)
            AddPartyGold(APartyChest, item->GoldCoins);
        else
            ATarget.InventoryItems.push_back(std::move(item));
    }
}

bool TfrmClaimInventory::TransferItem(TInventoryThing AItem, TContainerOfInventory* ASource,
                                      TContainerOfInventory* ATarget, TContainerOfInventory* APartyChest) {
    if (std::holds_alternative<std::monostate>(AItem) || !ASource || !ATarget || !APartyChest)
        return false;
    // A thing leaves only the container that holds it, so nothing ends in two places.
    if (!Holds(*ASource, AItem))
        return false;
    const bool toMember = IsMember(*ATarget);

    if (auto weapon = std::get_if<TWeaponItem*>(&AItem)) {
        if (toMember) {
            if ((*weapon)->TwoHandedWeapon &&
                std::any_of(ATarget->AuxArmor.begin(), ATarget->AuxArmor.end(),
                            [](const TArmorAuxItem* aux) { return aux && aux->MinStrength >= 10; })) {
                Message(QStringLiteral(
                    "Please remove larger Auxiliary Armor (Shield,etc) first to use a two handed weapon."));
                return false;
            }
            TakeOut(ASource->Weapons, *weapon);
            PutDownFirst(ATarget->Weapons, APartyChest->Weapons);
            // The weapon handed over is the one the member wields.
            ATarget->Weapons.insert(ATarget->Weapons.begin(), *weapon);
        } else {
            TakeOut(ASource->Weapons, *weapon);
            ATarget->Weapons.push_back(*weapon);
        }
        return true;
    }
    if (auto armour = std::get_if<TArmorItem*>(&AItem)) {
        if (FInBattle) {
            Message(QStringLiteral("Can not change armor in battle."));
            return false;
        }
        TakeOut(ASource->Armor, *armour);
        if (toMember) {
            PutDownFirst(ATarget->Armor, APartyChest->Armor);
            ATarget->Armor.insert(ATarget->Armor.begin(), *armour);
        } else {
            ATarget->Armor.push_back(*armour);
        }
        return true;
    }
    if (auto aux = std::get_if<TArmorAuxItem*>(&AItem)) {
        if (toMember) {
            const bool large = (*aux)->MinStrength >= 13;
            if (large && !ATarget->Weapons.empty() && ATarget->Weapons.front() &&
                ATarget->Weapons.front()->TwoHandedWeapon)
                return false;
            TakeOut(ASource->AuxArmor, *aux);
            if (large)
                PutDownFirst(ATarget->AuxArmor, APartyChest->AuxArmor);
        } else {
            TakeOut(ASource->AuxArmor, *aux);
        }
        ATarget->AuxArmor.push_back(*aux);
        return true;
    }

    TInventoryItem* item = std::get<TInventoryItem*>(AItem);
    switch (item->ItemType) {
    case itGold:
    case itQuestItem:
        // Taken from the party chest itself, the gold and quest items are where
        // they belong already.
        if (ASource != APartyChest)
            GatherIntoPartyChest(*ASource, *APartyChest);
        return true;
    case itProvisions:
        if (toMember)
            return false;
        MoveAllGeneral(*ASource, *ATarget, *APartyChest);
        return true;
    default:
        if (toMember) {
            if (std::unique_ptr<TInventoryItem> taken = ASource->TakeOut(item))
                ATarget->InventoryItems.push_back(std::move(taken));
        } else {
            MoveAllGeneral(*ASource, *ATarget, *APartyChest);
        }
        return true;
    }
}

void TfrmClaimInventory::ApplyChanges() {
    if (!FToParty) {
        FKeyItem = std::monostate();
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
    if (fromShown && fromText == toText) {
        Message(QStringLiteral("Please select differnt characters."));
        return;
    }
    TContainerOfInventory* partyChest = PartyChest();
    TBaseCharacter* targetMember = FindMember(FToParty->Characters(), toText);
    TContainerOfInventory* target = targetMember ? targetMember->Possesions.get() : nullptr;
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
    for (const TInventoryThing& thing : ticked) {
        // An earlier line may have moved this thing along with others already.
        if (!Holds(*source, thing))
            continue;
        if (TransferItem(thing, source, target, partyChest))
            continue;
        auto item = std::get_if<TInventoryItem*>(&thing);
        if (!item || !targetMember || FInBattle)
            continue;
        auto& items = source->InventoryItems;
        auto at = std::find_if(items.begin(), items.end(), [&](const auto& entry) { return entry.get() == *item; });
        const auto position = at - items.begin();
        std::unique_ptr<TInventoryItem> handed = source->TakeOut(*item);
        // A potion is drunk on the spot; a thing the member will not take goes back.
        if (!targetMember->OnReceiveInventory(handed, partyChest) && handed)
            items.insert(items.begin() + std::min<std::ptrdiff_t>(position, std::ptrdiff_t(items.size())),
                         std::move(handed));
    }

    if (sourceMember)
        sourceMember->ArmourClass = sourceMember->CalculateArmourClass();
    if (targetMember)
        targetMember->ArmourClass = targetMember->CalculateArmourClass();
    ShowPlayer(targetMember);
    RefreshInventory();
    FHost.UpdateParty();
}

void TfrmClaimInventory::Remove1Click() {
    if (cmbFrom->currentText() != cPartyChest || !FFromParty.Chest)
        return;
    TContainerOfInventory& chest = *FFromParty.Chest;
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i) {
        if (lvItems->topLevelItem(i)->checkState(0) != Qt::Checked)
            continue;
        const TInventoryThing thing = LineObject(i);
        // Weapons and armour are the catalogue's: they only leave the list.
        if (auto weapon = std::get_if<TWeaponItem*>(&thing))
            TakeOut(chest.Weapons, *weapon);
        else if (auto armour = std::get_if<TArmorItem*>(&thing))
            TakeOut(chest.Armor, *armour);
        else if (auto aux = std::get_if<TArmorAuxItem*>(&thing))
            TakeOut(chest.AuxArmor, *aux);
        else if (auto item = std::get_if<TInventoryItem*>(&thing))
            chest.TakeOut(*item);
    }
    RefreshInventory();
}

void TfrmClaimInventory::btnApplyClick() {
    ApplyChanges();
    FApplyClicked = true;
}

void TfrmClaimInventory::btnCancelClick() {
    if (FApplyClicked)
        accept();
    else
        reject();
}
