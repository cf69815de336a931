/*
 * Enlarges tile maps around their old cells. ExpansionRefusal judges a new size, ExpansionShift
 * gives the one offset that cells, inhabitants and places must share, and the Grow functions apply
 * it. GrowWildernessMap runs GrowPlaceMap first and then moves what is tied to wilderness cells
 * from outside: other locations and the start point. Neither Grow function checks the size itself,
 * so ExpansionRefusal has to be asked beforehand.
 */
#include "world/mapgrowth.h"

#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/location.h"
#include "world/newplace.h"
#include "world/party.h"
#include "world/tilemap.h"
#include "world/visualmarker.h"

QString ExpansionRefusal(QPoint OldSize, int NewWidth, int NewHeight) {
    // Both sides must grow: 20 x 20 to 30 x 20 is refused because the height stays equal.
    if (NewWidth <= OldSize.x())
        return QStringLiteral("The new width must be greater than the existing map width.");
    if (NewHeight <= OldSize.y())
        return QStringLiteral("The new height must be greater than the existing map height.");
    if (NewWidth > TTileGrid::MaxMapSide || NewHeight > TTileGrid::MaxMapSide)
        return QStringLiteral("A map can be at most %1 cells wide and high.").arg(TTileGrid::MaxMapSide);
    return QString();
}

QPoint ExpansionShift(QPoint OldSize, int NewWidth, int NewHeight) {
    // Integer division puts an odd surplus on the right and bottom: from 10 to 15 wide the shift
    // is 2, leaving 2 new columns on the left and 3 on the right.
    return QPoint((NewWidth - OldSize.x()) / 2, (NewHeight - OldSize.y()) / 2);
}

void ExpandGrid(TTileGrid& Grid, int NewWidth, int NewHeight, TTerrainType Fill) {
    // A full copy, because the same grid is resized and overwritten with Fill before the old cells
    // are put back.
    const TMap old = Grid.TheMap;
    const QPoint oldSize = Grid.MapSize;
    const QPoint shift = ExpansionShift(oldSize, NewWidth, NewHeight);
    Grid.SetSize(NewWidth, NewHeight);
    for (int x = 0; x < NewWidth; ++x)
        for (int y = 0; y < NewHeight; ++y)
            Grid.SetCell(x, y, Fill);
    // The loops stop at the stored columns and cells as well as at MapSize, so a map holding fewer
    // cells than its size claims keeps Fill in the gaps.
    for (int x = 0; x < oldSize.x() && x < int(old.size()); ++x)
        for (int y = 0; y < oldSize.y() && y < int(old[x].size()); ++y)
            Grid.TheMap[x + shift.x()][y + shift.y()] = old[x][y];
}

void ShiftInhabitants(TLocation& Place, QPoint Shift) {
    for (const auto& party : Place.Parties)
        for (TBaseCharacter* member : party->Characters()) {
            member->X += Shift.x();
            member->Y += Shift.y();
        }
    for (const auto& chest : Place.Chests) {
        chest->X += Shift.x();
        chest->Y += Shift.y();
    }
    for (const auto& marker : Place.VisualMarkers) {
        marker->X += Shift.x();
        marker->Y += Shift.y();
    }
}

QPoint GrowPlaceMap(TLocation& Place, TTileGrid& Map, int Width, int Height, TTerrainType Fill) {
    // Taken before ExpandGrid, which gives Map its new size; afterwards the difference would be
    // zero.
    const QPoint shift = ExpansionShift(Map.MapSize, Width, Height);
    ExpandGrid(Map, Width, Height, Fill);
    ShiftInhabitants(Place, shift);
    Place.MapWidth = Width;
    Place.MapHeight = Height;
    Place.SetMapTiles(Map.MapToString());
    return shift;
}

QPoint GrowWildernessMap(TAdventure& Adventure, TLocation& Wilderness, TTileGrid& Map, int Width, int Height,
                         TTerrainType Fill) {
    // Kept from before the growth, since movesAlong must judge by the old map: with an old width
    // of 20 grown to 30, an XPos of 22 lay off the map and must not count as on it.
    const QPoint oldSize = Map.MapSize;
    const QPoint shift = GrowPlaceMap(Wilderness, Map, Width, Height, Fill);
    // Numbers a dungeon floor keeps on the map name a cell the party would find
    // it on, so they go with that cell: left behind, a place moved along could
    // land on them. A floor without a cell keeps its numbers off the map.
    const auto movesAlong = [&](const TLocation& Location) {
        return ShowsWildernessTile(Location.LocationType) ||
               (Location.LocationType == ltDungeonFloor && CellOnMap(QPoint(Location.XPos, Location.YPos), oldSize));
    };
    for (const auto& location : Adventure.Locations)
        if (location.get() != &Wilderness && movesAlong(*location)) {
            location->XPos += shift.x();
            location->YPos += shift.y();
        }
    // An unset start (-1) stays unset.
    if (Adventure.StartX >= 0 && Adventure.StartY >= 0) {
        Adventure.StartX += shift.x();
        Adventure.StartY += shift.y();
    }
    return shift;
}
