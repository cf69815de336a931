#pragma once
// A place the adventure editor adds: numbered within the adventure before the
// model builds its map, and shown on the wilderness once it is added.
#include "platform/types.h"

#include <QPoint>
#include <QString>

#include <memory>

class TAdventure;
class TLocation;
class TTileGrid;

// A place of Type with its template's title and description, standing on Cell of
// the wilderness, with the lowest ID after every character's and place's of
// Adventure. It is not added to the adventure.
std::unique_ptr<TLocation> NewPlace(const TAdventure& Adventure, TLocationType Type, const QString& Title,
                                    const QString& Description, QPoint Cell);

// Puts the tile of a built Place on its cell of the wilderness map, already built
// into Map, and writes the map text back. A dungeon floor stands on no cell, and
// a cell off the map is left alone; returns whether the tile was set.
bool MarkPlaceOnWilderness(const TLocation& Place, TLocation& Wilderness, TTileGrid& Map);
