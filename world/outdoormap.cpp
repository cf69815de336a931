/*
 * Turns a location's map text into tiles, settling the size in the location first because the
 * reader needs it.
 */
#include "world/outdoormap.h"

#include "world/location.h"

void TOutDoorMap::BuildMapFromLocation(TLocation* ALocation) {
    if (!ALocation)
        return;
    JSON = ALocation->JSON;
    if (ALocation->MapWidth <= 0)
        ALocation->MapWidth = 25;
    if (ALocation->MapHeight <= 0)
        ALocation->MapHeight = 25;
    ReadMapText(ALocation->MapTiles(), ALocation->MapWidth, ALocation->MapHeight, WildernessKeepsTile);
}
