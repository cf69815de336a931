/*
 * Writes a marker's members under lower-case names and reads them back by name, so their order in
 * the JSON does not matter. A member missing from the JSON keeps its current value.
 */
#include "world/visualmarker.h"

#include "platform/jsonwriter.h"
#include "world/jsonfields.h"

void TVisualMarker::SaveToJSON(TJsonTextWriter& Writer) const {
    Writer.Write(QStringLiteral("description"), Description);
    Writer.Write(QStringLiteral("x"), X);
    Writer.Write(QStringLiteral("y"), Y);
    Writer.Write(QStringLiteral("locationid"), LocationID);
}

void TVisualMarker::LoadFromJSON(TJsonTokenReader& Reader) {
    ReadJsonMembers(Reader, [&](const QString& Name) {
        if (Name == QLatin1String("x"))
            return TakeJsonInt(Reader, X);
        if (Name == QLatin1String("y"))
            return TakeJsonInt(Reader, Y);
        if (Name == QLatin1String("description"))
            return TakeJsonString(Reader, Description);
        // Tells the caller the member was not consumed; locationid ends here too.
        return false;
    });
}
