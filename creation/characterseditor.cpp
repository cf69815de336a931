#include "creation/characterseditor.h"

#include "creation/gridview.h"
#include "creation/guardedcommand.h"
#include "creation/iconframes.h"
#include "creation/newtemplatedialog.h"
#include "creation/templatefile.h"
#include "platform/jsontokens.h"
#include "platform/jsonwriter.h"
#include "play/hovertab.h"
#include "play/hovertablabel.h"
#include "play/noteform.h"
#include "play/propertygrid.h"
#include "play/userprompts.h"
#include "storage/datamodule.h"
#include "world/basecharacter.h"
#include "world/gamecontext.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QList<QPair<TStoreType, QString>>& StoreTypes() {
    static const QList<QPair<TStoreType, QString>> items{
        {stNone, "None"},   {stArmory, "Smith"},         {stHealer, "Healer"},    {stTavern, "Tavern"},
        {stMagic, "Magic"}, {stProvisions, "Provisions"}, {stTinkerer, "Tinkerer"}};
    return items;
}
const QList<QPair<TSkillSet, QString>>& Skills() {
    static const QList<QPair<TSkillSet, QString>> items{
        {sklNone, "None"},           {sklSorcery, "Sorcery"},         {sklPrayer, "Prayer"},
        {sklHandToHand, "Melee Combat"}, {skRangeWeapons, "Range Combat"}, {sklDefense, "Defense"},
        {sklTinkering, "Tinkering"}, {sklRanging, "Ranging"}};
    return items;
}
template <class TValue>
QStringList Texts(const QList<QPair<TValue, QString>>& Items) {
    QStringList texts;
    for (const auto& item : Items)
        texts << item.second;
    return texts;
}
template <class TValue>
QString TextOf(const QList<QPair<TValue, QString>>& Items, TValue Value) {
    for (const auto& [value, text] : Items)
        if (value == Value)
            return text;
    return Items.front().second;
}
// Any text not in the list gives the first value (none).
template <class TValue>
TValue ValueOf(const QList<QPair<TValue, QString>>& Items, const QString& Text) {
    for (const auto& [value, text] : Items)
        if (text == Text)
            return value;
    return Items.front().first;
}

struct TIntegerRow {
    const char* Caption;
    int TBaseCharacter::*Field;
};
const QList<TIntegerRow>& RangeRows() {
    static const QList<TIntegerRow> rows{
        {"AC", &TBaseCharacter::ArmourClass}, {"HP Min", &TBaseCharacter::HPMin},   {"HP Max", &TBaseCharacter::HPMax},
        {"Dex Min", &TBaseCharacter::DexMin}, {"Dex Max", &TBaseCharacter::DexMax}, {"Str Min", &TBaseCharacter::StrMin},
        {"Str Max", &TBaseCharacter::StrMax}, {"Int Min", &TBaseCharacter::IntMin}, {"Int Max", &TBaseCharacter::IntMax},
        {"Gold Min", &TBaseCharacter::GoldMin}, {"Gold Max", &TBaseCharacter::GoldMax}};
    return rows;
}


} // namespace

TfrmCharacters::TfrmCharacters(QWidget* Parent) : THostedPage(Parent) {
    setWindowTitle(QStringLiteral("Characters"));
    auto* layout = new QHBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter);

    auto* listSide = new QWidget(splitter);
    auto* listLayout = new QVBoxLayout(listSide);
    listLayout->setContentsMargins(0, 0, 0, 0);
    auto* toolBar = new QHBoxLayout;
    btnNew = new QPushButton(QStringLiteral("New"), listSide);
    btnLocations = new QPushButton(QStringLiteral("Locations"), listSide);
    btnImport = new QPushButton(QStringLiteral("Import"), listSide);
    for (QPushButton* button : {btnNew, btnLocations, btnImport})
        toolBar->addWidget(button);
    toolBar->addStretch(1);
    listLayout->addLayout(toolBar);
    tvCharacters = new TGridView({"Title", "Description"}, listSide);
    tvCharacters->View()->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tvCharacters->View()->setWordWrap(true);
    tvCharacters->SetStretchColumn(1);
    listLayout->addWidget(tvCharacters, 1);

    pnlCharacter = new QWidget(splitter);
    auto* panel = new QVBoxLayout(pnlCharacter);
    panel->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    btnDelete = new QPushButton(pnlCharacter);
    btnDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    btnDelete->setToolTip(QStringLiteral("Delete"));
    btnSave = new QPushButton(QStringLiteral("Save"), pnlCharacter);
    btnExport = new QPushButton(QStringLiteral("Export"), pnlCharacter);
    btnTraits = new QPushButton(QStringLiteral("Traits"), pnlCharacter);
    btnTraits->setToolTip(QStringLiteral("Conversation Traits"));
    for (QPushButton* button : {btnDelete, btnSave, btnExport, btnTraits})
        buttons->addWidget(button);
    buttons->addStretch(1);
    panel->addLayout(buttons);
    panel->addWidget(new QLabel(QStringLiteral("Title:"), pnlCharacter));
    edtTitle = new QLineEdit(pnlCharacter);
    panel->addWidget(edtTitle);
    pnlTabs = new QWidget(pnlCharacter);
    pnlTabs->setFixedHeight(24);
    panel->addWidget(pnlTabs);
    memDescription = new QPlainTextEdit(pnlCharacter);
    memVisual = new QPlainTextEdit(pnlCharacter);
    memDescription->setMaximumHeight(110);
    memVisual->setMaximumHeight(110);
    panel->addWidget(memDescription);
    panel->addWidget(memVisual);
    memVisual->hide();
    propCharacters = new TPropertyGrid(pnlCharacter);
    // Wide enough for "Range Damage Max" in full.
    propCharacters->setColumnWidth(0, 140);
    panel->addWidget(propCharacters, 1);
    auto* bottom = new QHBoxLayout;
    btnChat = new QPushButton(QStringLiteral("Chat"), pnlCharacter);
    bottom->addWidget(btnChat);
    bottom->addStretch(1);
    for (QLabel** image : {&img1, &img2, &img3}) {
        *image = new QLabel(pnlCharacter);
        (*image)->setFixedSize(32, 32);
        (*image)->setFrameShape(QFrame::Box);
        (*image)->setToolTip(QStringLiteral("Double click to edit."));
        (*image)->installEventFilter(this);
        bottom->addWidget(*image);
    }
    panel->addLayout(bottom);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({600, 367});

    // FormCreate
    FTab1 = std::make_unique<THoverTab>(pnlTabs, 0, QStringLiteral("Description"));
    FTab2 = std::make_unique<THoverTab>(pnlTabs, FTab1->TabLabel()->sizeHint().width() + 8, QStringLiteral("Visual"));
    FTab1->Select();
    FTab2->UnSelect();
    connect(FTab1->TabLabel(), &THoverLabel::clicked, this, [this] { DoShowDescription(); });
    connect(FTab2->TabLabel(), &THoverLabel::clicked, this, [this] { DoShowVisual(); });

    const auto guarded = [this](void (TfrmCharacters::*Handler)()) { return GuardedSlot(this, Handler); };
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
    pnlCharacter->hide();
}

TfrmCharacters::~TfrmCharacters() = default;

bool TfrmCharacters::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonDblClick)
        for (int index = 0; index < 3; ++index)
            if (Watched == Image(index)) {
                RunGuarded(this, [this, index] { EditFrame(index); });
                return true;
            }
    return THostedPage::eventFilter(Watched, Event);
}

QLabel* TfrmCharacters::Image(int Index) const {
    const QLabel* images[] = {img1, img2, img3};
    return const_cast<QLabel*>(images[Index]);
}

void TfrmCharacters::Init() {
    FLocations.clear();
    dmData->GetLocationTypes(&FLocations, false);
    RefreshCharacters();
    pnlCharacter->hide();
    FSelectedCharacter = nullptr;
    FNewCharacter.reset();
}

void TfrmCharacters::RefreshCharacters() {
    tvCharacters->Clear();
    for (const TBaseCharacter* npc : dmData->Characters())
        tvCharacters->AddRow(QStringList{npc->Title, npc->Description}, npc->ID);
}

void TfrmCharacters::DoShowDescription() {
    FTab1->Select();
    FTab2->UnSelect();
    memDescription->show();
    memVisual->hide();
}

void TfrmCharacters::DoShowVisual() {
    FTab2->Select();
    FTab1->UnSelect();
    memVisual->show();
    memDescription->hide();
}

void TfrmCharacters::tvCharactersCellDblClick(int ID) {
    for (TBaseCharacter* npc : dmData->Characters())
        if (npc->ID == ID) {
            ShowCharacter(npc);
            ShowCharacterIcons(npc);
            return;
        }
}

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
    TPropertyGrid& rows = *propCharacters;
    rows.AddList("Location", FLocations, c.LocationType);
    rows.AddList("Store Type", Texts(StoreTypes()), TextOf(StoreTypes(), c.StoreType));
    rows.AddList("Primary Skill", Texts(Skills()), TextOf(Skills(), c.PrimarySkill));
    rows.AddList("Secondary Skill", Texts(Skills()), TextOf(Skills(), c.SecondarySkill));
    rows.AddCheckBox("Allow In Party", c.CanBePartyMember);
    for (const TIntegerRow& row : RangeRows())
        rows.AddInteger(row.Caption, c.*row.Field, -999999);
    rows.AddText("Melee Weapon", c.MeleeAttack);
    rows.AddInteger("Melee Damage Min", c.MeleeMinDamage, -999999);
    rows.AddInteger("Melee Damage Max", c.MeleeMaxDamage, -999999);
    rows.AddText("Range Weapon", c.RangeAttack);
    rows.AddInteger("Range Damage Min", c.RangeMinDamage, -999999);
    rows.AddInteger("Range Damage Max", c.RangeMaxDamage, -999999);
    rows.AddInteger("Range Count", c.RangeCount, -999999);
}

void TfrmCharacters::ShowCharacterIcons(TBaseCharacter* ACharacter) {
    if (!ACharacter)
        return;
    QLabel* const images[3] = {img1, img2, img3};
    ShowIconFrames(ACharacter->Frames, images);
}

void TfrmCharacters::ReadCharacter(TBaseCharacter* ACharacter) {
    if (!ACharacter)
        return;
    TBaseCharacter& c = *ACharacter;
    const TPropertyGrid& rows = *propCharacters;
    c.Title = edtTitle->text();
    c.Description = memDescription->toPlainText();
    c.VisualDescription = memVisual->toPlainText();
    c.LocationType = rows.Text("Location");
    c.StoreType = ValueOf(StoreTypes(), rows.Text("Store Type"));
    c.PrimarySkill = ValueOf(Skills(), rows.Text("Primary Skill"));
    c.SecondarySkill = ValueOf(Skills(), rows.Text("Secondary Skill"));
    c.CanBePartyMember = rows.Checked("Allow In Party");
    for (const TIntegerRow& row : RangeRows())
        c.*row.Field = rows.Integer(row.Caption);
    c.MeleeAttack = rows.Text("Melee Weapon");
    c.MeleeMinDamage = rows.Integer("Melee Damage Min");
    c.MeleeMaxDamage = rows.Integer("Melee Damage Max");
    c.RangeAttack = rows.Text("Range Weapon");
    c.RangeMinDamage = rows.Integer("Range Damage Min");
    c.RangeMaxDamage = rows.Integer("Range Damage Max");
    c.RangeCount = rows.Integer("Range Count");
}

void TfrmCharacters::btnSaveClick() { SaveSelectedCharacter(); }

void TfrmCharacters::SaveSelectedCharacter() {
    if (!FSelectedCharacter)
        return;
    // The frames already hold what the images show: the icon editor writes
    // them at once.
    ReadCharacter(FSelectedCharacter);
    dmData->SaveCharacter(FSelectedCharacter);
    dmData->LoadCharacters();
    RefreshCharacters();
    // The same object stays selected (a reload keeps old catalogue objects
    // alive); it now carries its row's ID, so a second Save updates that row.
    tvCharacters->SelectID(FSelectedCharacter->ID);
}

void TfrmCharacters::btnNewClick() { NewCharacter(); }

void TfrmCharacters::NewCharacter() {
    QString title, description;
    if (!AskNewEntry(this, QStringLiteral("New Character"), title, description))
        return;
    FNewCharacter = std::make_unique<TBaseCharacter>(true);
    FNewCharacter->Title = title;
    FNewCharacter->Description = description;
    ShowCharacter(FNewCharacter.get());
    ShowCharacterIcons(FNewCharacter.get());
}

void TfrmCharacters::btnDeleteClick() {
    if (!FSelectedCharacter)
        return;
    if (!UserPrompts().AskYesNo(this, QStringLiteral("Are you sure you want to delete this character?")))
        return;
    dmData->DeleteCharacter(FSelectedCharacter);
    dmData->LoadCharacters();
    Init();
}

void TfrmCharacters::btnExportClick() {
    if (FSelectedCharacter)
        ExportTemplateFile(this, [this](TJsonTextWriter& Writer) { FSelectedCharacter->SaveTemplateToJSON(Writer); });
}

void TfrmCharacters::btnImportClick() {
    const QString text = ImportTemplateText(this);
    if (text.isEmpty())
        return;
    auto imported = std::make_unique<TBaseCharacter>(true);
    TJsonTokenReader reader(text);
    imported->LoadTemplateFromJSON(reader);
    if (imported->Title.trimmed().isEmpty())
        throw std::runtime_error("The file holds no NPC template.");
    const QString key = TemplateTitleKey(imported->Title);
    for (const TBaseCharacter* npc : dmData->Characters())
        if (TemplateTitleKey(npc->Title) == key) {
            UserPrompts().ShowMessage(this, QStringLiteral("A NPC with the title ") + imported->Title +
                                                QStringLiteral(" already exists."));
            return;
        }
    dmData->SaveCharacter(imported.get());
    const QString kind = imported->LocationType;
    if (!kind.isEmpty() && !FLocations.contains(kind, Qt::CaseInsensitive)) {
        FLocations << kind;
        dmData->SetLocationTypes(&FLocations, false);
    }
    const QString title = imported->Title;
    dmData->LoadCharacters();
    Init();
    UserPrompts().ShowMessage(this, title + QStringLiteral(" imported."));
}

void TfrmCharacters::btnLocationsClick() {
    FLocations = TfrmNote::EditText(this, FLocations.join(QLatin1Char('\n'))).split(QLatin1Char('\n'));
    dmData->SetLocationTypes(&FLocations, false);
}

void TfrmCharacters::btnTraitsClick() { EditTraits(); }

void TfrmCharacters::EditTraits() {
    if (FSelectedCharacter)
        FSelectedCharacter->TempermentTraits = TfrmNote::EditText(this, FSelectedCharacter->TempermentTraits);
}

void TfrmCharacters::btnChatClick() { StartTestConversation(); }

void TfrmCharacters::StartTestConversation() {
    if (!FSelectedCharacter)
        return;
    if (!GameContext() || !GameContext()->MyParty()) {
        UserPrompts().ShowMessage(this, QStringLiteral("Please create a party first."));
        return;
    }
    if (!FConversation.Host) {
        UserPrompts().ShowMessage(this, QStringLiteral("The conversation window is not available yet."));
        return;
    }
    RunTestConversation(this, FConversation, FSelectedCharacter);
}

void TfrmCharacters::EditFrame(int Index) {
    if (FSelectedCharacter && EditIconFrameAt(this, FSelectedCharacter->Frames, Index))
        Image(Index)->setPixmap(QPixmap::fromImage(FSelectedCharacter->Frames[Index]));
}
