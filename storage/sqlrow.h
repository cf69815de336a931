#pragma once
// Small tools every store of the data module uses to read and write one row.
// Table and column names are the program's own constants; every value is bound.
#include <QString>
#include <QHash>
#include <optional>
#include <variant>
#include <vector>

namespace SQLite {
class Database;
class Statement;
} // namespace SQLite

// One column of a row write: the column's name and the value it takes.
struct TFieldValue {
    const char* Column;
    std::variant<int, bool, QString> Value;
};

// Binds a value to a statement parameter (1-based); text goes in as UTF-8.
void BindValue(SQLite::Statement& AStatement, int AIndex, const std::variant<int, bool, QString>& AValue);
void BindText(SQLite::Statement& AStatement, int AIndex, const QString& AText);

// Inserts an empty row and returns the identity the engine gave it.
int InsertEmptyRow(SQLite::Database& ADatabase, const char* ATable);

// Sets the given columns of the row whose ID is AID; no row with that ID writes
// nothing. True when a row was written.
bool UpdateRow(SQLite::Database& ADatabase, const char* ATable, int AID, const std::vector<TFieldValue>& AFields);

// The save scheme of every catalogue: an object with ID -1 first gets a new, empty
// row whose identity becomes its ID; then the row is filled. True when a row was
// written (false when the object's row has gone).
bool SaveRow(SQLite::Database& ADatabase, const char* ATable, int& AID, const std::vector<TFieldValue>& AFields);

// Deletes the row whose ID is AID (none when no row has it).
void DeleteRowByID(SQLite::Database& ADatabase, const char* ATable, int AID);

// Several writes that stand or fall together. Built on a savepoint, so it also
// nests inside an outer transaction (the first-run seeding). Without Commit the
// destructor rolls every write since construction back.
class TWriteTransaction {
public:
    explicit TWriteTransaction(SQLite::Database& ADatabase);
    ~TWriteTransaction();
    TWriteTransaction(const TWriteTransaction&) = delete;
    TWriteTransaction& operator=(const TWriteTransaction&) = delete;
    void Commit();

private:
    SQLite::Database& FDatabase;
    bool FDone = false;
};

// Reads the current row of a SELECT by column name, letter case ignored. A NULL
// reads as 0, false or empty text; a column the row lacks raises an error.
class TRowReader {
public:
    explicit TRowReader(SQLite::Statement& AStatement);
    int Int(const char* AColumn) const;
    bool Bool(const char* AColumn) const;
    QString Text(const char* AColumn) const;
    // Text reads AText for AColumn from now on, whatever the statement holds.
    void SetText(const char* AColumn, const QString& AText);

private:
    int IndexOf(const char* AColumn) const;
    SQLite::Statement& FStatement;
    QHash<QString, int> FIndex;
    QHash<QString, QString> FTexts;
};

// The text column AColumn of the row of ATable whose ID (its rowid) is ARowID,
// read from the stored pages without the engine's own copy of the value; none
// when the value is NULL, not text, or the row has gone.
std::optional<QString> ReadLargeText(SQLite::Database& ADatabase, const char* ATable, const char* AColumn, int ARowID);
