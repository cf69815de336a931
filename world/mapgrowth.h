#pragma once
// Growing a place's map in the adventure editor: a map only grows, the old cells
// stay in the middle of the new ones, and everything placed on them moves along,
// so no character, chest, marker, place tile or start point ends up on a cell
// other than the one it stood on.
#include "platform/types.h"

#include <QPoint>
#include <QString>

class TAdventure;
class TLocation;
class TTileGrid;

// The message that refuses a new size, or "" when the map may grow to it.
QString ExpansionRefusal(QPoint OldSize, int NewWidth, int NewHeight);
// How far the old map moves so that it stands in the middle of the new one.
QPoint ExpansionShift(QPoint OldSize, int NewWidth, int NewHeight);
// Grid grown to NewWidth x NewHeight, filled with Fill, the old cells shifted.
void ExpandGrid(TTileGrid& Grid, int NewWidth, int NewHeight, TTerrainType Fill);

// Moves the characters, chests and markers of Place by Shift.
void ShiftInhabitants(TLocation& Place, QPoint Shift);

// Grows Place's map, already built into Map, to Width x Height around its old
// cells; what stands on it moves along, and the size and map text are written
// back. Returns how far the old map moved.
QPoint GrowPlaceMap(TLocation& Place, TTileGrid& Map, int Width, int Height, TTerrainType Fill);

// The same for the wilderness of Adventure; the places that show a tile on it,
// the dungeon floors whose numbers lie on it and a set start point move along
// too. Returns how far the old map moved, which
// the caller adds to whatever else stands on the wilderness (the party).
QPoint GrowWildernessMap(TAdventure& Adventure, TLocation& Wilderness, TTileGrid& Map, int Width, int Height,
                         TTerrainType Fill);
