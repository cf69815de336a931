#pragma once
// Small builders for tests that need an adventure with locations.
#include "world/adventure.h"

// Appends a new location of that ID and kind to the adventure.
inline TLocation& AddLocation(TAdventure& Adventure, int ID, TLocationType Type) {
    Adventure.Locations.push_back(std::make_unique<TLocation>());
    TLocation& location = *Adventure.Locations.back();
    location.ID = ID;
    location.LocationType = Type;
    return location;
}
