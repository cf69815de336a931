#pragma once
// What can be seen on a wilderness grid: the line of sight between two cells and
// the tests on a cell's eight neighbours that decide whether forest and mountains
// hide it. Cells off the grid are never read: a neighbour off the grid is passed
// over and a line of sight crossing off the grid is not blocked there. The indoor
// engine and builder ask the neighbour tests of their own grid here too.
#include "world/tilemap.h"

class TOutDoorSight {
public:
    explicit TOutDoorSight(const TTileGrid& Grid) : FGrid(Grid) {}

    bool OnMap(int X, int Y) const { return X >= 0 && Y >= 0 && X < FGrid.MapSize.x() && Y < FGrid.MapSize.y(); }
    // The code of a cell, -1 off the grid, so no terrain test ever matches there.
    int Code(int X, int Y) const { return OnMap(X, Y) ? FGrid.TheMap[X][Y].TerrainType : -1; }

    // False beyond Radius on either axis (a square); otherwise a Bresenham line from
    // the start to the target, on which a mountain or dungeon cell between them
    // blocks. Neither end blocks.
    bool HasLineOfSight(int Radius, int FromX, int FromY, int ToX, int ToY) const;

    // Over the neighbours except the upper-left diagonal: all forest, mountain or
    // dungeon, and more than three of them forest or mountain.
    bool IsHiddenByTerrain(int X, int Y) const;
    // Over the same neighbours: every one forest or mountain.
    bool IsEnclosed(int X, int Y) const;
    // Some neighbour is none of forest, mountain, town and castle.
    bool HasClearNeighbour(int X, int Y) const;
    // Some neighbour is none of forest, town and castle.
    bool HasOpenNeighbour(int X, int Y) const;
    // Some neighbour is not mountain.
    bool HasNonMountainNeighbour(int X, int Y) const;
    // Every neighbour is water or deep water (also when none is on the grid).
    bool IsSurroundedByWater(int X, int Y) const;

private:
    const TTileGrid& FGrid;
};
