// The art work pictures: one row per title, the picture as Base64 PNG text.
#include "storage/datamodule.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <mutex>

// Returns a null string both when no row has the title and when its picture is NULL, so a caller
// cannot tell the two apart.
QString TdmData::GetArtWork(const QString& ATitle) {
    std::lock_guard lock(Lock());
    SQLite::Statement select(Connection(), "SELECT Image FROM ArtWork WHERE Title = ? ORDER BY ID LIMIT 1");
    select.bind(1, ATitle.toStdString());
    if (!select.executeStep() || select.getColumn(0).isNull())
        return QString();
    return QString::fromUtf8(select.getColumn(0).getText());
}

// Updates existing rows only: a title without a row changes nothing and raises no error.
void TdmData::SaveArtWork(const QString& ATitle, const QString& ABits) {
    std::lock_guard lock(Lock());
    SQLite::Statement update(WriteConnection(), "UPDATE ArtWork SET Image = ? WHERE Title = ?");
    update.bind(1, ABits.toStdString());
    update.bind(2, ATitle.toStdString());
    update.exec();
}
