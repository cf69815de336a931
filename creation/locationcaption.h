#pragma once
// How the campaign review and the adventure editor name a place in their trees:
// its title and its cell on the wilderness map.
#include "world/location.h"

#include <QString>

// Joined rather than built with QString::arg, so that a title holding "%1" is
// shown as it stands and the cell is not written into it.
inline QString LocationCaption(const TLocation& Location) {
    return Location.Title() + QStringLiteral(" (") + QString::number(Location.XPos) + QLatin1Char(',') +
           QString::number(Location.YPos) + QLatin1Char(')');
}
