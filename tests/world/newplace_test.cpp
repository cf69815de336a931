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

// One cell shows one tile: a place moved onto another's would hide it. The
// places stand where they are now, and only places on the map hold a cell of it.
TEST_F(NewPlaceTest, APlaceIsNotMovedOntoACellAnotherPlaceStandsOn) {
    const auto place = [this](int ID, TLocationType Type, const QString& Title, QPoint Cell) -> TLocation& {
        TLocation& added = AddLocation(Adventure, ID, Type);
        added.SetTitle(Title);
        added.XPos = Cell.x();
        added.YPos = Cell.y();
        MarkPlaceOnWilderness(added, Wilderness, Map);
        return added;
    };
    TLocation& tower = place(2, ltCastle, "Tower of Ash", {1, 1});
    TLocation& town = place(3, ltTown, "Millbrook", {3, 2});
    TLocation& floor = place(4, ltDungeonFloor, "Depths", {0, 3});
    place(5, ltRuin, "Lost Ruin", {7, 2});

    struct TCase {
        TLocation& Place;
        QPoint To;
        bool OnShownMap;
        QString Refusal;
        QPoint After;
    };
    const TCase cases[] = {
        {tower, {3, 2}, false, "The position 3,2 is taken by Millbrook; Tower of Ash stays at 1,1.", {1, 1}},
        {tower, {3, 2}, true, "The position 3,2 is taken by Millbrook; Tower of Ash stays at 1,1.", {1, 1}},
        {tower, {7, 2}, false, "The position 7,2 is not on the wilderness map.", {1, 1}},
        {tower, {0, 3}, true, "", {0, 3}}, // a floor's numbers are no cell
        {town, {1, 1}, false, "", {1, 1}}, // the cell the tower left
        {tower, {3, 2}, false, "", {3, 2}},
        {floor, {1, 1}, false, "", {1, 1}}, // nor does a floor take one
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.Place.Title() + QStringLiteral(" to %1,%2").arg(c.To.x()).arg(c.To.y())).toStdString());
        const QString before = Wilderness.MapTiles();
        const QPoint from(c.Place.XPos, c.Place.YPos);
        Map.BuildMapFromLocation(&Wilderness);
        EXPECT_EQ(MovePlace(Adventure, c.Place, &Wilderness, c.OnShownMap ? &Map : nullptr, c.To), c.Refusal);
        EXPECT_EQ(QPoint(c.Place.XPos, c.Place.YPos), c.After);
        if (!c.Refusal.isEmpty()) {
            EXPECT_EQ(Wilderness.MapTiles(), before);
            EXPECT_EQ(Map.MapToString(), before);
        } else if (c.Place.LocationType != ltDungeonFloor) {
            EXPECT_EQ(StoredTile(c.To), LocationTile(c.Place.LocationType));
            EXPECT_EQ(StoredTile(from), ttGrass);
        }
    }
    EXPECT_EQ(StoredTile({1, 1}), ttTown);
    EXPECT_EQ(StoredTile({3, 2}), ttCastle);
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
