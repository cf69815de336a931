// Reading the model's map reply into a location.
#include "world/location.h"

#include "world/jsonfields.h"

bool TLocation::HasUsableMap() const {
    if (MapWidth <= 0 || MapHeight <= 0)
        return false;
    return MapCodes().size() >= static_cast<qsizetype>(MapWidth) * MapHeight;
}

bool TLocation::BuildMapFromJSON(const QString& JSONString) {
    if (JSONString.isEmpty())
        return false;
    JSON = JSONString;
    // The size is read over the whole text first, so a reply that is not JSON
    // raises before the map text is touched.
    int width = 0;
    int height = 0;
    GetMapDimensions(JSONString, width, height);
    MapWidth = width;
    MapHeight = height;
    QString mapText;
    // The map text is never longer than the reply it comes from (" 12" for "12,").
    mapText.reserve(JSONString.size());
    // Counted as they are written, so the answer needs no split of a map text
    // that may run to millions of codes.
    qint64 codes = 0;

    TJsonTokenReader reader(JSONString);
    QString key;
    while (reader.Read()) {
        switch (reader.TokenType()) {
        case TJsonToken::PropertyName: key = reader.LowerName(); break;
        case TJsonToken::Integer:
            if (key == QLatin1String("map")) {
                mapText.append(QLatin1Char(' '));
                mapText.append(QString::number(reader.IntegerValue()));
                ++codes;
            } else if (key == QLatin1String("icon")) {
                Icon = ClampedJsonInt(reader.IntegerValue());
            } else if (key == QLatin1String("lighting")) {
                Lighting = ClampedJsonInt(reader.IntegerValue());
            }
            break;
        case TJsonToken::String:
            // The model names a place only where the author has not: whatever
            // CanEdit says, an existing text stays.
            if (key == QLatin1String("title") && FTitle.trimmed().isEmpty())
                FTitle = reader.StringValue().trimmed();
            else if (key == QLatin1String("description") && FDescription.trimmed().isEmpty())
                FDescription = reader.StringValue().trimmed();
            break;
        default: break;
        }
    }
    mapText.squeeze();
    SetMapTiles(mapText);
    return MapWidth > 0 && MapHeight > 0 && codes >= static_cast<qint64>(MapWidth) * MapHeight;
}
