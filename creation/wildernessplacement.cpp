/*
 * Hands out map cells by writing XPos and YPos into the adventure's locations, with -1 standing
 * for no cell. Two passes walk the place tiles of the wilderness text and match them to locations,
 * first by title and position in the model's reply, then by kind alone; they leave the tiles as
 * they are. PlaceOnFreeCell serves what is left over and changes the map itself. Each step builds
 * on the coordinates set before it, so they have to run in that order.
 */
#include "creation/wildernessplacement.h"

#include "storage/jsonprophelper.h"
#include "world/adventure.h"
#include "world/outdoormap.h"

// The wilderness is looked up once, so it must be in the adventure before the placement is built.
TWildernessPlacement::TWildernessPlacement(TAdventure& AAdventure)
    : FAdventure(AAdventure), FWilderness(AAdventure.GetWildernessMap()) {}

template <class F>
void TWildernessPlacement::ForEachLocationTile(F&& Visit) const {
    if (!FWilderness || FWilderness->MapWidth <= 0)
        return;
    int x = 0;
    int y = 0;
    for (const QString& code : FWilderness->MapCodes()) {
        bool ok = false;
        const int tile = code.toInt(&ok);
        if (ok && IsLocationTile(tile))
            Visit(x, y, tile);
        // An unreadable code still uses up its column, so the cells after it keep their positions.
        // With a width of 3 the fifth code lands on (1, 1).
        if (++x >= FWilderness->MapWidth) {
            x = 0;
            ++y;
        }
    }
}

TLocation* TWildernessPlacement::FindLocationFromJSON(int X, int Y, int Tile, const QString& JSON) const {
    const TLocationType kind = TileToLocationType(Tile);
    if (kind == ltUnknown)
        return nullptr;
    // Loaded afresh for each tile, so every search starts at the first entry. The fields are taken
    // in the order Title, X, Y that the prompt's example shows.
    TJSONPropHelper reader;
    reader.JSONInput = JSON;
    reader.Load();
    // Only integers count: a string value leaves IntValue at -1, and cells are never negative.
    for (int entry = 0; entry < 1000 && reader.GetNextPropValue(QStringLiteral("Title")); ++entry) {
        const QString title = reader.StrValue;
        if (!reader.GetNextPropValue(QStringLiteral("X")) || reader.IntValue != X)
            continue;
        if (!reader.GetNextPropValue(QStringLiteral("Y")) || reader.IntValue != Y)
            continue;
        for (const auto& location : FAdventure.Locations)
            if (location->LocationType == kind && location->Title().compare(title, Qt::CaseInsensitive) == 0)
                return location.get();
    }
    return nullptr;
}

void TWildernessPlacement::PlaceLocationsFromJSON(const QString& JSON) {
    ForEachLocationTile([&](int X, int Y, int Tile) {
        // The map has the last word: an entry pointing at a cell without a fitting place tile is
        // passed over, and its place waits for the later passes.
        if (TLocation* found = FindLocationFromJSON(X, Y, Tile, JSON)) {
            found->Stocked = false;
            found->XPos = X;
            found->YPos = Y;
        }
    });
}

TLocation* TWildernessPlacement::FindUnplacedLocation(int Tile) const {
    const TLocationType kind = TileToLocationType(Tile);
    if (kind == ltUnknown)
        return nullptr;
    for (const auto& location : FAdventure.Locations)
        if (location->LocationType == kind && location->XPos == -1 && location->YPos == -1)
            return location.get();
    return nullptr;
}

bool TWildernessPlacement::Taken(int X, int Y, const TLocation* Place) const {
    return FAdventure.GetLocationAtXY(X, Y, Place) != nullptr;
}

void TWildernessPlacement::PlaceRemainingLocations() {
    ForEachLocationTile([&](int X, int Y, int Tile) {
        if (Taken(X, Y, nullptr))
            return;
        // A place given a cell no longer counts as unplaced, so the next tile of the kind gets the
        // next place. With two keeps waiting and three open keep tiles, the third tile stays
        // without a place.
        if (TLocation* found = FindUnplacedLocation(Tile)) {
            found->Stocked = false;
            found->XPos = X;
            found->YPos = Y;
        }
    });
}

bool TWildernessPlacement::PlaceOnFreeCell(TLocation& APlace) {
    if (!FWilderness)
        return false;
    TOutDoorMap grid;
    grid.BuildMapFromLocation(FWilderness);
    const int width = grid.MapSize.x();
    const int height = grid.MapSize.y();
    auto isFree = [&](int X, int Y) {
        // The bounds come first so that TheMap is not indexed outside the grid. Any terrain but a
        // place tile is accepted, water included.
        return X >= 0 && Y >= 0 && X < width && Y < height && !IsLocationTile(grid.TheMap[X][Y].TerrainType) &&
               !Taken(X, Y, &APlace);
    };
    // A map of water and mountains answers the same cell every time, so the draws
    // are bounded and the map is then searched in order.
    int x = -1;
    int y = -1;
    bool found = false;
    for (int draw = 0; draw < 100 && !found; ++draw) {
        FWilderness->GetChestLocation(x, y);
        found = isFree(x, y);
    }
    for (int row = 0; row < height && !found; ++row)
        for (int column = 0; column < width && !found; ++column)
            if (isFree(column, row)) {
                x = column;
                y = row;
                found = true;
            }
    if (!found)
        return false;
    APlace.XPos = x;
    APlace.YPos = y;
    grid.SetCell(x, y, LocationTile(APlace.LocationType));
    // The changes were made in a local grid; writing its text back is what lets the next call see
    // this tile.
    FWilderness->SetMapTiles(grid.MapToString());
    return true;
}
