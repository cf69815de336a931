/*
 * Lays a fresh battle field: the grid is emptied, resized and filled with grass, and forest or
 * dungeon cells are then written over that base.
 */
#include "world/battlemap.h"

#include "platform/random.h"

#include <algorithm>

void TBattleMap::GenerateMap(TTerrainType ATerrain, TTerrainType AFloor, TTerrainType AWall) {
    constexpr int last = BattleSize - 1;
    TheMap.clear();
    SetSize(BattleSize, BattleSize);
    for (int x = 0; x < BattleSize; ++x)
        for (int y = 0; y < BattleSize; ++y)
            SetCell(x, y, ttGrass);

    if (ATerrain == ttForest) {
        // The shared random service is not reseeded here: tests script it.
        const int clusters = 3 + Random(5);
        for (int i = 0; i < clusters; ++i) {
            const int cx = Random(BattleSize);
            const int cy = Random(BattleSize);
            // The 3 by 3 square around the centre is clipped at the edges: centre (0, 5) covers
            // columns 0 to 1 and rows 4 to 6, about half of them turning to forest.
            for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, last); ++x)
                for (int y = std::max(cy - 1, 0); y <= std::min(cy + 1, last); ++y)
                    if (Random(2) == 0)
                        SetCell(x, y, ttForest);
        }
    } else if (ATerrain == ttDungeon) {
        const TTerrainType wall = AWall == ttMountain ? ttMountain : ttWall;
        const TTerrainType floor = AFloor == ttGrass ? ttGrass : ttPath;
        // Rows 0 and 11 get floor between the side walls.
        for (int y = 0; y < BattleSize; ++y)
            for (int x = 0; x < BattleSize; ++x)
                SetCell(x, y, x == 0 || x == last ? wall : floor);
    }
}
