/*
 * Checks the way from map text to a grid of terrain cells and back, and the grids that build on
 * it: battle fields laid out for a terrain, and outdoor and indoor maps read from a location. Text
 * runs row by row, but TheMap is indexed column first, as [x][y]. Codes that a kind of grid does
 * not keep turn into grass while reading, and each cell reached gets a pointer to the catalogue's
 * picture for its final code. The catalogue is a fixture member, so it outlives the grids that the
 * tests create.
 */
#include "tests/support/fakecatalogue.h"
#include "tests/support/scriptedrandom.h"
#include "world/battlemap.h"
#include "world/indoorplace.h"
#include "world/location.h"
#include "world/outdoormap.h"
#include "world/tilemap.h"

#include <gtest/gtest.h>

#include <set>

namespace {
// A catalogue whose tile pictures are told apart by their address.
class TTileCatalogue : public TFakeCatalogue {
public:
    TTileCatalogue() {
        for (int code = 0; code < TerrainTypeCount; ++code)
            Pictures[code] = Tagged(static_cast<unsigned>(code));
    }
    // Hands out the address of an array element, so equal codes give equal pointers and a test can
    // check both the choice of picture and that cells share it. The index is not checked, so the
    // code must be below TerrainTypeCount.
    const QImage* TileImage(TTerrainType ATerrain) const override { return &Pictures[ATerrain]; }
    QImage Pictures[TerrainTypeCount];
};

// The codes of a grid, row by row, as a compact string of numbers.
std::vector<int> Codes(const TTileGrid& Grid) {
    // Walks y in the outer loop to match the order of the text, so a 3 by 2 grid is read as
    // [0][0], [1][0], [2][0], [0][1] and so on.
    std::vector<int> codes;
    for (int y = 0; y < Grid.MapSize.y(); ++y)
        for (int x = 0; x < Grid.MapSize.x(); ++x)
            codes.push_back(Grid.TheMap[x][y].TerrainType);
    return codes;
}

class TileMapTest : public ::testing::Test {
protected:
    TTileCatalogue Tiles;
};
} // namespace

TEST_F(TileMapTest, MapTextRoundTripsForBothGridKinds) {
    struct Case {
        TKeptTiles Keeps;
        const char* Text;
    };
    // Each text fills 16 cells with codes its grid keeps, so nothing may change on the way. The
    // wilderness list leaves out 7, 11, 13 and 14; the indoor list leaves out 4, 5, 6, 9, 10 and
    // 11 and is filled up with two zeros.
    const Case cases[] = {
        {WildernessKeepsTile, " 0 1 2 3 4 5 6 8 9 10 12 15 16 17 18 19"},
        {IndoorKeepsTile, " 0 1 2 3 7 8 12 13 14 15 16 17 18 19 0 0"},
    };
    for (const Case& c : cases) {
        TTileGrid grid;
        grid.ReadMapText(QString::fromLatin1(c.Text), 4, 4, c.Keeps);
        EXPECT_EQ(grid.MapToString(), QString::fromLatin1(c.Text));
    }
}

TEST_F(TileMapTest, TwoByTwoWildernessGridIsColumnFirstWithSharedPictures) {
    TTileGrid grid;
    grid.ReadMapText(" 0 1 2 3", 2, 2, WildernessKeepsTile);
    ASSERT_EQ(grid.MapSize, QPoint(2, 2));
    ASSERT_EQ(grid.TheMap.size(), 2u);
    EXPECT_EQ(grid.TheMap[0][0].TerrainType, ttGrass);
    // The second number belongs to x = 1, y = 0. A grid with its axes swapped would have the
    // mountain here.
    EXPECT_EQ(grid.TheMap[1][0].TerrainType, ttForest);
    EXPECT_EQ(grid.TheMap[0][1].TerrainType, ttMountain);
    EXPECT_EQ(grid.TheMap[1][1].TerrainType, ttWater);
    EXPECT_EQ(grid.TheMap[1][0].Image, &Tiles.Pictures[ttForest]);
    EXPECT_EQ(grid.MapToString(), QStringLiteral(" 0 1 2 3"));
}

TEST_F(TileMapTest, TilesAGridDoesNotKeepAndUnknownCodesBecomeGrass) {
    struct Case {
        TKeptTiles Keeps;
        const char* Text;
        int Expected;
    };
    // clang-format off
    const Case cases[] = {
        {WildernessKeepsTile, "7", ttGrass},  {WildernessKeepsTile, "11", ttGrass},
        {WildernessKeepsTile, "13", ttGrass}, {WildernessKeepsTile, "14", ttGrass},
        {WildernessKeepsTile, "4", ttCastle}, {WildernessKeepsTile, "12", ttDeepWater},
        {IndoorKeepsTile, "4", ttGrass},      {IndoorKeepsTile, "5", ttGrass},
        {IndoorKeepsTile, "6", ttGrass},      {IndoorKeepsTile, "9", ttGrass},
        {IndoorKeepsTile, "10", ttGrass},     {IndoorKeepsTile, "11", ttGrass},
        {IndoorKeepsTile, "7", ttWall},       {IndoorKeepsTile, "14", ttDownLadder},
        {IndoorKeepsTile, "20", ttGrass},     {WildernessKeepsTile, "-1", ttGrass},
        {WildernessKeepsTile, "255", ttGrass}, {WildernessKeepsTile, "2147483647", ttGrass},
        {WildernessKeepsTile, "99999999999", ttGrass},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The last two texts are the largest int and a number too big for one. Both are still
        // whole numbers, so they become grass and do not raise as a word would.
        TTileGrid grid;
        grid.ReadMapText(QString::fromLatin1(c.Text), 1, 1, c.Keeps);
        EXPECT_EQ(grid.TheMap[0][0].TerrainType, c.Expected) << c.Text;
        // The picture must follow the replaced code: a 7 in the wilderness shows grass, not the
        // wall it asked for.
        EXPECT_EQ(grid.TheMap[0][0].Image, &Tiles.Pictures[c.Expected]) << c.Text;
    }
}

TEST_F(TileMapTest, SeparatorsShortAndLongText) {
    struct Case {
        const char* Text;
        std::vector<int> Codes; // 3 by 2 grid, row by row
    };
    // clang-format off
    const Case cases[] = {
        {"1,2,3,8,0,1", {1, 2, 3, 8, 0, 1}},          // commas only
        {" 1, 2 ,3\r\n8\t0  1", {1, 2, 3, 8, 0, 1}},   // mixed separators
        {" 1 2 3 8", {1, 2, 3, 8, 0, 0}},              // short: the rest stays as it was
        {" 1 2 3 8 0 1 5 5 x", {1, 2, 3, 8, 0, 1}},    // long: the rest is not read
        {"", {0, 0, 0, 0, 0, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A new grid for each case, because cells that a short text does not reach would otherwise
        // still hold the previous case's codes.
        TTileGrid grid;
        grid.ReadMapText(QString::fromLatin1(c.Text), 3, 2, WildernessKeepsTile);
        EXPECT_EQ(Codes(grid), c.Codes) << c.Text;
    }
    TTileGrid shortGrid;
    shortGrid.ReadMapText(" 1", 2, 1, WildernessKeepsTile);
    // Such a cell has the code for grass but a null picture, so the terrain code alone does not
    // tell that there is an image to draw.
    EXPECT_EQ(shortGrid.TheMap[1][0].Image, nullptr) << "a cell the text never reached has no picture";
}

TEST_F(TileMapTest, ReadingAgainKeepsCellsTheShortTextDoesNotReach) {
    TTileGrid grid;
    grid.ReadMapText(" 1 1 1 1", 2, 2, WildernessKeepsTile);
    // The size is unchanged, so only the first cell is overwritten and the three forests stay.
    grid.ReadMapText(" 3", 2, 2, WildernessKeepsTile);
    EXPECT_EQ(Codes(grid), (std::vector<int>{3, 1, 1, 1}));
}

TEST_F(TileMapTest, ItemThatIsNotAWholeNumberRaisesAfterTheCellsBeforeIt) {
    // Two commas in a row enclose an empty item, which is no number and raises, whereas a run of
    // blanks counts as one separator.
    for (const char* text : {" 1 2 x 3", "1,2,,3", " 1 2 3.5 3", " 1 2 - 3"}) {
        TTileGrid grid;
        // Cells are written while the text is being read, so the caller who catches this is left
        // with a partly filled grid: 1 and 2 are stored, and the third cell keeps its initial
        // grass.
        EXPECT_THROW(grid.ReadMapText(QString::fromLatin1(text), 2, 2, WildernessKeepsTile), EMapTextError) << text;
        EXPECT_EQ(grid.TheMap[0][0].TerrainType, ttForest) << text;
        EXPECT_EQ(grid.TheMap[1][0].TerrainType, ttMountain) << text;
        EXPECT_EQ(grid.TheMap[0][1].TerrainType, ttGrass) << text;
    }
}

TEST_F(TileMapTest, EmptyOrNegativeSizeGivesAnEmptyGrid) {
    for (auto size : {QPoint(0, 5), QPoint(5, 0), QPoint(-1, -1)}) {
        TTileGrid grid;
        grid.ReadMapText(" 1 2 3", size.x(), size.y(), IndoorKeepsTile);
        EXPECT_EQ(grid.MapToString(), QString());
        // Each side is raised to 0 by itself, so (0, 5) keeps its height of 5 and (-1, -1) becomes
        // (0, 0).
        EXPECT_EQ(grid.MapSize, QPoint(std::max(size.x(), 0), std::max(size.y(), 0)));
    }
}

TEST_F(TileMapTest, SizeFromAReplyBeyondTheLimitRaisesAndKeepsTheGrid) {
    TTileGrid grid;
    grid.ReadMapText(" 1 2 3 7", 2, 2, IndoorKeepsTile);
    // The limit holds for each side separately and is tested before the grid is touched, which is
    // why the old map survives, unlike after a bad item. The product of the last pair would not
    // fit an int.
    const int tooLarge = TTileGrid::MaxMapSide + 1;
    for (auto size : {QPoint(tooLarge, 2), QPoint(2, tooLarge), QPoint(2000000000, 2000000000)})
        EXPECT_THROW(grid.ReadMapText(" 1", size.x(), size.y(), IndoorKeepsTile), EMapTextError);
    EXPECT_EQ(grid.MapSize, QPoint(2, 2));
    EXPECT_EQ(grid.MapToString(), QStringLiteral(" 1 2 3 7"));
}

class BattleMapTest : public TScriptedRandomTest {
protected:
    TTileCatalogue Tiles;
};

TEST_F(BattleMapTest, DungeonFieldHasWallColumnsAndFloorBetween) {
    struct Case {
        TTerrainType Floor, Wall, ExpectedFloor, ExpectedWall;
    };
    // clang-format off
    const Case cases[] = {
        {ttGrass, ttMountain, ttGrass, ttMountain},
        {ttPath, ttWall, ttPath, ttWall},
        {ttWater, ttForest, ttPath, ttWall},  // anything else: path and wall
    };
    // clang-format on
    for (const Case& c : cases) {
        TBattleMap field;
        EXPECT_FALSE(field.InDungeon);
        field.GenerateMap(ttDungeon, c.Floor, c.Wall);
        ASSERT_EQ(field.MapSize, QPoint(12, 12));
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 12; ++y) {
                // Only the columns x = 0 and x = 11 are wall; the top and bottom rows between them
                // are open floor.
                const TTerrainType expected = (x == 0 || x == 11) ? c.ExpectedWall : c.ExpectedFloor;
                EXPECT_EQ(field.TheMap[x][y].TerrainType, expected) << x << "," << y;
                EXPECT_EQ(field.TheMap[x][y].Image, &Tiles.Pictures[expected]);
            }
    }
}

TEST_F(BattleMapTest, ForestFieldPlacesScriptedClumpsClippedAtTheEdge) {
    // Three clumps: at the corner (0, 0) all four cells of the clipped block, at
    // (5, 5) only the cell above the centre, at (11, 11) none.
    std::initializer_list<int> script = {0, 0, 0, 0, 0, 0, 0, 5, 5, 1, 1, 1, 0, 1, 1, 1, 1, 1, 11, 11, 1, 1, 1, 1};
    // The first 0 yields three clumps. Each clump then takes x, y and one roll for each cell of
    // its 3 by 3 block that lies on the field, where 0 plants forest and 1 does not. Cells off the
    // field use no roll, so the corners take four and (5, 5) takes nine. Blocks are walked column
    // by column: (4, 4), (4, 5), (4, 6), then (5, 4), whose roll is the fourth, the single 0.
    Script(script);
    TBattleMap field;
    field.GenerateMap(ttForest, ttPath, ttWall);
    std::set<std::pair<int, int>> forest;
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 12; ++y)
            if (field.TheMap[x][y].TerrainType == ttForest)
                forest.insert({x, y});
            else
                EXPECT_EQ(field.TheMap[x][y].TerrainType, ttGrass);
    EXPECT_EQ(forest, (std::set<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {5, 4}}));
}

TEST_F(BattleMapTest, RandomForestFieldsStayInsideTheirBounds) {
    TRandomService::Instance().Seed(7);
    for (int round = 0; round < 50; ++round) {
        TBattleMap field;
        field.GenerateMap(ttForest, ttPath, ttWall);
        ASSERT_EQ(field.MapSize, QPoint(12, 12));
        int forest = 0;
        for (const auto& column : field.TheMap) {
            ASSERT_EQ(column.size(), 12u);
            for (const TTerrain& cell : column) {
                ASSERT_TRUE(cell.TerrainType == ttGrass || cell.TerrainType == ttForest);
                forest += cell.TerrainType == ttForest;
            }
        }
        // Seven clumps of nine cells give 63 at most; overlaps, clipping and rolls that plant
        // nothing only lower the count.
        EXPECT_LE(forest, 7 * 9);
    }
}

TEST_F(BattleMapTest, OtherTerrainGivesOpenGrass) {
    TBattleMap field;
    field.GenerateMap(ttWater, ttPath, ttWall);
    // The field is 12 by 12, hence 144 cells, and the floor and wall arguments leave no trace in
    // it.
    EXPECT_EQ(field.MapToString(), QString(" 0").repeated(144));
}

TEST_F(TileMapTest, GridsBuiltFromALocation) {
    TLocation location;
    location.MapWidth = 2;
    location.MapHeight = 2;
    // One text serves both readers: the wilderness keeps 4 and drops 7, the indoor place does the
    // reverse, and both drop 11.
    location.SetMapTiles("4,7\n11 1");
    location.JSON = "{\"map\":[]}";

    TOutDoorMap wilderness;
    wilderness.BuildMapFromLocation(&location);
    EXPECT_EQ(wilderness.MapToString(), QStringLiteral(" 4 0 0 1"));
    EXPECT_EQ(wilderness.JSON, location.JSON);

    TInDoorPlace place;
    place.BuildMapFromLocation(&location);
    EXPECT_EQ(place.MapToString(), QStringLiteral(" 0 7 0 1"));
    // Only the outdoor map takes over the location's JSON.
    EXPECT_TRUE(place.JSON.isEmpty());

    // A null location is ignored, so the grid built before stays as it was.
    wilderness.BuildMapFromLocation(nullptr);
    place.BuildMapFromLocation(nullptr);
    EXPECT_EQ(place.MapSize, QPoint(2, 2));
}

TEST_F(TileMapTest, WildernessWithoutSizeGetsTwentyFiveIndoorGetsNothing) {
    TLocation location;
    location.MapWidth = 0;
    location.MapHeight = 3;
    location.SetMapTiles(" 1 1 1");
    // The indoor place has to be built first: the outdoor map writes its default width back into
    // the location, and an indoor map built after that would find 25 instead of 0.
    TInDoorPlace place;
    place.BuildMapFromLocation(&location);
    EXPECT_EQ(place.MapSize, QPoint(0, 3));
    EXPECT_EQ(place.MapToString(), QString());
    EXPECT_EQ(location.MapWidth, 0);

    TOutDoorMap wilderness;
    wilderness.BuildMapFromLocation(&location);
    EXPECT_EQ(location.MapWidth, 25);
    // Only the side that was 0 gets the default; the height of 3 is kept.
    EXPECT_EQ(location.MapHeight, 3);
    EXPECT_EQ(wilderness.MapSize, QPoint(25, 3));
    EXPECT_EQ(wilderness.TheMap[2][0].TerrainType, ttForest);
    // The three numbers cover x = 0 to 2 of the first row, and the cells after them are left at
    // grass.
    EXPECT_EQ(wilderness.TheMap[3][0].TerrainType, ttGrass);
}
