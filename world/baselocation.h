#pragma once
// The common base of a location and an adventure: the location operations that
// need "the adventure" take it through this type, so a location never depends on
// the adventure's header.
class TBaseLocation {
public:
    virtual ~TBaseLocation() = default;
};
