/*
 * Measures a map reply in one pass over its tokens, without storing a cell: arrays opened inside
 * the "map" array count as rows, and integers count as columns while the first row is the latest
 * one opened.
 */
#include "world/baselocation.h"

#include "platform/jsontokens.h"

void TBaseLocation::GetMapDimensions(const QString& JSONString, int& Width, int& Height) const {
    Width = 0;
    Height = 0;
    TJsonTokenReader reader(JSONString);
    QString key;
    bool inMap = false;
    int mapDepth = 0;
    while (reader.Read()) {
        switch (reader.TokenType()) {
        case TJsonToken::PropertyName: key = reader.LowerName(); break;
        case TJsonToken::StartArray:
            if (!inMap && key == QLatin1String("map")) {
                // The map itself; the arrays inside it are its rows.
                inMap = true;
                mapDepth = reader.Depth();
            } else if (inMap && key == QLatin1String("map")) {
                // For "map": [[1,2,3],[4,5,6]] this gives Height 2 and Width 3; a flat list of
                // numbers opens no row and leaves both at 0.
                ++Height;
            }
            break;
        case TJsonToken::EndArray:
            if (inMap && reader.Depth() == mapDepth)
                inMap = false;
            break;
        case TJsonToken::Integer:
            if (inMap && Height == 1)
                ++Width;
            break;
        default: break;
        }
    }
}
