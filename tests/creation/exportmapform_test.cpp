// The adventure editor over a small adventure: the tree, what a click selects,
// the sheets saved back, painting, expansion, save and export.
#include "ai/backgroundwork.h"
#include "creation/exportmapform.h"
#include "creation/itempicker.h"
#include "creation/mapwidthform.h"
#include "engines/indoorengine.h"
#include "engines/outdoorengine.h"
#include "widgets/labelgamescreen.h"
#include "widgets/propertygrid.h"
#include "widgets/waitform.h"
#include "tests/creation/creationfixture.h"
#include "tests/support/adventurefixture.h"
#include "tests/support/modelfailures.h"
#include "tests/support/ui/answeringprompts.h"
#include "world/adventurefile.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/location.h"
#include "world/monster.h"
#include "world/monstercharacter.h"
#include "world/party.h"
#include "world/questitem.h"
#include "world/visualmarker.h"
#include "world/weaponitem.h"
#include "platform/keycodes.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <climits>

namespace {

// Builds map text of Width times Height equal codes separated by spaces, the form SetMapTiles and
// MapTiles use. Filled(2, 2, 0) gives "0 0 0 0"; a zero width or height gives an empty string.
QString Filled(int Width, int Height, int Code) {
    QStringList codes;
    for (int i = 0; i < Width * Height; ++i)
        codes << QString::number(Code);
    return codes.join(' ');
}

// Fixture that builds one small adventure and an editor over it. The constructor stops short of
// FirstInit, so a test can still change the adventure before the tree and the title lists are
// read. The IDs matter: the quest refers to character 5 and item 101, and the places take 1 to 4,
// the characters 5 to 7.
class ExportMapTest : public CreationTest {
protected:
    ExportMapTest() {
        AddGuardAndDragon();
        Adventure.Title = "The Vale";
        // Stands for an adventure not yet saved; the export test expects SaveAdventure to replace
        // it with a positive ID.
        Adventure.ID = -1;
        Wilds = &AddPlace(1, ltWilderness, "Wilds", 30, 30, 0);
        Village = &AddPlace(2, ltTown, "Oakvale", 10, 10, ttPath);
        // The place's own position and the tile written into the wilderness text below must name
        // the same cell, since the move and delete tests check both.
        Village->XPos = Village->YPos = 10;
        Dungeon = &AddPlace(3, ltDungeon, "Crypt", 8, 8, ttPath);
        Dungeon->XPos = 20;
        Dungeon->YPos = 5;
        // The floor gets no position and so keeps -1,-1, which the tree shows in its caption and
        // which keeps it off the wilderness.
        Floor = &AddPlace(4, ltDungeonFloor, "Crypt Depths", 8, 8, ttPath);
        // The wilderness shows its places.
        QStringList codes = Wilds->MapTiles().split(' ');
        // The text runs row by row, so a cell's index is y * width + x. Cell 10,10 of the 30 wide
        // map is index 310, and cell 20,5 is index 170.
        codes[10 * 30 + 10] = QString::number(ttTown);
        codes[5 * 30 + 20] = QString::number(ttDungeon);
        Wilds->SetMapTiles(codes.join(' '));

        // Mara carries ID 5, which the quest below names as its giver. Her cell 2,2 is shared with
        // a chest so that a click there has to choose.
        Mara = AddNPC(*Village, 5, "Mara", 2, 2, "Knows the crypt.");
        Bren = AddNPC(*Village, 6, "Bren", 4, 4, "");
        Ring = AddItem(*Mara->Possesions, 100, "Ring");
        auto monster = std::make_unique<TMonsterCharacter>();
        monster->ID = 7;
        monster->Title = "Old Wyrm";
        monster->LocationID = 3;
        monster->X = monster->Y = 3;
        // The place takes ownership, and the returned pointer is what the tests compare with the
        // form's selection.
        Wyrm = Dungeon->AddCharacter(std::move(monster));
        // The order of the two chests counts: the tree calls both "Chest", and a lookup by that
        // caption finds this one first.
        Chest = AddChest(*Village, 2, 2);
        Idol = AddItem(*Chest, 101, "Idol");
        // An empty chest on the marker's cell, for the click that must prefer the marker.
        AddChest(*Village, 6, 6);
        auto marker = std::make_unique<TVisualMarker>();
        marker->LocationID = 2;
        marker->X = marker->Y = 6;
        marker->Description = "A mossy stone";
        // Taken before the move below empties the unique_ptr; the village owns the marker from
        // then on.
        Marker = marker.get();
        Village->VisualMarkers.push_back(std::move(marker));
        auto quest = std::make_unique<TQuestItem>(&Adventure);
        quest->ID = 1;
        quest->Narrative = "Find the idol";
        quest->IDOfNPCGivingTheQuest = 5;
        // The idol lies in the village chest, so the quest sheet can show its title only if chest
        // contents are searched for items too.
        quest->QuestItemID = 101;
        Quest = quest.get();
        Adventure.QuestItems.push_back(std::move(quest));
        Context.Adventure = &Adventure;
        // Installed before the form exists, so that no message or dialog of the editor can wait
        // for a real user.
        SetUserPrompts(&Prompts);
        Form = std::make_unique<TfrmExportMap>();
    }
    ~ExportMapTest() override {
        // The form goes while the prompts and the adventure it uses are still there; only then is
        // the global pointer to the Prompts member taken back. The last test of a closing editor
        // has already reset Form, which makes this reset do nothing.
        Form.reset();
        SetUserPrompts(nullptr);
    }

    // Adds a place whose map text has exactly W * H codes, so that text and dimensions agree from
    // the start. The returned reference points into the adventure, which owns the place.
    TLocation& AddPlace(int ID, TLocationType Type, const QString& Title, int W, int H, int Code) {
        TLocation& place = AddLocation(Adventure, ID, Type);
        place.SetTitle(Title);
        place.MapWidth = W;
        place.MapHeight = H;
        place.SetMapTiles(Filled(W, H, Code));
        return place;
    }
    // Adds a character and returns the pointer the place keeps. Place.ID is copied into
    // LocationID, so the place needs its ID before this is called.
    TBaseCharacter* AddNPC(TLocation& Place, int ID, const QString& Title, int X, int Y, const QString& Knowledge) {
        auto npc = std::make_unique<TBaseCharacter>(true);
        npc->ID = ID;
        npc->Title = Title;
        npc->TemplateTitle = "Guard";
        npc->LocationID = Place.ID;
        npc->X = X;
        npc->Y = Y;
        npc->CampaignKnowledge = Knowledge;
        // A character may come without a container, and the fixture puts the ring into Mara's
        // straight away.
        if (!npc->Possesions)
            npc->Possesions = std::make_unique<TContainerOfInventory>(false);
        return Place.AddCharacter(std::move(npc));
    }
    static TInventoryItem* AddItem(TContainerOfInventory& Container, int ID, const QString& Title) {
        auto item = std::make_unique<TInventoryItem>();
        item->ID = ID;
        item->Title = Title;
        item->ItemType = itQuestItem;
        Container.InventoryItems.push_back(std::move(item));
        // Read back from the list, because the local pointer is empty after the move. The address
        // stays good when the list grows, as the list holds pointers and not the items.
        return Container.InventoryItems.back().get();
    }
    // Appends at the end, so the order of calls is the order in which the chests appear in the
    // tree.
    static TContainerOfInventory* AddChest(TLocation& Place, int X, int Y) {
        auto chest = std::make_unique<TContainerOfInventory>(true);
        chest->LocationID = Place.ID;
        chest->X = X;
        chest->Y = Y;
        Place.Chests.push_back(std::move(chest));
        return Place.Chests.back().get();
    }

    // Saves a character as a template and loads the templates again. The tests call it before
    // FirstInit, so the editor starts with the title already known.
    void AddNPCTemplate(const QString& Title) {
        TBaseCharacter npc(true);
        npc.Title = Title;
        Data.SaveCharacter(&npc);
        Data.LoadCharacters();
    }
    // Finds a node at any depth by its whole caption and returns the first match, or null. A
    // place's caption includes its position, so "Oakvale" alone finds nothing while "Oakvale
    // (10,10)" does.
    QTreeWidgetItem* Node(const QString& Text) {
        const auto found = Form->tvItems->findItems(Text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void Open(const QString& Text) { Form->OpenNode(Node(Text)); }
    // A point of the engine's frame where the screen shows it (the screen only
    // shifts the frame, so the shift is where the screen's corner lies in it).
    QPoint OnScreen(QPoint FramePoint) { return FramePoint - Form->GameScreen->FramePosition(QPoint(0, 0)); }
    // A click at the middle of a cell of the view.
    void Click(int X, int Y) { Form->SelectAt(OnScreen(QPoint(X * 32 + 16, Y * 32 + 16))); }
    // One tick of the shown engine draws a frame, as the timer would.
    void DrawFrame() {
        // The two engines take turns: a paused outdoor engine means that an indoor map is on show,
        // so the tick goes to the indoor one. Without a map neither is ticked.
        if (Form->ShownMap() && Form->OutDoorEngine().Paused())
            Form->InDoorEngine().GameTimerTick();
        else if (Form->ShownMap())
            Form->OutDoorEngine().GameTimerTimer();
    }
    // Turns a cell of the map into a cell of the view by taking off the camera. With the camera at
    // 3,1, map cell 5,7 is view cell 2,6, whose middle is pixel 80,208 of the frame.
    void ClickCell(QPoint Cell, QPoint Camera) { Click(Cell.x() - Camera.x(), Cell.y() - Camera.y()); }
    // The camera belongs to the map on show, so it is read after the place has been opened.
    QPoint IndoorCamera() { return Form->InDoorEngine().CameraPos; }
    QPoint OutdoorCamera() { return Form->OutDoorEngine().CameraPos; }
    // The shown map written out as text. Comparing it with a place's MapTiles tells whether an
    // edit reached both the engine's grid and the stored text.
    QString ShownText() { return Form->ShownMap()->MapToString(); }
    // Shows the form, draws one frame and saves a picture in a folder beside the test program. The
    // form stays visible afterwards.
    void Screenshot(const QString& Name) {
        const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("screenshots");
        QDir().mkpath(folder);
        Form->show();
        DrawFrame(); // with the selection frame
        // Lets the pending layout and paint events run before the form is grabbed.
        QCoreApplication::processEvents();
        EXPECT_TRUE(Form->grab().save(QDir(folder).filePath(Name)));
        // The editor has to fit a screen of 1366 by 768 with each sheet that is pictured.
        EXPECT_LE(Form->width(), 1366);
        EXPECT_LE(Form->height(), 768);
    }
    // Answers the map dimensions dialog.
    void AnswerDimensions(int Width, int Height, const QString& Terrain, bool Ok = true) {
        // Captured by value, because the dialog opens after this function has returned. The answer
        // stays in place until OnDialog is set again.
        Prompts.OnDialog = [=](QDialog& Dialog) {
            // A cast to a reference throws when some other dialog opens, so an unexpected dialog
            // cannot pass unnoticed.
            auto& dialog = dynamic_cast<TfrmMapWidth&>(Dialog);
            dialog.edtWidth->setValue(Width);
            dialog.edtHeight->setValue(Height);
            dialog.cmbTerrain->setCurrentText(Terrain);
            // The fields are filled in even for a rejection, so a cancelled expansion has valid
            // numbers that must be ignored.
            return Ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    }

    // Members are destroyed in reverse order, so the prompts and the adventure, declared before
    // Form, outlive it.
    TAnsweringPrompts Prompts;
    TAdventure Adventure;
    // These pointers are not owned: they point into Adventure and are valid until a test deletes
    // the object behind them.
    TLocation* Wilds = nullptr;
    TLocation* Village = nullptr;
    TLocation* Dungeon = nullptr;
    TLocation* Floor = nullptr;
    TBaseCharacter* Mara = nullptr;
    TBaseCharacter* Bren = nullptr;
    TBaseCharacter* Wyrm = nullptr;
    TInventoryItem* Ring = nullptr;
    TInventoryItem* Idol = nullptr;
    TContainerOfInventory* Chest = nullptr;
    TVisualMarker* Marker = nullptr;
    TQuestItem* Quest = nullptr;
    std::unique_ptr<TfrmExportMap> Form;
};

} // namespace

TEST_F(ExportMapTest, APlaceTitleIsShownAsItStandsBeforeItsCell) {
    Floor->CanEdit = true;
    // A title holding "%2" would lose it if the caption were put together by chained arg() calls,
    // because a later argument would fill the marker inside the title.
    Floor->SetTitle(QStringLiteral("Ward %2 Tower"));
    Floor->XPos = 7;
    Floor->YPos = 1;
    Form->FirstInit(&Adventure);
    QTreeWidgetItem* root = Form->tvItems->topLevelItem(0);
    ASSERT_TRUE(root);
    // Places come in the order of the adventure's list, so the fourth child is the floor.
    EXPECT_EQ(root->child(3)->text(0), "Ward %2 Tower (7,1)");
}

TEST_F(ExportMapTest, TheTreeListsPlacesTheirPeopleChestsQuestItemsAndQuests) {
    Form->FirstInit(&Adventure);
    QTreeWidgetItem* root = Form->tvItems->topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), "The Vale");
    QStringList places;
    QList<int> icons;
    for (int i = 0; i < root->childCount(); ++i) {
        places << root->child(i)->text(0);
        // The icon number is kept with the node in the role after Qt::UserRole, so it can be
        // checked without comparing pictures.
        icons << root->child(i)->data(0, Qt::UserRole + 1).toInt();
    }
    EXPECT_EQ(places,
              QStringList({"Wilds (-1,-1)", "Oakvale (10,10)", "Crypt (20,5)", "Crypt Depths (-1,-1)", "Quests"}));
    EXPECT_EQ(icons, QList<int>({24, 31, 32, 55, 37}));
    QTreeWidgetItem* village = root->child(1);
    QStringList inVillage;
    for (int i = 0; i < village->childCount(); ++i)
        inVillage << village->child(i)->text(0);
    // People come before chests, and both chests carry the same caption.
    EXPECT_EQ(inVillage, QStringList({"Mara", "Bren", "Chest", "Chest"}));
    // What a character carries or a chest holds hangs one level below its owner.
    EXPECT_EQ(village->child(0)->child(0)->text(0), "Ring");
    EXPECT_EQ(village->child(2)->child(0)->text(0), "Idol");
    EXPECT_EQ(Node("Old Wyrm")->data(0, Qt::UserRole + 1).toInt(), 29);
    EXPECT_EQ(Node("Mara")->data(0, Qt::UserRole + 1).toInt(), 28);
    EXPECT_EQ(Node("Find the idol")->data(0, Qt::UserRole + 1).toInt(), 42);
    // The adventure's own sheet is the one shown before anything is selected.
    EXPECT_EQ(Form->PropType(), ptAdventure);
    EXPECT_EQ(Form->propItem->Text("Title"), "The Vale");
}

TEST_F(ExportMapTest, ClicksSelectByPrecedenceAndNothingOffTheMap) {
    Form->FirstInit(&Adventure);
    Click(1, 1); // no map yet
    EXPECT_EQ(Form->SelectedCell(), QPoint(-1, -1));
    EXPECT_EQ(Form->PropType(), ptAdventure);

    Open("Oakvale (10,10)");
    ASSERT_EQ(Form->ActiveLocation(), Village);
    const QPoint camera = IndoorCamera();
    // Two objects share this cell, and the character wins over the chest.
    ClickCell({2, 2}, camera); // Mara and a chest
    EXPECT_EQ(Form->PropType(), ptCharacter);
    EXPECT_EQ(Form->SelectedCharacter(), Mara);
    EXPECT_EQ(Form->SelectedCell(), QPoint(2, 2));
    ClickCell({6, 6}, camera); // a marker and a chest
    EXPECT_EQ(Form->PropType(), ptMarker);
    EXPECT_EQ(Form->SelectedMarker(), Marker);
    // The engine's own selection must follow the form's, as the engine draws the frame around the
    // cell.
    EXPECT_EQ(Form->InDoorEngine().SelectedPos, QPoint(6, 6));
    Open("Crypt (20,5)"); // another place: no frame left from the village
    EXPECT_EQ(Form->InDoorEngine().SelectedPos, QPoint(-1, -1));
    Open("Oakvale (10,10)");
    ClickCell({3, 7}, camera);
    // A cell with nothing on it gives the tile sheet, and this sheet type is used for indoor maps
    // as well.
    EXPECT_EQ(Form->PropType(), ptOutDoor);
    EXPECT_EQ(Form->propItem->Text("Tile"), "Path");

    // The village is 10 cells wide, columns 0 to 9, so column 10 is the first one outside. Such a
    // click clears both the selection and the sheet.
    ClickCell({10, 3}, camera); // beyond the right edge
    EXPECT_EQ(Form->SelectedCell(), QPoint(-1, -1));
    EXPECT_TRUE(Form->propItem->Captions().isEmpty());
    // With no cell selected, adding a chest ends in a message.
    Form->AddChest();
    EXPECT_EQ(Prompts.Messages, QStringList({"Please select a area in the location."}));
    const size_t chests = Village->Chests.size();
    ClickCell({4, 8}, camera);
    Form->AddChest();
    // The new chest goes to the end of the list and takes the selected cell and the ID of the
    // active place.
    ASSERT_EQ(Village->Chests.size(), chests + 1);
    EXPECT_EQ(Village->Chests.back()->X, 4);
    EXPECT_EQ(Village->Chests.back()->LocationID, 2);

    auto fresh = std::make_unique<TfrmExportMap>();
    // This form has neither a place nor a cell, and the message about the place is the one that
    // comes: the place is checked before the cell.
    fresh->FirstInit(nullptr);
    Prompts.Messages.clear();
    fresh->AddChest();
    EXPECT_EQ(Prompts.Messages, QStringList({"Please select a location first."}));
}

TEST_F(ExportMapTest, ASmallPlaceSitsInTheMiddleOfTheViewAndClicksFindItsCells) {
    Form->FirstInit(&Adventure);
    Open("Oakvale (10,10)");
    DrawFrame();
    // 10 by 10 cells of 32 pixels in the middle of the 734 by 534 view.
    const QPoint corner((734 - 320) / 2, (534 - 320) / 2);
    // The frame is as large as the map and not as the view, which leaves a margin around it.
    EXPECT_EQ(Form->GameScreen->ShownFrame().size(), QSize(320, 320));
    // The corner is at 207,107, so the middle of cell 2,2 is at 287,187 on the screen.
    auto middleOf = [&](int X, int Y) { return corner + QPoint(X * 32 + 16, Y * 32 + 16); };
    Form->SelectAt(middleOf(2, 2));
    EXPECT_EQ(Form->SelectedCharacter(), Mara);
    Form->SelectAt(middleOf(7, 9));
    EXPECT_EQ(Form->SelectedCell(), QPoint(7, 9));
    EXPECT_EQ(Form->propItem->Text("Tile"), "Path");
    Form->SelectAt(corner - QPoint(4, 4)); // the margin
    EXPECT_EQ(Form->SelectedCell(), QPoint(-1, -1));
    Form->SetPen(ttWall);
    // One pixel inside cell 9,0, the last of the top row: 9 * 32 + 1 is 289, and the map ends at
    // 320.
    Form->PaintAt(corner + QPoint(9 * 32 + 1, 1));
    // The grid is indexed column first, then row, while the map text runs row by row.
    EXPECT_EQ(Form->ShownMap()->TheMap[9][0].TerrainType, ttWall);
    Form->PaintAt(corner + QPoint(10 * 32 + 1, 1)); // right of the map
    // The stroke beside the map has no cell to paint, and the stored text still equals the grid.
    EXPECT_EQ(Village->MapTiles(), ShownText());
    // A pen of -1 means no pen, so that the next click selects again.
    Form->SetPen(-1);
    // A large map fills the view whole cells wide, the rest split on both sides.
    Open("Wilds (-1,-1)");
    DrawFrame();
    // The view holds 22 whole columns (704 of 734 pixels) and 16 whole rows (512 of 534). Half of
    // what is left gives the corner 15,11.
    const QPoint wildCorner((734 - 22 * 32) / 2, (534 - 16 * 32) / 2);
    Form->SelectAt(wildCorner + QPoint(1, 1));
    // The cell in the corner of the view is the camera's own cell.
    EXPECT_EQ(Form->SelectedCell(), OutdoorCamera());
}

TEST_F(ExportMapTest, ACharacterNodeLeavesTheMapAsItIs) {
    Form->FirstInit(&Adventure);
    Open("Wilds (-1,-1)");
    EXPECT_EQ(Form->PropType(), ptWilderness);
    // The wyrm lives in the crypt, but opening its sheet must not switch the map away from the
    // wilderness.
    Open("Old Wyrm");
    EXPECT_EQ(Form->PropType(), ptCharacter);
    EXPECT_EQ(Form->ActiveLocation(), Wilds);
    // The outdoor engine still runs, which shows that no indoor map took over.
    EXPECT_FALSE(Form->OutDoorEngine().Paused());
}

TEST_F(ExportMapTest, ASheetOpenedFromTheTreeFramesItsObjectsCellOnTheMapShown) {
    Form->FirstInit(&Adventure);
    Open("Oakvale (10,10)");
    const QPoint camera = IndoorCamera();
    // Selects a cell away from Bren first, so the frame must really move to pass the next check.
    ClickCell({7, 9}, camera);
    Open("Bren");
    EXPECT_EQ(Form->InDoorEngine().SelectedPos, QPoint(4, 4));
    EXPECT_EQ(Form->SelectedCell(), QPoint(4, 4));
    Open("Chest");
    // Two nodes are called "Chest"; the first is the one at 2,2.
    EXPECT_EQ(Form->SelectedChest(), Chest);
    EXPECT_EQ(Form->InDoorEngine().SelectedPos, QPoint(2, 2));
    // An object of a place not shown, or a sheet without a cell, leaves the frame.
    Open("Old Wyrm");
    EXPECT_EQ(Form->InDoorEngine().SelectedPos, QPoint(2, 2));
    Open("Find the idol");
    EXPECT_EQ(Form->InDoorEngine().SelectedPos, QPoint(2, 2));
}

TEST_F(ExportMapTest, QuestSheetRowsSaveBack) {
    Form->FirstInit(&Adventure);
    Open("Find the idol");
    // The grid is one widget that every sheet refills, so the reference stays good while other
    // nodes are opened.
    TPropertyGrid& grid = *Form->propItem;
    // The quest stores IDs and the rows show titles: 5 becomes "Mara" and 101 becomes "Idol". The
    // monster was not set and reads "None".
    EXPECT_EQ(grid.Text("NPC Giving the Quest"), "Mara");
    EXPECT_EQ(grid.Text("Item to Return"), "Idol");
    EXPECT_EQ(grid.Text("Monster to Defeat"), "None");
    EXPECT_EQ(grid.Text("Quest Type"), "Quest Object");

    struct Case {
        QString Row;
        QString Value;
        // A pointer to member lets one loop check a different ID field for each row.
        int TQuestItem::*Field;
        int Expected;
    } cases[] = {
        {"NPC To Give New Information", "Bren", &TQuestItem::GiveNewInfoToID, 6},
        {"NPC to Return", "None", &TQuestItem::PersonToGetID, -1},
        {"Monster to Defeat", "Old Wyrm", &TQuestItem::MonsterToDefeatID, 7},
        {"Item to Return", "Nothing known", &TQuestItem::QuestItemID, 101},
        {"Item to Return", "", &TQuestItem::QuestItemID, -1},
        {"Reward Item", "Ring", &TQuestItem::ItemToGiveAfterReceive, 100},
        {"Reward Item", "None", &TQuestItem::ItemToGiveAfterReceive, -1},
    };
    // The cases run in turn on the same quest. An unknown title leaves item 101 as it was, and the
    // empty title after it then clears the field to -1.
    for (const Case& c : cases) {
        // Opened anew each time, because a save can reload the editor and put another sheet in
        // place of this one.
        Open("Find the idol");
        Form->propItem->SetText(c.Row, c.Value);
        Form->SaveProps();
        EXPECT_EQ(Quest->*c.Field, c.Expected) << c.Row.toStdString() << " = " << c.Value.toStdString();
    }
    Open("Find the idol");
    Form->propItem->SetText("Quest Type", "Slay Monster");
    Form->SaveProps();
    // The type is chosen by its caption and stored as the enum value.
    EXPECT_EQ(Quest->QuestType, qtSlay);
}

TEST_F(ExportMapTest, TheRewardItemComesFromTheGiversListsTheLaterOneWinning) {
    // A weapon with the title of Mara's ring: the weapons are searched after the
    // general items, so the weapon's ID is the one kept.
    TWeaponItem blade;
    // Differs from the ring's 100, which tells the two items of the same title apart after the
    // save.
    blade.ID = 110;
    blade.Title = "Ring";
    TWeaponItem unnumbered;
    unnumbered.ID = 0;
    unnumbered.Title = "Stick";
    // The list holds plain pointers to the two locals above, so it has to be emptied before they
    // go out of scope.
    Mara->Possesions->Weapons = {&blade, &unnumbered};
    Form->FirstInit(&Adventure);
    Open("Find the idol");
    auto* rewards = qobject_cast<QComboBox*>(Form->propItem->Editor("Reward Item"));
    ASSERT_TRUE(rewards);
    QStringList offered;
    for (int i = 0; i < rewards->count(); ++i)
        offered << rewards->itemText(i);
    // Both rings are offered although their titles are equal. The choice is saved by title, so the
    // row alone does not tell which ring is meant.
    EXPECT_EQ(offered, QStringList({"None", "Ring", "Ring"})); // IDs below 1 are not offered
    Form->propItem->SetText("Reward Item", "Ring");
    Form->SaveProps();
    EXPECT_EQ(Quest->ItemToGiveAfterReceive, 110);

    // Without a giver the reward stays whatever the row says.
    Open("Find the idol");
    Form->propItem->SetText("NPC Giving the Quest", "None");
    Form->propItem->SetText("Reward Item", "Ring");
    // Set after the sheet was opened and different from the 110 saved before, so a save that wrote
    // the reward would show.
    Quest->ItemToGiveAfterReceive = 100;
    Form->SaveProps();
    EXPECT_EQ(Quest->IDOfNPCGivingTheQuest, -1);
    EXPECT_EQ(Quest->ItemToGiveAfterReceive, 100);
    // The blades are locals of this test and the adventure outlives them; without this the
    // container would be left with dangling pointers.
    Mara->Possesions->Weapons.clear();
}

TEST_F(ExportMapTest, ATemplateChangeRetitlesWithoutAReloadAndATitleChangeReloads) {
    AddNPCTemplate("Smith");
    Form->FirstInit(&Adventure);
    Open("Mara");
    EXPECT_EQ(Form->propItem->Text("Template"), "Guard");
    Form->propItem->SetText("Template", "Smith");
    Form->SaveProps();
    EXPECT_EQ(Mara->TemplateTitle, "Smith");
    // A new template also gives the character its title, although the Title row was not touched.
    EXPECT_EQ(Mara->Title, "Smith");
    // Not reloaded: the sheet stays and the tree still shows the old title.
    EXPECT_EQ(Form->PropType(), ptCharacter);
    EXPECT_EQ(Form->SelectedCharacter(), Mara);
    EXPECT_TRUE(Node("Mara"));
    EXPECT_FALSE(Node("Smith"));

    // The second half changes a title by its own row, which does reload the tree.
    Open("Bren");
    Form->propItem->SetText("Title", "Brennan");
    Form->SaveProps();
    EXPECT_EQ(Bren->Title, "Brennan");
    // A reload goes back to the adventure's sheet, so this tells that it took place.
    EXPECT_EQ(Form->PropType(), ptAdventure);
    EXPECT_TRUE(Node("Brennan"));
    // Mara's new title shows up only now, because the reload reads the titles of everyone.
    EXPECT_TRUE(Node("Smith"));
}

TEST_F(ExportMapTest, AMonsterGivenANewTemplateTakesItsDescriptionsOverTheSheets) {
    TMonster drake;
    drake.Title = "Drake";
    drake.Description = "Scales like slate.";
    // Saved and loaded before FirstInit, so that "Drake" is among the templates the sheet can
    // name.
    Data.SaveMonster(&drake);
    Data.LoadMonsters();
    // Set before the sheet is opened, so the rows carry these old texts into the save.
    Wyrm->Description = "An old wyrm.";
    Wyrm->VisualDescription = "Green and vast.";
    Form->FirstInit(&Adventure);
    Open("Old Wyrm");
    TPropertyGrid& grid = *Form->propItem;
    // A monster has no "Female" row and no store.
    EXPECT_EQ(grid.Captions(),
              QStringList({"ID", "Title", "Default Conversation", "Template", "Temperment", "Description",
                           "Visual Description", "Campaign Knowledge", "Location", "X", "Y"}));
    grid.SetText("Template", "Drake");
    grid.SetInteger("X", 4);
    Form->SaveProps();
    // The rebuild comes after the rows: the sheet's old descriptions do not
    // overwrite the new template's, and the cell read with it is kept.
    EXPECT_EQ(Wyrm->TemplateTitle, "Drake");
    EXPECT_EQ(Wyrm->Title, "Drake");
    EXPECT_EQ(Wyrm->Description, "Scales like slate.");
    // The template was given one description, and it ends up in both of the monster's texts.
    EXPECT_EQ(Wyrm->VisualDescription, "Scales like slate.");
    EXPECT_EQ(Wyrm->X, 4);
}

TEST_F(ExportMapTest, AChestSavedWithItsOwnLocationIsNotAddedTwice) {
    Form->FirstInit(&Adventure);
    Open("Chest");
    ASSERT_EQ(Form->SelectedChest(), Chest);
    EXPECT_EQ(Form->propItem->Captions(), QStringList({"Location", "X", "Y", "Locked", "Visible"}));
    EXPECT_EQ(Form->propItem->Text("Location"), "Oakvale");
    // Only the cell changes; the Location row still names the chest's own place when it is saved.
    Form->propItem->SetInteger("X", 3);
    Form->propItem->SetChecked("Locked", true);
    Form->SaveProps();
    // A save that added the chest without first finding it in its own place would give three.
    EXPECT_EQ(Village->Chests.size(), 2u);
    EXPECT_EQ(Chest->X, 3);
    EXPECT_TRUE(Chest->Locked);

    Open("Chest");
    Form->propItem->SetText("Location", "Crypt");
    Form->SaveProps();
    EXPECT_EQ(Village->Chests.size(), 1u);
    ASSERT_EQ(Dungeon->Chests.size(), 1u);
    // The very same object has moved over, so ownership passed from one place's list to the
    // other's and no copy was made.
    EXPECT_EQ(Dungeon->Chests.front().get(), Chest);
    EXPECT_EQ(Chest->LocationID, 3);

    // A title of no location moves nothing and reloads the editor.
    Open("Chest");
    Form->propItem->SetText("Location", "Nowhere");
    Form->SaveProps();
    EXPECT_EQ(Dungeon->Chests.size(), 1u);
    EXPECT_EQ(Form->PropType(), ptAdventure);
}

// A dungeon's sheet adds the seal, its stairs down and its lighting; a floor's
// its stairs both ways and its lighting; and both save back what was chosen.
TEST_F(ExportMapTest, ADungeonAndItsFloorShowAndSaveTheirOwnRows) {
    Form->FirstInit(&Adventure);
    // One widget serves both sheets, so the captions checked below change with the node that is
    // opened.
    TPropertyGrid& grid = *Form->propItem;
    Open("Crypt (20,5)");
    ASSERT_EQ(Form->PropType(), ptLocation);
    EXPECT_EQ(grid.Captions(),
              QStringList({"ID", "Title", "Description", "X", "Y", "Sealed", "Down Level", "Lighting"}));
    grid.SetChecked("Sealed", true);
    // The row takes a place's title, and the save turns it into that place's ID.
    grid.SetText("Down Level", "Crypt Depths");
    grid.SetText("Lighting", "Torch Light");
    grid.SetText("Title", "Old Crypt");
    Form->SaveProps();
    EXPECT_TRUE(Dungeon->IsSealed);
    EXPECT_EQ(Dungeon->DownStairsID, Floor->ID);
    // The lighting is stored as a number: "Torch Light" gives 1 here and "Daylight" gives 2 for
    // the floor below.
    EXPECT_EQ(Dungeon->Lighting, 1);
    EXPECT_EQ(Dungeon->Title(), "Old Crypt");
    // The X and Y rows went into the save unchanged, so the dungeon must not have moved.
    EXPECT_EQ(QPoint(Dungeon->XPos, Dungeon->YPos), QPoint(20, 5));

    Open("Crypt Depths (-1,-1)");
    ASSERT_EQ(Form->PropType(), ptLocation);
    EXPECT_EQ(grid.Captions(),
              QStringList({"ID", "Title", "Description", "X", "Y", "Up Level", "Down Level", "Lighting"}));
    // No stairs are set, so the row is empty, and saving it empty must leave the ID at -1.
    EXPECT_EQ(grid.Text("Down Level"), "");
    // The dungeon is titled "Old Crypt" by now, but the row takes the earlier title and still
    // leads to its ID.
    grid.SetText("Up Level", "Crypt");
    grid.SetText("Lighting", "Daylight");
    grid.SetInteger("X", 2);
    grid.SetInteger("Y", 3);
    Form->SaveProps();
    EXPECT_EQ(Floor->UpStairsID, Dungeon->ID);
    EXPECT_EQ(Floor->DownStairsID, -1);
    EXPECT_EQ(Floor->Lighting, 2);
    EXPECT_EQ(QPoint(Floor->XPos, Floor->YPos), QPoint(2, 3)) << "a floor stands on no wilderness cell";
    // A floor has no Sealed row, so its save must not set the seal.
    EXPECT_FALSE(Floor->IsSealed);
}

TEST_F(ExportMapTest, WildernessMarkerAndQuestItemSheetsSaveBack) {
    Form->FirstInit(&Adventure);
    Open("Wilds (-1,-1)");
    TPropertyGrid& grid = *Form->propItem;
    // The wilderness has no ID row and no position of its own; its two numbers are the party's
    // starting cell.
    EXPECT_EQ(grid.Captions(), QStringList({"Title", "Description", "Starting X", "Starting Y"}));
    grid.SetText("Title", "The Wild Lands");
    grid.SetText("Description", "Moors and fens.");
    grid.SetInteger("Starting X", 4);
    grid.SetInteger("Starting Y", 9);
    Form->SaveProps();
    // The wilderness takes a new title and description, as every other place does.
    EXPECT_EQ(Wilds->Title(), "The Wild Lands");
    EXPECT_EQ(Wilds->Description(), "Moors and fens.");
    // The start belongs to the adventure and not to the place, so these rows are written to
    // another object than the title.
    EXPECT_EQ(Adventure.StartX, 4);
    EXPECT_EQ(Adventure.StartY, 9);

    Open("Oakvale (10,10)");
    // A marker has no node in the tree checked above, so its sheet is reached by a click on its
    // cell.
    ClickCell({6, 6}, IndoorCamera());
    ASSERT_EQ(Form->PropType(), ptMarker);
    EXPECT_EQ(grid.Captions(), QStringList({"Description", "X", "Y"}));
    EXPECT_EQ(grid.Text("Description"), "A mossy stone");
    grid.SetText("Description", "A fallen stone");
    grid.SetInteger("X", 7);
    grid.SetInteger("Y", 8);
    Form->SaveProps();
    EXPECT_EQ(Marker->Description, "A fallen stone");
    EXPECT_EQ(Marker->X, 7);
    EXPECT_EQ(Marker->Y, 8);

    Open("Idol");
    ASSERT_EQ(Form->PropType(), ptInventory);
    EXPECT_EQ(grid.Captions(), QStringList({"Title", "Description", "ID"}));
    grid.SetText("Title", "Golden Idol");
    grid.SetText("Description", "Heavy and cold.");
    grid.SetInteger("ID", 120);
    Form->SaveProps();
    EXPECT_EQ(Idol->Title, "Golden Idol");
    EXPECT_EQ(Idol->Description, "Heavy and cold.");
    // The item's ID is an editable row like the others and is written back as typed.
    EXPECT_EQ(Idol->ID, 120);
}

// Every ID row takes an int's highest value as typed, key by key.
TEST_F(ExportMapTest, IDRowsTakeTheHighestIDTyped) {
    Form->FirstInit(&Adventure);
    // Shown so that the spin boxes can take the focus and the typed keys.
    Form->show();
    TPropertyGrid& grid = *Form->propItem;
    // One node for each kind of sheet with an ID row: a place, a character, an item and a quest.
    for (const char* node : {"Oakvale (10,10)", "Mara", "Idol", "Find the idol"}) {
        SCOPED_TRACE(node);
        Open(node);
        auto* id = qobject_cast<QSpinBox*>(grid.Editor("ID"));
        ASSERT_NE(id, nullptr);
        id->setFocus();
        // The digits must replace the old number; otherwise they would be added to it and go past
        // the limit.
        id->selectAll();
        // Typing checks the editor's range at each digit, which setting the value in code would
        // not do. The number is the highest a 32 bit int holds.
        QTest::keyClicks(id, "2147483647");
        EXPECT_EQ(grid.Integer("ID"), INT_MAX);
        // Saved before the next node is opened, since opening it refills the grid.
        Form->SaveProps();
    }
    // The place is looked up by its new number, so the save must have reached the object that the
    // adventure searches.
    EXPECT_EQ(Adventure.GetLocationByID(INT_MAX)->Title(), "Oakvale");
    EXPECT_EQ(Mara->ID, INT_MAX);
    EXPECT_EQ(Idol->ID, INT_MAX);
    EXPECT_EQ(Adventure.QuestItems.front()->ID, INT_MAX);
    // The four kinds of object end up with the same number, and no save was refused for it.
    EXPECT_TRUE(Prompts.Messages.isEmpty());
}

TEST_F(ExportMapTest, KeysReachTheEngineOnShowOnlyWhileTheMapHasTheFocus) {
    Form->FirstInit(&Adventure);
    Open("Oakvale (10,10)");
    Form->show();
    Form->activateWindow();
    // A widget has the focus only in an active window, so without this the checks below would say
    // nothing about the form.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    const QPoint indoors = Form->InDoorEngine().PlayerPos;
    // With the focus in the tree the arrow key belongs to the tree, and the player must stay put.
    Form->tvItems->setFocus();
    Form->ProcessKey(VK_RIGHT);
    EXPECT_EQ(Form->InDoorEngine().PlayerPos, indoors);
    Form->layMain->setFocus();
    ASSERT_TRUE(Form->layMain->hasFocus());
    Form->ProcessKey(VK_RIGHT);
    // One key press is one step: right adds 1 to the column.
    EXPECT_EQ(Form->InDoorEngine().PlayerPos, indoors + QPoint(1, 0));

    Open("Wilds (-1,-1)"); // the map takes the focus; the wilderness engine runs
    ASSERT_TRUE(Form->layMain->hasFocus());
    const QPoint outdoors = Form->OutDoorEngine().PlayerPos;
    Form->ProcessKey(VK_DOWN);
    EXPECT_EQ(Form->OutDoorEngine().PlayerPos, outdoors + QPoint(0, 1));
    // The key went to the running engine alone; the hidden indoor player stands where it was left.
    EXPECT_EQ(Form->InDoorEngine().PlayerPos, indoors + QPoint(1, 0));
    // The sheet takes arrow keys for its own rows, so the player outdoors must not move with them.
    Form->propItem->setFocus();
    Form->ProcessKey(VK_DOWN);
    EXPECT_EQ(Form->OutDoorEngine().PlayerPos, outdoors + QPoint(0, 1));
}

TEST_F(ExportMapTest, SaveWritesNothingOnceTheGridWasEmptied) {
    Form->FirstInit(&Adventure);
    Open("Oakvale (10,10)");
    // Typed but not saved yet; the next click throws it away.
    Form->propItem->SetText("Title", "Renamed");
    ClickCell({20, 20}, IndoorCamera()); // off the map: the grid empties
    // An empty grid has no Title row to read. A save that went on regardless could blank the
    // village's title.
    Form->SaveProps();
    EXPECT_EQ(Village->Title(), "Oakvale");
}

TEST_F(ExportMapTest, AMovedLocationLeavesGrassAndStaysOnTheMap) {
    Form->FirstInit(&Adventure);
    // Opened first, so that the move has to reach the outdoor engine's map as well as the stored
    // text.
    Open("Wilds (-1,-1)");
    Open("Oakvale (10,10)");
    Form->propItem->SetInteger("X", 12);
    Form->propItem->SetInteger("Y", 14);
    Form->SaveProps();
    EXPECT_EQ(Village->XPos, 12);
    EXPECT_EQ(Village->YPos, 14);
    const QStringList codes = Wilds->MapTiles().split(' ', Qt::SkipEmptyParts);
    // The town's tile is now at index 14 * 30 + 12 = 432, and the cell it left, index 310, is
    // grass.
    EXPECT_EQ(codes[14 * 30 + 12], QString::number(ttTown));
    EXPECT_EQ(codes[10 * 30 + 10], "0");

    Open("Oakvale (10,10)");
    // The wilderness is 30 wide, so column 40 does not exist: the move is refused with a message
    // and the place keeps its last good position.
    Form->propItem->SetInteger("X", 40);
    Form->SaveProps();
    EXPECT_EQ(Village->XPos, 12);
    EXPECT_FALSE(Prompts.Messages.isEmpty());
}

TEST_F(ExportMapTest, APlaceMovesBeforeTheWildernessHasBeenShown) {
    // As the editor opens from the menu: no map on show yet.
    Form->FirstInit(&Adventure);
    // The move below has no engine map to work on and must change the stored text directly.
    ASSERT_EQ(Form->ShownMap(), nullptr);
    Open("Oakvale (10,10)");
    // Only one number changes, so the town goes straight down its column, from index 310 to 430.
    Form->propItem->SetInteger("Y", 14);
    Form->SaveProps();
    EXPECT_TRUE(Prompts.Messages.isEmpty());
    EXPECT_EQ(QPoint(Village->XPos, Village->YPos), QPoint(10, 14));
    const QStringList codes = Wilds->MapTiles().split(' ', Qt::SkipEmptyParts);
    EXPECT_EQ(codes[14 * 30 + 10], QString::number(ttTown));
    EXPECT_EQ(codes[10 * 30 + 10], "0");

    // Refused with its reason, the place staying where it was.
    Form->OpenNode(Form->FindNode(Village));
    // Columns run from 0 to 29, so 30 is the first one refused.
    Form->propItem->SetInteger("X", 30);
    Form->SaveProps();
    EXPECT_EQ(Prompts.Messages, QStringList{"The position 30,14 is not on the wilderness map."});
    EXPECT_EQ(QPoint(Village->XPos, Village->YPos), QPoint(10, 14));

    // The wilderness shown later has the town on its new cell.
    Open("Wilds (-1,-1)");
    // The same cell is index 430 in the text and [10][14] in the grid, where the column comes
    // first.
    EXPECT_EQ(Form->ShownMap()->TheMap[10][14].TerrainType, ttTown);
    EXPECT_EQ(Form->ShownMap()->TheMap[10][10].TerrainType, ttGrass);
}

TEST_F(ExportMapTest, APlaceIsNotMovedOntoAnotherPlacesCell) {
    Form->FirstInit(&Adventure);
    // Kept for the comparisons below: a refused move must not leave grass behind or cover the
    // other place's tile.
    const QString tiles = Wilds->MapTiles();
    const QString refusal = "The position 20,5 is taken by Crypt; Oakvale stays at 10,10.";
    const auto moveOakvaleOntoCrypt = [this] {
        // A caption includes the position, so the node is looked up by the place itself instead of
        // by text.
        Form->OpenNode(Form->FindNode(Village));
        Form->propItem->SetInteger("X", 20);
        Form->propItem->SetInteger("Y", 5);
        Form->SaveProps();
    };
    // The first try is made with no map on show, so the check cannot depend on the outdoor engine.
    moveOakvaleOntoCrypt();
    EXPECT_EQ(Prompts.Messages, QStringList{refusal});
    EXPECT_EQ(QPoint(Village->XPos, Village->YPos), QPoint(10, 10));
    EXPECT_EQ(Wilds->MapTiles(), tiles);

    // Once the wilderness was opened, its engine's map keeps both places.
    Open("Wilds (-1,-1)");
    moveOakvaleOntoCrypt();
    EXPECT_EQ(Prompts.Messages, QStringList({refusal, refusal}));
    EXPECT_EQ(QPoint(Village->XPos, Village->YPos), QPoint(10, 10));
    // The outdoor engine has its map because the wilderness was opened above. It is read here even
    // though the village is the map on show.
    const TTileGrid& wilderness = *Form->OutDoorEngine().MainMap;
    EXPECT_EQ(wilderness.TheMap[20][5].TerrainType, ttDungeon);
    EXPECT_EQ(wilderness.TheMap[10][10].TerrainType, ttTown);
    EXPECT_EQ(Wilds->MapTiles(), tiles);

    // A floor's numbers take their cell too: Enter there would open the floor
    // and pass its dungeon's seal by.
    Floor->XPos = Floor->YPos = 12;
    // Emptied so that the next comparison sees the floor's refusal alone.
    Prompts.Messages.clear();
    Form->OpenNode(Form->FindNode(Village));
    Form->propItem->SetInteger("X", 12);
    Form->propItem->SetInteger("Y", 12);
    Form->SaveProps();
    EXPECT_EQ(Prompts.Messages, QStringList{"The position 12,12 is taken by Crypt Depths; Oakvale stays at 10,10."});
    EXPECT_EQ(QPoint(Village->XPos, Village->YPos), QPoint(10, 10));
    // The floor has no tile on the wilderness, so the cell looked free; the refusal came from the
    // floor's position.
    EXPECT_EQ(Wilds->MapTiles(), tiles);
}

TEST_F(ExportMapTest, AMovedCharacterHeadsItsOwnPartyAtItsNewPlace) {
    Form->FirstInit(&Adventure);
    Open("Bren");
    Form->propItem->SetText("Location", "Crypt");
    Form->SaveProps();
    // The wyrm's party was there already, and Bren comes with one of his own.
    ASSERT_EQ(Dungeon->Parties.size(), 2u);
    EXPECT_EQ(Dungeon->Parties.back()->Characters(), std::vector<TBaseCharacter*>({Bren}));
    // He must be gone from the village's parties, or one character would be owned or shown in two
    // places.
    for (const auto& party : Village->Parties)
        for (TBaseCharacter* member : party->Characters())
            EXPECT_NE(member, Bren);
    EXPECT_TRUE(Node("Bren")); // reloaded
}

TEST_F(ExportMapTest, DeletesAskFirstAndLeaveNothingDangling) {
    Form->FirstInit(&Adventure);
    Open("Oakvale (10,10)");
    ClickCell({4, 4}, IndoorCamera());
    ASSERT_EQ(Form->SelectedCharacter(), Bren);
    // No answer was prepared, and the question then counts as answered No.
    Form->DeleteSelected(); // answered No
    EXPECT_EQ(Village->Parties.size(), 2u);
    // One prepared answer serves one question, so it is set again before each delete.
    Prompts.YesNoAnswers = {true};
    Form->DeleteSelected();
    EXPECT_EQ(Prompts.Questions.back().Prompt, "Are you sure you want to delete this character?");
    // Each character of the village leads a party of one, so deleting Bren takes his party away
    // too.
    EXPECT_EQ(Village->Parties.size(), 1u);
    EXPECT_FALSE(Node("Bren"));
    // The title lists are rebuilt only by a refresh; the quest sheet still reads them.
    Open("Find the idol");
    EXPECT_EQ(Form->propItem->Text("NPC Giving the Quest"), "Mara");

    // With the wilderness on show, the chest's sheet can be opened from the tree while its place
    // is not the active one. Deleting is refused then, even with Yes prepared.
    Open("Wilds (-1,-1)");
    Open("Chest");
    Prompts.YesNoAnswers = {true};
    Form->DeleteSelected();
    EXPECT_EQ(Prompts.Messages.back(), "You need to do this in the location.");
    EXPECT_EQ(Village->Chests.size(), 2u);

    Open("Crypt (20,5)");
    Prompts.YesNoAnswers = {true};
    Form->DeleteSelected();
    // Three of the four places are left.
    EXPECT_EQ(Adventure.Locations.size(), 3u);
    // The dungeon's tile, index 170, turns back to grass along with the delete.
    EXPECT_EQ(Wilds->MapTiles().split(' ', Qt::SkipEmptyParts)[5 * 30 + 20], "0");
    Prompts.YesNoAnswers = {true};
    Form->OpenNode(Node("Find the idol"));
    Form->DeleteSelected();
    EXPECT_TRUE(Adventure.QuestItems.empty());
    EXPECT_FALSE(Node("Find the idol"));
}

TEST_F(ExportMapTest, PaintingKeepsTheMapTextInStep) {
    Form->FirstInit(&Adventure);
    Open("Oakvale (10,10)");
    const QPoint camera = IndoorCamera();
    Form->SetPen(ttWall);
    // The pen is up, yet a click on an occupied cell selects what stands there.
    ClickCell({2, 2}, camera); // Mara stands there: selected, not painted
    EXPECT_EQ(Form->ShownMap()->TheMap[2][2].TerrainType, ttPath);
    ClickCell({5, 5}, camera);
    EXPECT_EQ(Form->ShownMap()->TheMap[5][5].TerrainType, ttWall);
    // A painted cell must be in the stored text at once, as there is no separate save for the map.
    EXPECT_EQ(Village->MapTiles(), ShownText());
    Form->SetPen(ttForest);
    // Columns -3 to 13 run over both edges of the map, which has columns 0 to 9. The points
    // outside must be passed over without stopping the drag.
    for (int x = -3; x < 14; ++x) // a drag across and beyond the edge
        Form->PaintAt(OnScreen(QPoint((x - camera.x()) * 32 + 5, (7 - camera.y()) * 32 + 5)));
    // The first and the last column are both painted, so the edges themselves still count as map.
    EXPECT_EQ(Form->ShownMap()->TheMap[0][7].TerrainType, ttForest);
    EXPECT_EQ(Form->ShownMap()->TheMap[9][7].TerrainType, ttForest);
    EXPECT_EQ(Village->MapTiles(), ShownText());
    // Without this the next click would paint the cell and not open its sheet.
    Form->SetPen(-1);

    ClickCell({1, 1}, camera);
    EXPECT_TRUE(Form->propItem->Editor("Tile"));
    // The other way to change a tile: by its caption in the cell's sheet, which must reach both
    // the grid and the text.
    Form->propItem->SetText("Tile", "Ladder Up");
    Form->SaveProps();
    EXPECT_EQ(Form->ShownMap()->TheMap[1][1].TerrainType, ttUpLadder);
    EXPECT_EQ(Village->MapTiles(), ShownText());

    Open("Wilds (-1,-1)");
    ClickCell({10, 10}, OutdoorCamera());
    // The fixture's ttTown reads "Village" here.
    EXPECT_EQ(Form->propItem->Text("Tile"), "Village");
    Form->propItem->SetText("Tile", "Keep");
    Form->SaveProps();
    // "Keep" is the caption of ttCastle.
    EXPECT_EQ(Form->ShownMap()->TheMap[10][10].TerrainType, ttCastle);
    EXPECT_EQ(Wilds->MapTiles(), ShownText());
}

TEST_F(ExportMapTest, TheWildernessGrowsAroundItsContents) {
    // The fixture leaves the wilderness without objects, so a chest and a marker are added to see
    // that they are shifted too.
    auto wildChest = std::make_unique<TContainerOfInventory>(true);
    wildChest->LocationID = 1;
    wildChest->X = 3;
    wildChest->Y = 4;
    TContainerOfInventory* chest = wildChest.get();
    Wilds->Chests.push_back(std::move(wildChest));
    auto wildMarker = std::make_unique<TVisualMarker>();
    wildMarker->LocationID = 1;
    wildMarker->X = 7;
    wildMarker->Y = 1;
    TVisualMarker* marker = wildMarker.get();
    Wilds->VisualMarkers.push_back(std::move(wildMarker));
    Adventure.StartX = 12;
    Adventure.StartY = 13;
    Form->FirstInit(&Adventure);
    Open("Wilds (-1,-1)");
    // The height equals the present one; it has to be greater, even though the width would do.
    AnswerDimensions(40, 30, "Grass");
    Form->ExpandMap();
    EXPECT_EQ(Prompts.Messages.back(), "The new height must be greater than the existing map height.");
    AnswerDimensions(41, 35, "Grass", false);
    Form->ExpandMap();
    // A cancelled dialog leaves the map at its size although both numbers were valid.
    EXPECT_EQ(Wilds->MapWidth, 30);

    AnswerDimensions(41, 35, "Grass");
    Form->ExpandMap();
    // The old map is put in the middle of the new one. The width grows by 11 and the height by 5,
    // and the whole halves, 5 and 2, are the shift.
    EXPECT_EQ(Form->OffX, 5);
    EXPECT_EQ(Form->OffY, 2);
    EXPECT_EQ(Wilds->MapWidth, 41);
    EXPECT_EQ(Wilds->MapHeight, 35);
    // Everything with a wilderness position moves by 5,2: the village goes from 10,10 to 15,12.
    EXPECT_EQ(Village->XPos, 15);
    EXPECT_EQ(Village->YPos, 12);
    EXPECT_EQ(chest->X, 8);
    EXPECT_EQ(chest->Y, 6);
    EXPECT_EQ(marker->X, 12);
    EXPECT_EQ(marker->Y, 3);
    EXPECT_EQ(Adventure.StartX, 17);
    EXPECT_EQ(Adventure.StartY, 15);
    // A place without a position has nothing to shift; adding 5 would put it on cell 4.
    EXPECT_EQ(Floor->XPos, -1);
    EXPECT_EQ(Form->ShownMap()->TheMap[15][12].TerrainType, ttTown);
    // The new cells outside the old map get the chosen terrain.
    EXPECT_EQ(Form->ShownMap()->TheMap[0][0].TerrainType, ttGrass);
    EXPECT_EQ(Wilds->MapTiles(), ShownText());

    AnswerDimensions(51, 41, "Lava");
    Form->ExpandMap();
    // The offsets add up over expansions: 10 more columns add 5 to the 5 before, and 6 more rows
    // add 3 to the 2 before.
    EXPECT_EQ(Form->OffX, 10);
    EXPECT_EQ(Form->OffY, 5);
    // The terrain "Lava" fills the new cells with ttWater.
    EXPECT_EQ(Form->ShownMap()->TheMap[0][0].TerrainType, ttWater);
    EXPECT_EQ(Wilds->MapTiles(), ShownText());
}

TEST_F(ExportMapTest, AnIndoorExpansionMovesItsContentsOnly) {
    Form->FirstInit(&Adventure);
    Open("Oakvale (10,10)");
    // Grows by 4 and 2, so the contents shift by 2,1: Mara goes from 2,2 to 4,3 and the marker
    // from column 6 to 8.
    AnswerDimensions(14, 12, "Wall");
    Form->ExpandMap();
    EXPECT_EQ(Village->MapWidth, 14);
    EXPECT_EQ(Mara->X, 4);
    EXPECT_EQ(Mara->Y, 3);
    EXPECT_EQ(Chest->X, 4);
    EXPECT_EQ(Marker->X, 8);
    // The offsets count for the wilderness; an indoor expansion leaves them alone.
    EXPECT_EQ(Form->OffX, 0);
    EXPECT_EQ(Form->OffY, 0);
    // Its position on the wilderness is not part of the village's own map and must stay.
    EXPECT_EQ(Village->XPos, 10);
    EXPECT_EQ(Village->MapTiles(), ShownText());
    EXPECT_EQ(Form->ShownMap()->TheMap[0][0].TerrainType, ttWall);
}

TEST_F(ExportMapTest, SaveAndBothExportsReadBack) {
    // Letters outside ASCII show whether the text encoding survives the way to the file and back.
    Adventure.Title = u"Þórsmörk"_qs;
    Form->FirstInit(&Adventure);
    Form->SaveAdventure();
    EXPECT_GT(Adventure.ID, 0);

    QTemporaryDir folder;
    const QString advFile = folder.filePath("vale.Adv");
    const QString jsonFile = folder.filePath("vale.JSON");
    // The answers are used up in order, the first by the adventure file and the second by the JSON
    // file.
    Prompts.FileAnswers = {advFile, jsonFile};
    // A long password, which has to come back from the file at its full length.
    Prompts.TextAnswers = {QString(57, QLatin1Char('k'))};
    Form->ExportAdventureFile();
    EXPECT_EQ(Prompts.Questions.back().Kind, "Password");
    Form->ExportJSON();
    // Taken after SaveAdventure gave the adventure its ID, so it matches what both exports wrote.
    const QString json = Adventure.SaveToJSON(false, true);
    // Both files come back through the main window's import reader.
    const TAdventureFile back = ReadAdventureFile(advFile);
    EXPECT_EQ(back.Password, QString(57, QLatin1Char('k')));
    EXPECT_EQ(back.JSON, json);
    const TAdventureFile plain = ReadAdventureFile(jsonFile);
    // The JSON export asks for no password, and the reader reports an empty one.
    EXPECT_TRUE(plain.Password.isEmpty());
    for (const TAdventureFile& file : {back, plain}) {
        TAdventure imported;
        // Loading into a new adventure proves that the text is complete, and not just equal to the
        // string it was written from.
        imported.LoadFromJSON(file.JSON, false, true);
        EXPECT_EQ(imported.Title, u"Þórsmörk"_qs);
        EXPECT_EQ(imported.Locations.size(), Adventure.Locations.size());
    }
    QFile raw(jsonFile);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The JSON file begins with the UTF-8 byte order mark. It is checked on the raw bytes, since
    // the reader hands back only the parsed parts.
    EXPECT_TRUE(raw.readAll().startsWith("\xEF\xBB\xBF"));

    // A name typed without an extension still gives a file the import takes
    // for an adventure file; an empty password stays empty.
    Prompts.FileAnswers = {folder.filePath("plain")};
    Prompts.TextAnswers = {QString()};
    Form->ExportAdventureFile();
    // The extension ".Adv" was added to the typed name.
    const TAdventureFile unnamed = ReadAdventureFile(folder.filePath("plain.Adv"));
    EXPECT_TRUE(unnamed.Password.isEmpty());
    EXPECT_EQ(unnamed.JSON, json);

    // The folder does not exist, so the file cannot be opened; the export must report that and not
    // end silently.
    Prompts.FileAnswers = {folder.filePath("no/such/folder/x.Adv")};
    Form->ExportAdventureFile();
    EXPECT_TRUE(Prompts.Messages.back().startsWith("The file could not be written"));
}

TEST_F(ExportMapTest, EditLocationHidesTheTreeAndTheSheet) {
    Form->FirstInit(&Adventure);
    // Opens one place directly, without a click in the tree.
    Form->EditLocation(Village);
    EXPECT_EQ(Form->ActiveLocation(), Village);
    // A child of a hidden window is not visible whatever its own state, so the form is shown
    // before the checks.
    Form->show();
    EXPECT_FALSE(Form->pnlTree->isVisible());
    EXPECT_FALSE(Form->btnAddChest->isVisible());
    // Expanding the map stays possible in this mode, unlike adding chests.
    EXPECT_TRUE(Form->btnExpand->isVisible());
    Screenshot("export_map_edit_location.png");
}

TEST_F(ExportMapTest, Screenshots) {
    Adventure.Description = "A quiet vale under old hills, where the crypt waits.";
    Adventure.EndMessage = "The vale is safe again.";
    Form->FirstInit(&Adventure);
    Screenshot("export_map_adventure.png");
    Open("Wilds (-1,-1)");
    Screenshot("export_map_wilderness.png");
    Open("Oakvale (10,10)");
    Screenshot("export_map_location.png");
    // A new camera is read after each place is opened, as the cell is turned into a view position
    // with it.
    ClickCell({6, 6}, IndoorCamera());
    Screenshot("export_map_marker.png");
    Open("Chest");
    Screenshot("export_map_chest.png");
    Open("Idol");
    Screenshot("export_map_quest_item.png");
    Open("Mara");
    Screenshot("export_map_character.png");
    Open("Find the idol");
    Screenshot("export_map_quest.png");
    Open("Crypt (20,5)");
    ClickCell({1, 1}, IndoorCamera());
    Screenshot("export_map_cell.png");
    // The dimensions dialog is pictured by itself, without an expansion, so its label is filled in
    // here.
    TfrmMapWidth dialog;
    dialog.lblLocation->setText("Expand the map of Wilds");
    dialog.show();
    QCoreApplication::processEvents();
    // The folder exists already, made by the Screenshot calls above.
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("screenshots");
    EXPECT_TRUE(dialog.grab().save(QDir(folder).filePath("map_dimensions.png")));
}

namespace {

// Adds what building a place needs: an active template, a fake server that answers with a map, and
// prompt answers that pick the template and wait for the build. It ends with the wilderness open
// and the free cell 5,7 selected.
class NewLocationTest : public ExportMapTest {
protected:
    NewLocationTest() {
        TPromptItem village;
        village.Category = "Village";
        village.Title = "Hamlet";
        village.Description = "A small hamlet";
        village.Prompt = "Build a hamlet.";
        // Width and height match the reply below, 5 rows of 6 codes, which the editor then shows
        // as a map of size 6,5.
        village.Width = 6;
        village.Height = 5;
        village.Active = true;
        AddPrompt(village);
        Server.SetFallbackReply(TFakeOpenAiServer::ChatText(
            nlohmann::json{{"MAP", std::vector<std::vector<int>>(5, std::vector<int>(6, 8))}}.dump()));
        // The wait window stands until the build has completed.
        Prompts.OnDialog = [this](QDialog& Dialog) {
            // Accepted when the row named by Chosen is found. An empty Chosen accepts with no row
            // picked, which is how a test confirms the picker without a template.
            if (auto* picker = dynamic_cast<TfrmSelectInventoryItems*>(&Dialog))
                return picker->SelectRow(Chosen) || Chosen.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected);
            // Runs the event loop so that the background build can report back, for ten seconds at
            // most. Waited tells the test whether it finished in time.
            Waited = QTest::qWaitFor([this] { return Form->WaitForm()->Finished(); }, 10000);
            return int(QDialog::Accepted);
        };
        Form->FirstInit(&Adventure);
        Open("Wilds (-1,-1)");
        // A grass cell that no place stands on, so a build there is not refused.
        ClickCell({5, 7}, OutdoorCamera());
    }
    bool Waited = false;
    // Read when the picker opens, so a test may change it up to its call of NewLocation.
    QString Chosen = "Hamlet";
};

} // namespace

TEST_F(NewLocationTest, AVillageIsBuiltOnTheSelectedWildernessCell) {
    const size_t before = Adventure.Locations.size();
    Form->NewLocation(ltTown);
    EXPECT_TRUE(Waited);
    // An assertion that stops the test, because the lines below take the last place to be the new
    // one.
    ASSERT_EQ(Adventure.Locations.size(), before + 1);
    TLocation* hamlet = Adventure.Locations.back().get();
    EXPECT_EQ(hamlet->Title(), "Hamlet");
    EXPECT_EQ(hamlet->XPos, 5);
    EXPECT_EQ(hamlet->YPos, 7);
    EXPECT_EQ(hamlet->ID, 8); // past characters 5 to 7 and places 1 to 4
    // Cell 5,7 is index 215 of the text, and the town's tile must be there as well as the position
    // in the place.
    EXPECT_EQ(Wilds->MapTiles().split(' ', Qt::SkipEmptyParts)[7 * 30 + 5], QString::number(ttTown));
    // The new place is opened right after the build, with its sheet and its map.
    EXPECT_EQ(Form->ActiveLocation(), hamlet);
    EXPECT_EQ(Form->PropType(), ptLocation);
    EXPECT_EQ(Form->ShownMap()->MapSize, QPoint(6, 5));

    // The tree lists it at once, where a refresh would, and marks it; the
    // sheets' lists of places know it too.
    const auto listed = [this] {
        QStringList captions;
        QTreeWidgetItem* root = Form->tvItems->topLevelItem(0);
        // A missing root gives an empty list instead of a crash.
        for (int i = 0; root && i < root->childCount(); ++i)
            captions << root->child(i)->text(0);
        return captions;
    };
    const QStringList shown = listed();
    // The new place goes in before "Quests", which stays last.
    EXPECT_EQ(shown.mid(shown.size() - 2), QStringList({"Hamlet (5,7)", "Quests"}));
    EXPECT_EQ(Form->tvItems->currentItem(), Form->FindNode(hamlet));
    Open("Mara");
    EXPECT_TRUE(qobject_cast<QComboBox*>(Form->propItem->Editor("Location"))->findText("Hamlet") >= 0);
    Form->RefreshTree();
    // A full rebuild must give the same captions, so the node added by hand cannot differ from
    // what a refresh makes.
    EXPECT_EQ(listed(), shown);
}

TEST_F(NewLocationTest, APlaceAtTheLargestIDLeavesTheNewOneTheLowestFreeID) {
    // One more than the highest ID would overflow an int here, so another way to a free number is
    // needed.
    Floor->ID = INT_MAX;
    Form->NewLocation(ltTown);
    ASSERT_TRUE(Waited);
    EXPECT_EQ(Adventure.Locations.back()->Title(), "Hamlet");
    EXPECT_EQ(Adventure.Locations.back()->ID, 4); // places 1 to 3, characters 5 to 7
}

TEST_F(NewLocationTest, AFailedBuildAddsNothing) {
    // Both the map text and the number of places must come out of each failure unchanged.
    const QString before = Wilds->MapTiles();
    const size_t count = Adventure.Locations.size();
    // Four ways to bring no map: an empty answer, the word ERROR, a broken reply, and valid JSON
    // without a MAP.
    const std::vector<TFakeReply> replies = {TFakeOpenAiServer::ChatText(""), TFakeOpenAiServer::ChatText("ERROR"),
                                             TFakeOpenAiServer::Malformed(),
                                             TFakeOpenAiServer::ChatText(R"({"title":"No map here"})")};
    for (const auto& reply : replies) {
        Server.SetFallbackReply(reply);
        // Reset for each build; otherwise the first success would hide a later one that did not
        // finish.
        Waited = false;
        Form->NewLocation(ltTown);
        EXPECT_TRUE(Waited);
        EXPECT_EQ(Adventure.Locations.size(), count);
        EXPECT_EQ(Wilds->MapTiles(), before);
    }
    {
        // The fifth failure is a connection that is refused, set for this block alone.
        TScopedBaseUrl refused(TFakeOpenAiServer::RefusedBaseUrl());
        Waited = false;
        Form->NewLocation(ltTown);
        EXPECT_TRUE(Waited);
        EXPECT_EQ(Adventure.Locations.size(), count);
    }
    // One message for each failure: four replies and the refused connection.
    EXPECT_EQ(Prompts.Messages.size(), 5);
}

// A build the model holds: the wait window's Cancel gives it up at once,
// nothing is added and no failure is reported; the next build adds the place.
// Closing the editor while a build runs leaves the worker what it builds.
TEST_F(NewLocationTest, AHeldBuildIsCancelledAndTheNextOneAddsThePlace) {
    const std::string map = nlohmann::json{{"MAP", std::vector<std::vector<int>>(5, std::vector<int>(6, 8))}}.dump();
    const size_t count = Adventure.Locations.size();
    // Held longer than this test waits, so the build can end here only by being cancelled.
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText("never").WithDelay(std::chrono::seconds(30)));
    bool cancelled = false;
    Prompts.OnDialog = [&](QDialog& Dialog) {
        if (auto* picker = dynamic_cast<TfrmSelectInventoryItems*>(&Dialog))
            return picker->SelectRow(Chosen) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        // Cancel is pressed once the request has reached the server, so it meets a build that is
        // really running.
        EXPECT_TRUE(Server.WaitForRequests(1, std::chrono::seconds(5)));
        Form->WaitForm()->btnCancel->click();
        cancelled = Form->WaitForm()->Cancelled();
        return int(QDialog::Rejected);
    };
    Form->NewLocation(ltTown);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(Adventure.Locations.size(), count);
    // Cancelling is the user's own choice and is not reported like a failure.
    EXPECT_TRUE(Prompts.Messages.isEmpty());

    // Takes the held reply away, so the next build is answered at once.
    Server.ClearScript();
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText(map));
    Prompts.OnDialog = [this](QDialog& Dialog) {
        if (auto* picker = dynamic_cast<TfrmSelectInventoryItems*>(&Dialog))
            return picker->SelectRow(Chosen) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        Waited = QTest::qWaitFor([this] { return Form->WaitForm()->Finished(); }, 10000);
        return int(QDialog::Accepted);
    };
    Form->NewLocation(ltTown);
    EXPECT_TRUE(Waited);
    ASSERT_EQ(Adventure.Locations.size(), count + 1);
    EXPECT_EQ(Adventure.Locations.back()->Title(), "Hamlet");
    // Once no worker is left, the cancelled build can no longer add its place late; the count is
    // then checked a second time.
    ASSERT_TRUE(QTest::qWaitFor([] { return TBackgroundWork::Instance().RunningWorkers() == 0; }, 3000));
    EXPECT_EQ(Adventure.Locations.size(), count + 1);
    EXPECT_TRUE(Prompts.Messages.isEmpty());

    // The editor goes mid-build: the worker is cancelled and ends on its own.
    Server.ClearScript();
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText(map).WithDelay(std::chrono::seconds(30)));
    // The requests of the earlier builds would satisfy the wait below before this build has sent
    // anything.
    Server.ClearRequests();
    Prompts.OnDialog = [this](QDialog& Dialog) {
        if (auto* picker = dynamic_cast<TfrmSelectInventoryItems*>(&Dialog))
            return picker->SelectRow(Chosen) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        EXPECT_TRUE(Server.WaitForRequests(1, std::chrono::seconds(5)));
        // The wait window is left without pressing Cancel, so the build is still running when the
        // form is destroyed.
        return int(QDialog::Rejected);
    };
    Form->NewLocation(ltTown);
    Form.reset();
    // The reply is held for 30 seconds, so reaching zero workers within 3 shows that destroying
    // the form cancelled the build.
    ASSERT_TRUE(QTest::qWaitFor([] { return TBackgroundWork::Instance().RunningWorkers() == 0; }, 3000));
    EXPECT_EQ(Adventure.Locations.size(), count + 1);
}

// The keep built onto a village's cell would turn the village's tile into its
// own, and a place on a floor's numbers would open the floor instead: each kind
// of New Location is refused on a taken cell before the model is asked, and a
// free cell still gets its place.
TEST_F(NewLocationTest, NoNewLocationIsBuiltOnATakenCell) {
    // The floor has a position but no tile, so cell 5,7 still looks like free grass and the
    // refusal must come from the list of places.
    Floor->XPos = 5;
    Floor->YPos = 7;
    TPromptItem hall;
    hall.Category = "Dungeon Floor";
    // Title and choice are set together, so the picker looks for this template and not for
    // "Hamlet".
    hall.Title = Chosen = "Lower Hall";
    hall.Prompt = "Build a hall.";
    hall.Width = 6;
    hall.Height = 5;
    hall.Active = true;
    AddPrompt(hall);
    struct TCase {
        TLocationType Type;
        QPoint Cell;
        // An empty text marks the case in which the place must be built.
        QString Refusal;
    };
    const TCase cases[] = {
        {ltCastle, {10, 10}, "The position 10,10 is taken by Oakvale; please select a free cell."},
        {ltTown, {5, 7}, "The position 5,7 is taken by Crypt Depths; please select a free cell."},
        {ltDungeonFloor, {20, 5}, "The position 20,5 is taken by Crypt; please select a free cell."},
        {ltDungeonFloor, {6, 7}, ""},
    };
    // One text serves all the cases, even the built one, because a floor puts no tile on the
    // wilderness.
    const QString tiles = Wilds->MapTiles();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Refusal.toStdString());
        const size_t count = Adventure.Locations.size();
        const QString shown = ShownText();
        Prompts.Messages.clear();
        // Counted from zero for each case: a refusal must come before even the template picker
        // opens.
        Prompts.DialogCount = 0;
        ClickCell(c.Cell, OutdoorCamera());
        Form->NewLocation(c.Type);
        if (!c.Refusal.isEmpty()) {
            EXPECT_EQ(Prompts.Messages, QStringList{c.Refusal});
            EXPECT_EQ(Prompts.DialogCount, 0);
            EXPECT_EQ(Adventure.Locations.size(), count);
            EXPECT_EQ(ShownText(), shown);
        } else {
            EXPECT_TRUE(Waited);
            EXPECT_TRUE(Prompts.Messages.isEmpty());
            ASSERT_EQ(Adventure.Locations.size(), count + 1);
            // The free cell becomes the new floor's position, although its tile is unchanged.
            EXPECT_EQ(QPoint(Adventure.Locations.back()->XPos, Adventure.Locations.back()->YPos), c.Cell);
        }
        EXPECT_EQ(Wilds->MapTiles(), tiles);
    }
    // Of the four cases only the last one reached the model.
    EXPECT_EQ(Server.Requests().size(), 1u);
}

TEST_F(NewLocationTest, PlacesNeedTheWildernessAndATemplate) {
    // The picker is now accepted with no row selected, which has to end in a message and not in a
    // build.
    Chosen.clear();
    Form->NewLocation(ltDungeonFloor);
    EXPECT_EQ(Prompts.Messages, QStringList({"Please select a template first."}));
    Prompts.Messages.clear();
    Prompts.DialogCount = 0;
    // A new place needs a cell of the wilderness, so with the village on show it is refused before
    // a dialog opens.
    Open("Oakvale (10,10)");
    Form->NewLocation(ltTown);
    EXPECT_EQ(Prompts.Messages, QStringList({"Please open the wildereness map."}));
    EXPECT_EQ(Prompts.DialogCount, 0);
}

TEST_F(ExportMapTest, AddACharacterFromTheLastSelectedTemplate) {
    AddNPCTemplate("Smith");
    Form->FirstInit(&Adventure);
    Open("Oakvale (10,10)");
    // An empty cell; the new character takes its position from it.
    ClickCell({7, 1}, IndoorCamera());
    Prompts.OnDialog = [](QDialog& Dialog) {
        auto& picker = dynamic_cast<TfrmSelectInventoryItems&>(Dialog);
        // Two rows are selected one after the other, and the character must come from the second.
        picker.SelectRow("Guard");
        picker.SelectRow("Smith");
        return int(QDialog::Accepted);
    };
    const size_t parties = Village->Parties.size();
    Form->AddCharacter(false);
    ASSERT_EQ(Village->Parties.size(), parties + 1);
    // The new character leads a party of its own at the end of the village's list.
    TBaseCharacter* added = Village->Parties.back()->Characters().front();
    EXPECT_EQ(added->TemplateTitle, "Smith");
    EXPECT_EQ(added->X, 7);
    EXPECT_EQ(added->Y, 1);
    EXPECT_EQ(added->LocationID, 2);
    // The next free ID follows the highest in use, so right after the add the new character holds
    // the one just before it.
    EXPECT_EQ(added->ID, Adventure.GetNextID() - 1);
}

TEST_F(ExportMapTest, GiveOpensTheContentsEditorOnlyForACharacterOrAChest) {
    Form->FirstInit(&Adventure);
    QStringList shown;
    Prompts.OnDialog = [&](QDialog& Dialog) {
        // Records the class of each dialog that opens, so the check below also counts them: one
        // dialog for three calls.
        shown << Dialog.metaObject()->className();
        return int(QDialog::Rejected);
    };
    Form->Give(); // the adventure sheet: nothing to give to
    Open("Mara");
    Form->Give();
    // A quest has no container, so Give opens nothing for it.
    Open("Find the idol");
    Form->Give();
    EXPECT_EQ(shown, QStringList({"TfrmConfigureInventory"}));
}

TEST_F(ExportMapTest, ClosingStopsTheEnginesAndTakesThePenCursorBack) {
    Form->FirstInit(&Adventure);
    Open("Wilds (-1,-1)");
    Form->SetPen(ttForest);
    // The pen's cursor is set for the whole application, so a form that closed without restoring
    // it would leave it over every other window.
    EXPECT_TRUE(QGuiApplication::overrideCursor());
    // Ends the dialog the way its buttons do, without it having been shown.
    Form->done(QDialog::Accepted);
    EXPECT_FALSE(QGuiApplication::overrideCursor());
    // Both engines must stop, whichever was on show, or their timers would go on behind a closed
    // editor.
    EXPECT_TRUE(Form->OutDoorEngine().Paused());
    EXPECT_TRUE(Form->InDoorEngine().Paused());
}

// Models often fence their JSON; the place the stocking read from such a reply is
// added like any other.
TEST_F(NewLocationTest, AReplyInCodeFencesBuildsThePlaceToo) {
    // The same map as the fixture's, wrapped in a Markdown code block that has to be taken off
    // before the JSON is read.
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText(
        "```json\n" + nlohmann::json{{"MAP", std::vector<std::vector<int>>(5, std::vector<int>(6, 8))}}.dump() +
        "\n```"));
    const size_t before = Adventure.Locations.size();
    Form->NewLocation(ltTown);
    EXPECT_TRUE(Waited);
    ASSERT_EQ(Adventure.Locations.size(), before + 1);
    // Six columns and five rows show that the map came from the reply.
    EXPECT_EQ(Form->ShownMap()->MapSize, QPoint(6, 5));
    EXPECT_TRUE(Prompts.Messages.isEmpty());
}

// A new place the model brought no map for says why under the editor's message.
TEST_F(NewLocationTest, AFailedBuildSaysWhy) {
    const size_t count = Adventure.Locations.size();
    std::vector<TModelFailureCase> cases = ModelFailureCases(false);
    // Adds one failure of this editor's own to the shared cases: JSON that can be read but holds
    // no map.
    cases.push_back({"no map", TModelFailureKind::NotJson, QStringLiteral("not the JSON asked for"),
                     TFakeOpenAiServer::ChatText(R"({"title":"No map here"})"), false, true});
    for (const TModelFailureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Prompts.Messages.clear();
        {
            // The scripted failure is bound to this object, so it has to live until NewLocation
            // returns; the inner block ends it before the results are checked.
            const auto scope = ScriptFailure(Server, c);
            Form->NewLocation(ltTown);
        }
        // Stops here when there is no message, because the next line reads the first one.
        ASSERT_EQ(Prompts.Messages.size(), 1);
        const QStringList lines = Prompts.Messages[0].split('\n');
        // The message has two lines: what happened to the editor's work, then the reason given for
        // the failure.
        ASSERT_EQ(lines.size(), 2) << Prompts.Messages[0].toStdString();
        EXPECT_EQ(lines[0], "The location could not be built; nothing was added.");
        EXPECT_TRUE(lines[1].contains(c.ReasonPart)) << lines[1].toStdString();
        // A failed build leaves the list as it was, so one count taken before the loop serves all
        // the cases.
        EXPECT_EQ(Adventure.Locations.size(), count);
    }
}
