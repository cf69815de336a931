#pragma once
// "Export Map", the adventure editor: a tree of the open adventure, a map view
// of the wilderness or one place drawn by the window's own engines in test mode,
// and the sheet of the selected object. Every edit goes into the open adventure
// at once; only Save Adventure and the exports write it anywhere.
#include "platform/keycodes.h"
#include "platform/types.h"
#include "world/tilemap.h"

#include <QDialog>
#include <QPoint>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QSplitter;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TAdventure;
class TBaseCharacter;
class TContainerOfInventory;
class TIndoorEngine;
class TInventoryItem;
class TLocation;
class TModelFailure;
class TOutDoorEngine;
class TParty;
class TPropertyGrid;
template <class T>
class TPropertyRows;
class TQuestItem;
class TVisualMarker;
class TfrmWait;
class TTestEngineHost;
class TLabelGameScreen;

enum TEditorPropType : int {
    ptOutDoor = 0,
    ptCharacter,
    ptChest,
    ptQuest,
    ptLocation,
    ptMarker,
    ptWilderness,
    ptInventory,
    ptAdventure
};

class TfrmExportMap : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExportMap(QWidget* Parent = nullptr);
    ~TfrmExportMap() override;

    void FirstInit(TAdventure* Adventure);
    void Init(TAdventure* Adventure);
    void EditLocation(TLocation* ALocation);
    // A key-up handed over by the main window; reaches the engine on show only
    // while the map has the focus.
    void ProcessKey(TKeyCode Key);

    // Shift of the wilderness by expansions in this opening, summed.
    int OffX = 0;
    int OffY = 0;

    // --- controls
    QTreeWidget* tvItems = nullptr;
    TLabelGameScreen* GameScreen = nullptr;
    QWidget* layMain = nullptr;
    TPropertyGrid* propItem = nullptr;
    QStatusBar* sbMain = nullptr;
    QLabel* sbPanel1 = nullptr;
    QLabel* sbPanel2 = nullptr;
    QToolButton* btnSaveAdventure = nullptr;
    QToolButton* btnExport = nullptr;
    QToolButton* btnRefresh = nullptr;
    QToolButton* btnMonster = nullptr;
    QToolButton* btnNewCharacter = nullptr;
    QToolButton* btnAddChest = nullptr;
    QToolButton* btnQuest = nullptr;
    QToolButton* btnMarker = nullptr;
    QToolButton* btnID = nullptr;
    QToolButton* btnNewLocation = nullptr;
    QToolButton* btnPen = nullptr;
    QToolButton* btnExpand = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnInventory = nullptr;
    QToolButton* btnDelete = nullptr;
    QMenu* pmiPen = nullptr;
    QMenu* pmiExport = nullptr;
    QWidget* pnlTree = nullptr;
    QWidget* pnlProps = nullptr;

    // --- what the window shows (read by tests and the main window)
    TEditorPropType PropType() const { return FPropType; }
    TLocation* ActiveLocation() const { return FActiveLocation; }
    QPoint SelectedCell() const { return QPoint(FX, FY); }
    TBaseCharacter* SelectedCharacter() const { return FChar; }
    TContainerOfInventory* SelectedChest() const { return FChest; }
    TVisualMarker* SelectedMarker() const { return FVisualMarker; }
    TOutDoorEngine& OutDoorEngine() { return *FOutDoorEngine; }
    TIndoorEngine& InDoorEngine() { return *FInDoorEngine; }
    // The map on show: the indoor engine's while the wilderness engine is paused.
    TTileGrid* ShownMap();

    // --- commands
    void SelectAt(QPoint Mouse);
    void PaintAt(QPoint Mouse);
    void OpenNode(QTreeWidgetItem* Node);
    QTreeWidgetItem* FindNode(const void* AObject) const;
    void RefreshTree();
    void ClearProps();
    void SetPen(int TileType); // -1: pen off
    void AddCharacter(bool Monster);
    void AddChest();
    void AddMarker();
    void AddQuest();
    void SaveProps();
    void DeleteSelected();
    void SaveAdventure();
    void ExportJSON();
    void ExportAdventureFile();
    void ExpandMap();
    void ExpandWildernessMap(int AWidth, int AHeight, TTerrainType ATerrain);
    void ExpandLocationMap(int AWidth, int AHeight, TTerrainType ATerrain);
    void ShowNextID();
    // "Give": the chest contents editor on the selected character's belongings or chest.
    void Give();
    // "New Location": builds a place of that kind with the model at the selected
    // wilderness cell (a dungeon floor anywhere) behind the wait window.
    void NewLocation(TLocationType Type);
    TfrmWait* WaitForm() const { return FWaitForm; }

    // --- sheets
    void ShowAdventureProps();
    void ShowWildernessProps();
    void ShowLocationProps();
    void ShowCharacterProps();
    void ShowChestProps();
    void ShowMarkerProps();
    void ShowItemProps();
    void ShowQuestProps();
    void ShowTileProps(const TTerrain& Cell, int X, int Y);

    // Closing in any way stops both engines and puts the pen's cursor away.
    void done(int Result) override;

protected:
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The character sheet's rows over this editor's lists.
    TPropertyRows<TBaseCharacter> CharacterSheet();
    TPropertyRows<TContainerOfInventory> ChestSheet();
    TPropertyRows<TTerrain> TileSheet();
    // A place moved to the cell its sheet gives: a floor just takes it, a place
    // on the wilderness moves there unless the move is refused, and the
    // refusal is told.
    void MoveLocation(TLocation& Place, QPoint Cell);
    void BuildControls();
    // A place's node with its characters, chests and their quest items, listed
    // in the editor's lists as well.
    QTreeWidgetItem* AddPlaceNode(QTreeWidgetItem* Root, TLocation& Place);
    // A place just built, put into the tree where a refresh would list it.
    void ListNewPlace(TLocation& Place);
    // The adventure bound, its tree built and the engines paused; no map shown.
    void BindAdventure(TAdventure* Adventure);
    void Message(const QString& Text);
    void StopEngines();
    bool WildernessShown() const;
    void OpenWilderness(TLocation* Wilderness, bool AlwaysInit);
    void OpenPlace(TLocation* Place);
    void ShowLocationTitle();
    void StoreShownMap();
    void PaintCell(QPoint Cell);
    // The shown map's cell under a point of the view, made the shown engine's
    // selected cell; nothing off the map.
    std::optional<QPoint> SelectCellAt(QPoint Mouse);
    // Moves the selection frame to the cell of an object opened from the tree,
    // when the object stands on the map shown.
    void FrameCellOf(QTreeWidgetItem* Node, QPoint Cell);
    template <class Match>
    TLocation* FirstLocation(Match Matches) const;
    TLocation* LocationByID(int ID) const;
    TLocation* LocationByTitle(const QString& Title) const;
    QString LocationTitleOf(int ID) const;
    QStringList LocationTitles() const;
    bool CheckCellForAdd();
    // Every sheet starts here: the grid emptied, FPropType set, "Give" shown for
    // the sheets that have belongings. The second form keeps the sheet's own
    // object, which ClearProps forgets, and returns it.
    void BeginSheet(TEditorPropType Type);
    template <class T>
    T* BeginSheet(TEditorPropType Type, T*& Selected) {
        T* kept = Selected;
        BeginSheet(Type);
        Selected = kept;
        return kept;
    }

    // The "X" and "Y" rows of whatever stands on a map.
    void SaveAdventureProps();
    void SaveWildernessProps();
    void SaveLocationProps();
    void SaveCharacterProps();
    void SaveChestProps();
    void SaveMarkerProps();
    void SaveItemProps();
    void SaveQuestProps();
    void SaveTileProps();
    void DeleteLocation();
    void DeleteCharacter();
    void DeleteChest();
    void DeleteMarker();
    void DeleteQuest();
    void WriteFile(const QString& FileName, const QByteArray& Bytes);
    // Asks for the file (Extension added to a name typed without one) and writes
    // the export form of the adventure there, as FileBytes lays it out; errors
    // are shown.
    void Export(const QString& Filter, const QString& Extension,
                const std::function<QByteArray(const QString&)>& FileBytes);
    // A build without a usable map says why under its message.
    void OnLocationBuilt(const QString& JSONResult, std::unique_ptr<TLocation> Place, const TModelFailure& Failure);

    std::unique_ptr<TTestEngineHost> FHost;
    std::unique_ptr<TOutDoorEngine> FOutDoorEngine;
    std::unique_ptr<TIndoorEngine> FInDoorEngine;
    TfrmWait* FWaitForm = nullptr;

    TAdventure* FAdventure = nullptr;
    TLocation* FActiveLocation = nullptr;
    TLocation* FWilderness = nullptr;
    TLocation* FEditLocation = nullptr;
    TTerrain FActiveTerrain;
    int FX = -1;
    int FY = -1;
    TTerrainType FPenTileType = ttGrass;
    bool FPenOn = false;
    TEditorPropType FPropType = ptOutDoor;
    bool FMapLoaded = false;
    bool FWildernessLoaded = false;
    // The grid holds the sheet FPropType names (emptied by a click outside the map).
    bool FSheetShown = false;
    TBaseCharacter* FChar = nullptr;
    TContainerOfInventory* FChest = nullptr;
    TQuestItem* FQuest = nullptr;
    TInventoryItem* FInventoryItem = nullptr;
    TVisualMarker* FVisualMarker = nullptr;
    QList<QPair<QString, TBaseCharacter*>> FNPCList;
    QList<QPair<QString, TBaseCharacter*>> FMonsterList;
    QList<QPair<QString, TLocation*>> FLocationList;
    QList<QPair<QString, TInventoryItem*>> FQuestItemList;
};
