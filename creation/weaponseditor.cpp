/*
 * Lists one of three item catalogues in a grid and edits a single entry of it in a side panel. The
 * view selector decides which catalogue each action works on. Opening or creating an entry sets
 * the selected pointer of its kind and fills the panel; saving reads the panel back into that same
 * object, stores it, reloads the catalogue and refreshes the grid. A refresh hides the panel and
 * clears the selected pointers, so they have to be set again by opening an entry. The two armour
 * kinds share their rows and reading code through their common base.
 */
#include "creation/weaponseditor.h"

#include "creation/gridview.h"
#include "creation/guardedcommand.h"
#include "widgets/propertyrows.h"
#include "creation/newtemplatedialog.h"
#include "widgets/propertygrid.h"
#include "widgets/userprompts.h"
#include "storage/datamodule.h"
#include "world/armorauxitem.h"
#include "world/armoritem.h"
#include "world/container.h"
#include "world/gamecontext.h"
#include "world/party.h"
#include "world/weaponitem.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Together with SourceOf this maps the source to its caption and back. Whatever is not treasure
// counts as common in both directions.
QString SourceText(TItemSource Source) {
    return Source == itemSourceTreasure ? QStringLiteral("Treasure") : QStringLiteral("Common");
}
TItemSource SourceOf(const QString& Text) {
    return Text == QLatin1String("Treasure") ? itemSourceTreasure : itemSourceCommon;
}
// The spellings must agree with SourceText and SourceOf, which compare and return the same words.
const QStringList& Sources() {
    static const QStringList items{"Common", "Treasure"};
    return items;
}

QString SkillText(TWeaponModifier Modifier) {
    switch (Modifier) {
    case weapModifierStrength: return QStringLiteral("Strength");
    case weapModifierDexterity: return QStringLiteral("Dexterity");
    case weapModifierIntelligence: return QStringLiteral("Intelligence");
    // A weapon without a skill modifier shows an empty text.
    default: return QString();
    }
}
TWeaponModifier SkillOf(const QString& Text) {
    if (Text == QLatin1String("Dexterity"))
        return weapModifierDexterity;
    if (Text == QLatin1String("Strength"))
        return weapModifierStrength;
    if (Text == QLatin1String("Intelligence"))
        return weapModifierIntelligence;
    // The blank choice of the "Skill" row ends here, as does other text that names no skill.
    return weapModifierNone;
}

// The rows of a weapon and of an armour piece, in the order the sheet shows them.
TPropertyRows<TWeaponItem> WeaponRows() {
    using W = TWeaponItem;
    // Each row ties a caption to a member of the weapon. The same table serves Show in EditWeapon
    // and Read in ReadWeapon, so a field added here is both displayed and taken back.
    TPropertyRows<W> rows;
    rows.Integer("Min Damage", &W::MinDamage)
        .Integer("Max Damage", &W::MaxDamage)
        .CheckBox("Two Handed", &W::TwoHandedWeapon)
        .CheckBox("Magic User", &W::CanCast)
        .CheckBox("Hand to Hand Combat", &W::MeleeWeapon)
        .Integer("Rounds", &W::Charges, -1)
        .Integer("Min Strength", &W::MinStrength)
        .List(
            "Skill",
            [] {
                // The last choice is a single space, which lets the user remove the skill: SkillOf
                // finds no match for it and returns weapModifierNone.
                return QStringList{"Dexterity", "Intelligence", "Strength", " "};
            },
            [](const W& w) { return SkillText(w.ModifierType); },
            [](W& w, const QString& Text) { w.ModifierType = SkillOf(Text); })
        .List(
            "Hit Effect",
            [] {
                return QStringList{"None", "Stun"};
            },
            [](const W& w) {
                return w.HitEffect == weapHitEffectStun ? QStringLiteral("Stun") : QStringLiteral("None");
            },
            [](W& w, const QString& Text) {
                w.HitEffect = Text == QLatin1String("Stun") ? weapHitEffectStun : weapHitEffectNone;
            })
        .Integer("Hit Modifier", &W::HitModifier)
        .Integer("AC Modifier", &W::ACModifier)
        .Integer("GP Min", &W::GoldMin)
        .Integer("GP Max", &W::GoldMax)
        .List(
            "Source", [] { return Sources(); }, [](const W& w) { return SourceText(w.WeaponSource); },
            [](W& w, const QString& Text) { w.WeaponSource = SourceOf(Text); });
    return rows;
}

TPropertyRows<TArmorPiece> ArmorRows() {
    using A = TArmorPiece;
    // Written against the base class, so that body armour and auxiliary armour get the same rows.
    TPropertyRows<A> rows;
    rows.Integer("AC", &A::AC)
        .Integer("GP Min", &A::GoldMin)
        .Integer("GP Max", &A::GoldMax)
        .Integer("Min Strength", &A::MinStrength)
        .CheckBox("Allow Range Attacks", &A::AllowRangeAttack)
        .List(
            "Source", [] { return Sources(); }, [](const A& a) { return SourceText(a.ArmorSource); },
            [](A& a, const QString& Text) { a.ArmorSource = SourceOf(Text); });
    return rows;
}

// Stores or deletes the open entry (nothing when none is open), then reloads
// its catalogue; true when it did. A failure of the store or delete is told as
// WhatFailed ("The armour could not be saved").
template <class TItem>
bool ApplyAndReload(TItem* Entry, void (TdmData::*Apply)(TItem*), void (TdmData::*Reload)(),
                    const QString& WhatFailed) {
    if (!Entry)
        return false;
    // Apply and Reload are pointers to data module methods, which lets one body serve saving and
    // deleting in all three catalogues.
    RunStep(WhatFailed, [&] { (dmData->*Apply)(Entry); });
    (dmData->*Reload)();
    // Tells SaveItem and DeleteItem that the grid must be refreshed; without an open entry they
    // leave the page as it is.
    return true;
}

// The chest holds the entry itself, not a copy.
template <class TItem>
bool PutInto(std::vector<TItem*>& Chest, TItem* Entry) {
    // With no entry open the chest stays untouched, and the false result keeps GiveToParty from
    // announcing a gift.
    if (!Entry)
        return false;
    Chest.push_back(Entry);
    return true;
}

// Source is a pointer to the member that holds the item's source, because weapons and armour keep
// it under different names. The ID stored with each row comes back through the grid's double click
// signal.
template <class TItem>
void FillGrid(TGridView& Grid, const std::vector<TItem*>& Items, TItemSource TItem::*Source) {
    Grid.Clear();
    for (const TItem* item : Items)
        Grid.AddRow(QStringList{item->Title, SourceText(item->*Source), item->Description}, item->ID);
}

} // namespace

TfrmWeapons::TfrmWeapons(QWidget* Parent) : TCatalogueEditorPage(Parent) {
    btnNew = new QPushButton(QStringLiteral("New"), ListSide());
    ListToolBar()->addWidget(btnNew);
    ListToolBar()->addSpacing(12);
    ListToolBar()->addWidget(new QLabel(QStringLiteral("View:"), ListSide()));
    cmbView = new QComboBox(ListSide());
    // CurrentView compares these exact captions, and NewItem puts them in its dialog title. A
    // caption changed here alone would make its view count as None.
    cmbView->addItems({"Armor", "Aux Armor", "Weapons"});
    ListToolBar()->addWidget(cmbView);
    tvItems = AddCatalogueGrid({"Title", "Source", "Description"}, 2);

    pnlItem = EntryPanel();
    btnDelete = new QPushButton(QStringLiteral("Delete"), pnlItem);
    btnSave = new QPushButton(QStringLiteral("Save"), pnlItem);
    btnGive = new QPushButton(QStringLiteral("Give"), pnlItem);
    AddPanelButtons({btnDelete, btnSave, btnGive});
    PanelLayout()->addWidget(new QLabel(QStringLiteral("Description:"), pnlItem));
    auto* panelSplitter = new QSplitter(Qt::Vertical, pnlItem);
    memDescription = new QPlainTextEdit(panelSplitter);
    propItem = new TPropertyGrid(panelSplitter);
    propItem->setColumnWidth(0, 169);
    panelSplitter->setStretchFactor(0, 1);
    panelSplitter->setStretchFactor(1, 3);
    PanelLayout()->addWidget(panelSplitter, 1);
    pnlItem->resize(367, pnlItem->height());

    // Wraps handlers that take no argument, which covers the selector and the buttons.
    const auto guarded = [this](void (TfrmWeapons::*Handler)()) { return GuardedSlot(this, Handler); };
    // Connected after the selector was filled: adding the first items changes the current index
    // and would otherwise trigger a refresh during construction.
    connect(cmbView, &QComboBox::currentIndexChanged, this, guarded(&TfrmWeapons::cmbViewPropertiesChange));
    // This signal carries the row's ID, so it needs its own lambda. The ID is captured by value
    // for the inner call.
    connect(tvItems, &TGridView::RowDoubleClicked, this,
            [this](int ID) { RunGuarded(this, [this, ID] { tvItemsCellDblClick(ID); }); });
    connect(btnNew, &QPushButton::clicked, this, guarded(&TfrmWeapons::btnNewClick));
    connect(btnSave, &QPushButton::clicked, this, guarded(&TfrmWeapons::btnSaveClick));
    connect(btnDelete, &QPushButton::clicked, this, guarded(&TfrmWeapons::btnDeleteClick));
    connect(btnGive, &QPushButton::clicked, this, guarded(&TfrmWeapons::btnGiveClick));
}

// Defined here because the header only forward declares the item types, and destroying the vectors
// of unique_ptr needs the complete types.
TfrmWeapons::~TfrmWeapons() = default;

TfrmWeapons::TView TfrmWeapons::CurrentView() const {
    const QString view = cmbView->currentText();
    if (view == QLatin1String("Weapons"))
        return TView::Weapons;
    if (view == QLatin1String("Armor"))
        return TView::Armor;
    if (view == QLatin1String("Aux Armor"))
        return TView::AuxArmor;
    // Reached when the selector's text is none of the three captions; the actions then do nothing
    // to an entry.
    return TView::None;
}

// The pointers are cleared here as well as in HidePanel, because RefreshItems does nothing when
// the view is None.
void TfrmWeapons::Init() {
    FSelectedWeapon = nullptr;
    FSelectedArmor = nullptr;
    FSelectedAuxArmor = nullptr;
    RefreshItems();
}

void TfrmWeapons::RefreshItems() {
    switch (CurrentView()) {
    case TView::Armor: RefreshArmor(); break;
    case TView::AuxArmor: RefreshAuxArmor(); break;
    case TView::Weapons: RefreshWeapons(); break;
    case TView::None: break;
    }
}

// Every refresh forgets the open entry: its unsaved edits in the panel are dropped.
void TfrmWeapons::HidePanel() {
    pnlItem->hide();
    // The Edit methods set just the pointer of their own kind. Clearing all three at each refresh
    // keeps an entry of the previous view from staying selected after the view changes.
    FSelectedWeapon = nullptr;
    FSelectedArmor = nullptr;
    FSelectedAuxArmor = nullptr;
}

void TfrmWeapons::RefreshWeapons() {
    HidePanel();
    FillGrid(*tvItems, dmData->CommonWeapons(), &TWeaponItem::WeaponSource);
}

void TfrmWeapons::RefreshArmor() {
    HidePanel();
    // Kept in a local so that begin and end belong to the same vector. The pointers are then
    // converted to the base type, since FillGrid needs one item type for both the list and the
    // source member.
    const std::vector<TArmorItem*> armor = dmData->CommonArmor();
    FillGrid<TArmorPiece>(*tvItems, {armor.begin(), armor.end()}, &TArmorPiece::ArmorSource);
}

void TfrmWeapons::RefreshAuxArmor() {
    HidePanel();
    // Converted to base pointers in the same way as in RefreshArmor.
    const std::vector<TArmorAuxItem*> armor = dmData->CommonAuxArmor();
    FillGrid<TArmorPiece>(*tvItems, {armor.begin(), armor.end()}, &TArmorPiece::ArmorSource);
}

// The ID is looked up only in the catalogue of the current view. If it is not found there, the
// panel keeps what it shows.
void TfrmWeapons::tvItemsCellDblClick(int ID) {
    switch (CurrentView()) {
    case TView::Weapons:
        if (TWeaponItem* weapon = FindByID(dmData->CommonWeapons(), ID))
            EditWeapon(weapon);
        break;
    case TView::Armor:
        if (TArmorItem* armor = FindByID(dmData->CommonArmor(), ID))
            EditArmor(armor);
        break;
    case TView::AuxArmor:
        if (TArmorAuxItem* armor = FindByID(dmData->CommonAuxArmor(), ID))
            EditAuxArmor(armor);
        break;
    case TView::None: break;
    }
}

// Fills the two text fields and empties the property grid, so it has to run before the rows of an
// entry are shown.
void TfrmWeapons::ShowPanel(const QString& Title, const QString& Description) {
    pnlItem->show();
    propItem->Clear();
    edtTitle->setText(Title);
    memDescription->setPlainText(Description);
}

void TfrmWeapons::EditWeapon(TWeaponItem* AWeapon) {
    // From here on Save, Delete and Give work on this entry.
    FSelectedWeapon = AWeapon;
    ShowPanel(AWeapon->Title, AWeapon->Description);
    WeaponRows().Show(*propItem, *AWeapon);
}

// Does the part common to both armour kinds; the callers have already recorded which kind is open.
void TfrmWeapons::AddArmorRows(const TArmorPiece& AArmor) {
    ShowPanel(AArmor.Title, AArmor.Description);
    ArmorRows().Show(*propItem, AArmor);
}

void TfrmWeapons::EditArmor(TArmorItem* AArmor) {
    FSelectedArmor = AArmor;
    AddArmorRows(*AArmor);
}

void TfrmWeapons::EditAuxArmor(TArmorAuxItem* AArmor) {
    FSelectedAuxArmor = AArmor;
    AddArmorRows(*AArmor);
}

// Requires an open weapon, which SaveItem checks before calling. The edits go straight into the
// selected object, not into a copy.
void TfrmWeapons::ReadWeapon() {
    TWeaponItem& w = *FSelectedWeapon;
    const TPropertyGrid& rows = *propItem;
    w.Title = edtTitle->text();
    w.Description = memDescription->toPlainText();
    WeaponRows().Read(rows, w);
}

// Takes the base type, so the same code reads back either armour kind.
void TfrmWeapons::ReadArmor(TArmorPiece& AArmor) {
    const TPropertyGrid& rows = *propItem;
    AArmor.Title = edtTitle->text();
    AArmor.Description = memDescription->toPlainText();
    ArmorRows().Read(rows, AArmor);
}

// The panel is read into the entry before the store, as the data module is handed only the entry.
// When nothing is open, both steps are skipped and the stored flag stays false.
void TfrmWeapons::SaveItem() {
    bool stored = false;
    switch (CurrentView()) {
    case TView::Weapons:
        if (FSelectedWeapon)
            ReadWeapon();
        stored = ApplyAndReload(FSelectedWeapon, &TdmData::SaveWeapon, &TdmData::LoadCommonWeapons,
                                QStringLiteral("The weapon could not be saved"));
        break;
    case TView::Armor:
        if (FSelectedArmor)
            ReadArmor(*FSelectedArmor);
        stored = ApplyAndReload(FSelectedArmor, &TdmData::SaveArmor, &TdmData::LoadCommonArmor,
                                QStringLiteral("The armour could not be saved"));
        break;
    case TView::AuxArmor:
        if (FSelectedAuxArmor)
            ReadArmor(*FSelectedAuxArmor);
        stored = ApplyAndReload(FSelectedAuxArmor, &TdmData::SaveAuxArmor, &TdmData::LoadCommonAuxArmor,
                                QStringLiteral("The auxiliary armour could not be saved"));
        break;
    case TView::None: break;
    }
    // Comes last, because the grid has to be filled from the reloaded catalogue. It also closes
    // the panel and drops the selection.
    if (stored)
        RefreshItems();
}

void TfrmWeapons::btnDeleteClick() {
    // The question is asked here; DeleteItem itself deletes without asking.
    if (UserPrompts().AskYesNo(this, QStringLiteral("Are you sure you want to delete this item?")))
        DeleteItem();
}

// Follows the same path as SaveItem but does not read the panel, since its edits would go with the
// entry.
void TfrmWeapons::DeleteItem() {
    bool deleted = false;
    switch (CurrentView()) {
    case TView::Weapons:
        deleted = ApplyAndReload(FSelectedWeapon, &TdmData::DeleteWeapon, &TdmData::LoadCommonWeapons,
                                 QStringLiteral("The weapon could not be deleted"));
        break;
    case TView::Armor:
        deleted = ApplyAndReload(FSelectedArmor, &TdmData::DeleteArmor, &TdmData::LoadCommonArmor,
                                 QStringLiteral("The armour could not be deleted"));
        break;
    case TView::AuxArmor:
        deleted = ApplyAndReload(FSelectedAuxArmor, &TdmData::DeleteAuxArmor, &TdmData::LoadCommonAuxArmor,
                                 QStringLiteral("The auxiliary armour could not be deleted"));
        break;
    case TView::None: break;
    }
    if (deleted)
        RefreshItems();
}

// Creates the entry in memory and opens it in the panel. Nothing is stored until SaveItem runs,
// and cancelling the dialog creates nothing.
void TfrmWeapons::NewItem() {
    if (CurrentView() == TView::None)
        return;
    QString title, description;
    if (!AskNewEntry(this, QStringLiteral("New ") + cmbView->currentText(), title, description))
        return;
    // Works out the item type from the list it is given: for FNewWeapons the element is a
    // unique_ptr to TWeaponItem, so a TWeaponItem is made. The returned pointer stays valid when
    // the vector grows, because only the unique_ptr moves and not the item.
    const auto made = [&](auto& List) {
        auto* item =
            List.emplace_back(std::make_unique<typename std::decay_t<decltype(List)>::value_type::element_type>())
                .get();
        item->Title = title;
        item->Description = description;
        return item;
    };
    switch (CurrentView()) {
    case TView::Weapons: EditWeapon(made(FNewWeapons)); break;
    case TView::Armor: EditArmor(made(FNewArmor)); break;
    case TView::AuxArmor: EditAuxArmor(made(FNewAuxArmor)); break;
    case TView::None: break;
    }
}

// Checks for a party with a chest and for a session that can be saved before asking the user, so
// that a confirmed gift is not turned down afterwards for either reason.
void TfrmWeapons::GiveToParty() {
    // Without a game context there is no party either, and both cases lead to the same message.
    TParty* party = GameContext() ? GameContext()->MyParty() : nullptr;
    if (!party || !party->Chest) {
        UserPrompts().ShowMessage(this, QStringLiteral("Please create a party first."));
        return;
    }
    // The party is kept only by the game's save points, and in a session whose
    // saves are refused every one of them refuses: "received" would promise an
    // item the party will not keep.
    if (const QString refused = dmData->SessionSaveRefusal(); !refused.isEmpty()) {
        UserPrompts().ShowMessage(this,
                                  FailureMessage(QStringLiteral("The item could not be given to the party"), refused));
        return;
    }
    if (!UserPrompts().AskYesNo(this, QStringLiteral("Do you want to add this itemn to the parties chest?")))
        return;
    TContainerOfInventory& chest = *party->Chest;
    // The entry goes in as it stands; edits still in the panel are not read here. The flag stays
    // false when no entry is open, and then no message appears.
    bool given = false;
    switch (CurrentView()) {
    case TView::Weapons: given = PutInto(chest.Weapons, FSelectedWeapon); break;
    case TView::Armor: given = PutInto(chest.Armor, FSelectedArmor); break;
    case TView::AuxArmor: given = PutInto(chest.AuxArmor, FSelectedAuxArmor); break;
    case TView::None: break;
    }
    if (given)
        UserPrompts().ShowMessage(this, QStringLiteral("The party has received the item."));
}
