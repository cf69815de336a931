// Frames of the indoor engine drawn offscreen with the program's own pictures:
// pixel probes, and screenshots saved for a look (build/screenshots/indoor-*.png).
#include "tests/engines/indoorfixture.h"

#include "storage/tilepictures.h"
#include "tests/support/picturecatalogue.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace indoortest;

namespace {

class IndoorFramesTest : public ::testing::Test {
protected:
    // The pictures are loaded once and shared by the whole suite. This runs before the first
    // fixture is constructed, which matters because the Catalogue member dereferences Pictures.
    static void SetUpTestSuite() { Pictures = std::make_unique<TTilePictures>(); }
    static void TearDownTestSuite() { Pictures.reset(); }
    static std::unique_ptr<TTilePictures> Pictures;

    TIndoorWorld W;
    TPictureCatalogue Catalogue{*Pictures};

    IndoorFramesTest() {
        // At 32 pixels a cell, this screen shows 20 x 15 cells. The tests' camera and pixel
        // numbers rest on that.
        W.Screen.Size = QSize(640, 480);
        W.Engine.SetSprites(Pictures.get());
    }

    // The colour in the middle of a map cell as drawn.
    QColor CellColour(int X, int Y) const {
        // The camera holds the map cell at the screen's top left corner, so with the camera at (5,
        // 8) cell (15, 15) is probed at pixel (336, 240). The cell has to be in view for the probe
        // to mean anything.
        const QPoint at = (QPoint(X, Y) - W.Engine.CameraPos) * 32 + QPoint(16, 16);
        return W.Screen.LastFrame.pixelColor(at);
    }
    bool Black(int X, int Y) const { return CellColour(X, Y) == QColor(0, 0, 0); }

    void Save(const QString& Name) const {
        // The folder is relative to the working directory of the test run.
        QDir().mkpath("screenshots");
        W.Screen.LastFrame.save("screenshots/indoor-" + Name + ".png");
    }

    TBaseCharacter* Townsfolk(const QString& Title, int X, int Y, int Picture) {
        TBaseCharacter* person = W.AddPerson(Title, X, Y);
        // Two neighbouring pictures make up the frames, so Picture + 1 must exist in the list as
        // well.
        person->Frames = {Pictures->imlCitizens[Picture], Pictures->imlCitizens[Picture + 1]};
        return person;
    }
};
std::unique_ptr<TTilePictures> IndoorFramesTest::Pictures;

// A 30 x 20 floor of path with a wall all round, an inner wall in column 12 from row 8 to row 18,
// and a gap in the bottom wall at (15, 19). Rows are indexed first, so a cell is rows[y][x].
std::vector<std::string> Dungeon() {
    std::vector<std::string> rows = Filled(30, 20, '_');
    for (int x = 0; x < 30; ++x) {
        rows[0][x] = '#';
        rows[19][x] = '#';
    }
    for (int y = 0; y < 20; ++y) {
        rows[y][0] = '#';
        rows[y][29] = '#';
    }
    for (int y = 8; y < 19; ++y)
        rows[y][12] = '#';
    rows[19][15] = '_';
    return rows;
}

TEST_F(IndoorFramesTest, DarkDungeonWithoutATorchShowsOnlyTheCellsBesideThePlayer) {
    TMonsterCharacter* rat = W.AddMonster("Rat", 17, 16);
    rat->Frames = {Pictures->ilMonsters[0]};
    W.Enter(ltDungeon, Dungeon(), false, 0);
    // The player is put in position after Enter, and the key then makes the engine draw from
    // there; without it LastFrame would still show the earlier position.
    W.Engine.PlayerPos = QPoint(15, 15);
    W.Keys({VK_SPACE});
    EXPECT_FALSE(Black(15, 14));
    EXPECT_FALSE(Black(16, 15));
    EXPECT_FALSE(Black(16, 14)); // a path diagonal
    // Three cells up and, on the next line, three cells to the right: both lie beyond the ring of
    // neighbours.
    EXPECT_TRUE(Black(15, 12));
    EXPECT_TRUE(Black(18, 16));
    Save("dungeon-dark");
}

TEST_F(IndoorFramesTest, DarkDungeonWithATorchShowsFiveCellsUpToTheWall) {
    // The only change in light from the test before is this torch, as the place again has lighting
    // 0.
    W.AddPartyItem(itTorch, 1);
    TMonsterCharacter* rat = W.AddMonster("Rat", 18, 17);
    rat->Frames = {Pictures->ilMonsters[0]};
    W.AddChest(14, 13);
    W.Enter(ltDungeon, Dungeon(), false, 0);
    W.Engine.PlayerPos = QPoint(15, 15);
    W.Keys({VK_SPACE});
    EXPECT_FALSE(Black(15, 11)); // four up
    EXPECT_FALSE(Black(12, 15)); // the wall itself
    // Only four cells to the left, so within the torch's reach; it is the wall at x = 12 that
    // hides it. The next probe is six cells up with nothing between, so there it is the distance
    // that counts.
    EXPECT_TRUE(Black(11, 15));  // behind the wall
    EXPECT_TRUE(Black(15, 9));
    Save("dungeon-torch");
}

TEST_F(IndoorFramesTest, LitTownShowsEverythingAndAHiddenChestAsAWhiteDot) {
    std::vector<std::string> town = Filled(40, 30, '.');
    // A house with walls from (5, 5) to (11, 10). The floor loops stay one cell inside them, and
    // the door at (8, 10) is cut after the walls are laid, with a path from it down to the map's
    // edge.
    for (int x = 5; x < 12; ++x)
        town[5][x] = town[10][x] = '#';
    for (int y = 5; y <= 10; ++y)
        town[y][5] = town[y][11] = '#';
    for (int y = 6; y < 10; ++y)
        for (int x = 6; x < 11; ++x)
            town[y][x] = '_';
    town[10][8] = '_';
    for (int y = 11; y < 30; ++y)
        town[y][8] = '_';
    for (int x = 25; x < 33; ++x)
        for (int y = 3; y < 8; ++y)
            town[y][x] = '~';
    for (int x = 20; x < 24; ++x)
        town[15][x] = 'f';
    town[20][30] = '^';
    Townsfolk("Baker", 8, 7, 1);
    Townsfolk("Guard", 14, 20, 3);
    TContainerOfInventory* hidden = W.AddChest(18, 22);
    hidden->IsVisible = false;
    W.AddChest(9, 8);
    W.Place.VisualMarkers.push_back(std::make_unique<TVisualMarker>());
    W.Place.VisualMarkers.back()->X = 22;
    W.Place.VisualMarkers.back()->Y = 18;
    W.Enter(ltTown, town, false, 2);
    W.Engine.PlayerPos = QPoint(16, 18);
    W.Keys({VK_UP});
    // Goes through the cells in view, not the whole 40 x 30 map, and stops at the first black one,
    // naming its position.
    for (int y = W.Engine.CameraPos.y(); y < W.Engine.CameraPos.y() + W.Engine.ViewportSize.y(); ++y)
        for (int x = W.Engine.CameraPos.x(); x < W.Engine.CameraPos.x() + W.Engine.ViewportSize.x(); ++x)
            ASSERT_FALSE(Black(x, y)) << x << "," << y;
    const QPoint dot = (QPoint(18, 22) - W.Engine.CameraPos) * 32 + QPoint(16, 16);
    EXPECT_EQ(W.Screen.LastFrame.pixelColor(dot), QColor(Qt::white));
    Save("town-lit");
}

TEST_F(IndoorFramesTest, MapSmallerThanTheScreenSitsAgainstTheRightAndBottomEdges) {
    W.Enter(ltTown, Filled(6, 4, '.'), false, 2);
    // The camera goes negative when the map is smaller than the view: 6 - 20 = -14 and 4 - 15 =
    // -11. Cell (0, 0) is then drawn at pixel (448, 352), the same corner MapArea must report.
    EXPECT_EQ(W.Engine.CameraPos, QPoint(6 - 20, 4 - 15));
    const QImage& frame = W.Screen.LastFrame;
    EXPECT_EQ(frame.pixelColor(5, 5), QColor(32, 32, 32));
    // Pixel (630, 470) falls in the map's last cell, (5, 3), while (5, 5) above lies in the empty
    // margin.
    EXPECT_NE(frame.pixelColor(640 - 10, 480 - 10), QColor(32, 32, 32));
    EXPECT_EQ(W.Screen.MapArea, QRect(640 - 6 * 32, 480 - 4 * 32, 6 * 32, 4 * 32));
}

TEST_F(IndoorFramesTest, TheAttackPictureShowsOnThePlayerForThreeDraws) {
    W.Enter(ltTown, Filled(6, 4, '.'), false, 2);
    // A copy of the player's cell as Enter drew it, kept to compare with after the attack.
    const QImage party = W.Screen.LastFrame.copy(QRect((W.Engine.PlayerPos - W.Engine.CameraPos) * 32, QSize(32, 32)));
    W.AddPartyItem(itPowder, 1);
    W.Context.Party->Characters().front()->Dexterity = -100; // the blast fails
    W.Context.Party->Characters().front()->HitPoints = 100;
    W.Keys({KeyOfChar('X'), VK_UP});
    // Works out the cell afresh on each call, from the latest frame and the current player and
    // camera positions.
    auto playerCell = [&] {
        return W.Screen.LastFrame.copy(QRect((W.Engine.PlayerPos - W.Engine.CameraPos) * 32, QSize(32, 32)));
    };
    W.Engine.GameTimerTick();
    EXPECT_NE(playerCell(), party);
    W.Engine.GameTimerTick();
    W.Engine.GameTimerTick();
    EXPECT_NE(playerCell(), party);
    // The picture is still there after the third tick and has to be gone on the fourth.
    W.Engine.GameTimerTick();
    EXPECT_EQ(playerCell(), party);
}

TEST_F(IndoorFramesTest, RestEffectDarkensAndClearsAndStopsWhenPaused) {
    W.Enter(ltTown, Filled(30, 20, '.'), false, 2);
    // Without delays the effect runs through at once instead of at the speed a player sees.
    W.Engine.RestFrameDelayMs = 0;
    W.Engine.RestEndDelayMs = 0;
    const QImage before = W.Screen.LastFrame;
    std::vector<QImage> frames;
    W.Engine.RestBetweenFrames = [&] { frames.push_back(W.Screen.LastFrame); };
    const int areas = W.Screen.MapAreas;
    W.Engine.DoRestEffect();
    // An ASSERT, because the checks below index up to frames[81] and must not run on a shorter
    // list.
    ASSERT_EQ(frames.size(), 82u);
    EXPECT_EQ(W.Screen.MapAreas, areas); // the rest's pictures keep the map's area
    EXPECT_EQ(frames[0], before);        // k = 40: nothing dark yet
    // Frame 40 is black both near the corner and in the middle of the 640 x 480 screen; at frame
    // 20 the two still differ, and by frame 81, the last, the picture is back.
    EXPECT_EQ(frames[40].pixelColor(5, 5), QColor(0, 0, 0));
    EXPECT_EQ(frames[40].pixelColor(320, 240), QColor(0, 0, 0));
    EXPECT_NE(frames[20].pixelColor(320, 240), frames[20].pixelColor(5, 5)); // dark from the middle out
    EXPECT_EQ(frames[81], before);

    // Both hooks fill the same list by reference, so it is emptied before the second run is
    // counted.
    frames.clear();
    W.Engine.RestBetweenFrames = [&] {
        frames.push_back(W.Screen.LastFrame);
        // Pausing from inside the hook, in the middle of the effect, must end it there: a sixth
        // call would make the count below wrong.
        if (frames.size() == 5)
            W.Engine.Pause();
    };
    W.Engine.DoRestEffect();
    EXPECT_EQ(frames.size(), 5u);
}

} // namespace
