// Growing a map in the adventure editor: which sizes are refused, where the old
// cells land, and that everything placed on them (characters, chests, markers,
// place tiles, the start point) moves with them, the edges included.
#include "tests/support/adventurefixture.h"
#include "tests/support/fakegamecontext.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/indoorplace.h"
#include "world/location.h"
#include "world/mapgrowth.h"
#include "world/outdoormap.h"
#include "world/tilemap.h"
#include "world/visualmarker.h"

#include <gtest/gtest.h>

namespace {

TEST(MapGrowth, AMapOnlyGrowsInBothSidesAndNotPastTheLargestSide) {
    const QPoint old(30, 30);
    struct TCase {
        int Width, Height;
        const char* Refusal;
    };
    const QString tooLarge = QStringLiteral("A map can be at most 1024 cells wide and high.");
    const TCase cases[] = {
        {30, 40, "The new width must be greater than the existing map width."},
        {20, 40, "The new width must be greater than the existing map width."},
        {40, 30, "The new height must be greater than the existing map height."},
        {40, 10, "The new height must be greater than the existing map height."},
        {10, 10, "The new width must be greater than the existing map width."},
        {31, 31, ""},
        {1024, 1024, ""},
        {1025, 40, "*"},
        {40, 1025, "*"},
    };
    for (const TCase& c : cases) {
        const QString expected = QString::fromLatin1(c.Refusal) == "*" ? tooLarge : QString::fromLatin1(c.Refusal);
        EXPECT_EQ(ExpansionRefusal(old, c.Width, c.Height), expected) << c.Width << "x" << c.Height;
    }
}

TEST(MapGrowth, TheOldCellsStandInTheMiddleRoundedTowardTheTopLeft) {
    struct TCase {
        QPoint Old;
        int Width, Height;
        QPoint Shift;
    };
    // clang-format off
    const TCase cases[] = {
        {{30, 30}, 41, 35, {5, 2}},  // odd growth: the extra column and row go right and down
        {{30, 30}, 31, 31, {0, 0}},  // one more cell: nothing moves
        {{30, 30}, 32, 60, {1, 15}},
        {{1, 1}, 4, 2, {1, 0}},
    };
    // clang-format on
    for (const TCase& c : cases)
        EXPECT_EQ(ExpansionShift(c.Old, c.Width, c.Height), c.Shift) << c.Width << "x" << c.Height;

    TTileGrid grid;
    grid.ReadMapText("1 2 3 4 5 6", 3, 2, WildernessKeepsTile);
    ExpandGrid(grid, 6, 5, ttSwamp);
    EXPECT_EQ(grid.MapSize, QPoint(6, 5));
    // Shift (1, 1): the old corners land one cell in from the new ones.
    EXPECT_EQ(grid.TheMap[1][1].TerrainType, ttForest);
    EXPECT_EQ(grid.TheMap[3][2].TerrainType, ttCastle + 2);
    for (const QPoint fill : {QPoint(0, 0), QPoint(5, 4), QPoint(4, 1), QPoint(1, 3)})
        EXPECT_EQ(grid.TheMap[fill.x()][fill.y()].TerrainType, ttSwamp) << fill.x() << "," << fill.y();
}

class MapGrowthTest : public ::testing::Test {
protected:
    // A place whose map is Width x Height of grass, and one character, chest and
    // marker on each given cell.
    TLocation& Place(TLocationType Type, int ID, int Width, int Height) {
        TLocation& place = AddLocation(Adventure, ID, Type);
        place.MapWidth = Width;
        place.MapHeight = Height;
        place.SetMapTiles(QStringLiteral(" 0").repeated(Width * Height));
        return place;
    }
    static void Populate(TLocation& Place, QPoint Cell) {
        auto character = std::make_unique<TBaseCharacter>(true);
        character->X = Cell.x();
        character->Y = Cell.y();
        Place.AddCharacter(std::move(character));
        auto chest = std::make_unique<TContainerOfInventory>(true);
        chest->X = Cell.x();
        chest->Y = Cell.y();
        Place.Chests.push_back(std::move(chest));
        auto marker = std::make_unique<TVisualMarker>();
        marker->X = Cell.x();
        marker->Y = Cell.y();
        Place.VisualMarkers.push_back(std::move(marker));
    }
    static std::vector<QPoint> Positions(const TLocation& Place) {
        std::vector<QPoint> cells;
        for (const auto& party : Place.Parties)
            for (const TBaseCharacter* member : party->Characters())
                cells.emplace_back(member->X, member->Y);
        for (const auto& chest : Place.Chests)
            cells.emplace_back(chest->X, chest->Y);
        for (const auto& marker : Place.VisualMarkers)
            cells.emplace_back(marker->X, marker->Y);
        return cells;
    }

    TFakeGameContext Context;
    TAdventure Adventure;
};

TEST_F(MapGrowthTest, WhatStandsOnAPlaceMovesWithItsCellsFromEveryEdge) {
    TLocation& town = Place(ltTown, 1, 4, 3);
    // The four corners and an inner cell.
    const QPoint cells[] = {{0, 0}, {3, 0}, {0, 2}, {3, 2}, {1, 1}};
    for (const QPoint cell : cells)
        Populate(town, cell);
    TInDoorPlace map;
    map.BuildMapFromLocation(&town);
    map.SetCell(3, 2, ttWall);
    const QPoint shift = GrowPlaceMap(town, map, 9, 6, ttWater);
    EXPECT_EQ(shift, QPoint(2, 1));
    EXPECT_EQ(QPoint(town.MapWidth, town.MapHeight), QPoint(9, 6));
    std::vector<QPoint> expected;
    for (int kind = 0; kind < 3; ++kind)
        for (const QPoint cell : cells)
            expected.push_back(cell + shift);
    EXPECT_EQ(Positions(town), expected);

    // The stored text is the grown map: read back, the old wall stands shifted.
    TInDoorPlace reread;
    reread.BuildMapFromLocation(&town);
    EXPECT_EQ(reread.MapSize, QPoint(9, 6));
    EXPECT_EQ(reread.TheMap[5][3].TerrainType, ttWall);
    EXPECT_EQ(reread.TheMap[0][0].TerrainType, ttWater);
    EXPECT_EQ(reread.TheMap[8][5].TerrainType, ttWater);
}

TEST_F(MapGrowthTest, TheWildernessTakesItsPlaceTilesAndTheStartAlong) {
    TLocation& wilderness = Place(ltWilderness, 1, 10, 10);
    Populate(wilderness, {9, 9});
    struct TPlaceCase {
        TLocationType Type;
        QPoint Cell;
        bool Moves;
    };
    // clang-format off
    const TPlaceCase places[] = {
        {ltTown, {0, 0}, true},          {ltCastle, {9, 9}, true},  {ltDungeon, {9, 0}, true},
        {ltRuin, {0, 9}, true},          {ltShrine, {4, 5}, true},
        // A floor's numbers on the map take their cell, which the village
        // moved along from 1,2 would land on; a floor without a cell keeps none.
        {ltDungeonFloor, {3, 3}, true},  {ltTown, {1, 2}, true},   {ltDungeonFloor, {-1, -1}, false},
    };
    // clang-format on
    int id = 2;
    for (const TPlaceCase& c : places) {
        TLocation& place = AddLocation(Adventure, id++, c.Type);
        place.XPos = c.Cell.x();
        place.YPos = c.Cell.y();
    }
    Adventure.StartX = 0;
    Adventure.StartY = 9;
    TOutDoorMap map;
    map.BuildMapFromLocation(&wilderness);
    const QPoint shift = GrowWildernessMap(Adventure, wilderness, map, 14, 13, ttGrass);
    EXPECT_EQ(shift, QPoint(2, 1));
    EXPECT_EQ(QPoint(wilderness.MapWidth, wilderness.MapHeight), QPoint(14, 13));
    for (size_t i = 0; i < std::size(places); ++i) {
        const TLocation& place = *Adventure.Locations[i + 1];
        EXPECT_EQ(QPoint(place.XPos, place.YPos), places[i].Cell + (places[i].Moves ? shift : QPoint()))
            << "place " << i;
    }
    EXPECT_EQ(QPoint(Adventure.StartX, Adventure.StartY), QPoint(2, 10));
    EXPECT_EQ(Positions(wilderness), std::vector<QPoint>(3, QPoint(11, 10)));
}

TEST_F(MapGrowthTest, AnUnsetStartStaysUnset) {
    TLocation& wilderness = Place(ltWilderness, 1, 4, 4);
    for (const QPoint start : {QPoint(-1, -1), QPoint(-1, 2), QPoint(2, -1)}) {
        Adventure.StartX = start.x();
        Adventure.StartY = start.y();
        TOutDoorMap map;
        map.BuildMapFromLocation(&wilderness);
        GrowWildernessMap(Adventure, wilderness, map, wilderness.MapWidth + 2, wilderness.MapHeight + 2, ttGrass);
        EXPECT_EQ(QPoint(Adventure.StartX, Adventure.StartY), start);
    }
}

} // namespace
