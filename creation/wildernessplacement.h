#pragma once
// Giving the places of a new adventure their cells on the wilderness map: first
// where the model's list of locations puts them, then on the place tiles left
// over, and last on a free cell that then shows the place's tile. The map is
// walked as its text stands: codes split at commas and blanks, column by column
// within a row, the row growing when the column reaches the wilderness's width.
#include "platform/types.h"
#include "world/tilemap.h"

#include <QString>

class TAdventure;
class TLocation;

class TWildernessPlacement {
public:
    // Works on the adventure's wilderness (nothing to walk without one).
    explicit TWildernessPlacement(TAdventure& AAdventure);

    // The place the reply's "LOCATIONS" list puts at (X, Y) for that tile: an entry
    // whose "X" and "Y" are integers equal to them and whose "Title" names a place
    // of the tile's kind (letter case ignored); nil when none.
    TLocation* FindLocationFromJSON(int X, int Y, int Tile, const QString& JSON) const;
    // Places every place the list names on its tile (the last such tile wins).
    void PlaceLocationsFromJSON(const QString& JSON);
    // The first place of the tile's kind still without a cell; nil when none.
    TLocation* FindUnplacedLocation(int Tile) const;
    // Gives the place tiles no place stands on yet to the places still without a
    // cell, in map order; a cell never gets two places.
    void PlaceRemainingLocations();
    // A place left without a cell gets a free one and the wilderness shows its tile
    // there: a cell drawn as chests are placed (at most 100 draws), else the first
    // cell in map order with no place tile and no place. False when the map has
    // no such cell.
    bool PlaceOnFreeCell(TLocation& APlace);

private:
    // Whether a place other than Place stands on the cell, as the party entering
    // it would find one (a dungeon floor's numbers included).
    bool Taken(int X, int Y, const TLocation* Place) const;
    template <class F>
    void ForEachLocationTile(F&& Visit) const;

    TAdventure& FAdventure;
    TLocation* FWilderness;
};
