#include "storage/sqlrow.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <stdexcept>

void BindText(SQLite::Statement& AStatement, int AIndex, const QString& AText) {
    AStatement.bind(AIndex, AText.toStdString());
}

void BindValue(SQLite::Statement& AStatement, int AIndex, const std::variant<int, bool, QString>& AValue) {
    if (const int* i = std::get_if<int>(&AValue))
        AStatement.bind(AIndex, *i);
    else if (const bool* b = std::get_if<bool>(&AValue))
        AStatement.bind(AIndex, *b ? 1 : 0);
    else
        BindText(AStatement, AIndex, std::get<QString>(AValue));
}

int InsertEmptyRow(SQLite::Database& ADatabase, const char* ATable) {
    SQLite::Statement insert(ADatabase, std::string("INSERT INTO \"") + ATable + "\" DEFAULT VALUES RETURNING ID");
    insert.executeStep();
    return insert.getColumn(0).getInt();
}

bool UpdateRow(SQLite::Database& ADatabase, const char* ATable, int AID,
               const std::vector<TFieldValue>& AFields) {
    if (AFields.empty())
        return false;
    std::string sql = std::string("UPDATE \"") + ATable + "\" SET ";
    for (size_t i = 0; i < AFields.size(); ++i) {
        if (i > 0)
            sql += ", ";
        sql += std::string("\"") + AFields[i].Column + "\" = ?";
    }
    sql += " WHERE ID = ?";
    SQLite::Statement update(ADatabase, sql);
    int index = 1;
    for (const TFieldValue& f : AFields)
        BindValue(update, index++, f.Value);
    update.bind(index, AID);
    return update.exec() > 0;
}

bool SaveRow(SQLite::Database& ADatabase, const char* ATable, int& AID,
             const std::vector<TFieldValue>& AFields) {
    if (AID == -1)
        AID = InsertEmptyRow(ADatabase, ATable);
    return UpdateRow(ADatabase, ATable, AID, AFields);
}

void DeleteRowByID(SQLite::Database& ADatabase, const char* ATable, int AID) {
    SQLite::Statement del(ADatabase, std::string("DELETE FROM \"") + ATable + "\" WHERE ID = ?");
    del.bind(1, AID);
    del.exec();
}

TWriteTransaction::TWriteTransaction(SQLite::Database& ADatabase) : FDatabase(ADatabase) {
    FDatabase.exec("SAVEPOINT TorvelWrite");
}

TWriteTransaction::~TWriteTransaction() {
    if (FDone)
        return;
    try {
        FDatabase.exec("ROLLBACK TO TorvelWrite");
        FDatabase.exec("RELEASE TorvelWrite");
    } catch (...) {
        // A destructor must not throw; the engine has already rolled back when
        // the failure that brought us here ended the transaction itself.
    }
}

void TWriteTransaction::Commit() {
    FDatabase.exec("RELEASE TorvelWrite");
    FDone = true;
}

TRowReader::TRowReader(SQLite::Statement& AStatement) : FStatement(AStatement) {
    for (int i = 0; i < AStatement.getColumnCount(); ++i)
        FIndex.insert(QString::fromUtf8(AStatement.getColumnName(i)).toLower(), i);
}

int TRowReader::IndexOf(const char* AColumn) const {
    int i = FIndex.value(QString::fromLatin1(AColumn).toLower(), -1);
    if (i < 0)
        throw std::runtime_error(std::string("The row has no column ") + AColumn);
    return i;
}

int TRowReader::Int(const char* AColumn) const {
    return FStatement.getColumn(IndexOf(AColumn)).getInt();
}

bool TRowReader::Bool(const char* AColumn) const {
    return Int(AColumn) != 0;
}

// Read with its length: a text may hold a NUL, which is a character like any other.
QString TRowReader::Text(const char* AColumn) const {
    const SQLite::Column column = FStatement.getColumn(IndexOf(AColumn));
    const char* text = column.getText();
    return QString::fromUtf8(text, column.getBytes());
}
