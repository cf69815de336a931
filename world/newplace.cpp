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
    Wilderness.SetMapTiles(Map.MapToString());
    return true;
}

QString MovePlaceOnWilderness(TLocation& Place, TLocation& Wilderness, TTileGrid& Map, QPoint To) {
    if (!CellOnMap(To, Map.MapSize))
        return QStringLiteral("The position %1,%2 is not on the wilderness map.").arg(To.x()).arg(To.y());
    const QPoint old(Place.XPos, Place.YPos);
    if (CellOnMap(old, Map.MapSize)) {
        Map.TheMap[To.x()][To.y()] = Map.TheMap[old.x()][old.y()];
        Map.SetCell(old.x(), old.y(), ttGrass);
    }
    Place.XPos = To.x();
    Place.YPos = To.y();
    Wilderness.SetMapTiles(Map.MapToString());
    return QString();
}

namespace {

// The place of Adventure other than Place that stands on Cell of the wilderness.
// The wilderness itself and the dungeon floors stand on no cell.
const TLocation* PlaceStandingOn(const TAdventure& Adventure, const TLocation& Place, QPoint Cell) {
    for (const auto& other : Adventure.Locations)
        if (other.get() != &Place && other->LocationType != ltWilderness && other->LocationType != ltDungeonFloor &&
            QPoint(other->XPos, other->YPos) == Cell)
            return other.get();
    return nullptr;
}

} // namespace

QString MovePlace(const TAdventure& Adventure, TLocation& Place, TLocation* Wilderness, TTileGrid* ShownMap,
                  QPoint To) {
    if (To == QPoint(Place.XPos, Place.YPos))
        return QString();
    if (Place.LocationType == ltDungeonFloor) {
        Place.XPos = To.x();
        Place.YPos = To.y();
        return QString();
    }
    if (!Wilderness)
        return QStringLiteral("The adventure has no wilderness map to move %1 on; it stays at %2,%3.")
            .arg(Place.Title())
            .arg(Place.XPos)
            .arg(Place.YPos);
    TOutDoorMap built;
    TTileGrid* map = ShownMap;
    if (!map) {
        built.BuildMapFromLocation(Wilderness);
        map = &built;
    }
    // One cell shows one tile: the place beneath could not be entered, and the
    // play would push one of the two aside on its own.
    if (CellOnMap(To, map->MapSize))
        if (const TLocation* holder = PlaceStandingOn(Adventure, Place, To))
            return QStringLiteral("The position %1,%2 is taken by %3; %4 stays at %5,%6.")
                .arg(To.x())
                .arg(To.y())
                .arg(holder->Title(), Place.Title())
                .arg(Place.XPos)
                .arg(Place.YPos);
    return MovePlaceOnWilderness(Place, *Wilderness, *map, To);
}

void ClearPlaceFromWilderness(const TLocation& Place, TLocation& Wilderness) {
    if (!ShowsWildernessTile(Place.LocationType))
        return;
    TOutDoorMap grass;
    grass.BuildMapFromLocation(&Wilderness);
    const QPoint cell(Place.XPos, Place.YPos);
    if (CellOnMap(cell, grass.MapSize)) {
        grass.SetCell(cell.x(), cell.y(), ttGrass);
        Wilderness.SetMapTiles(grass.MapToString());
    }
}
