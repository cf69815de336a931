#include "world/newplace.h"

#include "world/adventure.h"
#include "world/location.h"
#include "world/tilemap.h"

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
