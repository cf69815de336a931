#pragma once
// A described point that the model put on a location's map.
#include <QString>

class TJsonTokenReader;
class TJsonTextWriter;

class TVisualMarker {
public:
    int LocationID = 0;
    QString Description;
    int X = 0;
    int Y = 0;

    // Members only; the caller writes the braces.
    void SaveToJSON(TJsonTextWriter& Writer) const;
    // Called just after the object's opening brace; reads through its closing brace.
    // The owner sets LocationID, so the stored one is not read.
    void LoadFromJSON(TJsonTokenReader& Reader);
};
