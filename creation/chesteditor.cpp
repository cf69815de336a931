/*
 * Edits one container in place through a tree list with four tabs. Init builds the tabs and binds
 * the container, so it must run before the dialog is shown. Each list row carries a raw pointer to
 * its object, and FSelectedTab tells which type that pointer has; the DoShow methods therefore
 * switch tab and list together. The "Add" commands put picked or newly made objects into the
 * container and then show the tab where they belong, while Delete and the double click start from
 * the selected row.
 */
#include "creation/chesteditor.h"

#include "creation/guardedcommand.h"
#include "world/chestcontents.h"
#include "creation/itempicker.h"
#include "creation/questitemdialog.h"
#include "widgets/hovertab.h"
#include "widgets/hovertablabel.h"
#include "widgets/userprompts.h"
#include "world/container.h"
#include "world/inventoryitem.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {
// Column 0 keeps the row's object under this role as a void pointer.
constexpr int cObjectRole = Qt::UserRole;
}

// Makes a slot out of a handler without parameters. Qt drops the signal's own arguments, such as
// the item and column of a double click, so the handlers look up the current row themselves.
std::function<void()> TfrmConfigureInventory::Command(void (TfrmConfigureInventory::*AHandler)()) {
    return [this, AHandler] { RunGuarded(this, [this, AHandler] { (this->*AHandler)(); }); };
}

TfrmConfigureInventory::TfrmConfigureInventory(QWidget* AParent) : QDialog(AParent) {
    setWindowTitle(QStringLiteral("Configure Inventory"));
    setObjectName(QStringLiteral("frmConfigureInventory"));

    auto* tools = new QToolBar(this);
    btnAdd = new QToolButton(tools);
    btnAdd->setText(QStringLiteral("Add"));
    // A click opens the menu at once; the button has no action of its own.
    btnAdd->setPopupMode(QToolButton::InstantPopup);
    auto* addMenu = new QMenu(btnAdd);
    pmiProvisions =
        addMenu->addAction(QStringLiteral("Provisions"), this, Command(&TfrmConfigureInventory::pmiProvisionsClick));
    pmiGoldCoins =
        addMenu->addAction(QStringLiteral("Gold Coins"), this, Command(&TfrmConfigureInventory::pmiGoldCoinsClick));
    pmiWeapons = addMenu->addAction(QStringLiteral("Weapon"), this, Command(&TfrmConfigureInventory::pmiWeaponsClick));
    pmiArmor = addMenu->addAction(QStringLiteral("Armor"), this, Command(&TfrmConfigureInventory::pmiArmorClick));
    pmiAuxArmor =
        addMenu->addAction(QStringLiteral("Aux Armor"), this, Command(&TfrmConfigureInventory::pmiAuxArmorClick));
    pmiQuestItem =
        addMenu->addAction(QStringLiteral("Quest Item"), this, Command(&TfrmConfigureInventory::pmiQuestItemClick));
    btnAdd->setMenu(addMenu);
    tools->addWidget(btnAdd);
    // The expanding spacer takes the free width and so pushes Delete to the right end of the bar.
    auto* spacer = new QWidget(tools);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(spacer);
    btnDelete = new QToolButton(tools);
    btnDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    btnDelete->setToolTip(QStringLiteral("Delete"));
    connect(btnDelete, &QToolButton::clicked, this, Command(&TfrmConfigureInventory::btnDeleteClick));
    tools->addWidget(btnDelete);

    // The tabs are dark: the strip keeps a dark background behind them.
    pnlTabs = new QWidget(this);
    pnlTabs->setObjectName(QStringLiteral("pnlTabs"));
    pnlTabs->setFixedHeight(29);
    // Without this the widget would not paint the palette's Window colour set below.
    pnlTabs->setAutoFillBackground(true);
    QPalette strip = pnlTabs->palette();
    strip.setColor(QPalette::Window, QColor(0x2D, 0x2D, 0x30));
    pnlTabs->setPalette(strip);

    lvItems = new QTreeWidget(this);
    lvItems->setObjectName(QStringLiteral("lvItems"));
    lvItems->setRootIsDecorated(false);
    lvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With one row selected at most, currentItem is enough for Delete and the double click.
    lvItems->setSelectionMode(QAbstractItemView::SingleSelection);
    lvItems->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Quantity")});
    lvItems->setColumnWidth(0, 500);
    lvItems->setColumnWidth(1, 100);
    connect(lvItems, &QTreeWidget::itemDoubleClicked, this, Command(&TfrmConfigureInventory::lvItemsDblClick));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(pnlTabs);
    layout->addWidget(lvItems, 1);
    resize(640, 420);
}

TfrmConfigureInventory::~TfrmConfigureInventory() = default;

void TfrmConfigureInventory::Init(TContainerOfInventory* AChest, TRemovedObjects* ARemoved) {
    // In the order of TTab, since the index of a caption is also the index of its tab.
    static const char* const cCaptions[] = {"Treasure", "Weapons", "Armor", "Aux Armor"};
    int x = 0;
    for (int i = 0; i < 4; ++i) {
        FTabs[i] = std::make_unique<THoverTab>(pnlTabs, x, QString::fromLatin1(cCaptions[i]));
        FTabs[i]->SetDarkMode();
        // Each tab starts 8 pixels after the end of the one before. With labels 60 and 55 wide,
        // the first three start at 0, 68 and 131.
        x += FTabs[i]->TabLabel()->width() + 8;
    }
    connect(FTabs[tabTreasure]->TabLabel(), &THoverLabel::clicked, this,
            Command(&TfrmConfigureInventory::DoShowTreasure));
    connect(FTabs[tabWeapons]->TabLabel(), &THoverLabel::clicked, this,
            Command(&TfrmConfigureInventory::DoShowWeapons));
    connect(FTabs[tabArmor]->TabLabel(), &THoverLabel::clicked, this, Command(&TfrmConfigureInventory::DoShowArmor));
    connect(FTabs[tabAuxArmor]->TabLabel(), &THoverLabel::clicked, this,
            Command(&TfrmConfigureInventory::DoShowAuxArmor));
    FChest = AChest;
    // FRemoved is never null, so btnDeleteClick can use it without a check.
    FRemoved = ARemoved ? ARemoved : &FOwnRemoved;
    // Without a chest the tab is still marked, but the list is not filled.
    SelectTab(tabTreasure);
    if (FChest)
        ShowTreasure();
}

// Only marks the tab and records the choice; filling the list is left to the caller. Tabs not yet
// built by Init are skipped.
void TfrmConfigureInventory::SelectTab(TTab ATab) {
    FSelectedTab = ATab;
    for (int i = 0; i < 4; ++i)
        if (FTabs[i]) {
            if (i == ATab)
                FTabs[i]->Select();
            else
                FTabs[i]->UnSelect();
        }
}

// The row does not own AObject. The pointer is good only while the object exists, and it must be
// cast back to the very type it had when the row was made.
void TfrmConfigureInventory::AddListRow(const QString& ATitle, const QString& AQuantity, void* AObject) {
    auto* row = new QTreeWidgetItem(lvItems, {ATitle, AQuantity});
    row->setData(0, cObjectRole, QVariant::fromValue(AObject));
}

void TfrmConfigureInventory::ShowTreasure() {
    lvItems->clear();
    // A row can stand for several items of one title but carries just one of them, and that one is
    // what a double click opens.
    for (const TTreasureRow& row : GroupTreasure(FChest))
        AddListRow(row.Title, QString::number(row.Quantity), row.Representative);
}

// Lists entries singly with a fixed quantity of 1, so a weapon picked twice takes two rows. A null
// list, passed when there is no chest, leaves the view empty.
template <class T>
void TfrmConfigureInventory::ShowEquipment(const std::vector<T*>* AList) {
    lvItems->clear();
    if (!AList)
        return;
    for (T* entry : *AList)
        AddListRow(entry->Title, QStringLiteral("1"), entry);
}

void TfrmConfigureInventory::ShowWeapons() { ShowEquipment(FChest ? &FChest->Weapons : nullptr); }

void TfrmConfigureInventory::ShowArmor() { ShowEquipment(FChest ? &FChest->Armor : nullptr); }

void TfrmConfigureInventory::ShowAuxArmor() { ShowEquipment(FChest ? &FChest->AuxArmor : nullptr); }

// Tab and list have to change together here and in the three methods below: Delete goes by the
// selected tab to decide what type the row's pointer has.
void TfrmConfigureInventory::DoShowTreasure() {
    SelectTab(tabTreasure);
    ShowTreasure();
}

void TfrmConfigureInventory::DoShowWeapons() {
    SelectTab(tabWeapons);
    ShowWeapons();
}

void TfrmConfigureInventory::DoShowArmor() {
    SelectTab(tabArmor);
    ShowArmor();
}

void TfrmConfigureInventory::DoShowAuxArmor() {
    SelectTab(tabAuxArmor);
    ShowAuxArmor();
}

void TfrmConfigureInventory::pmiGoldCoinsClick() {
    if (!FChest)
        return;
    // The entry is fetched before the question, so the chest has a gold entry even when the user
    // cancels.
    TInventoryItem& gold = FindOrAddGold(*FChest, TGoldKeeping::AuthoredChest);
    // Negative amounts are accepted too, and the number entered is added to the entry instead of
    // replacing its amount.
    const std::optional<int> amount =
        UserPrompts().InputInteger(this, QStringLiteral("Gold Coins"), QStringLiteral("GP:"), 0,
                                   std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (amount)
        AddGoldCoins(gold, *amount);
    DoShowTreasure();
}

void TfrmConfigureInventory::pmiProvisionsClick() {
    if (!FChest)
        return;
    TfrmSelectInventoryItems picker(this);
    picker.InitProvisions();
    if (UserPrompts().ExecModal(picker) == QDialog::Accepted) {
        const int quantity = picker.Quantity();
        // The picker gives up ownership of the checked items and the chest takes it over. The one
        // quantity applies to every item: two items checked with quantity 5 are each given 5. It
        // is applied before the move, after which the pointer is empty.
        for (auto& item : picker.TakeCheckedProvisions()) {
            ApplyProvisionQuantity(*item, quantity);
            FChest->InventoryItems.push_back(std::move(item));
        }
    }
    DoShowTreasure();
}

// The common course of the three equipment commands. AInit fills the picker, AChecked reads the
// choice and AList names the chest's list that receives it. The pointers are appended as they
// come, with no check for entries already there.
template <class T>
void TfrmConfigureInventory::AddEquipment(void (TfrmSelectInventoryItems::*AInit)(),
                                          std::vector<T*> (TfrmSelectInventoryItems::*AChecked)() const,
                                          std::vector<T*> TContainerOfInventory::*AList, TTab ATab) {
    if (!FChest)
        return;
    TfrmSelectInventoryItems picker(this);
    (picker.*AInit)();
    if (UserPrompts().ExecModal(picker) == QDialog::Accepted)
        for (T* entry : (picker.*AChecked)())
            (FChest->*AList).push_back(entry);
    // Only a treasure chest keeps weapons and armour, so the chest becomes one
    // even when nothing was picked.
    FChest->TreasureChest = true;
    // Runs after a cancel as well, so the user ends on the tab of the kind asked for.
    switch (ATab) {
    case tabWeapons: DoShowWeapons(); break;
    case tabArmor: DoShowArmor(); break;
    case tabAuxArmor: DoShowAuxArmor(); break;
    case tabTreasure: DoShowTreasure(); break;
    }
}

void TfrmConfigureInventory::pmiWeaponsClick() {
    // The element type is deduced from both the picker's method and the chest's list, so a
    // mismatched pair does not compile.
    AddEquipment(&TfrmSelectInventoryItems::InitWeapons, &TfrmSelectInventoryItems::CheckedWeapons,
                 &TContainerOfInventory::Weapons, tabWeapons);
}

void TfrmConfigureInventory::pmiArmorClick() {
    AddEquipment(&TfrmSelectInventoryItems::InitArmor, &TfrmSelectInventoryItems::CheckedArmor,
                 &TContainerOfInventory::Armor, tabArmor);
}

void TfrmConfigureInventory::pmiAuxArmorClick() {
    AddEquipment(&TfrmSelectInventoryItems::InitAuxArmor, &TfrmSelectInventoryItems::CheckedAuxArmor,
                 &TContainerOfInventory::AuxArmor, tabAuxArmor);
}

void TfrmConfigureInventory::pmiQuestItemClick() {
    if (!FChest)
        return;
    TfrmNewQuestItem dialog(this);
    // The item is made only after this point, so cancelling leaves the chest unchanged.
    if (UserPrompts().ExecModal(dialog) != QDialog::Accepted)
        return;
    auto item = std::make_unique<TInventoryItem>();
    item->ItemType = itQuestItem;
    dialog.SaveTo(*item);
    FChest->InventoryItems.push_back(std::move(item));
    DoShowTreasure();
}

void TfrmConfigureInventory::lvItemsDblClick() {
    QTreeWidgetItem* row = lvItems->currentItem();
    // Only rows of the Treasure tab point to a TInventoryItem; on the other tabs the cast below
    // would misread a weapon or armour object.
    if (!row || !row->isSelected() || FSelectedTab != tabTreasure)
        return;
    auto* item = static_cast<TInventoryItem*>(row->data(0, cObjectRole).value<void*>());
    if (!item)
        return;
    TfrmNewQuestItem dialog(this);
    dialog.LoadFrom(*item);
    // The dialog writes to the item only on acceptance, so cancelling keeps the old values.
    if (UserPrompts().ExecModal(dialog) == QDialog::Accepted)
        dialog.SaveTo(*item);
    // The title may have changed, and with it the grouping: renaming one of two items called "Key"
    // turns one row into two.
    ShowTreasure();
}

// Erases the first match only and leaves the object itself alive. With the entries A, B, A,
// deleting A leaves B, A. False means the object was not in the list.
template <class T>
bool TfrmConfigureInventory::RemoveReference(std::vector<T*>& AList, void* AObject) {
    auto entry = std::find(AList.begin(), AList.end(), static_cast<T*>(AObject));
    if (entry == AList.end())
        return false;
    AList.erase(entry);
    return true;
}

void TfrmConfigureInventory::btnDeleteClick() {
    QTreeWidgetItem* row = lvItems->currentItem();
    // A current row need not be a selected one, so both are checked before anything is deleted.
    if (!row || !row->isSelected() || !FChest)
        return;
    if (!UserPrompts().AskYesNo(this, QStringLiteral("Are you sure you want to delete the selected item?")))
        return;
    // Read before the row is deleted at the end, because the pointer is stored in the row.
    void* object = row->data(0, cObjectRole).value<void*>();
    switch (FSelectedTab) {
    case tabTreasure: {
        // Treasure items are owned by the chest, so this one is handed to FRemoved instead of
        // being dropped like the references below.
        FRemoved->TakeOut(FChest->InventoryItems, static_cast<const TInventoryItem*>(object));
        break;
    }
    case tabWeapons: RemoveReference(FChest->Weapons, object); break;
    case tabArmor: RemoveReference(FChest->Armor, object); break;
    case tabAuxArmor: RemoveReference(FChest->AuxArmor, object); break;
    }
    // Destroying a QTreeWidgetItem also takes it out of its tree.
    delete row;
}
