// A place the adventure editor adds: its ID among the adventure's, its cell, and
// the tile it leaves on the wilderness once built.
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
    const TCase cases[] = {
        {ltTown, {0, 0}, true},     {ltCastle, {4, 3}, true}, {ltDungeon, {4, 0}, true},
        {ltRuin, {0, 3}, true},     {ltShrine, {2, 1}, true},
        {ltDungeonFloor, {1, 1}, false},  // stands below its dungeon, on no cell
        {ltTown, {5, 0}, false},    {ltTown, {0, 4}, false},  {ltTown, {-1, 2}, false},
    };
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

}  // namespace
