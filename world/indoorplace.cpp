/*
 * Fills the grid from a location's map text, leaving it untouched for null.
 */
#include "world/indoorplace.h"

#include "world/location.h"

void TInDoorPlace::BuildMapFromLocation(TLocation* ALocation) {
    if (!ALocation)
        return;
    ReadMapText(ALocation->MapTiles(), ALocation->MapWidth, ALocation->MapHeight, IndoorKeepsTile);
}
