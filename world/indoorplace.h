#pragma once
// The grid of a town, keep, ruin, shrine or dungeon floor.
#include "world/tilemap.h"

class TLocation;

class TInDoorPlace : public TTileGrid {
public:
    // Carried for the engines; the map rules use only the grid.
    QString Title;
    QString Description;
    int X = 0;
    int Y = 0;
    TTerrainType TerrainType = ttGrass;
    QString JSON;

    // Builds the grid from the location's map text (nil: nothing); a width or
    // height of 0 gives an empty grid.
    void BuildMapFromLocation(TLocation* ALocation);
};
