/*
 * Runs the adventure editor's window: a tree of objects, a map view and a property sheet. A click
 * in the tree or on the map selects an object and fills its sheet, and SaveProps reads the sheet
 * back into that object by the kind kept in FPropType. Two engines share one screen, and whether
 * the outdoor one is paused decides which map is shown, painted and searched. Painted tiles go
 * back to the location as text. The tree, the title lists and the selection hold plain pointers
 * into the adventure and keep nothing alive.
 */
#include "creation/exportmapform.h"

#include "ai/aiagent.h"
#include "creation/adventureeditrules.h"
#include "creation/mapwidthform.h"
#include "creation/testenginehost.h"
#include "engines/enginehost.h"
#include "engines/gamescreen.h"
#include "engines/indoorengine.h"
#include "engines/outdoorengine.h"
#include "widgets/navigationimages.h"
#include "widgets/noteform.h"
#include "widgets/propertygrid.h"
#include "widgets/userprompts.h"
#include "widgets/waitform.h"
#include "creation/chesteditor.h"
#include "creation/idchecker.h"
#include "creation/itempicker.h"
#include "creation/locationthread.h"
#include "creation/locationcaption.h"
#include "widgets/propertyrows.h"
#include "storage/jsonprophelper.h"
#include "storage/promptitem.h"
#include "storage/datamodule.h"
#include "world/adventure.h"
#include "world/adventurefile.h"
#include "world/basecharacter.h"
#include "world/cataloguelookup.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/location.h"
#include "world/mapgrowth.h"
#include "world/monster.h"
#include "world/monstercharacter.h"
#include "world/newplace.h"
#include "world/party.h"
#include "world/placecontents.h"
#include "world/questreward.h"
#include "world/questitem.h"
#include "world/visualmarker.h"
#include "world/weaponitem.h"
#include "world/armoritem.h"
#include "world/armorauxitem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QSaveFile>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace AdventureEdit;

namespace {

// The roles under which a node keeps its object's address, its icon number and its kind. They
// start at Qt::UserRole, because Qt uses the numbers below it itself.
enum TNodeRole { NodeObject = Qt::UserRole, NodeIconRole, NodeKind };
// The kind tells which type the stored address has. nkNone marks nodes without an object, such as
// the root and "Quests".
enum TNodeKind { nkNone, nkLocation, nkCharacter, nkChest, nkItem, nkQuest };

QTreeWidgetItem* AddNode(QTreeWidgetItem* Parent, const QString& Text, const void* Object, int Icon, TNodeKind Kind) {
    auto* node = new QTreeWidgetItem(Parent, QStringList{Text});
    // The address is stored as a number, so the node neither owns the object nor notices when it
    // is gone. Code that removes an object also has to delete its node or rebuild the tree.
    node->setData(0, NodeObject, QVariant::fromValue(quintptr(Object)));
    node->setData(0, NodeIconRole, Icon);
    node->setData(0, NodeKind, int(Kind));
    node->setIcon(0, NavigationIcon(Icon));
    return node;
}

template <class T>
T* NodeObjectOf(QTreeWidgetItem* Node) {
    // Nothing checks the type here. T must be the very type whose pointer was given to AddNode,
    // since the address went through a plain void pointer and a base class may sit at another
    // address than the whole object.
    return reinterpret_cast<T*>(Node->data(0, NodeObject).value<quintptr>());
}

template <class T>
QList<QPair<QString, int>> IDsOf(const QList<QPair<QString, T*>>& List) {
    // Takes the IDs as they are now, in list order and with double titles kept. The objects are
    // read for this, so they must still exist.
    QList<QPair<QString, int>> ids;
    for (const auto& entry : List)
        ids.append({entry.first, entry.second->ID});
    return ids;
}

QToolButton* ToolButton(QWidget* Parent, const QString& Caption, const QString& Hint) {
    auto* button = new QToolButton(Parent);
    button->setText(Caption);
    button->setToolTip(Hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// The sheets whose rows are the fields of one object, each described once.
TPropertyRows<TAdventure> AdventureRows() {
    // One description serves both ways: Show fills the grid from the fields and Read writes them
    // back, so a row added here is shown and saved without further code.
    TPropertyRows<TAdventure> rows;
    rows.Text("Title", &TAdventure::Title)
        .Memo("Description", &TAdventure::Description)
        .CheckBox("Dungeon Crawl", &TAdventure::DungeonCrawl)
        .Memo("Ending", &TAdventure::EndMessage)
        .Memo("Defeat Ending", &TAdventure::DefeatedMessage);
    return rows;
}

TPropertyRows<TVisualMarker> MarkerRows() {
    // The limits of X and Y are fixed ones, not the size of the map the marker stands on.
    TPropertyRows<TVisualMarker> rows;
    rows.Memo("Description", &TVisualMarker::Description)
        .Integer("X", &TVisualMarker::X, -1, TTileGrid::MaxMapSide)
        .Integer("Y", &TVisualMarker::Y, -1, TTileGrid::MaxMapSide);
    return rows;
}

TPropertyRows<TInventoryItem> ItemRows() {
    TPropertyRows<TInventoryItem> rows;
    rows.Text("Title", &TInventoryItem::Title)
        .Memo("Description", &TInventoryItem::Description)
        .Integer("ID", &TInventoryItem::ID, -1);
    return rows;
}

// A name's position is the number kept in TLocation::Lighting: 0 for Dark, 1 for Torch Light, 2
// for Daylight. PlaceRows picks names by position and has the limit 2 in its own code, so a fourth
// name needs a change there too.
const QStringList LightingNames = {"Dark", "Torch Light", "Daylight"};

// A place's title and description may be given anew on its sheet, even once it
// has them: without CanEdit a titled place would keep its title, and the save
// would silently change nothing.
TPropertyRows<TLocation>& AddPlaceTextRows(TPropertyRows<TLocation>& Rows) {
    using TGrid = TPropertyGrid;
    // The same rows object is returned, so that PlaceRows can chain its further rows onto the
    // result.
    return Rows
        .Add(
            "Title",
            [](TGrid& Grid, const QString& Name, const TLocation& Place) { Grid.AddText(Name, Place.Title()); },
            [](const TGrid& Grid, const QString& Name, TLocation& Place) {
                Place.CanEdit = true;
                Place.SetTitle(Grid.Text(Name));
            })
        .Add(
            "Description",
            [](TGrid& Grid, const QString& Name, const TLocation& Place) { Grid.AddMemo(Name, Place.Description()); },
            [](const TGrid& Grid, const QString& Name, TLocation& Place) {
                Place.CanEdit = true;
                Place.SetDescription(Grid.Text(Name));
            });
}

// The wilderness's sheet: its title and description, and the cell the party
// starts on, which the adventure keeps.
TPropertyRows<TLocation> WildernessRows(TAdventure* Adventure) {
    TPropertyRows<TLocation> rows;
    // The helper may refer to rows directly because it is used only while this function runs. The
    // inner lambdas live on in the returned rows, so they copy the adventure pointer and the
    // field.
    auto startRow = [&rows, Adventure](const QString& Caption, int TAdventure::*Field) {
        rows.Add(
            Caption,
            [Adventure, Field](TPropertyGrid& Grid, const QString& Name, const TLocation&) {
                // The place handed in by the sheet is ignored. The value comes from the adventure,
                // which must not be null when the sheet is shown or read.
                Grid.AddInteger(Name, Adventure->*Field, -1);
            },
            [Adventure, Field](const TPropertyGrid& Grid, const QString& Name, TLocation&) {
                Adventure->*Field = Grid.Integer(Name);
            });
    };
    AddPlaceTextRows(rows);
    startRow("Starting X", &TAdventure::StartX);
    startRow("Starting Y", &TAdventure::StartY);
    return rows;
}

// Where a place's sheet finds the other places: their titles for the stairs'
// lists, the title a stairs ID shows ("" for none), and each title's ID.
struct TPlaceLookups {
    std::function<QStringList()> Titles;
    std::function<QString(int)> StairsTitle;
    std::function<QList<QPair<QString, int>>()> IDs;
};

// The lookups over the tree's list of places and the adventure.
TPlaceLookups PlaceLookupsOf(const QList<QPair<QString, TLocation*>>& List, const TAdventure* Adventure) {
    // The list is held by reference: titles and IDs are those at the moment of the call, and the
    // list must outlive the rows. The editor passes its own FLocationList.
    return TPlaceLookups{[&List] {
                             QStringList titles;
                             for (const auto& entry : List)
                                 titles << entry.first;
                             return titles;
                         },
                         [Adventure](int ID) {
                             // An ID without a place gives an empty title, and so does a null
                             // adventure.
                             const TLocation* place = Adventure ? Adventure->GetLocationByID(ID) : nullptr;
                             return place ? place->Title() : QString();
                         },
                         [&List] { return IDsOf(List); }};
}

// A place's sheet. Its cell is applied once the other rows are read (MoveTo),
// as one move to the new cell. A dungeon may be sealed; a dungeon and its
// floors have stairs down and lighting, a floor also stairs up.
TPropertyRows<TLocation> PlaceRows(const TPlaceLookups& Places, std::function<void(TLocation&, QPoint)> MoveTo = {}) {
    const auto dungeon = [](const TLocation& Place) { return Place.LocationType == ltDungeon; };
    const auto floor = [](const TLocation& Place) { return Place.LocationType == ltDungeonFloor; };
    // Shared by the two coordinate rows and the last step, which all outlive this function. With
    // 12 read from X and 7 from Y it holds (12, 7), and MoveTo is called once with that cell. XPos
    // and YPos still have the old cell then, because the rows do not write them.
    auto cell = std::make_shared<QPoint>();
    // Showing takes the number straight from the field; only reading takes the detour through
    // cell.
    const auto showCell = [](int TLocation::*Field) {
        return [Field](TPropertyGrid& Grid, const QString& Name, const TLocation& Place) {
            Grid.AddInteger(Name, Place.*Field, -1, TTileGrid::MaxMapSide);
        };
    };
    // rx and ry return references to the point's coordinates, so one helper can fill either of
    // them.
    const auto readCell = [cell](int& (QPoint::*Coordinate)()) {
        return [cell, Coordinate](const TPropertyGrid& Grid, const QString& Name, TLocation&) {
            ((*cell).*Coordinate)() = Grid.Integer(Name);
        };
    };
    // Places is copied into the inner lambdas, since the callers pass a temporary.
    const auto stairsRow = [Places](int TLocation::*Field) {
        return [Places, Field](TLocation& Place, const QString& Title) {
            Place.*Field = IDForTitle(Title, Places.IDs(), Place.*Field);
        };
    };
    TPropertyRows<TLocation> rows;
    rows.Integer("ID", &TLocation::ID, -2);
    AddPlaceTextRows(rows)
        .Add("X", showCell(&TLocation::XPos), readCell(&QPoint::rx))
        .Add("Y", showCell(&TLocation::YPos), readCell(&QPoint::ry))
        .CheckBox("Sealed", &TLocation::IsSealed)
        .When(dungeon)
        .List(
            "Up Level", Places.Titles,
            [Places](const TLocation& Place) { return Places.StairsTitle(Place.UpStairsID); },
            stairsRow(&TLocation::UpStairsID), true)
        .When(floor)
        .List(
            "Down Level", Places.Titles,
            [Places](const TLocation& Place) { return Places.StairsTitle(Place.DownStairsID); },
            stairsRow(&TLocation::DownStairsID), true)
        .When(&TLocation::IsDungeon)
        .List(
            "Lighting", [] { return LightingNames; },
            [](const TLocation& Place) {
                // A number outside 0 to 2 has no name and shows as an empty choice; picking it by
                // position would run past the list.
                return Place.Lighting >= 0 && Place.Lighting <= 2 ? LightingNames[Place.Lighting] : QString();
            },
            [](TLocation& Place, const QString& Lighting) {
                // Whatever is neither Torch Light nor Daylight is stored as 0, an empty choice
                // included.
                Place.Lighting = Lighting == LightingNames[1] ? 1 : Lighting == LightingNames[2] ? 2 : 0;
            })
        .When(&TLocation::IsDungeon)
        .AfterRead([cell, MoveTo](TLocation& Place) {
            // A sheet that is only shown is built without MoveTo, so the function is tested before
            // the call.
            if (MoveTo)
                MoveTo(Place, *cell);
        });
    return rows;
}

// A chest's sheet. Its place is applied once the other rows are read, so the
// move takes the chest's new cell.
TPropertyRows<TContainerOfInventory> ChestRows(std::function<QStringList()> PlaceTitles,
                                               std::function<QString(int)> PlaceTitleOf,
                                               std::function<void(TContainerOfInventory&, const QString&)> MoveTo) {
    // Holds the chosen title between the row that reads it and the last step, which runs once X
    // and Y are in the chest. MoveTo is called there without a test, so it must hold a function.
    auto place = std::make_shared<QString>();
    TPropertyRows<TContainerOfInventory> rows;
    rows.List(
            "Location", std::move(PlaceTitles),
            [PlaceTitleOf](const TContainerOfInventory& Chest) { return PlaceTitleOf(Chest.LocationID); },
            [place](TContainerOfInventory&, const QString& Title) { *place = Title; }, true)
        .Integer("X", &TContainerOfInventory::X, -1, TTileGrid::MaxMapSide)
        .Integer("Y", &TContainerOfInventory::Y, -1, TTileGrid::MaxMapSide)
        .CheckBox("Locked", &TContainerOfInventory::Locked)
        .CheckBox("Visible", &TContainerOfInventory::IsVisible)
        .AfterRead([place, MoveTo](TContainerOfInventory& Chest) { MoveTo(Chest, *place); });
    return rows;
}

// QuestRows uses these by position: 0 is qtFetch, 1 qtTransfer, 2 qtSlay and 3 qtInformation. A
// new order here would change what a choice on the sheet means.
const QStringList QuestTypeNames = {"Quest Object", "Return NPC", "Slay Monster", "New Information"};

} // namespace

TfrmExportMap::TfrmExportMap(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Export Map"));
    // Comes first, because the engines are given the GameScreen that BuildControls makes. The host
    // follows, since both engines are constructed with it.
    BuildControls();
    FHost = std::make_unique<TTestEngineHost>();
    FHost->InEditor = true;
    // Text number 0 goes to the left panel of the status bar and number 1 to the right one; other
    // numbers are dropped.
    FHost->OnStatusText = [this](int Index, const QString& Text) {
        if (Index == 0 && sbPanel1)
            sbPanel1->setText(Text);
        else if (Index == 1 && sbPanel2)
            sbPanel2->setText(Text);
    };
    FOutDoorEngine = std::make_unique<TOutDoorEngine>(*FHost);
    FInDoorEngine = std::make_unique<TIndoorEngine>(*FHost);
    FOutDoorEngine->GameScreen = GameScreen;
    FInDoorEngine->GameScreen = GameScreen;
    // Stands ready from the start, but NewLocation replaces it for each build.
    FWaitForm = new TfrmWait(this);
    FWaitForm->setWindowTitle(QStringLiteral("Building Map"));
}

TfrmExportMap::~TfrmExportMap() { StopEngines(); }

// With the outdoor engine paused WildernessShown is false, so after this call ShownMap gives the
// indoor map until the wilderness is resumed.
void TfrmExportMap::StopEngines() {
    if (FOutDoorEngine)
        FOutDoorEngine->Pause();
    if (FInDoorEngine)
        FInDoorEngine->Pause();
}

void TfrmExportMap::closeEvent(QCloseEvent* Event) {
    StopEngines();
    // The tile -1 puts the pen away. QDialog's own handling of the event may reach done as well; a
    // second SetPen finds no cursor left to restore and changes nothing.
    SetPen(-1);
    QDialog::closeEvent(Event);
}

void TfrmExportMap::done(int Result) {
    // The pen's cross cursor is application-wide; it must not outlive the editor.
    StopEngines();
    SetPen(-1);
    QDialog::done(Result);
}

void TfrmExportMap::BuildControls() {
    // Fits a 1366 by 768 screen with its frame.
    resize(1360, 720);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(splitter, 1);

    // Tree panel.
    pnlTree = new QWidget(splitter);
    auto* treeLayout = new QVBoxLayout(pnlTree);
    auto* treeButtons = new QHBoxLayout;
    btnSaveAdventure = ToolButton(pnlTree, QStringLiteral("Save"), QStringLiteral("Save Adventure"));
    btnExport = ToolButton(pnlTree, QStringLiteral("Export"), QStringLiteral("Export Adventure"));
    pmiExport = new QMenu(btnExport);
    connect(pmiExport->addAction(QStringLiteral("JSON File")), &QAction::triggered, this, [this] { ExportJSON(); });
    connect(pmiExport->addAction(QStringLiteral("Adventure File")), &QAction::triggered, this,
            [this] { ExportAdventureFile(); });
    btnExport->setMenu(pmiExport);
    // InstantPopup makes the whole button open the menu; a click has no action of its own.
    btnExport->setPopupMode(QToolButton::InstantPopup);
    btnRefresh = ToolButton(pnlTree, QStringLiteral("Refresh"), QStringLiteral("Refresh"));
    treeButtons->addWidget(btnSaveAdventure);
    treeButtons->addWidget(btnExport);
    treeButtons->addWidget(btnRefresh);
    treeButtons->addStretch();
    treeLayout->addLayout(treeButtons);
    tvItems = new QTreeWidget(pnlTree);
    tvItems->setHeaderHidden(true);
    tvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeLayout->addWidget(tvItems);
    connect(btnSaveAdventure, &QToolButton::clicked, this, [this] { SaveAdventure(); });
    connect(btnRefresh, &QToolButton::clicked, this, [this] { RefreshTree(); });
    // The signal comes from clicks and not from a current item set by code, so ListNewPlace can
    // mark a node without opening it a second time.
    connect(tvItems, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* Node) { OpenNode(Node); });

    // Map panel.
    auto* mapPanel = new QWidget(splitter);
    auto* mapLayout = new QVBoxLayout(mapPanel);
    auto* toolbar = new QHBoxLayout;
    btnNewLocation = ToolButton(mapPanel, QStringLiteral("New Location"), QStringLiteral("New Location"));
    btnNewCharacter = ToolButton(mapPanel, QStringLiteral("NPC"), QStringLiteral("Add a Character"));
    btnMonster = ToolButton(mapPanel, QStringLiteral("Monster"), QStringLiteral("Add a Monster"));
    btnMarker = ToolButton(mapPanel, QStringLiteral("Marker"), QStringLiteral("Add a Visual Marker"));
    btnAddChest = ToolButton(mapPanel, QStringLiteral("Chest"), QStringLiteral("Add Chest"));
    btnQuest = ToolButton(mapPanel, QStringLiteral("Quest"), QStringLiteral("Add Quest"));
    btnID = ToolButton(mapPanel, QStringLiteral("IDs"), QStringLiteral("Validate IDs"));
    btnPen = ToolButton(mapPanel, QStringLiteral("Pen"), QStringLiteral("Pen"));
    btnExpand = ToolButton(mapPanel, QStringLiteral("Expand Map"), QStringLiteral("Expand Map"));
    for (QToolButton* button :
         {btnNewLocation, btnNewCharacter, btnMonster, btnMarker, btnAddChest, btnQuest, btnID, btnPen, btnExpand})
        toolbar->addWidget(button);
    toolbar->addStretch();
    mapLayout->addLayout(toolbar);
    pmiPen = new QMenu(btnPen);
    // The code is also stored in the menu action, where SetPen compares it to set the tick; -1
    // means no pen.
    const QList<QPair<QString, int>> pens = {
        {"None", -1},         {"Forest", ttForest}, {"Grass", ttGrass}, {"Mountain", ttMountain},
        {"Hill", ttHill},     {"Shrub", ttShrub},   {"Swamp", ttSwamp}, {"Water", ttWater},
        {"Desert", ttDesert}, {"Snow", ttSnow},     {"Wall", ttWall},   {"Floor", ttPath}};
    for (const auto& pen : pens) {
        QAction* action = pmiPen->addAction(pen.first);
        action->setCheckable(true);
        action->setData(pen.second);
        // The code is copied, as the list and the loop's variable are gone by the time the action
        // is triggered.
        connect(action, &QAction::triggered, this, [this, tile = pen.second] { SetPen(tile); });
    }
    btnPen->setMenu(pmiPen);
    btnPen->setPopupMode(QToolButton::InstantPopup);
    connect(btnNewCharacter, &QToolButton::clicked, this, [this] { AddCharacter(false); });
    connect(btnMonster, &QToolButton::clicked, this, [this] { AddCharacter(true); });
    connect(btnAddChest, &QToolButton::clicked, this, [this] { AddChest(); });
    connect(btnMarker, &QToolButton::clicked, this, [this] { AddMarker(); });
    connect(btnQuest, &QToolButton::clicked, this, [this] { AddQuest(); });
    connect(btnID, &QToolButton::clicked, this, [this] { ShowNextID(); });
    auto* ids = new QMenu(btnID);
    // Pairs each caption with a method of the checker, which is called on a fresh dialog before
    // that dialog is run.
    const QList<QPair<QString, void (TfrmIDChecker::*)()>> checks = {
        {"NPCs", &TfrmIDChecker::ValidateNPC},
        {"Locations", &TfrmIDChecker::ValidateLocations},
        {"Quest Items", &TfrmIDChecker::ValidateInventory}};
    for (const auto& check : checks)
        connect(ids->addAction(check.first), &QAction::triggered, this, [this, validate = check.second] {
            TfrmIDChecker checker(this);
            (checker.*validate)();
            UserPrompts().ExecModal(checker);
        });
    btnID->setMenu(ids);
    // Unlike the other menu buttons this one has two parts: a click on the button shows the next
    // ID, and the arrow opens the checks.
    btnID->setPopupMode(QToolButton::MenuButtonPopup);
    connect(btnExpand, &QToolButton::clicked, this, [this] { ExpandMap(); });
    auto* locations = new QMenu(btnNewLocation);
    const QList<QPair<QString, TLocationType>> kinds = {{"Dungeon", ltDungeon},
                                                        {"Dungeon Floor", ltDungeonFloor},
                                                        {"Keep", ltCastle},
                                                        {"Village", ltTown},
                                                        {"Ruin", ltRuin}};
    for (const auto& kind : kinds)
        connect(locations->addAction(kind.first), &QAction::triggered, this,
                [this, type = kind.second] { NewLocation(type); });
    btnNewLocation->setMenu(locations);
    btnNewLocation->setPopupMode(QToolButton::InstantPopup);

    layMain = new QWidget(mapPanel);
    // ProcessKey takes keys only while this widget has the focus, so it must be able to get it.
    layMain->setFocusPolicy(Qt::StrongFocus);
    auto* screenLayout = new QVBoxLayout(layMain);
    screenLayout->setContentsMargins(0, 0, 0, 0);
    GameScreen = new TLabelGameScreen(layMain);
    GameScreen->setFixedSize(734, 534);
    // Tracking brings move events without a pressed button, so holding Ctrl is enough to paint in
    // eventFilter.
    GameScreen->setMouseTracking(true);
    GameScreen->installEventFilter(this);
    screenLayout->addWidget(GameScreen);
    screenLayout->addStretch();
    mapLayout->addWidget(layMain, 1);

    // Property panel.
    pnlProps = new QWidget(splitter);
    auto* propLayout = new QVBoxLayout(pnlProps);
    auto* propButtons = new QHBoxLayout;
    btnSave = ToolButton(pnlProps, QStringLiteral("Save"), QStringLiteral("Save"));
    btnInventory = ToolButton(pnlProps, QStringLiteral("Give"), QStringLiteral("Give"));
    btnDelete = ToolButton(pnlProps, QStringLiteral("Delete"), QStringLiteral("Delete"));
    propButtons->addWidget(btnSave);
    propButtons->addWidget(btnInventory);
    propButtons->addWidget(btnDelete);
    propButtons->addStretch();
    propLayout->addLayout(propButtons);
    propItem = new TPropertyGrid(pnlProps);
    // Wide enough for the longest caption, "NPC To Give New Information".
    propItem->header()->resizeSection(0, 200);
    propLayout->addWidget(propItem);
    connect(btnSave, &QToolButton::clicked, this, [this] { SaveProps(); });
    connect(btnDelete, &QToolButton::clicked, this, [this] { DeleteSelected(); });
    connect(btnInventory, &QToolButton::clicked, this, [this] { Give(); });

    splitter->setSizes({230, 750, 380});
    sbMain = new QStatusBar(this);
    sbPanel1 = new QLabel(sbMain);
    sbPanel1->setFixedWidth(175);
    sbPanel2 = new QLabel(sbMain);
    sbPanel2->setFixedWidth(250);
    sbMain->addWidget(sbPanel1);
    sbMain->addWidget(sbPanel2);
    outer->addWidget(sbMain);
}

void TfrmExportMap::Message(const QString& Text) { UserPrompts().ShowMessage(this, Text); }

bool TfrmExportMap::eventFilter(QObject* Watched, QEvent* Event) {
    // Presses and moves over the screen end here, as true is returned for them whether or not they
    // did something. Other events go on to QDialog.
    if (Watched == GameScreen) {
        // Qt does not support exceptions that pass through its event dispatch, so they are turned
        // into a message here.
        try {
            if (Event->type() == QEvent::MouseButtonPress) {
                SelectAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
                return true;
            }
            if (Event->type() == QEvent::MouseMove) {
                auto* move = static_cast<QMouseEvent*>(Event);
                if (move->modifiers() & Qt::ControlModifier)
                    PaintAt(move->position().toPoint());
                return true;
            }
        } catch (const std::exception& e) {
            Message(QString::fromUtf8(e.what()));
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

// --- opening ---------------------------------------------------------------------

void TfrmExportMap::BindAdventure(TAdventure* Adventure) {
    // Cleared while the tree is rebuilt, then set to the new adventure's wilderness at the end.
    // The engines are left paused, so a caller that wants a map on the screen has to open one, as
    // Init does.
    FActiveLocation = nullptr;
    FAdventure = Adventure;
    FHost->Adventure = Adventure;
    FPropType = ptOutDoor;
    RefreshTree();
    StopEngines();
    FActiveLocation = FWilderness = Adventure ? Adventure->GetWildernessMap() : nullptr;
}

void TfrmExportMap::FirstInit(TAdventure* Adventure) {
    // Opens no map, unlike Init: both engines stay paused until a place is chosen in the tree.
    BindAdventure(Adventure);
    SetPen(-1);
}

// Also serves as the reload after a change that needs the tree and the view built again, such as a
// deleted place or a moved character. Afterwards the adventure's sheet is shown and the
// wilderness, if there is one, is the open map.
void TfrmExportMap::Init(TAdventure* Adventure) {
    BindAdventure(Adventure);
    if (FWilderness)
        OpenWilderness(FWilderness, true);
    // A reload puts the pen away but leaves the menu's tick and the cursor.
    FPenOn = false;
}

void TfrmExportMap::OpenWilderness(TLocation* Wilderness, bool AlwaysInit) {
    // Both engines have the same GameScreen, so the indoor one is stopped before this one resumes.
    StopEngines();
    FActiveLocation = FWilderness = Wilderness;
    FOutDoorEngine->MainMap = std::make_unique<TOutDoorMap>();
    // The map is built anew from the location. A cell changed in the engine's map has to be stored
    // by StoreShownMap first, or it is gone after this.
    FOutDoorEngine->MainMap->BuildMapFromLocation(Wilderness);
    // Nothing is selected on a map just opened; an old frame would mark a cell
    // the sheet does not show.
    FOutDoorEngine->SelectedPos = QPoint(-1, -1);
    // The engine is set up on the first opening or when the caller asks for it. A click on the
    // wilderness in the tree passes false and, after the first time, just swaps the map and
    // resumes.
    if (AlwaysInit || !FWildernessLoaded) {
        FOutDoorEngine->Init(Wilderness, true);
        FWildernessLoaded = true;
    }
    FOutDoorEngine->Resume();
    FMapLoaded = true;
    ShowLocationTitle();
}

void TfrmExportMap::OpenPlace(TLocation* Place) {
    StopEngines();
    // FEditLocation is the place that the location sheet and DeleteLocation work on. It stays set
    // when the wilderness is opened next, while FActiveLocation changes.
    FActiveLocation = FEditLocation = Place;
    FInDoorEngine->MainMap = TInDoorPlace();
    FInDoorEngine->MainMap.BuildMapFromLocation(Place);
    FInDoorEngine->SelectedPos = QPoint(-1, -1);
    FInDoorEngine->Init(Place, false, true);
    // The outdoor engine stays paused, which makes ShownMap return this map and sends the keys to
    // the indoor engine.
    FInDoorEngine->Resume();
    FMapLoaded = true;
    ShowLocationTitle();
}

void TfrmExportMap::ShowLocationTitle() {
    if (FActiveLocation)
        sbPanel2->setText(FActiveLocation->Title());
    // Keys reach the engines only with the focus on the map, so opening a place puts it there.
    layMain->setFocus();
}

void TfrmExportMap::EditLocation(TLocation* ALocation) {
    if (!ALocation)
        return;
    // Edits a single place: the tree, the sheet and the buttons that add objects are hidden, while
    // the pen, the ID and the expand buttons stay.
    OpenPlace(ALocation);
    FPenOn = false;
    for (QWidget* hidden : std::initializer_list<QWidget*>{pnlTree, pnlProps, btnNewLocation, btnNewCharacter,
                                                           btnMonster, btnMarker, btnAddChest, btnQuest})
        hidden->hide();
}

void TfrmExportMap::ProcessKey(TKeyCode Key) {
    // Without the focus on the map a key is meant for a sheet field or another control.
    if (!layMain->hasFocus())
        return;
    if (FOutDoorEngine->Paused())
        FInDoorEngine->ProcessKey(Key);
    else
        FOutDoorEngine->ProcessKey(Key);
}

// A map is required besides the running engine, because MainMap may be null before the wilderness
// has been opened.
bool TfrmExportMap::WildernessShown() const { return !FOutDoorEngine->Paused() && FOutDoorEngine->MainMap; }

TTileGrid* TfrmExportMap::ShownMap() {
    // Null until a first map has been opened. Afterwards it is one of the two engines' maps, and
    // the pointer should not be kept past the next opening, which replaces the map.
    if (!FMapLoaded)
        return nullptr;
    if (WildernessShown())
        return FOutDoorEngine->MainMap.get();
    return &FInDoorEngine->MainMap;
}

// --- tree -------------------------------------------------------------------------

void TfrmExportMap::RefreshTree() {
    // The title lists are emptied together with the tree, because AddPlaceNode fills both and they
    // point to the same objects.
    tvItems->clear();
    FNPCList.clear();
    FMonsterList.clear();
    FLocationList.clear();
    FQuestItemList.clear();
    if (!FAdventure)
        return;
    // Drawing is held back while the nodes are added and switched on again before the sheet is
    // shown.
    tvItems->setUpdatesEnabled(false);
    auto* root = new QTreeWidgetItem(tvItems, QStringList{FAdventure->Title});
    // The root stores no object; its kind nkNone leads OpenNode to the adventure's sheet.
    root->setData(0, NodeIconRole, int(niAdventure));
    root->setData(0, NodeKind, int(nkNone));
    root->setIcon(0, NavigationIcon(niAdventure));
    for (const auto& location : FAdventure->Locations)
        AddPlaceNode(root, *location);
    // Added after the places, so it is the root's last child; ListNewPlace counts on that when it
    // inserts a place.
    QTreeWidgetItem* quests = AddNode(root, QStringLiteral("Quests"), nullptr, niQuests, nkNone);
    for (const auto& quest : FAdventure->QuestItems)
        AddNode(quests, quest->Narrative, quest.get(), niQuest, nkQuest);
    tvItems->expandItem(root);
    tvItems->setUpdatesEnabled(true);
    // Ends on the adventure's sheet, which also clears the pointers to the character, chest, quest
    // and item selected before.
    ShowAdventureProps();
}

QTreeWidgetItem* TfrmExportMap::AddPlaceNode(QTreeWidgetItem* Root, TLocation& Place) {
    // Lists the quest items that a character or chest holds directly, both as nodes and in
    // FQuestItemList, from which a quest's sheet offers its items. Null, for a character without
    // belongings, adds nothing.
    auto addQuestItems = [this](QTreeWidgetItem* Parent, const TContainerOfInventory* Inventory) {
        if (!Inventory)
            return;
        for (const auto& item : Inventory->InventoryItems)
            if (item->ItemType == itQuestItem) {
                AddNode(Parent, item->Title, item.get(), niQuestItem, nkItem);
                FQuestItemList.append({item->Title, item.get()});
            }
    };
    QTreeWidgetItem* node = AddNode(Root, LocationCaption(Place), &Place, LocationIcon(Place.LocationType), nkLocation);
    // The list gets the plain title, since the sheets look places up by title, while the node
    // shows LocationCaption. A second call for the same place would list it twice.
    FLocationList.append({Place.Title(), &Place});
    for (const auto& party : Place.Parties)
        for (TBaseCharacter* member : party->Characters()) {
            // The runtime type decides the icon and the list: a quest's sheet takes the monsters
            // to defeat from FMonsterList and the giver from FNPCList.
            const bool monster = dynamic_cast<TMonsterCharacter*>(member) != nullptr;
            QTreeWidgetItem* character = AddNode(node, member->Title, member, monster ? niMonster : niNPC, nkCharacter);
            (monster ? FMonsterList : FNPCList).append({member->Title, member});
            addQuestItems(character, member->Possesions.get());
        }
    for (const auto& chest : Place.Chests) {
        QTreeWidgetItem* chestNode = AddNode(node, QStringLiteral("Chest"), chest.get(), niChest, nkChest);
        addQuestItems(chestNode, chest.get());
    }
    return node;
}

QTreeWidgetItem* TfrmExportMap::FindNode(const void* AObject) const {
    // Null finds nothing: without the test on AObject it would match the root or "Quests", whose
    // number is 0. Callers delete the result directly, and deleting null does nothing.
    for (QTreeWidgetItemIterator it(tvItems); *it; ++it)
        if ((*it)->data(0, NodeObject).value<quintptr>() == quintptr(AObject) && AObject)
            return *it;
    return nullptr;
}

void TfrmExportMap::OpenNode(QTreeWidgetItem* Node) {
    if (!Node)
        return;
    // Clears the selection first; the cases below then set the pointer they need.
    ClearProps();
    const auto kind = TNodeKind(Node->data(0, NodeKind).toInt());
    // The kind fixes the type given to NodeObjectOf. A new kind needs its own case, with the same
    // type that was stored when the node was added.
    switch (kind) {
    case nkLocation: {
        auto* location = NodeObjectOf<TLocation>(Node);
        if (location->LocationType == ltWilderness) {
            OpenWilderness(location, false);
            ShowWildernessProps();
        } else {
            OpenPlace(location);
            ShowLocationProps();
        }
        return;
    }
    case nkCharacter:
        FChar = NodeObjectOf<TBaseCharacter>(Node);
        ShowCharacterProps();
        // Comes after the sheet, because showing a sheet resets FX and FY to -1 through
        // ClearProps.
        FrameCellOf(Node, QPoint(FChar->X, FChar->Y));
        return;
    case nkChest:
        FChest = NodeObjectOf<TContainerOfInventory>(Node);
        ShowChestProps();
        FrameCellOf(Node, QPoint(FChest->X, FChest->Y));
        return;
    case nkQuest:
        FQuest = NodeObjectOf<TQuestItem>(Node);
        ShowQuestProps();
        return;
    case nkItem:
        FInventoryItem = NodeObjectOf<TInventoryItem>(Node);
        ShowItemProps();
        return;
    default: ShowAdventureProps(); return;
    }
}

void TfrmExportMap::FrameCellOf(QTreeWidgetItem* Node, QPoint Cell) {
    // Characters and chests hang under their place's node; one of a place not
    // shown leaves the frame where it is.
    QTreeWidgetItem* place = Node->parent();
    TTileGrid* map = ShownMap();
    // The parent must be the place on the screen, compared by address, and the cell must lie on
    // its map: a character at (-1, -1) gets no frame.
    if (!place || !map || NodeObjectOf<TLocation>(place) != FActiveLocation || !CellOnMap(Cell, map->MapSize))
        return;
    (WildernessShown() ? FOutDoorEngine->SelectedPos : FInDoorEngine->SelectedPos) = Cell;
    // The cell also becomes the one the add buttons use: after a click on the node of a chest at
    // (12, 7) a new marker lands at (12, 7).
    FX = Cell.x();
    FY = Cell.y();
}

void TfrmExportMap::ClearProps() {
    propItem->Clear();
    // Until a sheet is filled again SaveProps does nothing, although FPropType keeps its last
    // value.
    FSheetShown = false;
    // -1 means that no cell is chosen, which CheckCellForAdd refuses.
    FX = FY = -1;
    sbPanel2->clear();
    FChest = nullptr;
    FChar = nullptr;
    FQuest = nullptr;
    FInventoryItem = nullptr;
}

// --- selection and painting ----------------------------------------------------------

std::optional<QPoint> TfrmExportMap::SelectCellAt(QPoint Mouse) {
    TTileGrid* map = ShownMap();
    // Without a map, or for a cell off the map, no value is returned and the frame stays where it
    // was.
    if (!map)
        return std::nullopt;
    // Asked once, so that the camera read and the frame set below belong to the same engine.
    const bool wilderness = WildernessShown();
    // The screen shows a small map in its middle: the cell is counted in the frame.
    const QPoint cell =
        CellAt(GameScreen->FramePosition(Mouse), wilderness ? FOutDoorEngine->CameraPos : FInDoorEngine->CameraPos);
    if (!CellOnMap(cell, map->MapSize))
        return std::nullopt;
    (wilderness ? FOutDoorEngine->SelectedPos : FInDoorEngine->SelectedPos) = cell;
    return cell;
}

void TfrmExportMap::SelectAt(QPoint Mouse) {
    if (!FMapLoaded)
        return;
    // The old selection is dropped even when the click misses the map.
    ClearProps();
    const std::optional<QPoint> selected = SelectCellAt(Mouse);
    if (!selected)
        return;
    const QPoint cell = *selected;
    TBaseCharacter* character = nullptr;
    TContainerOfInventory* chest = nullptr;
    TVisualMarker* marker = nullptr;
    // A generic lambda lets the same three calls run on either engine; it fills the locals above
    // by reference.
    auto lookAt = [&](const auto& Engine) {
        character = Engine.GetCharacter(cell.x(), cell.y());
        chest = Engine.GetChest(cell.x(), cell.y());
        marker = Engine.GetVisualMarker(cell.x(), cell.y());
    };
    if (WildernessShown())
        lookAt(*FOutDoorEngine);
    else
        lookAt(*FInDoorEngine);
    TTileGrid* map = ShownMap();
    // One cell can hold several things; PickAtCell names the one whose sheet is shown.
    switch (PickAtCell(character, marker, chest)) {
    case TCellPick::Character:
        FChar = character;
        ShowCharacterProps();
        break;
    case TCellPick::Marker:
        FVisualMarker = marker;
        ShowMarkerProps();
        break;
    case TCellPick::Chest:
        FChest = chest;
        ShowChestProps();
        break;
    case TCellPick::Cell:
        if (FPenOn)
            PaintCell(cell);
        // Read after the painting, so the sheet shows the new tile.
        ShowTileProps(map->TheMap[cell.x()][cell.y()], cell.x(), cell.y());
        break;
    }
    // The focus goes back to the map, so that the next key reaches ProcessKey.
    layMain->setFocus();
    // Set last, because showing a sheet runs ClearProps, which sets both to -1. The add buttons
    // need the clicked cell here, whatever was found on it.
    FX = cell.x();
    FY = cell.y();
}

void TfrmExportMap::PaintAt(QPoint Mouse) {
    // Moves the frame and paints, but leaves the sheet and FX and FY alone, so a drag does not
    // rebuild the sheet for each cell.
    if (!FPenOn || !FMapLoaded)
        return;
    if (const std::optional<QPoint> cell = SelectCellAt(Mouse))
        PaintCell(*cell);
}

void TfrmExportMap::PaintCell(QPoint Cell) {
    // The callers have made sure through SelectCellAt that a map is shown and that the cell lies
    // on it; neither is tested again.
    ShownMap()->SetCell(Cell.x(), Cell.y(), FPenTileType);
    StoreShownMap();
}

void TfrmExportMap::StoreShownMap() {
    // Writes the whole map back as text, not just the changed cell. The engine's map is a working
    // copy that the next opening replaces.
    if (FActiveLocation && ShownMap())
        FActiveLocation->SetMapTiles(ShownMap()->MapToString());
}

void TfrmExportMap::SetPen(int TileType) {
    // While the pen is off FPenTileType keeps the terrain used last.
    FPenOn = TileType >= 0;
    if (FPenOn)
        FPenTileType = TTerrainType(TileType);
    // The actions carry their tile codes, so the matching one is ticked and the others are not; -1
    // ticks "None".
    for (QAction* action : pmiPen->actions())
        action->setChecked(action->data().toInt() == TileType);
    // Override cursors stack: going from Forest to Water without "None" in between puts two
    // crosses on the stack. The loop takes them all off, where a single restore would leave one
    // behind.
    if (FPenOn)
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    else
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
}

namespace {

// A cell's sheet: its tile, which Paint applies to the map, and where it is.
TPropertyRows<TTerrain> TileRows(bool Indoors, QPoint Cell, std::function<void(int Code)> Paint) {
    // X and Y can be read but not edited: the sheet changes the tile of a cell, not its position.
    TPropertyRows<TTerrain> rows;
    rows.Add(
            "Tile",
            [Indoors](TPropertyGrid& Grid, const QString& Name, const TTerrain& Terrain) {
                Grid.AddList(Name, TileChoices(Terrain.TerrainType, Indoors), TileName(Terrain.TerrainType));
            },
            [Paint](const TPropertyGrid& Grid, const QString& Name, TTerrain&) {
                // Reading does not write to the terrain handed in. The code goes to Paint, which
                // changes the map and the editor's copy together.
                Paint(TileCodeForSheet(Grid.Text(Name)));
            })
        .ReadOnly("X", [Cell](const TTerrain&) { return QString::number(Cell.x()); })
        .ReadOnly("Y", [Cell](const TTerrain&) { return QString::number(Cell.y()); });
    return rows;
}

} // namespace

TPropertyRows<TTerrain> TfrmExportMap::TileSheet() {
    // Without an active location the cell counts as outdoors.
    const bool indoors = FActiveLocation && FActiveLocation->LocationType != ltWilderness;
    return TileRows(indoors, QPoint(FX, FY), [this](int Code) {
        TTileGrid* map = ShownMap();
        // A negative code changes nothing, nor does a cell that is not on the map shown now.
        if (Code < 0 || !map || !CellOnMap(QPoint(FX, FY), map->MapSize))
            return;
        FActiveTerrain.TerrainType = TTerrainType(Code);
        map->SetCell(FX, FY, TTerrainType(Code));
        // Taken from the map after SetCell, so that the copy has the image the map now holds for
        // the cell.
        FActiveTerrain.Image = map->TheMap[FX][FY].Image;
        StoreShownMap();
    });
}

void TfrmExportMap::ShowTileProps(const TTerrain& Cell, int X, int Y) {
    BeginSheet(ptOutDoor);
    // Comes after BeginSheet, which sets both to -1, and before TileSheet, which copies them into
    // the X and Y rows.
    FX = X;
    FY = Y;
    // A copy for the sheet to work on; the cell of the map itself is changed through SetCell.
    FActiveTerrain = Cell;
    TileSheet().Show(*propItem, FActiveTerrain);
    FSheetShown = true;
}

// Reading the sheet is what paints: the tile row calls the function TileSheet gave it, whether the
// pen is on or off.
void TfrmExportMap::SaveTileProps() { TileSheet().Read(*propItem, FActiveTerrain); }

void TfrmExportMap::BeginSheet(TEditorPropType Type) {
    // Clearing first means that a sheet with nothing to show leaves an empty grid and FSheetShown
    // false.
    ClearProps();
    FPropType = Type;
    // "Give" fills a character's belongings or a chest; no other sheet has any.
    btnInventory->setVisible(Type == ptCharacter || Type == ptChest);
}

// --- adding ---------------------------------------------------------------------------

bool TfrmExportMap::CheckCellForAdd() {
    // Asks for an open place first and then for a cell in it; the cell comes from a click on the
    // map or from FrameCellOf.
    if (!FActiveLocation) {
        Message(QStringLiteral("Please select a location first."));
        return false;
    }
    if (FX < 0 || FY < 0) {
        Message(QStringLiteral("Please select a area in the location."));
        return false;
    }
    return true;
}

void TfrmExportMap::AddCharacter(bool Monster) {
    if (!CheckCellForAdd())
        return;
    TfrmSelectInventoryItems picker(this);
    if (Monster)
        picker.InitMonsters();
    else
        picker.InitNPCs();
    if (UserPrompts().ExecModal(picker) != QDialog::Accepted)
        return;
    const std::optional<QString> chosen = picker.ChosenTitle();
    if (chosen->isEmpty()) {
        Message(QStringLiteral("Please select a template first."));
        return;
    }
    // The tree is not rebuilt here, so the new character gets its node and its entry in the title
    // lists with the next RefreshTree.
    PlaceNewCharacter(*FAdventure, *FActiveLocation, QPoint(FX, FY), *chosen, Monster);
}

void TfrmExportMap::AddChest() {
    if (!CheckCellForAdd())
        return;
    auto chest = std::make_unique<TContainerOfInventory>(false);
    chest->TreasureChest = true;
    chest->X = FX;
    chest->Y = FY;
    // DeleteChest and the chest's sheet find the place again by this ID, so it has to match the
    // location whose list takes the chest.
    chest->LocationID = FActiveLocation->ID;
    FActiveLocation->Chests.push_back(std::move(chest));
}

void TfrmExportMap::AddMarker() {
    if (!CheckCellForAdd())
        return;
    // A marker keeps its place's ID and its cell like a chest, but it gets no node in the tree: it
    // is selected by a click on the map.
    auto marker = std::make_unique<TVisualMarker>();
    marker->Description = QStringLiteral("Enter your description here.");
    marker->LocationID = FActiveLocation->ID;
    marker->X = FX;
    marker->Y = FY;
    FActiveLocation->VisualMarkers.push_back(std::move(marker));
}

void TfrmExportMap::AddQuest() {
    if (!FAdventure)
        return;
    const QString narrative = TfrmNote::EditText(this, QString());
    auto quest = std::make_unique<TQuestItem>(FAdventure);
    quest->Narrative = narrative;
    FAdventure->QuestItems.push_back(std::move(quest));
    // A quest has no cell to click on, so it needs its node to be opened. The rebuild also puts
    // the adventure's sheet back.
    RefreshTree();
}

void TfrmExportMap::Give() {
    // A selected character comes before a chest. The container is null when neither is selected or
    // the character has no belongings, and then nothing opens.
    TContainerOfInventory* container = FChar ? FChar->Possesions.get() : FChest;
    if (!container || !FAdventure)
        return;
    TfrmConfigureInventory editor(this);
    editor.Init(container, &FAdventure->RemovedObjects);
    UserPrompts().ExecModal(editor);
}

void TfrmExportMap::ShowNextID() {
    // The number is shown in an input box, and the answer is not used. It is widened to 64 bits
    // before 1 is added, so the largest 32-bit ID does not overflow; 41 is shown as 42.
    if (FAdventure)
        UserPrompts().InputText(this, QStringLiteral("ID"), QStringLiteral("Next Valid ID:"),
                                QString::number(qint64(FAdventure->GetNextID()) + 1));
}

// --- sheets -------------------------------------------------------------------------

template <class Match>
TLocation* TfrmExportMap::FirstLocation(Match Matches) const {
    // The first match in the adventure's order wins. Null means no adventure or no match, and the
    // adventure keeps the ownership of what is returned.
    if (FAdventure)
        for (const auto& location : FAdventure->Locations)
            if (Matches(*location))
                return location.get();
    return nullptr;
}

TLocation* TfrmExportMap::LocationByID(int ID) const { return FAdventure ? FAdventure->GetLocationByID(ID) : nullptr; }

TLocation* TfrmExportMap::LocationByTitle(const QString& Title) const {
    // Nothing here keeps titles unique: of two places with the same title the first one is found.
    return FirstLocation([&Title](const TLocation& Location) { return Location.Title() == Title; });
}

QString TfrmExportMap::LocationTitleOf(int ID) const {
    TLocation* location = LocationByID(ID);
    // An ID that belongs to no place is shown as "Wilderness".
    return location ? location->Title() : QStringLiteral("Wilderness");
}

QStringList TfrmExportMap::LocationTitles() const {
    // The titles are those of the last time the list was filled; one changed on a sheet appears
    // after the next RefreshTree.
    QStringList titles;
    for (const auto& entry : FLocationList)
        titles << entry.first;
    return titles;
}

void TfrmExportMap::ShowAdventureProps() {
    BeginSheet(ptAdventure);
    // FSheetShown stays false then, so SaveProps does not read an empty grid.
    if (!FAdventure)
        return;
    AdventureRows().Show(*propItem, *FAdventure);
    FSheetShown = true;
}

// SaveProps has tested FAdventure before it comes here.
void TfrmExportMap::SaveAdventureProps() { AdventureRows().Read(*propItem, *FAdventure); }

void TfrmExportMap::ShowWildernessProps() {
    BeginSheet(ptWilderness);
    if (!FWilderness)
        return;
    WildernessRows(FAdventure).Show(*propItem, *FWilderness);
    FSheetShown = true;
    // Set after BeginSheet, which empties this panel.
    sbPanel2->setText(FWilderness->Title());
}

void TfrmExportMap::SaveWildernessProps() {
    if (!FWilderness)
        return;
    WildernessRows(FAdventure).Read(*propItem, *FWilderness);
}

void TfrmExportMap::ShowLocationProps() {
    // FEditLocation is set by OpenPlace, so a place has to be opened before its sheet is shown.
    TLocation* location = BeginSheet(ptLocation, FEditLocation);
    if (!location)
        return;
    PlaceRows(PlaceLookupsOf(FLocationList, FAdventure)).Show(*propItem, *location);
    FSheetShown = true;
    sbPanel2->setText(location->Title());
}

void TfrmExportMap::SaveLocationProps() {
    // The rows are made anew for reading, this time with the move, which needs the editor's
    // adventure, engine and message box.
    if (FEditLocation)
        PlaceRows(PlaceLookupsOf(FLocationList, FAdventure), [this](TLocation& Place, QPoint Cell) {
            MoveLocation(Place, Cell);
        }).Read(*propItem, *FEditLocation);
}

void TfrmExportMap::MoveLocation(TLocation& Place, QPoint Cell) {
    // The engine's map, once the wilderness was opened here, is the one its view
    // draws; before that the move is made on the wilderness's own text.
    const QString refusal = MovePlace(*FAdventure, Place, FWilderness, FOutDoorEngine->MainMap.get(), Cell);
    // The sheet's other rows have been applied by then, so a refusal concerns the cell alone.
    if (!refusal.isEmpty())
        Message(refusal);
}

namespace {

// Where a character's sheet finds its lists and what it does beyond the
// character's own fields.
struct TCharacterSheetLinks {
    std::function<QStringList(const TBaseCharacter&)> Templates; // the catalogue's, of its kind
    std::function<QStringList()> PlaceTitles;
    std::function<QString(int)> PlaceTitleOf;
    std::function<TLocation*(const QString&)> PlaceByTitle;
    std::function<void()> Reload; // the tree built again
};

// A character's sheet. The place and the template act on more than the
// character's fields, so they are applied after the other rows, in this order:
// the move takes the cell just read, and the rebuild from a new template
// rewrites the title and the descriptions read before it. A new title or a move
// rebuilds the tree; a new template alone leaves it as it is.
TPropertyRows<TBaseCharacter> CharacterRows(const TCharacterSheetLinks& Links) {
    using TGrid = TPropertyGrid;
    // What the title, place and template rows leave for the last step. A fresh one is made with
    // each set of rows, so nothing is carried over from an earlier save.
    struct TPending {
        QString Place;
        QString Template;
        bool Reload = false;
    };
    auto pending = std::make_shared<TPending>();
    const auto person = [](const TBaseCharacter& Character) {
        // A character that is no monster counts as a person, and the "Female" row is for those.
        return dynamic_cast<const TMonsterCharacter*>(&Character) == nullptr;
    };
    // With stNone the two store rows are left out, so a store cannot be named for a character that
    // keeps none.
    const auto keepsAStore = [](const TBaseCharacter& Character) { return Character.StoreType != stNone; };
    TPropertyRows<TBaseCharacter> rows;
    rows.Integer("ID", &TBaseCharacter::ID, -1)
        .Add(
            "Title",
            [](TGrid& Grid, const QString& Name, const TBaseCharacter& Character) {
                Grid.AddText(Name, Character.Title);
            },
            [pending](const TGrid& Grid, const QString& Name, TBaseCharacter& Character) {
                const QString title = Grid.Text(Name);
                // An unchanged title asks for no rebuild, which would replace the character's
                // sheet by the adventure's.
                if (title != Character.Title) {
                    Character.Title = title;
                    pending->Reload = true;
                }
            })
        .Memo("Default Conversation", &TBaseCharacter::DefaultConversation)
        .Add(
            "Template",
            [Links](TGrid& Grid, const QString& Name, const TBaseCharacter& Character) {
                Grid.AddList(Name, Links.Templates(Character), Character.TemplateTitle, true);
            },
            [pending](const TGrid& Grid, const QString& Name, TBaseCharacter&) { pending->Template = Grid.Text(Name); })
        .Text("Temperment", &TBaseCharacter::Temperment)
        .Memo("Description", &TBaseCharacter::Description)
        .Memo("Visual Description", &TBaseCharacter::VisualDescription)
        .Memo("Campaign Knowledge", &TBaseCharacter::CampaignKnowledge)
        .CheckBox("Female", &TBaseCharacter::IsFemale)
        .When(person)
        .Text("Store Name", &TBaseCharacter::StoreTitle)
        .When(keepsAStore)
        .Memo("Store Description", &TBaseCharacter::StoreDescription)
        .When(keepsAStore)
        .List(
            "Location", Links.PlaceTitles,
            [Links](const TBaseCharacter& Character) { return Links.PlaceTitleOf(Character.LocationID); },
            [pending](TBaseCharacter&, const QString& Place) { pending->Place = Place; }, true)
        .Integer("X", &TBaseCharacter::X, -1, TTileGrid::MaxMapSide)
        .Integer("Y", &TBaseCharacter::Y, -1, TTileGrid::MaxMapSide)
        .AfterRead([pending, Links](TBaseCharacter& Character) {
            // The place is null when no title matches. The return value tells whether the tree has
            // to be built again.
            if (MoveCharacterToPlace(Character, Links.PlaceByTitle(pending->Place)))
                pending->Reload = true;
            ChangeCharacterTemplate(Character, pending->Template);
            // Stands last, because the reload clears the grid and the selection the rows were read
            // from and for.
            if (pending->Reload)
                Links.Reload();
        });
    return rows;
}

} // namespace

TPropertyRows<TBaseCharacter> TfrmExportMap::CharacterSheet() {
    return CharacterRows(TCharacterSheetLinks{
        [this](const TBaseCharacter& Character) {
            // The list is collected when the row asks for it. Monsters and other characters come
            // from separate parts of the catalogue, and without a catalogue the list stays empty.
            QStringList templates;
            if (const TCatalogueLookup* catalogue = Catalogue()) {
                if (dynamic_cast<const TMonsterCharacter*>(&Character))
                    for (TMonster* item : catalogue->Monsters())
                        templates << item->Title;
                else
                    for (TBaseCharacter* item : catalogue->Characters())
                        templates << item->Title;
            }
            return templates;
        },
        [this] { return LocationTitles(); }, [this](int ID) { return LocationTitleOf(ID); },
        [this](const QString& Title) { return LocationByTitle(Title); }, [this] { Init(FAdventure); }});
}

void TfrmExportMap::ShowCharacterProps() {
    TBaseCharacter* character = BeginSheet(ptCharacter, FChar);
    if (!character)
        return;
    CharacterSheet().Show(*propItem, *character);
    FSheetShown = true;
}

void TfrmExportMap::SaveCharacterProps() {
    if (FChar)
        CharacterSheet().Read(*propItem, *FChar);
}

TPropertyRows<TContainerOfInventory> TfrmExportMap::ChestSheet() {
    return ChestRows([this] { return LocationTitles(); }, [this](int ID) { return LocationTitleOf(ID); },
                     [this](TContainerOfInventory& Chest, const QString& Place) {
                         // Runs after X and Y were read. A title that matches no place reloads the
                         // editor; a different place takes the chest at the new cell; the same
                         // place needs nothing more, as the rows have already written the cell.
                         TLocation* target = LocationByTitle(Place);
                         if (!target)
                             Init(FAdventure);
                         else if (target->ID != Chest.LocationID)
                             target->MoveChest(&Chest, Chest.X, Chest.Y);
                     });
}

void TfrmExportMap::ShowChestProps() {
    TContainerOfInventory* chest = BeginSheet(ptChest, FChest);
    if (!chest)
        return;
    ChestSheet().Show(*propItem, *chest);
    FSheetShown = true;
}

void TfrmExportMap::SaveChestProps() {
    if (FChest)
        ChestSheet().Read(*propItem, *FChest);
}

void TfrmExportMap::ShowMarkerProps() {
    // ClearProps does not reset FVisualMarker, unlike the pointers to the other selected objects,
    // so the one set in SelectAt outlasts it.
    if (!BeginSheet(ptMarker, FVisualMarker))
        return;
    MarkerRows().Show(*propItem, *FVisualMarker);
    FSheetShown = true;
}

void TfrmExportMap::SaveMarkerProps() {
    if (!FVisualMarker)
        return;
    MarkerRows().Read(*propItem, *FVisualMarker);
}

void TfrmExportMap::ShowItemProps() {
    // The item was chosen in the tree, where AddPlaceNode lists quest items only.
    TInventoryItem* item = BeginSheet(ptInventory, FInventoryItem);
    if (!item)
        return;
    ItemRows().Show(*propItem, *item);
    FSheetShown = true;
}

void TfrmExportMap::SaveItemProps() {
    if (!FInventoryItem)
        return;
    ItemRows().Read(*propItem, *FInventoryItem);
}

namespace {

// The titles of a list's entries with an ID above 0 (and a campaign knowledge
// when asked), and the title shown for ID: the last entry that has it.
template <class T, class Keep>
QStringList TitlesWithNone(const QList<QPair<QString, T*>>& List, Keep KeepIt) {
    // "None" stands first whatever the filter does, so the list is not empty even without entries.
    QStringList titles{QStringLiteral("None")};
    for (const auto& entry : List)
        if (KeepIt(entry.second))
            titles << entry.first;
    return titles;
}

template <class T>
QString TitleOfID(const QList<QPair<QString, T*>>& List, int ID) {
    // The loop runs to the end: if two entries have ID 7, the later one's title is shown. "None"
    // remains for an ID that no entry has.
    QString title = QStringLiteral("None");
    for (const auto& entry : List)
        if (entry.second->ID == ID)
            title = entry.first;
    return title;
}

// The lists a quest's sheet chooses from.
struct TQuestSheetLists {
    // References to the editor's own lists. The rows refer to the lists themselves and not to this
    // struct, so a temporary struct will do, but the lists must live as long as the rows.
    const QList<QPair<QString, TBaseCharacter*>>& NPCs;
    const QList<QPair<QString, TBaseCharacter*>>& Monsters;
    const QList<QPair<QString, TInventoryItem*>>& QuestItems;
};

// A quest's sheet. The reward is one of the giver's belongings, so the reward
// row offers and reads back through the giver the giver's row found: by ID when
// shown, by the chosen title when read.
TPropertyRows<TQuestItem> QuestRows(const TQuestSheetLists& Lists) {
    using TGrid = TPropertyGrid;
    using TCharacters = QList<QPair<QString, TBaseCharacter*>>;
    // The giver's row writes it and the reward row reads it, so the giver's row has to stand
    // before the reward row. It is null as long as no giver is found.
    auto giver = std::make_shared<const TBaseCharacter*>(nullptr);
    const auto positive = [](const TBaseCharacter* Character) { return Character->ID > 0; };
    const auto withNone = [positive](const TCharacters& List) { return TitlesWithNone(List, positive); };
    TPropertyRows<TQuestItem> rows;
    rows.Integer("ID", &TQuestItem::ID, -1)
        .List(
            "Quest Type", [] { return QuestTypeNames; },
            [](const TQuestItem& Quest) {
                // A type other than the first three is shown as "New Information".
                return Quest.QuestType == qtFetch      ? QuestTypeNames[0]
                       : Quest.QuestType == qtTransfer ? QuestTypeNames[1]
                       : Quest.QuestType == qtSlay     ? QuestTypeNames[2]
                                                       : QuestTypeNames[3];
            },
            [](TQuestItem& Quest, const QString& Type) {
                // Here the rest falls to qtTransfer and not to qtInformation: a text that is none
                // of the names is read as "Return NPC".
                Quest.QuestType = Type == QuestTypeNames[0]   ? qtFetch
                                  : Type == QuestTypeNames[2] ? qtSlay
                                  : Type == QuestTypeNames[3] ? qtInformation
                                                              : qtTransfer;
            },
            true)
        .Memo("Narrative", &TQuestItem::Narrative)
        .Add(
            "NPC Giving the Quest",
            [&NPCs = Lists.NPCs, giver](TGrid& Grid, const QString& Name, const TQuestItem& Quest) {
                *giver = nullptr;
                // There is no break, so of several NPCs with the same ID the last one is taken, as
                // in TitleOfID. The reward list then belongs to the giver whose title is shown.
                for (const auto& entry : NPCs)
                    if (entry.second->ID == Quest.IDOfNPCGivingTheQuest)
                        *giver = entry.second;
                // NPCs with an ID above 0 and some campaign knowledge are offered. The present
                // giver's title is passed separately and may be missing from that list.
                Grid.AddList(
                    Name,
                    TitlesWithNone(
                        NPCs, [](const TBaseCharacter* C) { return C->ID > 0 && !C->CampaignKnowledge.isEmpty(); }),
                    TitleOfID(NPCs, Quest.IDOfNPCGivingTheQuest), true);
            },
            [&NPCs = Lists.NPCs, giver](const TGrid& Grid, const QString& Name, TQuestItem& Quest) {
                const QString title = Grid.Text(Name);
                Quest.IDOfNPCGivingTheQuest = IDForTitle(title, IDsOf(NPCs), Quest.IDOfNPCGivingTheQuest);
                *giver = nullptr;
                // This time the title decides, and the first match is taken. If no NPC has the
                // title, as is usual for "None", the giver stays null and the reward row gets no
                // giver.
                for (const auto& entry : NPCs)
                    if (entry.first == title) {
                        *giver = entry.second;
                        break;
                    }
            });
    // A list row of one of the quest's IDs, by the title of its entry.
    const auto idRow = [&rows](const QString& Caption, const auto& List, int TQuestItem::*Field, auto Offered) {
        // rows can be used directly since the helper runs only inside this function. The lambdas
        // kept in the rows hold the list by reference, so they see its entries at the time of the
        // call.
        rows.List(
            Caption, [&List, Offered] { return Offered(List); },
            [&List, Field](const TQuestItem& Quest) { return TitleOfID(List, Quest.*Field); },
            [&List, Field](TQuestItem& Quest, const QString& Title) {
                Quest.*Field = IDForTitle(Title, IDsOf(List), Quest.*Field);
            },
            true);
    };
    // For the quest items, which are offered whatever their ID and without a "None" entry.
    const auto allTitles = [](const auto& List) {
        QStringList titles;
        for (const auto& entry : List)
            titles << entry.first;
        return titles;
    };
    // The order of these calls is the order in which the rows are added to the sheet.
    idRow("NPC To Give New Information", Lists.NPCs, &TQuestItem::GiveNewInfoToID, withNone);
    idRow("Monster to Defeat", Lists.Monsters, &TQuestItem::MonsterToDefeatID, withNone);
    idRow("Item to Return", Lists.QuestItems, &TQuestItem::QuestItemID, allTitles);
    idRow("NPC to Return", Lists.NPCs, &TQuestItem::PersonToGetID, withNone);
    rows.Memo("New Knowledge", &TQuestItem::NewCampaingKnowledge)
        .Add(
            "Reward Item",
            [giver](TGrid& Grid, const QString& Name, const TQuestItem& Quest) {
                const TRewardChoices rewards = RewardChoices(*giver, Quest.ItemToGiveAfterReceive);
                Grid.AddList(Name, rewards.Titles, rewards.Chosen, true);
            },
            [giver](const TGrid& Grid, const QString& Name, TQuestItem& Quest) {
                // Looked up among the belongings of the giver just read, not of the one shown
                // before.
                Quest.ItemToGiveAfterReceive = RewardIDForTitle(*giver, Grid.Text(Name), Quest.ItemToGiveAfterReceive);
            })
        .CheckBox("Ends Game", &TQuestItem::EndsGame);
    return rows;
}

} // namespace

void TfrmExportMap::ShowQuestProps() {
    TQuestItem* quest = BeginSheet(ptQuest, FQuest);
    if (!quest)
        return;
    QuestRows({FNPCList, FMonsterList, FQuestItemList}).Show(*propItem, *quest);
    FSheetShown = true;
}

void TfrmExportMap::SaveQuestProps() {
    if (FQuest)
        QuestRows({FNPCList, FMonsterList, FQuestItemList}).Read(*propItem, *FQuest);
}

void TfrmExportMap::SaveProps() {
    // FSheetShown tells whether the grid holds a filled sheet, because FPropType keeps its value
    // after ClearProps. What is read here changes the adventure in memory; SaveAdventure is what
    // hands it to the data module.
    if (!FSheetShown || !FAdventure)
        return;
    try {
        switch (FPropType) {
        case ptOutDoor: SaveTileProps(); break;
        case ptCharacter: SaveCharacterProps(); break;
        case ptChest: SaveChestProps(); break;
        case ptQuest: SaveQuestProps(); break;
        case ptLocation: SaveLocationProps(); break;
        case ptMarker: SaveMarkerProps(); break;
        case ptWilderness: SaveWildernessProps(); break;
        case ptInventory: SaveItemProps(); break;
        case ptAdventure: SaveAdventureProps(); break;
        }
    } catch (const std::exception& e) {
        Message(QString::fromUtf8(e.what()));
    }
}

// --- deleting -------------------------------------------------------------------------

void TfrmExportMap::DeleteSelected() {
    if (!FAdventure)
        return;
    // A tile, the wilderness, an item and the adventure itself are not deleted here; for them the
    // button does nothing.
    switch (FPropType) {
    case ptCharacter: DeleteCharacter(); break;
    case ptChest: DeleteChest(); break;
    case ptQuest: DeleteQuest(); break;
    case ptLocation: DeleteLocation(); break;
    case ptMarker: DeleteMarker(); break;
    default: break;
    }
}

void TfrmExportMap::DeleteLocation() {
    TLocation* location = FEditLocation;
    if (!location || !UserPrompts().AskYesNo(this, QStringLiteral("Are you sure you want to delete this Location?")))
        return;
    // Needs the place's data, so it comes before the place leaves the adventure's list.
    if (FWilderness)
        ClearPlaceFromWilderness(*location, *FWilderness);
    FAdventure->RemovedObjects.TakeOut(FAdventure->Locations, location);
    // Cleared before Init, which builds the tree and the view again without the place.
    FEditLocation = nullptr;
    Init(FAdventure);
}

void TfrmExportMap::DeleteCharacter() {
    TBaseCharacter* character = FChar;
    if (!character || !UserPrompts().AskYesNo(this, QStringLiteral("Are you sure you want to delete this character?")))
        return;
    const QString refused = RemoveCharacter(*FAdventure, FActiveLocation, *character);
    // With a refusal the character's node and sheet stay as they are.
    if (!refused.isEmpty()) {
        Message(refused);
        return;
    }
    // Deleting the node takes it and the quest items under it out of the tree, and the rest stays
    // unfolded as it was, which a full rebuild would not keep.
    delete FindNode(character);
    ClearProps();
}

void TfrmExportMap::DeleteChest() {
    TContainerOfInventory* chest = FChest;
    if (!chest || !UserPrompts().AskYesNo(this, QStringLiteral("Are you sure you want to delete this chest?")))
        return;
    // Found by the chest's own LocationID and not through the tree, so a chest picked on the map
    // works as well.
    TLocation* location = LocationByID(chest->LocationID);
    // RemoveChest works on the shown map. So the chest's place must be the one on the screen, and
    // the running engine must fit it: the outdoor one for the wilderness, the indoor one for other
    // places.
    const bool shown = location && FMapLoaded && location == FActiveLocation &&
                       (location->LocationType == ltWilderness) == WildernessShown();
    if (!shown) {
        Message(QStringLiteral("You need to do this in the location."));
        return;
    }
    RemoveChest(*FAdventure, *location, *ShownMap(), *chest);
    // A chest added since the last RefreshTree has no node yet; FindNode then gives null and this
    // line does nothing.
    delete FindNode(chest);
    ClearProps();
}

void TfrmExportMap::DeleteMarker() {
    TVisualMarker* marker = FVisualMarker;
    if (!marker || !UserPrompts().AskYesNo(this, QStringLiteral("Are you sure you want to delete this visual marker?")))
        return;
    if (FActiveLocation)
        FAdventure->RemovedObjects.TakeOut(FActiveLocation->VisualMarkers, marker);
    // ClearProps does not reset this one. Left set, a second press on Delete would ask about the
    // marker again, as FPropType is still ptMarker.
    FVisualMarker = nullptr;
    ClearProps();
}

void TfrmExportMap::DeleteQuest() {
    TQuestItem* quest = FQuest;
    if (!quest || !UserPrompts().AskYesNo(this, QStringLiteral("Are you sure you want to delete this quest?")))
        return;
    FAdventure->RemovedObjects.TakeOut(FAdventure->QuestItems, quest);
    delete FindNode(quest);
    ClearProps();
}

// --- save and export -----------------------------------------------------------------

void TfrmExportMap::SaveAdventure() {
    if (!FAdventure || !dmData)
        return;
    try {
        // The JSON kept in the adventure is brought up to date before the data module gets the
        // adventure.
        FAdventure->AdventureJSON = FAdventure->SaveToJSON(true, false);
        dmData->SaveAdventure(FAdventure);
    } catch (const std::exception& e) {
        Message(FailureMessage(QStringLiteral("The adventure could not be saved"), e));
    }
}

void TfrmExportMap::WriteFile(const QString& FileName, const QByteArray& Bytes) {
    QSaveFile file(FileName);
    // QSaveFile writes beside the target and replaces it in commit, so after a failed or short
    // write the old file is still whole. The tests run in this order and stop at the first
    // failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size() || !file.commit())
        Message(QStringLiteral("The file could not be written: ") + file.errorString());
}

void TfrmExportMap::Export(const QString& Filter, const QString& Extension,
                           const std::function<QByteArray(const QString&)>& FileBytes) {
    if (!FAdventure)
        return;
    // An empty name ends the export before any JSON is made.
    const QString name = ExportFileName(
        UserPrompts().SaveFileName(this, QStringLiteral("Export Adventure"), QString(), Filter), Extension);
    if (name.isEmpty())
        return;
    try {
        // FileBytes runs inside the try, so an exception while the bytes are made is shown like
        // one from SaveToJSON.
        WriteFile(name, FileBytes(FAdventure->SaveToJSON(false, true)));
    } catch (const std::exception& e) {
        Message(QString::fromUtf8(e.what()));
    }
}

void TfrmExportMap::ExportJSON() { Export(QStringLiteral("JSON (*.JSON)"), QStringLiteral("JSON"), JSONFileBytes); }

void TfrmExportMap::ExportAdventureFile() {
    Export(QStringLiteral("Adventure (*.Adv)"), QStringLiteral("Adv"), [this](const QString& JSON) {
        // Asked here and not earlier, so the prompt appears only after a file name was chosen.
        const QString password = UserPrompts()
                                     .InputText(this, QStringLiteral("Password"),
                                                QStringLiteral("Enter the Adventure Password:"), QString(), true)
                                     .value_or(QString());
        return AdventureFileBytes(password, JSON);
    });
}

// --- expansion ---------------------------------------------------------------------

void TfrmExportMap::ExpandMap() {
    if (!FActiveLocation) {
        Message(QStringLiteral("Please select a location first."));
        return;
    }
    TfrmMapWidth dialog(this);
    dialog.lblLocation->setText(QStringLiteral("Expand the map of ") + FActiveLocation->Title());
    // The fields start with the present size, so the user sees what has to grow.
    dialog.edtHeight->setValue(FActiveLocation->MapHeight);
    dialog.edtWidth->setValue(FActiveLocation->MapWidth);
    if (UserPrompts().ExecModal(dialog) != QDialog::Accepted)
        return;
    const int width = dialog.edtWidth->value();
    const int height = dialog.edtHeight->value();
    const TTerrainType terrain = ExpansionTerrain(dialog.cmbTerrain->currentText());
    const QString refusal =
        ExpansionRefusal(QPoint(FActiveLocation->MapWidth, FActiveLocation->MapHeight), width, height);
    // Nothing has been changed up to here, so showing the refusal is enough.
    if (!refusal.isEmpty()) {
        Message(refusal);
        return;
    }
    try {
        // The wilderness goes its own way, because growing it gives a shift that the player's
        // position and the totals for the main window must follow.
        if (FActiveLocation == FWilderness)
            ExpandWildernessMap(width, height, terrain);
        else
            ExpandLocationMap(width, height, terrain);
    } catch (const std::exception& e) {
        Message(QString::fromUtf8(e.what()));
    }
}

void TfrmExportMap::ExpandWildernessMap(int AWidth, int AHeight, TTerrainType ATerrain) {
    TLocation* wilderness = FAdventure ? FAdventure->GetWildernessMap() : nullptr;
    // Both sides have to grow: from 40 by 40, a size of 50 by 40 changes nothing.
    if (!wilderness || AWidth <= wilderness->MapWidth || AHeight <= wilderness->MapHeight)
        return;
    FOutDoorEngine->Pause();
    // A map built from the stored tiles is grown apart from the engine and then swapped in whole;
    // the engine stays paused until it has the new one.
    auto map = std::make_unique<TOutDoorMap>();
    map->BuildMapFromLocation(wilderness);
    const QPoint shift = GrowWildernessMap(*FAdventure, *wilderness, *map, AWidth, AHeight, ATerrain);
    // Each expansion adds to the shift, so the main window moves its party by
    // the whole of it once the editor closes.
    OffX += shift.x();
    OffY += shift.y();
    // Keeps the player on the same ground: with a shift of (5, 5) the position (10, 8) becomes
    // (15, 13).
    FOutDoorEngine->PlayerPos += shift;
    FOutDoorEngine->MainMap = std::move(map);
    // Comes after the swap, so that the engine is set up with the grown map in place.
    FOutDoorEngine->Init(wilderness, true);
    FOutDoorEngine->Resume();
    FWildernessLoaded = true;
    FMapLoaded = true;
}

void TfrmExportMap::ExpandLocationMap(int AWidth, int AHeight, TTerrainType ATerrain) {
    TLocation* location = FActiveLocation;
    if (!location || location == FWilderness || AWidth <= location->MapWidth || AHeight <= location->MapHeight)
        return;
    StopEngines();
    // A local map that serves the growing alone. OpenPlace builds the engine's own map from the
    // location afterwards, so the result has to be in the location by then.
    TInDoorPlace place;
    place.BuildMapFromLocation(location);
    GrowPlaceMap(*location, place, AWidth, AHeight, ATerrain);
    OpenPlace(location);
}

// --- new locations -------------------------------------------------------------------

void TfrmExportMap::NewLocation(TLocationType Type) {
    if (!FAdventure)
        return;
    // A dungeon floor may be added without an open wilderness and without a chosen cell; the other
    // kinds need both.
    if (Type != ltDungeonFloor) {
        // After FirstInit the wilderness is the active location although no map is open, so what
        // the screen shows is tested as well.
        if (!FActiveLocation || FActiveLocation != FWilderness || !WildernessShown()) {
            Message(QStringLiteral("Please open the wildereness map."));
            return;
        }
        if (FX < 0 || FY < 0) {
            Message(QStringLiteral("Please select a area in the location."));
            return;
        }
    }
    // A dungeon floor keeps the selected cell's numbers too, and the party
    // entering that cell would find it; asked before the model builds anything.
    const QString taken = NewPlaceRefusal(*FAdventure, FWilderness, FOutDoorEngine->MainMap.get(), QPoint(FX, FY));
    if (!taken.isEmpty()) {
        Message(taken);
        return;
    }
    TfrmSelectInventoryItems picker(this);
    switch (Type) {
    case ltDungeon: picker.InitDungeons(); break;
    case ltDungeonFloor: picker.InitDungeonFloors(); break;
    case ltCastle: picker.InitKeeps(); break;
    case ltTown: picker.InitVillages(); break;
    // ltRuin ends up here, the one other kind the menu offers.
    default: picker.InitRunes(); break;
    }
    if (UserPrompts().ExecModal(picker) != QDialog::Accepted)
        return;
    TPromptItem* prompt = picker.ChosenPrompt();
    if (!prompt) {
        Message(QStringLiteral("Please select a template first."));
        return;
    }
    // The place being built belongs to the worker's completion, which the worker
    // holds until it is freed: a build given up, or an editor closed, while the
    // model still works frees nothing the worker uses.
    auto place = std::make_shared<std::unique_ptr<TLocation>>(
        NewPlace(*FAdventure, Type, prompt->Title, prompt->Description, QPoint(FX, FY)));
    // The object stays at this address when the completion moves the unique_ptr out, so the
    // worker's pointer set below keeps its target. The shared_ptr around it lets the lambda be
    // copied, which a captured unique_ptr would prevent.
    TLocation& location = **place;
    // A fresh wait window for each build: one that was finished stays closable.
    delete FWaitForm;
    FWaitForm = new TfrmWait(this);
    // The completion needs the worker, which does not exist yet when the lambda is passed to its
    // constructor. So the shared pointer is captured empty and filled by the assignment.
    auto thread = std::make_shared<TLocationThread*>(nullptr);
    *thread = new TLocationThread([this, thread, place] {
        // A cancelled build is not delivered; its place is freed together with the lambda.
        if (!(*thread)->IsCancelled())
            OnLocationBuilt((*thread)->JSONResult, std::move(*place), (*thread)->Failure);
    });
    // Turns null when the worker is destroyed, so a late Cancel finds nothing to call.
    QPointer<TLocationThread> builder = *thread;
    builder->SetReceiver(this);
    builder->Prompt = prompt;
    builder->Location = &location;
    // What the worker reads is set before this line, because from here on it runs on its own
    // thread.
    builder->start();
    FWaitForm->setWindowTitle(QStringLiteral("Please wait..."));
    FWaitForm->SetCancelHandler([builder] {
        if (builder)
            builder->Cancel();
    });
    // Holds the method here while the wait window is open; OnLocationBuilt ends that with Finish.
    UserPrompts().ExecModal(*FWaitForm);
}

void TfrmExportMap::OnLocationBuilt(const QString& JSONResult, std::unique_ptr<TLocation> place,
                                    const TModelFailure& Failure) {
    // Done before any test, so that the wait window ends after a failed build too.
    FWaitForm->Finish();
    if (!place)
        return;
    const QString answer = JSONResult.trimmed();
    bool usable = false;
    // An empty answer or a failure word is not parsed at all.
    if (!answer.isEmpty() && !TAiAgent::IsFailure(answer)) {
        try {
            // The stocking read the map without the code fences a reply may have.
            usable = place->BuildMapFromJSON(TJSONPropHelper::StripBackticks(answer)) && place->HasUsableMap();
        } catch (const std::exception&) {
            usable = false;
        }
    }
    // The place was not put into the adventure, so it is freed on return.
    if (!usable) {
        Message(WithReason(QStringLiteral("The location could not be built; nothing was added."), Failure));
        return;
    }
    // The engines rest while the wilderness map and the list of places are changed; OpenPlace
    // resumes the indoor one.
    StopEngines();
    if (FWilderness && FOutDoorEngine->MainMap)
        MarkPlaceOnWilderness(*place, *FWilderness, *FOutDoorEngine->MainMap);
    // Taken before the move, which leaves place null.
    TLocation* added = place.get();
    FAdventure->Locations.push_back(std::move(place));
    // Listed before its sheet is shown, so that the sheet's lists of places contain it.
    ListNewPlace(*added);
    OpenPlace(added);
    // OpenPlace has set FEditLocation to the new place, and that is what this shows.
    ShowLocationProps();
}

void TfrmExportMap::ListNewPlace(TLocation& Place) {
    QTreeWidgetItem* root = tvItems->topLevelItem(0);
    // Without a root the whole tree is built, which lists the new place as well.
    if (!root) {
        RefreshTree();
        return;
    }
    // The places stand before the quests; the rest of the tree stays open as
    // the user left it.
    QTreeWidgetItem* last = root->child(root->childCount() - 1);
    // AddPlaceNode appends, so the children may now be Keep, Quests, New. Putting the node in at
    // the index of "Quests" gives Keep, New, Quests. last was read before this call, when it was
    // still the last child.
    QTreeWidgetItem* node = AddPlaceNode(root, Place);
    if (last && last->data(0, NodeIconRole).toInt() == niQuests) {
        // insertChild ignores an item that still has a parent, so the node is removed first.
        root->removeChild(node);
        root->insertChild(root->indexOfChild(last), node);
    }
    tvItems->setCurrentItem(node);
}
