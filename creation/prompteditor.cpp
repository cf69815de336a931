/*
 * Lists the stored prompts, edits one through text fields and a property sheet, and tries it out
 * on a model. FSelectedPrompt ties the parts together: it points either to a catalogue item or to
 * FNewPrompt, and edits are written into that object before it is saved or tested. A test starts a
 * worker and then blocks in WaitForTest; the worker's completion leaves a message or a window in
 * the FTest fields and finishes the wait window, after which WaitForTest shows what it finds.
 * FTestNumber and the workers' cancelled state keep a test that was given up from showing its
 * result.
 */
#include "creation/prompteditor.h"

#include "ai/agentthread.h"
#include "ai/aiagent.h"
#include "creation/gridview.h"
#include "creation/guardedcommand.h"
#include "creation/linksform.h"
#include "creation/locationthread.h"
#include "creation/promptwildernessthread.h"
#include "widgets/propertyrows.h"
#include "creation/testlocationform.h"
#include "creation/testwildernessform.h"
#include "creation/tiletypesform.h"
#include "platform/labelmarkup.h"
#include "widgets/noteform.h"
#include "widgets/propertygrid.h"
#include "widgets/userprompts.h"
#include "widgets/waitform.h"
#include "storage/jsonprophelper.h"
#include "storage/datamodule.h"
#include "storage/promptitem.h"
#include "world/basecharacter.h"
#include "world/location.h"
#include "world/monster.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

namespace {

// These texts are stored in Category and compared literally by the row conditions, the Links
// button and btnTestClick, so renaming one here alone would leave its prompts without rows or a
// test.
const QStringList& Categories() {
    static const QStringList items{"Adventure", "Keep",   "Dungeon", "Dungeon Floor",
                                   "Ruin",      "Shrine", "Village", "Wilderness"};
    return items;
}
// The blank entry stands for no trait. The adventure test treats it like "Logical" and uses the
// thinking model for both.
const QStringList& Traits() {
    static const QStringList items{"", "Creative", "Logical"};
    return items;
}
// A prompt stores the position in this list, not the text: "Torch Light" is kept as 1. Reordering
// or inserting items would change what saved prompts mean; the same holds for Icons.
const QStringList& Lightings() {
    static const QStringList items{"Dark", "Torch Light", "Daylight"};
    return items;
}
const QStringList& Icons() {
    static const QStringList items{"Dungeon", "Keep", "Village", "Ruin"};
    return items;
}
// Apart from "None", the names must match those in TileNames exactly, because TileCode looks the
// chosen text up there.
const QStringList& PreferredTiles() {
    static const QStringList items{"None", "Grass", "Forest", "Mountain", "Water", "Swamp"};
    return items;
}

// The preferred tiles by name; codes without a name show "None". Desert, snow,
// hill and shrub are shown and kept although the list offers no item for them.
const QList<QPair<int, QString>>& TileNames() {
    static const QList<QPair<int, QString>> names{{0, "Grass"}, {1, "Forest"}, {2, "Mountain"},
                                                  {3, "Water"}, {15, "Swamp"}, {16, "Desert"},
                                                  {17, "Snow"}, {18, "Hill"},  {19, "Shrub"}};
    return names;
}
// The first match wins: 15 gives "Swamp", while -1 or an unnamed code such as 7 gives "None".
QString TileName(int Code) {
    for (const auto& [code, name] : TileNames())
        if (code == Code)
            return name;
    return QStringLiteral("None");
}
// The way back from TileName. "None" is not in the table, so it becomes -1, as does the empty text
// of a row that is not shown.
int TileCode(const QString& Name) {
    for (const auto& [code, name] : TileNames())
        if (name == Name)
            return code;
    return -1;
}

// Both kinds share the property rows, the location types and the test. The Links button makes its
// own comparison and leaves "Dungeon Floor" out.
bool IsDungeonCategory(const QString& Category) {
    return Category == QLatin1String("Dungeon") || Category == QLatin1String("Dungeon Floor");
}

// Read from the monster catalogue at the time of the call, unlike the fixed lists above. No level
// limit applies here, whereas AdversaryTitles has one.
QStringList AdversaryList() {
    QStringList titles;
    for (const TMonster* monster : dmData->Monsters())
        if (monster->IsAdvesary)
            titles << monster->Title;
    return titles;
}

// Why a model's map answer cannot be shown; empty when it can be read.
QString AnswerProblem(const QString& Answer) {
    const QString trimmed = Answer.trimmed();
    // Trimming comes first, so an answer of nothing but spaces or line breaks counts as no answer.
    if (trimmed.isEmpty())
        return QStringLiteral("The test failed: the model gave no answer.");
    // A failed request can come back as ordinary answer text, so it has to be recognised here
    // before a caller tries to parse it or pass it on as a story.
    if (TAiAgent::IsFailure(trimmed))
        return QStringLiteral("The test failed: the model answered \"%1\".").arg(trimmed);
    return QString();
}

// A test window on the place built from the answer, with the build time shown.
template <class TWindow>
QDialog* MakeTestWindow(QWidget* Parent, std::unique_ptr<TLocation> Place, const QString& Answer,
                        const QString& Status) {
    // The editor becomes the parent, so a window that is never closed is freed with it. Init takes
    // over the place, and the caller's pointer is empty afterwards.
    auto* window = new TWindow(Parent);
    window->Init(std::move(Place), Answer);
    window->SetStatusText(Status);
    return window;
}

const QString cNotJSON = QStringLiteral("The test failed: the model's answer is not a JSON map.");

} // namespace

// Builds the grid on the left and the edit panel on the right, then connects the handlers. The
// edit side stays hidden until ShowSelectedPrompt has a prompt to fill it with, so its buttons
// cannot be clicked without a selection.
TfrmPromptEditor::TfrmPromptEditor(QWidget* Parent) : THostedPage(Parent) {
    auto* layout = new QHBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter);

    // The grid side.
    auto* gridSide = new QWidget(splitter);
    auto* gridLayout = new QVBoxLayout(gridSide);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    btnNew = new QPushButton(QStringLiteral("New"), gridSide);
    auto* newRow = new QHBoxLayout;
    newRow->addWidget(btnNew);
    newRow->addStretch(1);
    gridLayout->addLayout(newRow);
    tvPrompt = new TGridView({"Title", "Type", "Active", "Description"}, gridSide);
    // Works together with the word wrap below: a long text wraps within its column and the row
    // grows to show it.
    tvPrompt->View()->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tvPrompt->View()->setWordWrap(true);
    gridLayout->addWidget(tvPrompt, 1);
    lblWarning = new QLabel(
        LabelMarkupToHtml(QStringLiteral("[B]Warning [/B]changing default pompts can introduce errors into the game.")),
        gridSide);
    lblWarning->setWordWrap(true);
    gridLayout->addWidget(lblWarning);

    // The edit panel.
    pnlEdit = new QWidget(splitter);
    auto* edit = new QVBoxLayout(pnlEdit);
    edit->setContentsMargins(0, 0, 0, 0);
    pnlButtons = new QWidget(pnlEdit);
    auto* buttons = new QHBoxLayout(pnlButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    btnSave = new QPushButton(QStringLiteral("Save"), pnlButtons);
    btnTileTypes = new QPushButton(QStringLiteral("Tile Types"), pnlButtons);
    btnLocations = new QPushButton(QStringLiteral("Locations"), pnlButtons);
    btnDelete = new QPushButton(QStringLiteral("Delete"), pnlButtons);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnTileTypes);
    buttons->addWidget(btnLocations);
    buttons->addStretch(1);
    buttons->addWidget(btnDelete);
    edit->addWidget(pnlButtons);
    edit->addWidget(new QLabel(QStringLiteral("Title:"), pnlEdit));
    edTitle = new QLineEdit(pnlEdit);
    edit->addWidget(edTitle);
    edit->addWidget(new QLabel(QStringLiteral("Description:"), pnlEdit));
    memDescription = new QPlainTextEdit(pnlEdit);
    memDescription->setMaximumHeight(70);
    edit->addWidget(memDescription);
    edit->addWidget(new QLabel(QStringLiteral("Prompt Text:"), pnlEdit));
    memPrompt = new QPlainTextEdit(pnlEdit);
    edit->addWidget(memPrompt, 1);
    propPrompt = new TPropertyGrid(pnlEdit);
    propPrompt->setColumnWidth(0, 126);
    // Room for the longest set of rows (a dungeon's ten) without scrolling.
    propPrompt->setMinimumHeight(250);
    edit->addWidget(propPrompt, 1);
    pnlBottom = new QWidget(pnlEdit);
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    btnTest = new QPushButton(QStringLiteral("Test"), pnlBottom);
    btnTest->setToolTip(QStringLiteral("Test"));
    btnAddLocation = new QPushButton(QStringLiteral("Links"), pnlBottom);
    btnAddLocation->setToolTip(QStringLiteral("Link Locations"));
    bottom->addStretch(1);
    bottom->addWidget(btnTest);
    bottom->addWidget(btnAddLocation);
    bottom->addStretch(1);
    edit->addWidget(pnlBottom);
    // The grid and the edit panel share the spare width 3 to 2.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    // Every handler is a user operation: what it raises is reported, never
    // carried out of the slot.
    const auto guarded = [this](void (TfrmPromptEditor::*Handler)()) { return GuardedSlot(this, Handler); };
    // The signal carries the prompt's ID, not a row number, so the lookup does not depend on the
    // order of the rows.
    connect(tvPrompt, &TGridView::RowDoubleClicked, this, [this](int ID) { tvPromptCellDblClick(ID); });
    connect(btnNew, &QPushButton::clicked, this, guarded(&TfrmPromptEditor::btnNewClick));
    connect(btnSave, &QPushButton::clicked, this, guarded(&TfrmPromptEditor::btnSaveClick));
    connect(btnDelete, &QPushButton::clicked, this, guarded(&TfrmPromptEditor::btnDeleteClick));
    connect(btnLocations, &QPushButton::clicked, this, guarded(&TfrmPromptEditor::btnLocationsClick));
    connect(btnTileTypes, &QPushButton::clicked, this, guarded(&TfrmPromptEditor::btnTileTypesClick));
    connect(btnAddLocation, &QPushButton::clicked, this, guarded(&TfrmPromptEditor::btnAddLocationClick));
    connect(btnTest, &QPushButton::clicked, this, guarded(&TfrmPromptEditor::btnTestClick));
    // The rows are rebuilt after the list that changed has finished its signal.
    connect(propPrompt, &TPropertyGrid::PropertyChanged, this, [this](const QString& Caption) {
        // The category alone decides which rows are shown. Other edits stay in the sheet until
        // something stores them.
        if (Caption == QLatin1String("Category"))
            QMetaObject::invokeMethod(
                this, [this] { CategoryChanged(); }, Qt::QueuedConnection);
    });

    // FormCreate
    pnlButtons->hide();
    pnlBottom->hide();
    pnlEdit->hide();
}

TfrmPromptEditor::~TfrmPromptEditor() = default;

// Brings the page back to its starting state, both on opening and after a deletion. The selection
// is cleared before FNewPrompt is freed and the catalogue is reloaded, so it cannot point to an
// object that has gone.
void TfrmPromptEditor::Init() {
    pnlEdit->hide();
    pnlButtons->hide();
    pnlBottom->hide();
    FSelectedPrompt = nullptr;
    FNewPrompt.reset();
    edTitle->clear();
    memPrompt->clear();
    RefreshPromptGrid();
    delete FWaitForm.data();
    FWaitForm = new TfrmWait(this);
}

// Reloads the catalogue before filling the grid, so the rows show what is stored rather than edits
// still held in the fields. The ID handed over with a row is what a double click reports.
void TfrmPromptEditor::RefreshPromptGrid() {
    dmData->LoadPrompts();
    tvPrompt->Clear();
    for (const TPromptItem* p : dmData->PromptItems())
        tvPrompt->AddRow(QStringList{p->Title, p->Category, p->Active ? QStringLiteral("\u2713") : QString(),
                                     p->GetPreferredTileByTitle()},
                         p->ID);
}

void TfrmPromptEditor::tvPromptCellDblClick(int ID) {
    TPromptItem* prompt = dmData->GetPromptByID(ID);
    if (!prompt)
        return;
    // Refilling the fields below overwrites text typed for the previous prompt that has not been
    // stored.
    FSelectedPrompt = prompt;
    ShowSelectedPrompt();
}

void TfrmPromptEditor::ShowSelectedPrompt() {
    if (!FSelectedPrompt)
        return;
    edTitle->setText(FSelectedPrompt->Title);
    memPrompt->setPlainText(FSelectedPrompt->Prompt);
    memDescription->setPlainText(FSelectedPrompt->Description);
    // Sets the Links button's own visibility. Showing pnlBottom afterwards does not undo it, since
    // a child hidden explicitly stays hidden when its parent is shown.
    ShowPromptProperties();
    pnlEdit->show();
    pnlButtons->show();
    pnlBottom->show();
}

namespace {

// The rows of a prompt, in the order the sheet shows them. Which rows show
// depends on the category; reading back, the category is read first and the
// rows that depend on it follow the category just read. The size, level, tile
// and trait are read whether shown or not (a missing row reads 0 or "").
TPropertyRows<TPromptItem> PromptRows() {
    using P = TPromptItem;
    // A condition belongs to the row named just before it. When ties both showing and reading to
    // it, ShownWhen just the showing. "Advesary" and "Monster" can therefore share the Monster
    // field: an adventure has the first, a dungeon the second, and no prompt has both.
    const auto adventure = [](const P& p) { return p.Category == QLatin1String("Adventure"); };
    const auto wilderness = [](const P& p) { return p.Category == QLatin1String("Wilderness"); };
    const auto dungeon = [](const P& p) { return IsDungeonCategory(p.Category); };
    // Hidden rows that are still read reset their fields. A prompt stored as "Adventure" reads ""
    // for the tile, which TileCode turns into -1, and 0 for width and height, which
    // StorePromptProperties raises to 25. For lighting and icon, a text not in the list gives
    // index -1, which is lifted to 0, the first entry.
    TPropertyRows<P> rows;
    rows.List(
            "Category", [] { return Categories(); }, &P::Category)
        .CheckBox("Active", &P::Active)
        .List(
            "Wilderness",
            [] {
                // An adventure is offered just the active wildernesses, by title, and the title is
                // what gets stored.
                QStringList wildernesses;
                for (const TPromptItem* w : dmData->PromptItems())
                    if (w->Active && w->Category == QLatin1String("Wilderness"))
                        wildernesses << w->Title;
                return wildernesses;
            },
            &P::Wilderness)
        .When(adventure)
        .List("Advesary", AdversaryList, &P::Monster)
        .When(adventure)
        .List("Monster", AdversaryList, &P::Monster)
        .When(dungeon)
        .Integer("Party Level", &P::Level)
        .ShownWhen([adventure, dungeon](const P& p) { return adventure(p) || dungeon(p); })
        .List(
            "Lighting", [] { return Lightings(); }, [](const P& p) { return Lightings().value(p.Lighting); },
            [](P& p, const QString& Text) { p.Lighting = std::max(0, int(Lightings().indexOf(Text))); })
        .When(dungeon)
        .List(
            "Icon", [] { return Icons(); }, [](const P& p) { return Icons().value(p.Icon); },
            [](P& p, const QString& Text) { p.Icon = std::max(0, int(Icons().indexOf(Text))); })
        .When(dungeon)
        .List(
            "Preferred Tile", [] { return PreferredTiles(); }, [](const P& p) { return TileName(p.PreferredTile); },
            [](P& p, const QString& Text) { p.PreferredTile = TileCode(Text); })
        .ShownWhen([adventure, wilderness](const P& p) { return !adventure(p) && !wilderness(p); })
        .Integer("Width", &P::Width)
        .ShownWhen([adventure](const P& p) { return !adventure(p); })
        .Integer("Height", &P::Height)
        .ShownWhen([adventure](const P& p) { return !adventure(p); })
        .List(
            "Trait", [] { return Traits(); }, &P::Trait);
    return rows;
}

} // namespace

// Rebuilds the sheet from the prompt object, so values in the old rows are lost unless
// StorePromptProperties ran first.
void TfrmPromptEditor::ShowPromptProperties() {
    propPrompt->Clear();
    if (!FSelectedPrompt)
        return;
    const TPromptItem& p = *FSelectedPrompt;
    PromptRows().Show(*propPrompt, p);
    // The full text is compared, so of the two dungeon kinds only "Dungeon" can have links.
    btnAddLocation->setVisible(p.Category == QLatin1String("Wilderness") || p.Category == QLatin1String("Dungeon"));
}

// Copies the fields into the prompt object even when Save is false; the flag decides only whether
// the object is also written to storage and the grid reloaded. A category change thus alters a
// catalogue item in memory before the user saves it.
void TfrmPromptEditor::StorePromptProperties(bool Save) {
    if (!FSelectedPrompt)
        return;
    TPromptItem& p = *FSelectedPrompt;
    p.Title = edTitle->text();
    p.Prompt = memPrompt->toPlainText();
    p.Description = memDescription->toPlainText();
    PromptRows().Read(*propPrompt, p);
    // Sizes under 10, including the 0 of a missing row, fall back to 25: 9 becomes 25, while 10 is
    // kept. There is no upper limit here.
    if (p.Width < 10)
        p.Width = 25;
    if (p.Height < 10)
        p.Height = 25;
    if (Save) {
        RunStep(QStringLiteral("The prompt could not be saved"), [&] { dmData->SavePrompt(&p); });
        RefreshPromptGrid();
    }
}

void TfrmPromptEditor::CategoryChanged() {
    // Storing has to come first. The new category is still only in the sheet, and showing first
    // would rebuild the rows for the old one and drop the edit. Going from "Adventure" to
    // "Dungeon", this writes "Dungeon" into the prompt, and the next call then shows the dungeon
    // rows.
    StorePromptProperties(false);
    ShowPromptProperties();
}

void TfrmPromptEditor::btnNewClick() {
    // Frees an earlier new prompt, to which FSelectedPrompt may still point until it is set again
    // below. The new one lives in memory alone until Save or Test stores it.
    FNewPrompt = std::make_unique<TPromptItem>();
    FNewPrompt->Title = QStringLiteral("New Prompt");
    FNewPrompt->Prompt = QStringLiteral("Enter your prompt text here.");
    FNewPrompt->Category = QStringLiteral("Adventure");
    FNewPrompt->Width = 25;
    FNewPrompt->Height = 25;
    FSelectedPrompt = FNewPrompt.get();
    ShowSelectedPrompt();
}

void TfrmPromptEditor::btnDeleteClick() {
    if (!UserPrompts().AskYesNo(this, QStringLiteral("Are you sure you want to delete this prompt?")))
        return;
    RunStep(QStringLiteral("The prompt could not be deleted"), [this] { dmData->DeletePrompt(FSelectedPrompt); });
    // Drops the selection and hides the edit panel, so the deleted prompt cannot be saved or
    // tested again from fields left open.
    Init();
}

void TfrmPromptEditor::btnLocationsClick() {
    if (!FSelectedPrompt)
        return;
    QStringList kinds;
    // The flag asks for the dungeon kinds or the outdoor ones. Nothing from the note is stored
    // back by this method.
    dmData->GetLocationTypes(&kinds, IsDungeonCategory(FSelectedPrompt->Category));
    kinds.sort();
    TfrmNote::EditText(this, kinds.join(QLatin1Char('\n')));
}

// Unlike a test, this does not store the fields first, so the tile window gets the prompt as last
// stored. The same goes for the links window below.
void TfrmPromptEditor::btnTileTypesClick() {
    if (FSelectedPrompt)
        TfrmTileTypes::EditTiles(this, *FSelectedPrompt);
}

void TfrmPromptEditor::btnAddLocationClick() {
    if (!FSelectedPrompt)
        return;
    TfrmLinks links(this);
    links.Init(FSelectedPrompt);
    UserPrompts().ExecModal(links);
}

void TfrmPromptEditor::btnTestClick() {
    if (!FSelectedPrompt)
        return;
    // A test saves the prompt as well. The category is read after this, because the sheet may hold
    // a newer one than the object. A category that matches no branch below runs no test.
    StorePromptProperties(true);
    const QString category = FSelectedPrompt->Category;
    if (category == QLatin1String("Village"))
        TestTownPrompt();
    else if (category == QLatin1String("Keep"))
        TestCastlePrompt();
    else if (category == QLatin1String("Shrine"))
        TestShrinePrompt();
    else if (category == QLatin1String("Ruin"))
        TestRunePrompt();
    else if (IsDungeonCategory(category))
        TestDungeonPrompt();
    else if (category == QLatin1String("Adventure"))
        TestAdventurePrompt();
    else if (category == QLatin1String("Wilderness"))
        TestWildernessPrompt();
}

void TfrmPromptEditor::TestTownPrompt() { TestLocationPrompt(ltTown, QStringLiteral("Village")); }
void TfrmPromptEditor::TestCastlePrompt() { TestLocationPrompt(ltCastle, QStringLiteral("Keep")); }
void TfrmPromptEditor::TestShrinePrompt() { TestLocationPrompt(ltShrine, QStringLiteral("Shrine")); }
void TfrmPromptEditor::TestRunePrompt() { TestLocationPrompt(ltRuin, QStringLiteral("Ruin")); }
// "Dungeon Floor" prompts come here too and are tested as a dungeon.
void TfrmPromptEditor::TestDungeonPrompt() { TestLocationPrompt(ltDungeon, QStringLiteral("Dungeon")); }

void TfrmPromptEditor::TestLocationPrompt(TLocationType Kind, const QString& Title) {
    // What the worker reads belongs to its completion, which the worker holds
    // until it is freed: a test given up, or an editor closed, while the model
    // still builds frees nothing the worker uses.
    auto prompt = std::make_shared<TPromptItem>(*FSelectedPrompt);
    // The outer shared pointer keeps the completion copyable, which a captured unique_ptr would
    // not, and still lets it move the place out at the end.
    auto place = std::make_shared<std::unique_ptr<TLocation>>(std::make_unique<TLocation>());
    TLocation& location = **place;
    location.LocationType = Kind;
    location.SetTitle(Title);
    location.SetDescription(Title);
    // The thread is known to its completion only once it is made.
    auto self = std::make_shared<TLocationThread*>(nullptr);
    // self is filled in right after this and before start, so the completion never finds it null.
    auto* thread = new TLocationThread([this, self, prompt, place] { OnLocationTestDone(*self, std::move(*place)); });
    *self = thread;
    thread->SetReceiver(this);
    thread->Prompt = prompt.get();
    FTime1 = QDateTime::currentDateTime();
    // Points to the same object the completion holds, so the place must not be moved out before
    // the worker is done with it.
    thread->Location = &location;
    FTestThread = thread;
    thread->start();
    WaitForTest();
}

void TfrmPromptEditor::TestWildernessPrompt() {
    // The worker reads this copy, so edits and reloads of the catalogue do not reach it. No place
    // is prepared here; the completion builds one from the answer.
    auto prompt = std::make_shared<TPromptItem>(*FSelectedPrompt);
    auto self = std::make_shared<TPromptWildernessThread*>(nullptr);
    auto* thread = new TPromptWildernessThread([this, self, prompt] { OnWildernessTestDone(*self); });
    *self = thread;
    thread->SetReceiver(this);
    thread->Prompt = prompt.get();
    FTime1 = QDateTime::currentDateTime();
    FTestThread = thread;
    thread->start();
    WaitForTest();
}

void TfrmPromptEditor::WaitForTest() {
    // The worker has already started at this point. Clearing is right as long as completions are
    // delivered by the event loop inside ExecModal; one that ran earlier would lose its result
    // here.
    FTestMessage.clear();
    delete FTestWindow.data();
    // A wait window that has finished once is replaced, since it would count as finished for the
    // next test too.
    if (!FWaitForm || FWaitForm->Finished()) {
        delete FWaitForm.data();
        FWaitForm = new TfrmWait(this);
    }
    FWaitForm->setWindowTitle(QStringLiteral("Please wait..."));
    const int test = ++FTestNumber;
    FWaitForm->SetCancelHandler([this, test] {
        // Ignores a cancel that belongs to an earlier test.
        if (test != FTestNumber)
            return;
        // Makes the running test's number stale. If it was 5, the number is now 6, and an
        // adventure completion holding 5 returns without effect. The location and wilderness
        // completions check IsCancelled instead, so the worker is cancelled as well.
        ++FTestNumber;
        if (FTestThread)
            FTestThread->Cancel();
    });
    UserPrompts().ExecModal(*FWaitForm);
    if (FWaitForm && FWaitForm->Cancelled()) {
        // Given up: the completion, should it still come, shows nothing.
        FTestMessage.clear();
        delete FTestWindow.data();
        return;
    }
    // The completion has run: the worker is free again before the test plays.
    if (!FTestMessage.isEmpty())
        UserPrompts().ShowMessage(this, FTestMessage);
    if (QPointer<QDialog> window = FTestWindow) {
        UserPrompts().ExecModal(*window);
        // Null when the window freed itself on closing, as the adventure's note does.
        if (window)
            window->close(); // it frees itself, its engine stopped first
    }
    // Lets go of a window that may still be closing, so the next test does not delete it.
    FTestWindow.clear();
}

// Counts whole seconds, so a start at 12:00:00 and an end at 12:00:07 give "7 Seconds". FTime2
// must have been set by the completion first.
QString TfrmPromptEditor::SecondsText() const {
    return QString::number(FTime1.secsTo(FTime2)) + QStringLiteral(" Seconds");
}

void TfrmPromptEditor::OnLocationTestDone(TLocationThread* Thread, std::unique_ptr<TLocation> place) {
    if (Thread->IsCancelled())
        return;
    // This ends the wait, but WaitForTest continues only after this completion has returned, so
    // the message or window set further down is still seen.
    if (FWaitForm)
        FWaitForm->Finish();
    const QString answer = Thread->JSONResult;
    FTestMessage = AnswerProblem(answer);
    if (!FTestMessage.isEmpty() || !place) {
        FTestMessage = WithReason(FTestMessage, Thread->Failure);
        return;
    }
    try {
        // A model may wrap its JSON in a code fence, which would break the parser. The test window
        // still receives the answer as it came.
        place->BuildMapFromJSON(TJSONPropHelper::StripBackticks(answer));
        // Taken after the map is built, so the time shown covers the request and the parsing.
        FTime2 = QDateTime::currentDateTime();
        FTestWindow = MakeTestWindow<TfrmTestLocation>(this, std::move(place), answer, SecondsText());
    } catch (const std::exception& Error) {
        qWarning().noquote() << "A location test's answer could not be read:" << Error.what();
        FTestMessage = WithReason(cNotJSON, Thread->Failure);
    }
}

void TfrmPromptEditor::OnWildernessTestDone(TPromptWildernessThread* Thread) {
    if (Thread->IsCancelled())
        return;
    if (FWaitForm)
        FWaitForm->Finish();
    const QString answer = Thread->JSONResult;
    // Checked before the answer, because a request that raised an error leaves the answer empty,
    // and an empty answer would otherwise be played as the default map.
    if (!Thread->Error.isEmpty()) {
        FTestMessage = QStringLiteral("The test failed: ") + Thread->Error;
        return;
    }
    // An empty answer plays the outdoor map's default map.
    if (!answer.trimmed().isEmpty()) {
        // The answer is known not to be blank here, so what this can still find is a failure text.
        FTestMessage = AnswerProblem(answer);
        if (!FTestMessage.isEmpty()) {
            FTestMessage = WithReason(FTestMessage, Thread->Failure);
            return;
        }
    }
    try {
        auto wilderness = std::make_unique<TLocation>();
        wilderness->LocationType = ltWilderness;
        int width = 0, height = 0;
        wilderness->GetMapDimensions(answer, width, height);
        wilderness->BuildMapFromJSON(answer);
        // Set after the build, so the size read from the answer is what the test window gets,
        // whatever the build left in these fields.
        wilderness->MapWidth = width;
        wilderness->MapHeight = height;
        FTime2 = QDateTime::currentDateTime();
        FTestWindow = MakeTestWindow<TfrmTestWilderness>(this, std::move(wilderness), answer, SecondsText());
    } catch (const std::exception& Error) {
        qWarning().noquote() << "A wilderness test's answer could not be read:" << Error.what();
        FTestMessage = cNotJSON;
    }
}

// Takes adversaries up to the party's level: at level 3, those with a minimum of 1 and 3 are named
// and one with 5 is not. The fallback name keeps the placeholder in the prompt from being replaced
// by nothing.
QString TfrmPromptEditor::AdversaryTitles() const {
    const int level = PartyLevel ? PartyLevel() : 1;
    QStringList titles;
    for (const TMonster* monster : dmData->Monsters())
        if (monster->IsAdvesary && monster->MinLevel <= level)
            titles << monster->Title;
    return titles.isEmpty() ? QStringLiteral("Goblin") : titles.join(QStringLiteral(", "));
}

QString TfrmPromptEditor::CharacterTitles() {
    QStringList titles;
    for (const TBaseCharacter* npc : dmData->Characters())
        titles << npc->Title;
    return titles.isEmpty() ? QStringLiteral("Pub Owner") : titles.join(QStringLiteral(", "));
}

void TfrmPromptEditor::TestAdventurePrompt() {
    if (!FSelectedPrompt)
        return;
    const QString adversaries = AdversaryTitles();
    const QString characters = CharacterTitles();
    // Works on a copy of the text, so the replaced placeholders and the line added below are sent
    // to the model but never reach the editor or storage. With two adversaries,
    // "<AdvesaryMonsters>" becomes something like "Orc, Troll". The placeholder's spelling must
    // match the one in the prompts.
    QStringList lines = memPrompt->toPlainText().split(QLatin1Char('\n'));
    for (QString& line : lines) {
        line.replace(QStringLiteral("<AdvesaryMonsters>"), adversaries);
        line.replace(QStringLiteral("<Characters>"), characters);
    }
    lines << QStringLiteral("This description will be used later to create a JSON format for the adventure.");

    // Both requests run in workers behind the wait window, which may give the
    // test up; the story comes out as a note.
    auto writer = std::make_shared<TAiAgent>(false);
    // Just "Creative" turns the thinking model off here, whereas the wilderness test turns it on
    // just for "Logical". A prompt without a trait is thus handled differently by the two.
    writer->SetUseThinkingModel(FSelectedPrompt->Trait != QLatin1String("Creative"));
    writer->SetRole(QStringLiteral(
        "You are creating a medieval role playing adventure game with castles, ruins, villages and dungeons."));
    writer->SetPrompt(lines.join(QLatin1Char('\n')));
    FTime1 = QDateTime::currentDateTime();
    auto* thread = new TAgentThread;
    thread->AIAGent = writer;
    // Nothing between here and WaitForTest may raise FTestNumber, or the completion would take
    // itself for an outdated one and leave the wait window open.
    const int test = FTestNumber + 1; // the number WaitForTest gives this test
    // On success the wait window is not finished here; it stays open while the second request
    // runs. The captured writer keeps the response readable after the first worker is gone.
    thread->SetOnEndExecute(this, [this, writer, test] {
        // A failed description is no story to format: the test ends there.
        if (test == FTestNumber && !EndedByFailure(*writer))
            FormatAdventureStory(writer->Response(), test);
    });
    FTestThread = thread;
    thread->start();
    WaitForTest();
}

// Leaves everything untouched when there is usable text. On a failure it sets the message and ends
// the wait, so the caller just has to return.
bool TfrmPromptEditor::EndedByFailure(const TAiAgent& Agent) {
    const QString problem = AnswerProblem(Agent.Response());
    if (problem.isEmpty())
        return false;
    FTestMessage = WithReason(problem, Agent.LastFailure());
    if (FWaitForm)
        FWaitForm->Finish();
    return true;
}

void TfrmPromptEditor::FormatAdventureStory(const QString& Story, int Test) {
    auto formatter = std::make_shared<TAiAgent>(true);
    formatter->SetRole(QStringLiteral("You take unformatted text and format it for a user."));
    formatter->SetPrompt(QStringLiteral("Please format the following text into a story for a human to read.  Remove "
                                        "refrences to JSON, Character IDs, etc - instead make it a short story.  Here "
                                        "is the text:") +
                         Story);
    auto* thread = new TAgentThread;
    thread->AIAGent = formatter;
    // Test is still the number of the first request, so a cancel during either one stops the
    // result from being shown.
    thread->SetOnEndExecute(this, [this, formatter, Test] {
        if (Test != FTestNumber || EndedByFailure(*formatter))
            return;
        // FTime1 was set before the first request, so the time shown covers both.
        FTime2 = QDateTime::currentDateTime();
        auto* note = new TfrmNote(this);
        note->setAttribute(Qt::WA_DeleteOnClose);
        note->memNotes->setPlainText(formatter->Response());
        note->sbNote->showMessage(SecondsText());
        // WaitForTest shows this note modally once the wait window is finished.
        FTestWindow = note;
        if (FWaitForm)
            FWaitForm->Finish();
    });
    // Cancel now reaches the second worker. WaitForTest is not called again, because the call made
    // for the first request is still waiting.
    FTestThread = thread;
    thread->start();
}
