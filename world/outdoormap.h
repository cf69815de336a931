#pragma once
// The wilderness grid: the whole outdoor map of an adventure with its place tiles.
#include "world/tilemap.h"

class TLocation;

class TOutDoorMap : public TTileGrid {
public:
    // The wilderness location's JSON, copied when the grid is built.
    QString JSON;
    QString Title;
    QString Description;

    // Builds the grid from the wilderness location's map text (nil: nothing). A
    // width or height of 0 or less is set to 25 in the location itself first, so
    // a wilderness always has a map to walk on.
    void BuildMapFromLocation(TLocation* ALocation);
};
