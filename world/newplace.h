#pragma once
// A place as the adventure editor adds, moves and removes it: numbered within
// the adventure before the model builds its map, and its tile kept on the
// wilderness cell it stands on.
#include "platform/types.h"

#include <QPoint>
#include <QString>

#include <memory>

class TAdventure;
class TLocation;
class TTileGrid;

// Whether a place of Type shows a tile on the wilderness (a keep, village,
// dungeon, ruin or shrine).
bool ShowsWildernessTile(TLocationType Type);

// A place of Type with its template's title and description, standing on Cell of
// the wilderness, with the lowest ID after every character's and place's of
// Adventure. It is not added to the adventure.
std::unique_ptr<TLocation> NewPlace(const TAdventure& Adventure, TLocationType Type, const QString& Title,
                                    const QString& Description, QPoint Cell);

// Puts the tile of a built Place on its cell of the wilderness map, already built
// into Map, and writes the map text back. A dungeon floor stands on no cell, and
// a cell off the map is left alone; returns whether the tile was set.
bool MarkPlaceOnWilderness(const TLocation& Place, TLocation& Wilderness, TTileGrid& Map);

// Moves Place to the cell To of the wilderness map, already built into Map: its
// tile goes along and grass takes the old cell (an old cell off the map has no
// tile to move), and the map text is written back. A cell To off the map leaves
// everything as it was and returns the message that says so; else "".
QString MovePlaceOnWilderness(TLocation& Place, TLocation& Wilderness, TTileGrid& Map, QPoint To);

// The place of Adventure, other than Place, that takes Cell of a wilderness map
// of MapSize: the one the party would find there when it enters the cell, as
// the wilderness engine looks it up (a dungeon floor's numbers and the
// wilderness's own count, as they do in play). Nobody enters a cell off the map,
// so nothing takes it. Nil when the cell is free.
const TLocation* PlaceTakingCell(const TAdventure& Adventure, const TLocation* Place, QPoint Cell, QPoint MapSize);

// Why a new place may not be built on Cell of Wilderness (shown in ShownMap when
// the caller has it built into one): the place that takes it is named. "" when
// the cell is free, and always without a wilderness.
QString NewPlaceRefusal(const TAdventure& Adventure, TLocation* Wilderness, TTileGrid* ShownMap, QPoint Cell);

// Moves Place to the cell To that the editor's place sheet gives. A dungeon
// floor shows no tile and just takes the numbers. Any other place moves on the
// wilderness map: on ShownMap when the caller has the wilderness built into one
// (its view then shows the move), else on a map built from the wilderness's own
// text, so a move typed before the map was ever shown is not lost. A cell that
// another place takes (PlaceTakingCell) is refused as a cell off the map is, for
// a floor too. Returns why the place stayed where it was, or "" when it moved
// (or already stood on To).
QString MovePlace(const TAdventure& Adventure, TLocation& Place, TLocation* Wilderness, TTileGrid* ShownMap, QPoint To);

// Grass where a removed place's tile stood, for the kinds that show one.
void ClearPlaceFromWilderness(const TLocation& Place, TLocation& Wilderness);
