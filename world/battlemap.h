#pragma once
// The 12 by 12 battle field, generated for each battle rather than read from a
// location.
#include "world/tilemap.h"

class TBattleMap : public TTileGrid {
public:
    static constexpr int BattleSize = 12;

    // The main window's battle start sets it for a battle inside a location.
    bool InDungeon = false;

    // ATerrain ttForest: grass with up to seven random forest clumps; ttDungeon:
    // wall columns at both sides (mountain when AWall is ttMountain, otherwise
    // wall) and floor between (grass when AFloor is ttGrass, otherwise path);
    // any other terrain: open grass.
    void GenerateMap(TTerrainType ATerrain, TTerrainType AFloor, TTerrainType AWall);
};
