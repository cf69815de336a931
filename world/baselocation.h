#pragma once
// The common base of a location and an adventure: the location operations that
// need "the adventure" take it through this type, so a location never depends on
// the adventure's header.
#include <QString>

class TBaseLocation {
public:
    virtual ~TBaseLocation() = default;

    // The size of the map in a model's map reply: Height is the number of row
    // arrays under "map", Width the number of codes in the first row; 0 by 0 when
    // there is no map or the codes stand in one flat array.
    void GetMapDimensions(const QString& JSONString, int& Width, int& Height) const;
};
