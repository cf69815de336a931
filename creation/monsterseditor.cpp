/*
 * Edits the catalogue of monster templates through one selected object, which belongs to the
 * catalogue behind dmData. A double click on a grid row finds that object by its ID and fills the
 * sheet from it; Save reads the sheet back into it, stores it and reloads the catalogue. Changes
 * from the picture box go into the object at once, as long as FLoaded says that a sheet is loaded.
 * New, Import and Delete store their change first, then reload and rebuild the grid with nothing
 * selected.
 */
#include "creation/monsterseditor.h"

#include "creation/gridview.h"
#include "creation/guardedcommand.h"
#include "creation/newtemplatedialog.h"
#include "widgets/propertyrows.h"
#include "creation/templatefile.h"
#include "creation/testlocationform.h"
#include "platform/jsonwriter.h"
#include "platform/picturetext.h"
#include "widgets/noteform.h"
#include "widgets/propertygrid.h"
#include "widgets/userprompts.h"
#include "storage/datamodule.h"
#include "world/battlemap.h"
#include "world/monster.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <stdexcept>

namespace {

// Shared by Save, New and Import, which all store through SaveMonster.
const QString cSaveFailed = QStringLiteral("The monster could not be saved");

// Gives each store of a category list the same failure text, whether it comes from the menu or
// from an import.
void StoreCategories(const std::function<void()>& AStore) {
    RunStep(QStringLiteral("The monster categories could not be saved"), AStore);
}

// Desert and snow have no item; they are shown by name and kept until the user
// picks another.
const TNamedValues<TMosterWildernessPreference>& Preferences() {
    static const TNamedValues<TMosterWildernessPreference> items{
        {wpNone, "None"},   {wpForest, "Forest"}, {wpMountain, "Mountain"}, {wpWater, "Water"},
        {wpGrass, "Grass"}, {wpSwamp, "Swamp"},   {wpDesert, "Desert"},     {wpSnow, "Snow"}};
    return items;
}
const TNamedValues<TMosterPursuitType>& PursuitModes() {
    static const TNamedValues<TMosterPursuitType> items{
        {ptPursues, "Pursues"}, {ptStaysInPlace, "In Place"}, {ptLair, "Lair"}};
    return items;
}
const TNamedValues<TMosterRarity>& Rarities() {
    static const TNamedValues<TMosterRarity> items{{mrCommon, "Common"}, {mrRare, "Rare"}, {mrLegendary, "Legendary"}};
    return items;
}

// The template's rows, in the order the sheet shows them. The three lists are
// the page's own, sorted in place each time they are shown.
TPropertyRows<TMonster> MonsterRows(QStringList& Primary, QStringList& Secondary, QStringList& Locations) {
    using M = TMonster;
    // This one description serves both ShowMonster and ReadMonster, so a row added here is shown
    // and read back without further code. The lists are taken by reference, which is why the
    // page's own members have to be passed.
    TPropertyRows<M> rows;
    rows.Integer("Minimum Level", &M::MinLevel)
        .SortedList("Type", Primary, &M::MonsterType)
        .SortedList("Sub Type", Secondary, &M::MonsterSubType)
        .SortedList("Location", Locations, &M::LocationType)
        .Integer("AC", &M::AC)
        .Integer("HPMax", &M::HPMax)
        .Integer("HPMin", &M::HPMin)
        // Nothing stores a monster's strength range: the rows show it and cannot
        // change it, so no edit vanishes at the next reload.
        .ReadOnly("StrMax", [](const M& m) { return QString::number(m.StrMax); })
        .ReadOnly("StrMin", [](const M& m) { return QString::number(m.StrMin); })
        .Integer("DexMax", &M::DexMax)
        .Integer("DexMin", &M::DexMin)
        .Integer("IntMax", &M::IntMax)
        .Integer("IntMin", &M::IntMin)
        .Integer("GoldMax", &M::GoldMax)
        .Integer("GoldMin", &M::GoldMin)
        .CheckBox("Advesary", &M::IsAdvesary)
        .CheckBox("Engages in Convesation", &M::WillEngageInCoversation)
        .Text("Melee Attack", &M::MeleeAttack)
        .Integer("Melee Max Damage", &M::MeleeMaxDamage)
        .Integer("Melee Min Damage", &M::MeleeMinDamage)
        .CheckBox("Poisonous", &M::Poisonous)
        .Text("Range Attack", &M::RangeAttack)
        .Integer("Range Max Damage", &M::RangeMaxDamage)
        .Integer("Range Min Damage", &M::RangeMinDamage)
        .Integer("Range Count", &M::RangeCount)
        .CheckBox("Found in Wilderness", &M::InWilderness);
    // The 6 goes with the order of the table: six entries stand ahead of Desert and Snow, the two
    // without an item. A preference added to the table has to keep that order and this number in
    // step.
    AddNamedRow(rows, "Wilderness Preference", Preferences(), &M::WildernessPreferance, std::optional(wpNone), 6, true);
    rows.CheckBox("Ambushes", &M::Ambushes).CheckBox("Found in Dungeons", &M::InDungeons);
    AddNamedRow(rows, "Pursuit Mode", PursuitModes(), &M::PurSuitMode, std::optional<TMosterPursuitType>(), -1, true);
    // Party and Secondary Party draw on the same two lists as Type and Sub Type, so a category
    // added for one is offered for the other as well.
    rows.SortedList("Party", Primary, &M::PartyType)
        .SortedList("Secondary Party", Secondary, &M::PartySubType)
        .Integer("Party Max Count", &M::PartyMax)
        .Integer("Party Min Count", &M::PartyMin);
    AddNamedRow(rows, "Rarity", Rarities(), &M::Rarity, std::optional(mrCommon), -1, true);
    return rows;
}

} // namespace

TfrmMonsters::TfrmMonsters(QWidget* Parent) : TTemplateEditorPage(Parent) {
    setWindowTitle(QStringLiteral("Monsters"));
    btnNew = new QPushButton(QStringLiteral("New"), ListSide());
    btnLocations = new QPushButton(QStringLiteral("Locations"), ListSide());
    btnCategories = new QToolButton(ListSide());
    btnCategories->setText(QStringLiteral("Categories"));
    // With an instant popup, a click on the button only opens its menu; the work hangs on the two
    // menu actions connected below.
    btnCategories->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(btnCategories);
    QAction* primary = menu->addAction(QStringLiteral("Primary"));
    QAction* secondary = menu->addAction(QStringLiteral("Secondary"));
    btnCategories->setMenu(menu);
    btnImport = new QPushButton(QStringLiteral("Import"), ListSide());
    for (QWidget* button : std::initializer_list<QWidget*>{btnNew, btnLocations, btnCategories, btnImport})
        ListToolBar()->addWidget(button);
    tvMonsters = AddCatalogueGrid({"Title", "Type", "Level", "Description"}, 3);

    pnlMonster = EntryPanel();
    btnDelete = MakeDeleteGlyphButton();
    btnSave = new QPushButton(QStringLiteral("Save"), pnlMonster);
    btnExport = new QPushButton(QStringLiteral("Export"), pnlMonster);
    btnUpload = new QPushButton(QStringLiteral("Upload"), pnlMonster);
    btnUpload->setToolTip(QStringLiteral("Generate a new image."));
    imgMain = new QLabel(pnlMonster);
    imgMain->setAlignment(Qt::AlignCenter);
    // Under this policy Qt builds the context menu from the actions added to the label, so Load
    // and Clear need no menu object or handler for the right click.
    imgMain->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* load = new QAction(QStringLiteral("Load..."), imgMain);
    auto* clear = new QAction(QStringLiteral("Clear"), imgMain);
    imgMain->addAction(load);
    imgMain->addAction(clear);
    btnTest = new QPushButton(pnlMonster);
    btnTest->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    btnTest->setToolTip(QStringLiteral("Test"));
    // Wide enough for "Engages in Convesation" in full.
    propMonster =
        BuildTemplatePanel({btnDelete, btnSave, btnExport, btnUpload}, QStringLiteral("Image"), imgMain, 160, btnTest);

    // Wraps a handler of this page so that it runs guarded. The slots that need an argument, or
    // have more than one step, call RunGuarded themselves.
    const auto guarded = [this](void (TfrmMonsters::*Handler)()) { return GuardedSlot(this, Handler); };
    connect(tvMonsters, &TGridView::RowDoubleClicked, this,
            [this](int ID) { RunGuarded(this, [this, ID] { tvMonstersCellDblClick(ID); }); });
    connect(btnNew, &QPushButton::clicked, this, guarded(&TfrmMonsters::btnNewClick));
    connect(btnLocations, &QPushButton::clicked, this, guarded(&TfrmMonsters::btnLocationsClick));
    connect(btnImport, &QPushButton::clicked, this, guarded(&TfrmMonsters::btnImportClick));
    connect(primary, &QAction::triggered, this, guarded(&TfrmMonsters::pmiPrimaryCategoryClick));
    connect(secondary, &QAction::triggered, this, guarded(&TfrmMonsters::omiSecondaryCategoriesClick));
    connect(btnDelete, &QPushButton::clicked, this, guarded(&TfrmMonsters::btnDeleteClick));
    connect(btnSave, &QPushButton::clicked, this, guarded(&TfrmMonsters::btnSaveClick));
    connect(btnExport, &QPushButton::clicked, this, guarded(&TfrmMonsters::btnExportClick));
    connect(btnUpload, &QPushButton::clicked, this, guarded(&TfrmMonsters::btnUploadClick));
    connect(btnTest, &QPushButton::clicked, this, guarded(&TfrmMonsters::btnTestClick));
    // Clearing is the same edit as loading, with a null picture standing for "none".
    connect(clear, &QAction::triggered, this,
            [this] { RunGuarded(this, [this] { imgMainPropertiesEditValueChanged(QImage()); }); });
    connect(load, &QAction::triggered, this, [this] {
        RunGuarded(this, [this] {
            const QString file = UserPrompts().OpenFileName(this, QStringLiteral("Open"), QString(),
                                                            QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp)"));
            // An empty name means that the file dialog was cancelled, and the present picture
            // stays.
            if (file.isEmpty())
                return;
            const QImage picture = QImageReader(file).read();
            // Thrown before the edit is applied, so an unreadable file leaves the monster's
            // picture as it was.
            if (picture.isNull())
                throw std::runtime_error("The picture could not be read.");
            imgMainPropertiesEditValueChanged(picture);
        });
    });
}

TfrmMonsters::~TfrmMonsters() = default;

// Points into the selected monster itself, so changes made through it reach the template without a
// copy back. The pointer has to be fetched anew after the selection changes, and it is null while
// nothing is selected.
QList<QImage>* TfrmMonsters::SelectedFrames() { return FSelectedMonster ? &FSelectedMonster->Frames : nullptr; }

// Rereads the lists from storage, so a category appended in memory has to be stored before this
// runs or it is lost. The grid is filled from the catalogue as dmData holds it now; a caller that
// has changed the storage calls LoadMonsters first, as Delete and Import do.
void TfrmMonsters::Init() {
    RefreshMonsters();
    FPrimaryCatergories.clear();
    FSecondaryCatergories.clear();
    FLocationTypes.clear();
    dmData->GetMonsterPrimaryCategories(&FPrimaryCatergories);
    dmData->GetMonsterSecondaryCategories(&FSecondaryCatergories);
    dmData->GetLocationTypes(&FLocationTypes, true);
    pnlMonster->hide();
    // Delete relies on this: afterwards the page no longer refers to the monster that was removed.
    FSelectedMonster = nullptr;
}

void TfrmMonsters::RefreshMonsters() {
    // Shuts the picture edit until ShowMonster has filled the sheet again. SaveSelectedMonster,
    // which keeps its sheet open across the refresh, sets the flag back itself.
    FLoaded = false;
    tvMonsters->Clear();
    // Each row carries the monster's ID, which comes back through the double click and lets
    // SelectID find the row after a refresh. The grid holds copies of the values, so a change to a
    // monster appears only after another refresh.
    for (const TMonster* monster : dmData->Monsters())
        tvMonsters->AddRow(QVariantList{monster->Title, monster->MonsterType, monster->MinLevel, monster->Description},
                           monster->ID);
}

void TfrmMonsters::tvMonstersCellDblClick(int ID) {
    // The lookup goes by ID through the present catalogue, so no row holds a pointer that a reload
    // could outdate. An ID that is no longer there does nothing and leaves the sheet alone.
    if (TMonster* monster = FindByID(dmData->Monsters(), ID)) {
        ShowMonster(monster);
        ShowMonsterIcons(monster);
    }
}

void TfrmMonsters::ShowPicture(const QImage& Picture) {
    // Fits the picture into 300 by 110 and keeps its proportions: 600 by 440 becomes 150 by 110.
    // Smaller pictures are enlarged in the same way. Only the preview is scaled; the stored
    // picture keeps its size.
    imgMain->setPixmap(QPixmap::fromImage(Picture).scaled(QSize(300, 110), Qt::KeepAspectRatio));
}

void TfrmMonsters::ShowMonster(TMonster* AMonster) {
    // While the widgets are being filled, FLoaded stays false so that
    // imgMainPropertiesEditValueChanged cannot take the filling for an edit by the user. A null
    // monster ends here with the flag still false and nothing selected.
    FLoaded = false;
    FSelectedMonster = AMonster;
    if (!AMonster)
        return;
    pnlMonster->show();
    TPropertyGrid& rows = *propMonster;
    rows.Clear();
    const TMonster& m = *AMonster;
    edtTitle->setText(m.Title);
    memDescription->setPlainText(m.Description);
    memVisual->setPlainText(m.VisualDescription);
    // The rows are built anew on each call, so they pick up categories and locations edited since
    // the last monster was shown.
    MonsterRows(FPrimaryCatergories, FSecondaryCatergories, FLocationTypes).Show(rows, m);
    if (!m.Image.isEmpty()) {
        ShowPicture(Base64ToPNG(m.Image));
    } else {
        imgMain->hide();
        imgMain->clear();
    }
    FLoaded = true;
}

void TfrmMonsters::ShowMonsterIcons(TMonster* AMonster) {
    if (AMonster)
        ShowIcons(AMonster->Frames);
}

// Writes the sheet into the object it is given, over the old values, before anything is stored.
// The picture and the frames are not read here because they are changed directly in the object and
// have no value of their own in the sheet.
void TfrmMonsters::ReadMonster(TMonster* AMonster) {
    if (!AMonster)
        return;
    TMonster& m = *AMonster;
    const TPropertyGrid& rows = *propMonster;
    m.Title = edtTitle->text();
    m.Description = memDescription->toPlainText();
    m.VisualDescription = memVisual->toPlainText();
    MonsterRows(FPrimaryCatergories, FSecondaryCatergories, FLocationTypes).Read(rows, m);
}

void TfrmMonsters::imgMainPropertiesEditValueChanged(const QImage& Picture) {
    // Both conditions are needed: a selection can exist while the sheet is still being filled, and
    // FLoaded alone does not say which monster to change.
    if (!FLoaded || !FSelectedMonster)
        return;
    if (Picture.isNull()) {
        imgMain->hide();
        imgMain->clear();
        FSelectedMonster->Image.clear();
        return;
    }
    // Changes the object in memory only; the picture reaches the storage with the next Save.
    FSelectedMonster->Image = PNGToBase64(Picture);
    ShowPicture(Picture);
}

void TfrmMonsters::SaveSelectedMonster() {
    if (!FSelectedMonster)
        return;
    // The sheet has to be read first, since SaveMonster is given the object and knows nothing of
    // the widgets. The refresh comes after the reload because it lists what the catalogue then
    // holds.
    ReadMonster(FSelectedMonster);
    RunStep(cSaveFailed, [this] { dmData->SaveMonster(FSelectedMonster); });
    dmData->LoadMonsters();
    RefreshMonsters();
    // The same object stays selected (a reload keeps old catalogue objects
    // alive); picture changes reach it again at once.
    tvMonsters->SelectID(FSelectedMonster->ID);
    // RefreshMonsters has cleared the flag, yet the sheet still shows this monster. Without this
    // line, picture edits after a save would be ignored until the monster was opened again.
    FLoaded = true;
}

void TfrmMonsters::btnNewClick() {
    TfrmNewMonster dialog(this);
    dialog.Init();
    // A cancel also reloads the catalogue and drops the selection, so a new double click is needed
    // before Save or Delete acts again. The refusals below return earlier and keep the selection.
    if (UserPrompts().ExecModal(dialog) != QDialog::Accepted) {
        dmData->LoadMonsters();
        RefreshMonsters();
        FSelectedMonster = nullptr;
        return;
    }
    const QString title = dialog.edtTitle->text();
    const QString description = dialog.memDescription->toPlainText();
    if (title.isEmpty()) {
        UserPrompts().ShowMessage(this, QStringLiteral("You need to specify a title."));
        return;
    }
    if (description.isEmpty()) {
        UserPrompts().ShowMessage(this, QStringLiteral("You need to specify a description."));
        return;
    }
    // Titles are compared by their key and not letter by letter, so two spellings that share a key
    // count as the same monster. The key of the new title is worked out once, ahead of the loop.
    const QString key = TemplateTitleKey(title);
    const QString baseTitle = dialog.cmbMonster->currentText();
    const TMonster* base = nullptr;
    for (const TMonster* monster : dmData->Monsters()) {
        // The base is matched by its exact title. A typed text that matches none leaves base null,
        // and the new monster then starts from the defaults of TMonster. If several monsters bear
        // the title, the last one is taken, since the loop runs on to check the rest for a
        // duplicate.
        if (monster->Title == baseTitle)
            base = monster;
        if (TemplateTitleKey(monster->Title) == key) {
            UserPrompts().ShowMessage(this, QStringLiteral("A monster with this title already exists."));
            return;
        }
    }
    TMonster made;
    // The copy has to come before the two assignments below, because it brings the base's
    // description along and would overwrite the one the user typed.
    CopyMonsterTemplate(base, &made);
    made.Title = title;
    made.Description = description;
    // The monster saved here is local to this call; the grid gets its row from the catalogue's own
    // object after the reload.
    RunStep(cSaveFailed, [&] { dmData->SaveMonster(&made); });
    dmData->LoadMonsters();
    RefreshMonsters();
    FSelectedMonster = nullptr;
}

// Copies what a new template takes over from its base. Fields without a line here, such as Title,
// VisualDescription and Image, keep the value the target already has. If either pointer is null
// the target stays untouched. The two must be different objects: clearing the target's frames
// would otherwise empty the source before the loop reads it.
void TfrmMonsters::CopyMonsterTemplate(const TMonster* ABase, TMonster* AMonster) {
    if (!ABase || !AMonster)
        return;
    const TMonster& b = *ABase;
    TMonster& m = *AMonster;
    m.Description = b.Description;
    m.MonsterType = b.MonsterType;
    m.PurSuitMode = b.PurSuitMode;
    m.PartyType = b.PartyType;
    m.PartyMin = b.PartyMin;
    m.PartyMax = b.PartyMax;
    m.WildernessPreferance = b.WildernessPreferance;
    m.GoldMin = b.GoldMin;
    m.GoldMax = b.GoldMax;
    m.AC = b.AC;
    m.HPMin = b.HPMin;
    m.HPMax = b.HPMax;
    m.WillEngageInCoversation = b.WillEngageInCoversation;
    m.StrMin = b.StrMin;
    m.StrMax = b.StrMax;
    m.IntMin = b.IntMin;
    m.IntMax = b.IntMax;
    m.DexMin = b.DexMin;
    m.DexMax = b.DexMax;
    m.InDungeons = b.InDungeons;
    m.InWilderness = b.InWilderness;
    m.MeleeMinDamage = b.MeleeMinDamage;
    m.MeleeMaxDamage = b.MeleeMaxDamage;
    m.MeleeAttack = b.MeleeAttack;
    m.RangeMinDamage = b.RangeMinDamage;
    m.RangeMaxDamage = b.RangeMaxDamage;
    m.RangeAttack = b.RangeAttack;
    m.Ambushes = b.Ambushes;
    m.RangeCount = b.RangeCount;
    m.MinLevel = b.MinLevel;
    m.Rarity = b.Rarity;
    m.IsAdvesary = b.IsAdvesary;
    m.Frames.clear();
    // A plain QImage assignment shares its pixel data until one side is changed; copy() gives the
    // new monster pixels of its own at once.
    for (const QImage& frame : b.Frames)
        m.Frames.append(frame.copy());
}

void TfrmMonsters::btnDeleteClick() {
    if (!FSelectedMonster)
        return;
    if (!UserPrompts().AskYesNo(this, QStringLiteral("Are you sure you want to delete this monster?")))
        return;
    // The selected object is needed for the delete itself, so the selection is dropped only
    // afterwards, in Init. If the step throws, the lines below do not run and the monster stays
    // selected.
    RunStep(QStringLiteral("The monster could not be deleted"), [this] { dmData->DeleteMonster(FSelectedMonster); });
    dmData->LoadMonsters();
    Init();
}

void TfrmMonsters::btnExportClick() {
    // Writes the object and not the sheet: text typed since the last Save is not in the file,
    // whereas a picture changed in the meantime is.
    if (FSelectedMonster)
        ExportTemplateFile(this, [this](TJsonTextWriter& Writer) { FSelectedMonster->SaveTemplateToJSON(Writer); });
}

void TfrmMonsters::btnImportClick() {
    TMonster imported;
    // A false return ends the import before anything has been stored.
    if (!ReadImportedTemplate(this, QStringLiteral("monster"), imported, dmData->Monsters()))
        return;
    RunStep(cSaveFailed, [&] { dmData->SaveMonster(&imported); });
    // An imported monster may name a type that the page does not list yet. If the type is missing,
    // it is appended and the whole list stored; if it is already there, nothing is written. The
    // same goes for the sub type below. Both must happen before Init, which replaces these lists
    // with the stored ones.
    if (AppendMissing(FPrimaryCatergories, imported.MonsterType))
        StoreCategories([this] { dmData->SetMonsterPrimaryCategories(&FPrimaryCatergories); });
    if (AppendMissing(FSecondaryCatergories, imported.MonsterSubType))
        StoreCategories([this] { dmData->SetMonsterSecondaryCategories(&FSecondaryCatergories); });
    dmData->LoadMonsters();
    Init();
    UserPrompts().ShowMessage(this, imported.Title + QStringLiteral(" imported."));
}

void TfrmMonsters::btnLocationsClick() {
    EditLines(this, FLocationTypes);
    // The flag is the one Init passes to GetLocationTypes, so the list is written back to where it
    // was read from. It is stored after the editor closes whether or not a line was changed.
    StoreLocationKinds(&FLocationTypes, true);
}

void TfrmMonsters::pmiPrimaryCategoryClick() {
    // Edits the page's own list in place, so the rows of the next monster shown already offer the
    // result.
    EditLines(this, FPrimaryCatergories);
    StoreCategories([this] { dmData->SetMonsterPrimaryCategories(&FPrimaryCatergories); });
}

void TfrmMonsters::omiSecondaryCategoriesClick() {
    EditLines(this, FSecondaryCatergories);
    StoreCategories([this] { dmData->SetMonsterSecondaryCategories(&FSecondaryCatergories); });
}

void TfrmMonsters::btnUploadClick() {
    if (!FSelectedMonster)
        return;
    // The portrait window is handed in from outside through SetChooseMonsterPicture; until that is
    // done, the button does nothing.
    if (!FChooseMonsterPicture)
        return;
    QImage picture;
    if (!FChooseMonsterPicture(this, FSelectedMonster, picture))
        return;
    // An accepted null picture removes the stored one, while a false return above changes nothing.
    // This writes to the object directly, without the FLoaded check of the picture box, and is
    // kept in storage only by a later Save.
    FSelectedMonster->Image = picture.isNull() ? QString() : PNGToBase64(picture);
    if (!picture.isNull())
        ShowPicture(picture);
    DoShowImage();
}

void TfrmMonsters::TestBattle() {
    if (!FSelectedMonster)
        return;
    TBattleMap map;
    map.GenerateMap(ttDungeon, ttPath, ttWall);
    // The window may be destroyed while its modal loop runs. QPointer turns null in that case, so
    // the check below does not touch a deleted window.
    QPointer<TfrmTestLocation> window = new TfrmTestLocation(this);
    // When the battle cannot be set up, the window is never shown but is still closed below, which
    // is what frees it.
    if (window->InitForBattle(map, *FSelectedMonster))
        UserPrompts().ExecModal(*window);
    if (window)
        window->close(); // it frees itself, its engines stopped first
}
