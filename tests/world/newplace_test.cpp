// A place as the adventure editor adds, moves and removes it: its ID among the
// adventure's, its cell, and the tile it keeps on the wilderness.
#include "tests/support/adventurefixture.h"
#include "tests/support/fakegamecontext.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/location.h"
#include "world/newplace.h"
#include "world/outdoormap.h"
#include "world/tilemap.h"

#include <gtest/gtest.h>

namespace {

class NewPlaceTest : public ::testing::Test {
protected:
    NewPlaceTest() : Wilderness(AddLocation(Adventure, 1, ltWilderness)) {
        Wilderness.MapWidth = 5;
        Wilderness.MapHeight = 4;
        Wilderness.SetMapTiles(QStringLiteral(" 0").repeated(20));
        Map.BuildMapFromLocation(&Wilderness);
    }
    TTerrainType StoredTile(QPoint Cell) {
        TOutDoorMap stored;
        stored.BuildMapFromLocation(&Wilderness);
        return stored.TheMap[Cell.x()][Cell.y()].TerrainType;
    }

    TFakeGameContext Context;
    TAdventure Adventure;
    TLocation& Wilderness;
    TOutDoorMap Map;
};

TEST_F(NewPlaceTest, ANewPlaceTakesTheNextFreeIDAfterCharactersAndPlaces) {
    AddLocation(Adventure, 7, ltTown);
    auto character = std::make_unique<TBaseCharacter>(true);
    character->ID = 12;
    Adventure.Locations.back()->AddCharacter(std::move(character));
    const auto place = NewPlace(Adventure, ltCastle, "Keep of Ash", "A grey keep.", {3, 2});
    EXPECT_EQ(place->ID, 13);
    EXPECT_EQ(place->LocationType, ltCastle);
    EXPECT_EQ(place->Title(), "Keep of Ash");
    EXPECT_EQ(place->Description(), "A grey keep.");
    EXPECT_EQ(QPoint(place->XPos, place->YPos), QPoint(3, 2));
    EXPECT_EQ(Adventure.Locations.size(), 2u) << "the place is not added yet";
}

TEST_F(NewPlaceTest, ABuiltPlaceShowsItsTileOnItsCellOnly) {
    struct TCase {
        TLocationType Type;
        QPoint Cell;
        bool Marked;
    };
    // clang-format off
    const TCase cases[] = {
        {ltTown, {0, 0}, true},     {ltCastle, {4, 3}, true}, {ltDungeon, {4, 0}, true},
        {ltRuin, {0, 3}, true},     {ltShrine, {2, 1}, true},
        {ltDungeonFloor, {1, 1}, false},  // stands below its dungeon, on no cell
        {ltTown, {5, 0}, false},    {ltTown, {0, 4}, false},  {ltTown, {-1, 2}, false},
    };
    // clang-format on
    for (const TCase& c : cases) {
        const QString before = Wilderness.MapTiles();
        const auto place = NewPlace(Adventure, c.Type, "Place", QString(), c.Cell);
        EXPECT_EQ(MarkPlaceOnWilderness(*place, Wilderness, Map), c.Marked) << c.Cell.x() << "," << c.Cell.y();
        if (c.Marked) {
            EXPECT_EQ(Map.TheMap[c.Cell.x()][c.Cell.y()].TerrainType, LocationTile(c.Type));
            EXPECT_EQ(StoredTile(c.Cell), LocationTile(c.Type));
        } else {
            EXPECT_EQ(Wilderness.MapTiles(), before);
        }
    }
}

TEST_F(NewPlaceTest, AMovedPlaceTakesItsTileAlongAndLeavesGrass) {
    auto keep = NewPlace(Adventure, ltCastle, "Keep", QString(), {1, 1});
    ASSERT_TRUE(MarkPlaceOnWilderness(*keep, Wilderness, Map));
    EXPECT_EQ(MovePlaceOnWilderness(*keep, Wilderness, Map, {4, 3}), "");
    EXPECT_EQ(QPoint(keep->XPos, keep->YPos), QPoint(4, 3));
    EXPECT_EQ(StoredTile({4, 3}), ttCastle);
    EXPECT_EQ(StoredTile({1, 1}), ttGrass);

    // Off the map: refused, nothing moves.
    const QString before = Wilderness.MapTiles();
    EXPECT_EQ(MovePlaceOnWilderness(*keep, Wilderness, Map, {5, 0}), "The position 5,0 is not on the wilderness map.");
    EXPECT_EQ(MovePlaceOnWilderness(*keep, Wilderness, Map, {0, -1}),
              "The position 0,-1 is not on the wilderness map.");
    EXPECT_EQ(QPoint(keep->XPos, keep->YPos), QPoint(4, 3));
    EXPECT_EQ(Wilderness.MapTiles(), before);

    // From no cell at all: it takes its new cell, and no grass is laid anywhere.
    keep->XPos = keep->YPos = -1;
    Map.SetCell(0, 0, ttForest);
    EXPECT_EQ(MovePlaceOnWilderness(*keep, Wilderness, Map, {0, 0}), "");
    EXPECT_EQ(QPoint(keep->XPos, keep->YPos), QPoint(0, 0));
    EXPECT_EQ(StoredTile({0, 0}), ttForest);
    EXPECT_EQ(StoredTile({4, 3}), ttCastle);
}

TEST_F(NewPlaceTest, APlaceMovesWhetherOrNotTheWildernessIsBuiltIntoAMap) {
    auto keep = NewPlace(Adventure, ltCastle, "Keep", QString(), {1, 1});
    ASSERT_TRUE(MarkPlaceOnWilderness(*keep, Wilderness, Map));

    // No map at hand: the wilderness's own text is moved.
    EXPECT_EQ(MovePlace(Adventure, *keep, &Wilderness, nullptr, {3, 2}), "");
    EXPECT_EQ(QPoint(keep->XPos, keep->YPos), QPoint(3, 2));
    EXPECT_EQ(StoredTile({3, 2}), ttCastle);
    EXPECT_EQ(StoredTile({1, 1}), ttGrass);
    EXPECT_EQ(MovePlace(Adventure, *keep, &Wilderness, nullptr, {7, 2}),
              "The position 7,2 is not on the wilderness map.");
    EXPECT_EQ(QPoint(keep->XPos, keep->YPos), QPoint(3, 2));

    // The caller's map is the one moved on, and the text follows it.
    Map.BuildMapFromLocation(&Wilderness);
    EXPECT_EQ(MovePlace(Adventure, *keep, &Wilderness, &Map, {0, 3}), "");
    EXPECT_EQ(Map.TheMap[0][3].TerrainType, ttCastle);
    EXPECT_EQ(StoredTile({0, 3}), ttCastle);

    // Without a wilderness the place stays, and says so.
    EXPECT_EQ(MovePlace(Adventure, *keep, nullptr, nullptr, {1, 1}),
              "The adventure has no wilderness map to move Keep on; it stays at 0,3.");
    EXPECT_EQ(QPoint(keep->XPos, keep->YPos), QPoint(0, 3));

    // A floor stands on no cell: it takes any numbers, and no tile changes.
    const QString before = Wilderness.MapTiles();
    auto floor = NewPlace(Adventure, ltDungeonFloor, "Floor", QString(), {1, 1});
    EXPECT_EQ(MovePlace(Adventure, *floor, nullptr, nullptr, {9, 9}), "");
    EXPECT_EQ(QPoint(floor->XPos, floor->YPos), QPoint(9, 9));
    EXPECT_EQ(Wilderness.MapTiles(), before);
}

// The party entering a cell finds one place there, so no path puts a second one
// on it: a move (on the shown map or the wilderness's text), a floor's move and
// a new place are each refused on a cell another place, a dungeon floor's
// numbers or the wilderness's own numbers take, and each is let onto a free
// cell. A cell off the map is never entered, so it is taken by nobody.
TEST(TakenCells, EveryPathThatPlacesAPlaceRefusesATakenCell) {
    enum TPath { MoveOnShownMap, MoveOnText, MoveFloor, BuildNew };
    struct TCase {
        TPath Path;
        QPoint To;
        QString Refusal;
    };
    const QString tower = "Tower of Ash stays at 1,1.";
    const QString depths = "Depths stays at 0,3.";
    const QString pick = "please select a free cell.";
    const TCase cases[] = {
        {MoveOnShownMap, {3, 2}, "The position 3,2 is taken by Millbrook; " + tower},
        {MoveOnShownMap, {0, 3}, "The position 0,3 is taken by Depths; " + tower},
        {MoveOnShownMap, {4, 0}, ""},
        {MoveOnText, {3, 2}, "The position 3,2 is taken by Millbrook; " + tower},
        {MoveOnText, {0, 3}, "The position 0,3 is taken by Depths; " + tower},
        {MoveOnText, {2, 2}, "The position 2,2 is taken by Wilds; " + tower},
        {MoveOnText, {4, 0}, ""},
        {MoveFloor, {1, 1}, "The position 1,1 is taken by Tower of Ash; " + depths},
        {MoveFloor, {3, 2}, "The position 3,2 is taken by Millbrook; " + depths},
        {MoveFloor, {4, 0}, ""},
        {MoveFloor, {7, 2}, ""}, // off the map, where Lost Ruin's numbers are
        {BuildNew, {3, 2}, "The position 3,2 is taken by Millbrook; " + pick},
        {BuildNew, {0, 3}, "The position 0,3 is taken by Depths; " + pick},
        {BuildNew, {2, 2}, "The position 2,2 is taken by Wilds; " + pick},
        {BuildNew, {4, 0}, ""},
        {BuildNew, {7, 2}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("path %1 to %2,%3").arg(c.Path).arg(c.To.x()).arg(c.To.y()).toStdString());
        TAdventure adventure;
        TLocation& wilds = AddLocation(adventure, 1, ltWilderness);
        wilds.SetTitle("Wilds");
        wilds.MapWidth = 5;
        wilds.MapHeight = 4;
        wilds.SetMapTiles(QStringLiteral(" 0").repeated(20));
        // As a played adventure stores it: the play gives numbers to a place that had none.
        wilds.XPos = wilds.YPos = 2;
        TOutDoorMap map;
        map.BuildMapFromLocation(&wilds);
        const auto place = [&](int ID, TLocationType Type, const QString& Title, QPoint Cell) -> TLocation& {
            TLocation& added = AddLocation(adventure, ID, Type);
            added.SetTitle(Title);
            added.XPos = Cell.x();
            added.YPos = Cell.y();
            MarkPlaceOnWilderness(added, wilds, map);
            return added;
        };
        TLocation& towerOfAsh = place(2, ltCastle, "Tower of Ash", {1, 1});
        place(3, ltTown, "Millbrook", {3, 2});
        TLocation& floor = place(4, ltDungeonFloor, "Depths", {0, 3});
        place(5, ltRuin, "Lost Ruin", {7, 2});
        const QString tiles = wilds.MapTiles();

        TLocation& moved = c.Path == MoveFloor ? floor : towerOfAsh;
        const QPoint from(moved.XPos, moved.YPos);
        QString refusal;
        switch (c.Path) {
        case MoveOnShownMap: refusal = MovePlace(adventure, moved, &wilds, &map, c.To); break;
        case MoveOnText:
        case MoveFloor: refusal = MovePlace(adventure, moved, &wilds, nullptr, c.To); break;
        case BuildNew: refusal = NewPlaceRefusal(adventure, &wilds, nullptr, c.To); break;
        }
        EXPECT_EQ(refusal, c.Refusal);
        if (c.Path == BuildNew)
            continue;
        EXPECT_EQ(QPoint(moved.XPos, moved.YPos), c.Refusal.isEmpty() ? c.To : from);
        if (!c.Refusal.isEmpty() || c.Path == MoveFloor) {
            EXPECT_EQ(wilds.MapTiles(), tiles);
            EXPECT_EQ(map.MapToString(), tiles);
        }
    }
}

TEST_F(NewPlaceTest, ARemovedPlaceLeavesGrassOnItsCell) {
    auto town = NewPlace(Adventure, ltTown, "Town", QString(), {2, 2});
    ASSERT_TRUE(MarkPlaceOnWilderness(*town, Wilderness, Map));
    ClearPlaceFromWilderness(*town, Wilderness);
    EXPECT_EQ(StoredTile({2, 2}), ttGrass);

    // A floor stands on no cell: the forest under its numbers stays.
    Map.SetCell(3, 1, ttForest);
    Wilderness.SetMapTiles(Map.MapToString());
    const auto floor = NewPlace(Adventure, ltDungeonFloor, "Floor", QString(), {3, 1});
    ClearPlaceFromWilderness(*floor, Wilderness);
    EXPECT_EQ(StoredTile({3, 1}), ttForest);
    // Off the map: nothing is written.
    const QString before = Wilderness.MapTiles();
    ClearPlaceFromWilderness(*NewPlace(Adventure, ltRuin, "Ruin", QString(), {9, 9}), Wilderness);
    EXPECT_EQ(Wilderness.MapTiles(), before);
}

} // namespace
