/*
 * Lists the NPC templates and edits one of them at a time in a side panel. A double click or New
 * makes a template the selected one and copies its values into the panel's controls; Save copies
 * them back, stores the template, reloads the catalogue and rebuilds the grid. FSelectedCharacter
 * links these steps: the panel's commands work on it and do nothing while it is null. Init has to
 * run before the page is used, since it loads the location kinds and the grid, and it also closes
 * the panel after a delete or an import.
 */
#include "creation/characterseditor.h"

#include "creation/gridview.h"
#include "creation/guardedcommand.h"
#include "creation/newtemplatedialog.h"
#include "widgets/propertyrows.h"
#include "world/skillnames.h"
#include "creation/templatefile.h"
#include "platform/jsonwriter.h"
#include "widgets/noteform.h"
#include "widgets/propertygrid.h"
#include "widgets/userprompts.h"
#include "storage/datamodule.h"
#include "world/basecharacter.h"
#include "world/gamecontext.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Built once, on the first call; later calls return the same table.
const TNamedValues<TStoreType>& StoreTypes() {
    static const TNamedValues<TStoreType> items{
        {stNone, "None"},   {stArmory, "Smith"},          {stHealer, "Healer"},    {stTavern, "Tavern"},
        {stMagic, "Magic"}, {stProvisions, "Provisions"}, {stTinkerer, "Tinkerer"}};
    return items;
}
// The template's rows, in the order the sheet shows them; Locations is the
// page's list of location kinds.
TPropertyRows<TBaseCharacter> CharacterRows(const QStringList& Locations) {
    using C = TBaseCharacter;
    // ShowCharacter and ReadCharacter both go through this table, so a row added here is shown and
    // read back without further code, and the two directions cannot drift apart.
    TPropertyRows<C> rows;
    // The list is captured by reference, so the rows must not outlive it. Both callers pass
    // FLocations and use the rows within the same statement.
    rows.List(
        "Location", [&Locations] { return Locations; }, &C::LocationType);
    AddNamedRow(rows, "Store Type", StoreTypes(), &C::StoreType, std::optional(stNone));
    AddNamedRow(rows, "Primary Skill", SkillNames(), &C::PrimarySkill, std::optional(sklNone));
    AddNamedRow(rows, "Secondary Skill", SkillNames(), &C::SecondarySkill, std::optional(sklNone));
    rows.CheckBox("Allow In Party", &C::CanBePartyMember)
        .Integer("AC", &C::ArmourClass)
        .Integer("HP Min", &C::HPMin)
        .Integer("HP Max", &C::HPMax)
        .Integer("Dex Min", &C::DexMin)
        .Integer("Dex Max", &C::DexMax)
        .Integer("Str Min", &C::StrMin)
        .Integer("Str Max", &C::StrMax)
        .Integer("Int Min", &C::IntMin)
        .Integer("Int Max", &C::IntMax)
        .Integer("Gold Min", &C::GoldMin)
        .Integer("Gold Max", &C::GoldMax)
        .Text("Melee Weapon", &C::MeleeAttack)
        .Integer("Melee Damage Min", &C::MeleeMinDamage)
        .Integer("Melee Damage Max", &C::MeleeMaxDamage)
        .Text("Range Weapon", &C::RangeAttack)
        .Integer("Range Damage Min", &C::RangeMinDamage)
        .Integer("Range Damage Max", &C::RangeMaxDamage)
        .Integer("Range Count", &C::RangeCount);
    return rows;
}

// Used by Save and by Import, which store through the same call.
const QString cSaveFailed = QStringLiteral("The NPC template could not be saved");

} // namespace

TfrmCharacters::TfrmCharacters(QWidget* Parent) : TTemplateEditorPage(Parent) {
    setWindowTitle(QStringLiteral("Characters"));
    btnNew = new QPushButton(QStringLiteral("New"), ListSide());
    btnLocations = new QPushButton(QStringLiteral("Locations"), ListSide());
    btnImport = new QPushButton(QStringLiteral("Import"), ListSide());
    // The buttons go in before the grid is made, because AddCatalogueGrid closes the tool bar with
    // a stretch.
    for (QPushButton* button : {btnNew, btnLocations, btnImport})
        ListToolBar()->addWidget(button);
    // Column 1, the description, takes the width that the title leaves.
    tvCharacters = AddCatalogueGrid({"Title", "Description"}, 1);

    pnlCharacter = EntryPanel();
    btnDelete = MakeDeleteGlyphButton();
    btnSave = new QPushButton(QStringLiteral("Save"), pnlCharacter);
    btnExport = new QPushButton(QStringLiteral("Export"), pnlCharacter);
    btnTraits = new QPushButton(QStringLiteral("Traits"), pnlCharacter);
    btnTraits->setToolTip(QStringLiteral("Conversation Traits"));
    btnChat = new QPushButton(QStringLiteral("Chat"), pnlCharacter);
    // Wide enough for "Range Damage Max" in full.
    propCharacters = BuildTemplatePanel({btnDelete, btnSave, btnExport, btnTraits}, QString(), nullptr, 140, btnChat);

    // Turns a handler without parameters into a guarded slot, so that a handler may let a failing
    // step raise instead of catching it itself.
    const auto guarded = [this](void (TfrmCharacters::*Handler)()) { return GuardedSlot(this, Handler); };
    // This signal carries the row's ID, which the wrapper above cannot pass on, so the call is
    // guarded by hand.
    connect(tvCharacters, &TGridView::RowDoubleClicked, this,
            [this](int ID) { RunGuarded(this, [this, ID] { tvCharactersCellDblClick(ID); }); });
    connect(btnNew, &QPushButton::clicked, this, guarded(&TfrmCharacters::btnNewClick));
    connect(btnLocations, &QPushButton::clicked, this, guarded(&TfrmCharacters::btnLocationsClick));
    connect(btnImport, &QPushButton::clicked, this, guarded(&TfrmCharacters::btnImportClick));
    connect(btnDelete, &QPushButton::clicked, this, guarded(&TfrmCharacters::btnDeleteClick));
    connect(btnSave, &QPushButton::clicked, this, guarded(&TfrmCharacters::btnSaveClick));
    connect(btnExport, &QPushButton::clicked, this, guarded(&TfrmCharacters::btnExportClick));
    connect(btnTraits, &QPushButton::clicked, this, guarded(&TfrmCharacters::btnTraitsClick));
    connect(btnChat, &QPushButton::clicked, this, guarded(&TfrmCharacters::btnChatClick));
}

TfrmCharacters::~TfrmCharacters() = default;

// Hands out the template's own list rather than a copy: a change to the frames is a change to the
// template, even before Save. Null tells the caller that no template is open.
QList<QImage>* TfrmCharacters::SelectedFrames() { return FSelectedCharacter ? &FSelectedCharacter->Frames : nullptr; }

// Brings the page back to its state with nothing open. Whatever was typed in the panel and not
// saved is dropped, because the selection is cleared without a ReadCharacter.
void TfrmCharacters::Init() {
    FLocations.clear();
    dmData->GetLocationTypes(&FLocations, false);
    RefreshCharacters();
    pnlCharacter->hide();
    FSelectedCharacter = nullptr;
}

void TfrmCharacters::RefreshCharacters() {
    tvCharacters->Clear();
    // The ID stored with the row is what a double click hands to tvCharactersCellDblClick.
    for (const TBaseCharacter* npc : dmData->Characters())
        tvCharacters->AddRow(QStringList{npc->Title, npc->Description}, npc->ID);
}

void TfrmCharacters::tvCharactersCellDblClick(int ID) {
    // The ID is looked up again at each double click; if the catalogue no longer has it, the panel
    // stays as it was.
    if (TBaseCharacter* npc = dmData->GetTemplateCharacterByID(ID)) {
        ShowCharacter(npc);
        ShowCharacterIcons(npc);
    }
}

// Fills the panel from the template and makes it the selected one. The controls hold copies, so
// opening another template overwrites text that was not saved.
void TfrmCharacters::ShowCharacter(TBaseCharacter* ACharacter) {
    if (!ACharacter)
        return;
    FSelectedCharacter = ACharacter;
    pnlCharacter->show();
    propCharacters->Clear();
    const TBaseCharacter& c = *ACharacter;
    edtTitle->setText(c.Title);
    memDescription->setPlainText(c.Description);
    memVisual->setPlainText(c.VisualDescription);
    CharacterRows(FLocations).Show(*propCharacters, c);
}

void TfrmCharacters::ShowCharacterIcons(TBaseCharacter* ACharacter) {
    if (ACharacter)
        ShowIcons(ACharacter->Frames);
}

// The way back from ShowCharacter. Only saving calls it, so typed values stay in the controls
// until then. Traits and frames are not read here, since they are written straight into the
// template when they are edited.
void TfrmCharacters::ReadCharacter(TBaseCharacter* ACharacter) {
    if (!ACharacter)
        return;
    TBaseCharacter& c = *ACharacter;
    c.Title = edtTitle->text();
    c.Description = memDescription->toPlainText();
    c.VisualDescription = memVisual->toPlainText();
    CharacterRows(FLocations).Read(*propCharacters, c);
}

void TfrmCharacters::btnSaveClick() { SaveSelectedCharacter(); }

void TfrmCharacters::SaveSelectedCharacter() {
    if (!FSelectedCharacter)
        return;
    // The frames already hold what the images show: the icon editor writes
    // them at once.
    ReadCharacter(FSelectedCharacter);
    RunStep(cSaveFailed, [this] { dmData->SaveCharacter(FSelectedCharacter); });
    dmData->LoadCharacters();
    // The grid is emptied and refilled here, so the row can be selected only afterwards.
    RefreshCharacters();
    // The same object stays selected (a reload keeps old catalogue objects
    // alive); it now carries its row's ID, so a second Save updates that row.
    tvCharacters->SelectID(FSelectedCharacter->ID);
}

void TfrmCharacters::btnNewClick() { NewCharacter(); }

void TfrmCharacters::NewCharacter() {
    QString title, description;
    // Cancelling leaves the open template and the panel untouched.
    if (!AskNewEntry(this, QStringLiteral("New Character"), title, description))
        return;
    // The vector owns the template through a unique_ptr, so the raw pointer stays valid when the
    // vector grows: only the owning pointers move. The template has no row in the grid until it is
    // saved.
    TBaseCharacter* made = FNewCharacters.emplace_back(std::make_unique<TBaseCharacter>(true)).get();
    made->Title = title;
    made->Description = description;
    ShowCharacter(made);
    ShowCharacterIcons(made);
}

void TfrmCharacters::btnDeleteClick() {
    if (!FSelectedCharacter)
        return;
    if (!UserPrompts().AskYesNo(this, QStringLiteral("Are you sure you want to delete this character?")))
        return;
    RunStep(QStringLiteral("The NPC template could not be deleted"),
            [this] { dmData->DeleteCharacter(FSelectedCharacter); });
    dmData->LoadCharacters();
    // Init also clears the selection, so no later command can work on the deleted template.
    Init();
}

void TfrmCharacters::btnExportClick() {
    if (FSelectedCharacter)
        ExportTemplateFile(this, [this](TJsonTextWriter& Writer) { FSelectedCharacter->SaveTemplateToJSON(Writer); });
}

void TfrmCharacters::btnImportClick() {
    // This object belongs to the handler and ends with it; the row that appears in the grid comes
    // from the reload below.
    auto imported = std::make_unique<TBaseCharacter>(true);
    if (!ReadImportedTemplate(this, QStringLiteral("NPC"), *imported, dmData->Characters()))
        return;
    RunStep(cSaveFailed, [&] { dmData->SaveCharacter(imported.get()); });
    // A template may bring a location kind that the page does not know. With "Inn" and "Market"
    // listed, "Docks" is appended and the list stored, while "inn" or an empty kind changes
    // nothing. This comes before Init, which reads the list afresh and would lose an addition not
    // yet stored.
    if (AppendMissing(FLocations, imported->LocationType))
        StoreLocationKinds(&FLocations, false);
    const QString title = imported->Title;
    dmData->LoadCharacters();
    Init();
    UserPrompts().ShowMessage(this, title + QStringLiteral(" imported."));
}

void TfrmCharacters::btnLocationsClick() {
    EditLines(this, FLocations);
    // The flag is the same false with which Init reads the list, so both work on the same kinds.
    StoreLocationKinds(&FLocations, false);
}

void TfrmCharacters::btnTraitsClick() { EditTraits(); }

void TfrmCharacters::EditTraits() {
    // Goes straight into the template, past the panel's controls; storing it takes a later Save.
    if (FSelectedCharacter)
        FSelectedCharacter->TempermentTraits = TfrmNote::EditText(this, FSelectedCharacter->TempermentTraits);
}

void TfrmCharacters::btnChatClick() { StartTestConversation(); }

// Needs a selected template, a party and the conversation set by SetTestConversation. Only a
// lacking party is reported, as the user can do something about it.
void TfrmCharacters::StartTestConversation() {
    if (!FSelectedCharacter)
        return;
    if (!GameContext() || !GameContext()->MyParty()) {
        UserPrompts().ShowMessage(this, QStringLiteral("Please create a party first."));
        return;
    }
    if (!FTestConversation)
        return;
    FTestConversation(this, FSelectedCharacter);
}
