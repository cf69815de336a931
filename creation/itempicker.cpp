/*
 * Offers one kind of item or template in a list and hands back what the user ticked or selected.
 * Each Init calls Start to reset the list and set the kind, then adds rows that carry an untyped
 * pointer to their object. The Checked and Chosen readers compare the kind before casting that
 * pointer back, so a reader of another kind finds nothing. Catalogue objects and prompts are only
 * borrowed, while provision items are owned here until they are taken.
 */
#include "creation/itempicker.h"

#include "world/chestcontents.h"
#include "storage/datamodule.h"
#include "storage/promptitem.h"
#include "world/armorauxitem.h"
#include "world/armoritem.h"
#include "world/basecharacter.h"
#include "world/cataloguelookup.h"
#include "world/inventoryitem.h"
#include "world/monster.h"
#include "world/weaponitem.h"
#include "widgets/integerbox.h"

#include <QHeaderView>
#include <algorithm>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The data role of column 0 under which a row keeps its object pointer; writers and readers must
// use the same one.
constexpr int cObjectRole = Qt::UserRole;

// The catalogue pointer is followed without a check, so the catalogue must exist before an Init
// that reads it is called.
TCatalogueLookup& Catalogues() { return *Catalogue(); }
} // namespace

TfrmSelectInventoryItems::TfrmSelectInventoryItems(QWidget* AParent) : QDialog(AParent) {
    setWindowTitle(QStringLiteral("Select Items"));
    setObjectName(QStringLiteral("frmSelectInventoryItems"));

    lvItems = new QTreeWidget(this);
    lvItems->setObjectName(QStringLiteral("lvItems"));
    lvItems->setRootIsDecorated(false);
    lvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvItems->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Description")});
    lvItems->setColumnWidth(0, 250);
    lvItems->setColumnWidth(1, 450);
    lvItems->setWordWrap(true);

    layQuantity = new QWidget(this);
    auto* quantityLayout = new QVBoxLayout(layQuantity);
    quantityLayout->setContentsMargins(0, 0, 0, 0);
    quantityLayout->addWidget(new QLabel(QStringLiteral("Quantity:"), layQuantity));
    edtQuantity = new QSpinBox(layQuantity);
    edtQuantity->setObjectName(QStringLiteral("edtQuantity"));
    // The lower bound means Quantity() gives at least 1. The range is set before the value because
    // a spin box limits its value to the range in force.
    edtQuantity->setRange(1, 999999);
    ExplainRefusals(*edtQuantity, QStringLiteral("Quantity"));
    edtQuantity->setValue(1);
    edtQuantity->setMinimumWidth(100);
    quantityLayout->addWidget(edtQuantity);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvItems, 1);
    layout->addWidget(layQuantity, 0, Qt::AlignHCenter);
    layout->addWidget(ok, 0, Qt::AlignRight);
    resize(740, 420);
}

TfrmSelectInventoryItems::~TfrmSelectInventoryItems() = default;

// Must run before rows are added, since AddRow reads the kind set here to decide on tick boxes.
// The rows are cleared before the provision items they point to are destroyed.
void TfrmSelectInventoryItems::Start(TKind AKind) {
    lvItems->clear();
    FProvisions.clear();
    FKind = AKind;
    const bool itemList = AKind == pkWeapons || AKind == pkArmor || AKind == pkAuxArmor || AKind == pkProvisions;
    // In item lists the ticks carry the choice, so one highlighted row is enough. In template
    // lists the selection itself is the choice.
    lvItems->setSelectionMode(itemList ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    lvItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    layQuantity->setVisible(AKind == pkProvisions);
}

void TfrmSelectInventoryItems::AddRow(const QString& ATitle, const QString& ADescription, void* AObject) {
    auto* row = new QTreeWidgetItem(lvItems, {ATitle, ADescription});
    // The pointer is stored as void*, which drops its type; reading it back is valid only as the
    // type that was put in. FKind is the record of that type.
    row->setData(0, cObjectRole, QVariant::fromValue(AObject));
    row->setToolTip(1, ADescription);
    // Without the checkable flag a row shows no tick box, and CheckRow refuses it.
    if (FKind == pkWeapons || FKind == pkArmor || FKind == pkAuxArmor || FKind == pkProvisions) {
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Unchecked);
    }
}

template <class T>
void TfrmSelectInventoryItems::AddRows(const std::vector<T*>& AEntries) {
    for (T* entry : AEntries)
        AddRow(entry->Title, entry->Description, entry);
}

void TfrmSelectInventoryItems::InitWeapons() {
    Start(pkWeapons);
    AddRows(Catalogues().CommonWeapons());
}

void TfrmSelectInventoryItems::InitArmor() {
    Start(pkArmor);
    AddRows(Catalogues().CommonArmor());
}

void TfrmSelectInventoryItems::InitAuxArmor() {
    Start(pkAuxArmor);
    AddRows(Catalogues().CommonAuxArmor());
}

void TfrmSelectInventoryItems::InitProvisions() {
    Start(pkProvisions);
    // The items must be kept in the member before rows are made, because the rows hold only plain
    // pointers to them.
    FProvisions = MakeProvisionItems();
    for (const auto& item : FProvisions)
        AddRow(item->Title, item->Description, item.get());
}

void TfrmSelectInventoryItems::InitNPCs() {
    Start(pkNPCs);
    AddRows(Catalogues().Characters());
}

void TfrmSelectInventoryItems::InitMonsters() {
    Start(pkMonsters);
    AddRows(Catalogues().Monsters());
}

// The category is compared letter for letter, so "dungeon" would not find "Dungeon", and "Dungeon"
// does not take in "Dungeon Floor".
void TfrmSelectInventoryItems::InitPromptTemplates(const std::vector<TPromptItem*>& AItems, const QString& ACategory) {
    Start(pkPrompts);
    for (TPromptItem* prompt : AItems)
        if (prompt->Category == ACategory)
            AddRow(prompt->Title, prompt->Description, prompt);
}

namespace {
// Without a data module the prompt lists come out empty instead of failing.
std::vector<TPromptItem*> StoredPrompts() { return dmData ? dmData->PromptItems() : std::vector<TPromptItem*>(); }
} // namespace

void TfrmSelectInventoryItems::InitDungeons() { InitPromptTemplates(StoredPrompts(), QStringLiteral("Dungeon")); }

void TfrmSelectInventoryItems::InitDungeonFloors() {
    InitPromptTemplates(StoredPrompts(), QStringLiteral("Dungeon Floor"));
}

void TfrmSelectInventoryItems::InitKeeps() { InitPromptTemplates(StoredPrompts(), QStringLiteral("Keep")); }

void TfrmSelectInventoryItems::InitVillages() { InitPromptTemplates(StoredPrompts(), QStringLiteral("Village")); }

// The rows are those of category "Ruin"; that text, not the method's name, decides the match.
void TfrmSelectInventoryItems::InitRunes() { InitPromptTemplates(StoredPrompts(), QStringLiteral("Ruin")); }

template <class T>
std::vector<T*> TfrmSelectInventoryItems::Checked(TKind AKind) const {
    std::vector<T*> objects;
    // Guards the cast below: after InitArmor, asking for weapons gives an empty result rather than
    // armour pointers read as weapons.
    if (FKind != AKind)
        return objects;
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvItems->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            objects.push_back(static_cast<T*>(row->data(0, cObjectRole).value<void*>()));
    }
    return objects;
}

std::vector<TWeaponItem*> TfrmSelectInventoryItems::CheckedWeapons() const { return Checked<TWeaponItem>(pkWeapons); }

std::vector<TArmorItem*> TfrmSelectInventoryItems::CheckedArmor() const { return Checked<TArmorItem>(pkArmor); }

std::vector<TArmorAuxItem*> TfrmSelectInventoryItems::CheckedAuxArmor() const {
    return Checked<TArmorAuxItem>(pkAuxArmor);
}

// Works on the pointer list returned by Checked, so clearing ticks inside the loop does not
// disturb the walk. Ownership moves item by item into the result, in list order.
std::vector<std::unique_ptr<TInventoryItem>> TfrmSelectInventoryItems::TakeCheckedProvisions() {
    std::vector<std::unique_ptr<TInventoryItem>> taken;
    for (TInventoryItem* item : Checked<TInventoryItem>(pkProvisions)) {
        // The row's pointer is only compared with the items still owned, not followed. A row
        // ticked again after its item was handed over therefore finds no match and is skipped.
        auto owned =
            std::find_if(FProvisions.begin(), FProvisions.end(), [item](const auto& P) { return P.get() == item; });
        if (owned != FProvisions.end() && *owned) {
            taken.push_back(std::move(*owned));
            // The row stays, but no longer stands for an object of the picker.
            for (int i = 0; i < lvItems->topLevelItemCount(); ++i)
                if (lvItems->topLevelItem(i)->data(0, cObjectRole).value<void*>() == item)
                    lvItems->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        }
    }
    // Each item moved out left a null pointer in its place; these are dropped together at the end,
    // leaving only the items not taken.
    FProvisions.erase(std::remove(FProvisions.begin(), FProvisions.end(), nullptr), FProvisions.end());
    return taken;
}

int TfrmSelectInventoryItems::Quantity() const { return edtQuantity->value(); }

// Later selected rows overwrite earlier ones, so with the second and fourth rows selected the
// fourth is returned. Ticks play no part here.
QTreeWidgetItem* TfrmSelectInventoryItems::ChosenRow() const {
    QTreeWidgetItem* chosen = nullptr;
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i)
        if (lvItems->topLevelItem(i)->isSelected())
            chosen = lvItems->topLevelItem(i);
    return chosen;
}

void* TfrmSelectInventoryItems::ChosenObject(TKind AKind) const {
    // A list of another kind is treated like one with no selected row, so the typed readers cast
    // either a pointer of their own kind or null.
    QTreeWidgetItem* row = FKind == AKind ? ChosenRow() : nullptr;
    return row ? row->data(0, cObjectRole).value<void*>() : nullptr;
}

// Does not compare the kind, so it works for every list; in an item list it gives the highlighted
// row, which need not be a ticked one.
QString TfrmSelectInventoryItems::ChosenTitle() const {
    QTreeWidgetItem* row = ChosenRow();
    return row ? row->text(0) : QString();
}

TBaseCharacter* TfrmSelectInventoryItems::ChosenNPC() const {
    return static_cast<TBaseCharacter*>(ChosenObject(pkNPCs));
}

TMonster* TfrmSelectInventoryItems::ChosenMonster() const { return static_cast<TMonster*>(ChosenObject(pkMonsters)); }

TPromptItem* TfrmSelectInventoryItems::ChosenPrompt() const {
    return static_cast<TPromptItem*>(ChosenObject(pkPrompts));
}

// Returns false both for an unknown title and for a template list, whose rows have no tick box.
bool TfrmSelectInventoryItems::CheckRow(const QString& ATitle, bool AChecked) {
    const QList<QTreeWidgetItem*> rows = lvItems->findItems(ATitle, Qt::MatchExactly, 0);
    if (rows.isEmpty() || !(rows.first()->flags() & Qt::ItemIsUserCheckable))
        return false;
    rows.first()->setCheckState(0, AChecked ? Qt::Checked : Qt::Unchecked);
    return true;
}

// In a template list selecting a second row keeps the first selected, and the Chosen readers then
// take the lower of the two.
bool TfrmSelectInventoryItems::SelectRow(const QString& ATitle, bool ASelected) {
    const QList<QTreeWidgetItem*> rows = lvItems->findItems(ATitle, Qt::MatchExactly, 0);
    if (rows.isEmpty())
        return false;
    rows.first()->setSelected(ASelected);
    return true;
}
