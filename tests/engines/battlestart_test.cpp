/*
 * Checks what is settled before a battle: whether it may begin, which terrain types the field
 * takes from the party's surroundings, and the map built from them. Place makes the small grids
 * that BattleTerrain and MakeBattleMap read at the party's position; a null grid stands for the
 * wilderness. The map tests use the scripted random fixture, since the open field draws numbers
 * for its clumps.
 */
#include "engines/battlestart.h"
#include "tests/support/partymember.h"
#include "tests/support/scriptedrandom.h"
#include "world/adventure.h"
#include "world/party.h"

#include <gtest/gtest.h>

namespace {

// A 3 by 2 place: the party's tile in the middle column of the top row, with
// the tiles west and east of it given.
TTileGrid Place(TTerrainType West, TTerrainType Under, TTerrainType East) {
    TTileGrid grid;
    grid.SetSize(3, 2);
    grid.SetCell(0, 0, West);
    grid.SetCell(1, 0, Under);
    grid.SetCell(2, 0, East);
    return grid;
}

// Each refused case breaks one condition of an accepted one. A single living member beside a
// fallen one is enough, and a party without members counts as nobody alive.
TEST(BattleStartTest, ABattleBeginsOnceForAPartyWithSomebodyAlive) {
    TAdventure adventure;
    TParty fallen;
    fallen.Add(PartyMember("Fallen", 12, 0));
    TParty living;
    living.Add(PartyMember("Fallen", 12, 0));
    living.Add(PartyMember("Mira", 12, 1));
    struct Case {
        const char* Name;
        TMapMode Mode;
        const TAdventure* Adventure;
        const TParty& Party;
        bool Begins;
    };
    const Case cases[] = {
        {"in the wilderness", mmOutDoor, &adventure, living, true},
        {"inside a place", mmInDoor, &adventure, living, true},
        {"a second ask while it is fought", mmBattle, &adventure, living, false},
        {"no adventure open", mmOutDoor, nullptr, living, false},
        {"nobody alive", mmOutDoor, &adventure, fallen, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(BattleMayStart(c.Mode, c.Adventure, c.Party), c.Begins);
    }
    EXPECT_FALSE(BattleMayStart(mmOutDoor, &adventure, TParty()));
    EXPECT_EQ(BattleLoop(true), "BattleAdversary");
    EXPECT_EQ(BattleLoop(false), "Battle");
}

// The tile west of the party gives the floor, and the party's own tile the wall. At column 0 the
// east tile serves instead: wall under, swamp east gives floor ttSwamp, wall ttWall. A path or
// wall floor makes the terrain ttDungeon, grass or swamp ttForest.
TEST(BattleStartTest, TheFieldTakesTheLookOfThePlace) {
    struct Case {
        const char* Name;
        TTerrainType West, Under, East;
        QPoint At;
        TTerrainType Terrain, Floor, Wall;
    };
    const Case cases[] = {
        {"a corridor of path", ttPath, ttWall, ttGrass, {1, 0}, ttDungeon, ttPath, ttWall},
        {"open ground beside", ttGrass, ttMountain, ttPath, {1, 0}, ttForest, ttGrass, ttMountain},
        {"the western edge looks east", ttWall, ttSwamp, ttPath, {0, 0}, ttForest, ttSwamp, ttWall},
        {"off the map is wall", ttPath, ttPath, ttPath, {5, 5}, ttDungeon, ttWall, ttWall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TTileGrid place = Place(c.West, c.Under, c.East);
        const TBattleTerrain terrain = BattleTerrain(&place, c.At);
        EXPECT_EQ(terrain.Terrain, c.Terrain);
        EXPECT_EQ(terrain.Floor, c.Floor);
        EXPECT_EQ(terrain.Wall, c.Wall);
        // Holds for ttForest too: being inside a place decides it, not the terrain.
        EXPECT_TRUE(terrain.InDungeon);
    }
    const TBattleTerrain wild = BattleTerrain(nullptr, QPoint(1, 0));
    EXPECT_EQ(wild.Terrain, ttForest);
    EXPECT_FALSE(wild.InDungeon);
}

class BattleFieldTest : public TScriptedRandomTest {};

TEST_F(BattleFieldTest, ACorridorHasWallsAtBothSidesAndTheWildernessIsOpen) {
    const TTileGrid place = Place(ttPath, ttWall, ttPath);
    const TBattleMap corridor = MakeBattleMap(&place, QPoint(1, 0));
    EXPECT_TRUE(corridor.InDungeon);
    ASSERT_EQ(corridor.MapSize, QPoint(TBattleMap::BattleSize, TBattleMap::BattleSize));
    EXPECT_EQ(corridor.TheMap[0][5].TerrainType, ttWall);
    EXPECT_EQ(corridor.TheMap[5][5].TerrainType, ttPath);
    EXPECT_EQ(corridor.TheMap[TBattleMap::BattleSize - 1][5].TerrainType, ttWall);

    // Three clumps in the north-western corner, each without a tree.
    Script({0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1});
    const TBattleMap open = MakeBattleMap(nullptr, QPoint());
    EXPECT_FALSE(open.InDungeon);
    // The clumps fall on this corner, but with no tree drawn the grass stays.
    EXPECT_EQ(open.TheMap[0][0].TerrainType, ttGrass);
}

} // namespace
