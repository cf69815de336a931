/*
 * Decides whether a fight can begin and builds its field from the tile the party stands on and one
 * tile beside it. MakeBattleMap first gets the tile types from BattleTerrain and then hands them
 * to GenerateMap, so choosing the look stays apart from generating the field. No state is kept
 * here, and the place's map is only read.
 */
#include "engines/battlestart.h"

#include "world/basecharacter.h"
#include "world/hitpoints.h"
#include "world/party.h"

#include <algorithm>

namespace {

bool IsOpenGround(TTerrainType Type) {
    switch (Type) {
    case ttGrass:
    case ttForest:
    case ttMountain:
    case ttWater:
    case ttSwamp:
    case ttDesert:
    case ttSnow:
    case ttHill:
    case ttShrub: return true;
    default: return false;
    }
}

// The grid is held by columns: TheMap[X][Y]. Off the map is wall.
TTerrainType CellAt(const TTileGrid& Map, int X, int Y) {
    // X must be tested before TheMap[X] is indexed; the height comes from that same column, so
    // columns may differ in length.
    if (X < 0 || X >= static_cast<int>(Map.TheMap.size()) || Y < 0 || Y >= static_cast<int>(Map.TheMap[X].size()))
        return ttWall;
    return Map.TheMap[X][Y].TerrainType;
}

} // namespace

bool BattleMayStart(TMapMode Mode, const TAdventure* Adventure, const TParty& Party) {
    if (Mode == mmBattle || !Adventure)
        return false;
    const std::vector<TBaseCharacter*>& members = Party.Characters();
    return std::any_of(members.begin(), members.end(), [](const TBaseCharacter* C) { return IsAlive(C->HitPoints); });
}

QString BattleLoop(bool IsBoss) { return IsBoss ? QStringLiteral("BattleAdversary") : QStringLiteral("Battle"); }

TBattleTerrain BattleTerrain(const TTileGrid* Place, QPoint PlayerPos) {
    TBattleTerrain terrain;
    if (!Place)
        return terrain;
    const int x = PlayerPos.x(), y = PlayerPos.y();
    terrain.Wall = CellAt(*Place, x, y);
    terrain.Floor = ttWall;
    // At x = 0 on a map 20 wide the floor is the tile at 1. On a map one tile wide neither branch
    // runs, so ttWall stays and the field is a dungeon.
    if (x >= 1)
        terrain.Floor = CellAt(*Place, x - 1, y);
    else if (x + 1 < Place->MapSize.x())
        terrain.Floor = CellAt(*Place, x + 1, y);
    terrain.Terrain = IsOpenGround(terrain.Floor) ? ttForest : ttDungeon;
    terrain.InDungeon = true;
    return terrain;
}

TBattleMap MakeBattleMap(const TTileGrid* Place, QPoint PlayerPos) {
    const TBattleTerrain terrain = BattleTerrain(Place, PlayerPos);
    TBattleMap battle;
    battle.GenerateMap(terrain.Terrain, terrain.Floor, terrain.Wall);
    battle.InDungeon = terrain.InDungeon;
    return battle;
}
