/*
 * Keeps a place's coordinates, its tile in the grid and the wilderness's map text in step while
 * the editor adds, moves or removes places. The grid is only a working copy: each function that
 * changes a tile writes the text back to the wilderness location. NewPlaceRefusal and MovePlace
 * first settle which grid to use and whether another place holds the cell, and the lower functions
 * trust that this was done.
 */
#include "world/newplace.h"

#include "world/adventure.h"
#include "world/location.h"
#include "world/outdoormap.h"
#include "world/tilemap.h"

bool ShowsWildernessTile(TLocationType Type) { return IsLocationTile(LocationTile(Type)); }

std::unique_ptr<TLocation> NewPlace(const TAdventure& Adventure, TLocationType Type, const QString& Title,
                                    const QString& Description, QPoint Cell) {
    auto place = std::make_unique<TLocation>();
    place->LocationType = Type;
    place->SetTitle(Title);
    place->SetDescription(Description);
    // The number is worked out from what the adventure already holds, so add this place before
    // making the next one, or both may get the same ID.
    place->ID = Adventure.GetNextPlaceID();
    place->XPos = Cell.x();
    place->YPos = Cell.y();
    return place;
}

bool MarkPlaceOnWilderness(const TLocation& Place, TLocation& Wilderness, TTileGrid& Map) {
    const QPoint cell(Place.XPos, Place.YPos);
    if (Place.LocationType == ltDungeonFloor || !CellOnMap(cell, Map.MapSize))
        return false;
    Map.SetCell(cell.x(), cell.y(), LocationTile(Place.LocationType));
    // Without this the tile would exist only in Map and be lost when a grid is next built from the
    // location.
    Wilderness.SetMapTiles(Map.MapToString());
    return true;
}

QString MovePlaceOnWilderness(TLocation& Place, TLocation& Wilderness, TTileGrid& Map, QPoint To) {
    if (!CellOnMap(To, Map.MapSize))
        return QStringLiteral("The position %1,%2 is not on the wilderness map.").arg(To.x()).arg(To.y());
    const QPoint old(Place.XPos, Place.YPos);
    if (CellOnMap(old, Map.MapSize)) {
        // The tile must be copied before grass covers the old cell. To must differ from the old
        // cell, or the grass would wipe the tile just copied; MovePlace returns early in that
        // case.
        Map.TheMap[To.x()][To.y()] = Map.TheMap[old.x()][old.y()];
        Map.SetCell(old.x(), old.y(), ttGrass);
    }
    Place.XPos = To.x();
    Place.YPos = To.y();
    Wilderness.SetMapTiles(Map.MapToString());
    return QString();
}

const TLocation* PlaceTakingCell(const TAdventure& Adventure, const TLocation* Place, QPoint Cell, QPoint MapSize) {
    return CellOnMap(Cell, MapSize) ? Adventure.GetLocationAtXY(Cell.x(), Cell.y(), Place) : nullptr;
}

namespace {

// The wilderness as a grid: the caller's when it has one, else Built from the
// wilderness's own text. Nil without a wilderness.
TTileGrid* WildernessGrid(TLocation* Wilderness, TTileGrid* ShownMap, TOutDoorMap& Built) {
    if (ShownMap || !Wilderness)
        return ShownMap;
    // Building can write a default width and height into the wilderness, so even a mere check for
    // a free cell may change the location.
    Built.BuildMapFromLocation(Wilderness);
    // The result points into the caller's own object, which must live as long as the grid is used.
    return &Built;
}

// One cell shows one tile, and the party entering it finds one place: a second
// one there could never be entered, and the play would push one of the two
// aside on its own.
QString TakenCellText(QPoint Cell, const TLocation& Holder) {
    return QStringLiteral("The position %1,%2 is taken by %3; ").arg(Cell.x()).arg(Cell.y()).arg(Holder.Title());
}

} // namespace

QString NewPlaceRefusal(const TAdventure& Adventure, TLocation* Wilderness, TTileGrid* ShownMap, QPoint Cell) {
    TOutDoorMap built;
    const TTileGrid* map = WildernessGrid(Wilderness, ShownMap, built);
    const TLocation* holder = map ? PlaceTakingCell(Adventure, nullptr, Cell, map->MapSize) : nullptr;
    return holder ? TakenCellText(Cell, *holder) + QStringLiteral("please select a free cell.") : QString();
}

QString MovePlace(const TAdventure& Adventure, TLocation& Place, TLocation* Wilderness, TTileGrid* ShownMap,
                  QPoint To) {
    // Tested first, so a place that stays put is accepted even when there is no wilderness or its
    // cell is off the map.
    if (To == QPoint(Place.XPos, Place.YPos))
        return QString();
    const bool floor = Place.LocationType == ltDungeonFloor;
    // After this check any place but a floor has a wilderness, which makes both dereferences in
    // the last line valid.
    if (!Wilderness && !floor)
        return QStringLiteral("The adventure has no wilderness map to move %1 on; it stays at %2,%3.")
            .arg(Place.Title())
            .arg(Place.XPos)
            .arg(Place.YPos);
    TOutDoorMap built;
    TTileGrid* map = WildernessGrid(Wilderness, ShownMap, built);
    // The map is nil only for a floor without a wilderness, and then no cell can be taken.
    if (const TLocation* holder = map ? PlaceTakingCell(Adventure, &Place, To, map->MapSize) : nullptr)
        return TakenCellText(To, *holder) +
               QStringLiteral("%1 stays at %2,%3.").arg(Place.Title()).arg(Place.XPos).arg(Place.YPos);
    // No bounds are checked for a floor: numbers off the map are simply stored.
    if (floor) {
        Place.XPos = To.x();
        Place.YPos = To.y();
        return QString();
    }
    return MovePlaceOnWilderness(Place, *Wilderness, *map, To);
}

void ClearPlaceFromWilderness(const TLocation& Place, TLocation& Wilderness) {
    if (!ShowsWildernessTile(Place.LocationType))
        return;
    // Works on a grid of its own, so one the caller is showing keeps the old tile until it is
    // built again.
    TOutDoorMap grass;
    grass.BuildMapFromLocation(&Wilderness);
    const QPoint cell(Place.XPos, Place.YPos);
    if (CellOnMap(cell, grass.MapSize)) {
        grass.SetCell(cell.x(), cell.y(), ttGrass);
        Wilderness.SetMapTiles(grass.MapToString());
    }
}
