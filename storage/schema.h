#pragma once
// The tables of the program's database, exactly as they are created, and the
// statements that make them. One description of each table serves creation,
// the tests and anyone who needs to know a column's place.
#include <QString>
#include <QStringList>
#include <vector>

enum class TColumnKind {
    ckIdentity, // row identity, numbered by the engine and never reused
    ckInteger,
    ckBoolean,
    ckText, // VARCHAR(Size), compared without regard to letter case
    ckClob  // text of any length, compared without regard to letter case
};

struct TColumnDef {
    const char* Name;
    TColumnKind Kind;
    int Size = 0; // characters of a ckText column
};

struct TTableDef {
    const char* Name;
    std::vector<TColumnDef> Columns;
};

// The sixteen data tables, in the order they are created.
const std::vector<TTableDef>& DataTables();
// The table holding the schema version row.
const TTableDef& VersionTable();

// CREATE TABLE IF NOT EXISTS ...: an existing table is left as it is, whatever its columns.
QString CreateTableStatement(const TTableDef& ATable);

// The schema version this program writes and expects.
constexpr int cCurrentDBVersion = 1;
