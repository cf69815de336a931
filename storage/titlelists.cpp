// The small title lists the content editors offer: monster categories and
// sub-categories, and the kinds of location of NPC and monster templates.
#include "storage/datamodule.h"
#include "storage/sqlrow.h"

#include <QStringList>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <functional>
#include <mutex>
#include <optional>

namespace {

void ReadTitles(SQLite::Database& ADatabase, const char* ASelect, QStringList& AList,
                const std::function<void(SQLite::Statement&)>& ABind = nullptr) {
    AList.clear();
    SQLite::Statement select(ADatabase, ASelect);
    if (ABind)
        ABind(select);
    TRowReader row(select);
    while (select.executeStep())
        AList << row.Text("Title");
}

// The old rows go and the new ones come in one transaction: an editor whose save
// fails half-way finds its earlier list intact. AForMonster, when given, limits the
// rows replaced to one kind of location and marks the new rows with it.
void ReplaceTitles(SQLite::Database& ADatabase, const char* ATable, const QStringList& AList,
                   std::optional<bool> AForMonster = std::nullopt) {
    const std::string table = std::string("\"") + ATable + "\"";
    TWriteTransaction transaction(ADatabase);
    SQLite::Statement del(ADatabase, "DELETE FROM " + table + (AForMonster ? " WHERE ForMonster = ?" : ""));
    if (AForMonster)
        del.bind(1, *AForMonster ? 1 : 0);
    del.exec();
    SQLite::Statement insert(ADatabase, AForMonster ? "INSERT INTO " + table + " (Title, ForMonster) VALUES (?, ?)"
                                                    : "INSERT INTO " + table + " (Title) VALUES (?)");
    for (const QString& title : AList) {
        insert.reset();
        BindText(insert, 1, title);
        if (AForMonster)
            insert.bind(2, *AForMonster ? 1 : 0);
        insert.exec();
    }
    transaction.Commit();
}

} // namespace

void TdmData::GetMonsterPrimaryCategories(QStringList* AStringList) {
    if (!AStringList)
        return;
    std::lock_guard lock(Lock());
    ReadTitles(Connection(), "SELECT * FROM MonsterCategories ORDER BY ID", *AStringList);
}

void TdmData::GetMonsterSecondaryCategories(QStringList* AStringList) {
    if (!AStringList)
        return;
    std::lock_guard lock(Lock());
    ReadTitles(Connection(), "SELECT * FROM MonsterSubCategories ORDER BY ID", *AStringList);
}

void TdmData::SetMonsterPrimaryCategories(const QStringList* AStringList) {
    if (!AStringList)
        return;
    std::lock_guard lock(Lock());
    ReplaceTitles(WriteConnection(), "MonsterCategories", *AStringList);
}

void TdmData::SetMonsterSecondaryCategories(const QStringList* AStringList) {
    if (!AStringList)
        return;
    std::lock_guard lock(Lock());
    ReplaceTitles(WriteConnection(), "MonsterSubCategories", *AStringList);
}

void TdmData::GetLocationTypes(QStringList* AStringList, bool IsMonster) {
    if (!AStringList)
        return;
    std::lock_guard lock(Lock());
    ReadTitles(Connection(), "SELECT * FROM Locations WHERE ForMonster = ? ORDER BY Title, ID", *AStringList,
               [IsMonster](SQLite::Statement& s) { s.bind(1, IsMonster ? 1 : 0); });
}

void TdmData::SetLocationTypes(const QStringList* AStringList, bool IsMonster) {
    if (!AStringList)
        return;
    std::lock_guard lock(Lock());
    ReplaceTitles(WriteConnection(), "Locations", *AStringList, IsMonster);
}
