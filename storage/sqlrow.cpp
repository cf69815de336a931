#include "storage/sqlrow.h"

#include "platform/asciitext.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <algorithm>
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

bool UpdateRow(SQLite::Database& ADatabase, const char* ATable, int AID, const std::vector<TFieldValue>& AFields) {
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

bool SaveRow(SQLite::Database& ADatabase, const char* ATable, int& AID, const std::vector<TFieldValue>& AFields) {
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

int TRowReader::Int(const char* AColumn) const { return FStatement.getColumn(IndexOf(AColumn)).getInt(); }

bool TRowReader::Bool(const char* AColumn) const { return Int(AColumn) != 0; }

// Read with its length: a text may hold a NUL, which is a character like any other.
// The stored adventure's JSON runs to megabytes and is nearly always ASCII, which
// widens to UTF-16 far faster than UTF-8 decodes.
QString TRowReader::Text(const char* AColumn) const {
    if (!FTexts.isEmpty()) {
        auto found = FTexts.constFind(QString::fromLatin1(AColumn).toLower());
        if (found != FTexts.constEnd())
            return *found;
    }
    const SQLite::Column column = FStatement.getColumn(IndexOf(AColumn));
    return TextFromUtf8(column.getText(), column.getBytes());
}

void TRowReader::SetText(const char* AColumn, const QString& AText) {
    FTexts.insert(QString::fromLatin1(AColumn).toLower(), AText);
}

// Reads the stored bytes piece by piece into a small buffer and widens each
// piece into the text's own storage: the engine makes no copy of the whole value
// first, which for a text of megabytes is as much fresh memory again. A text
// beyond ASCII is read whole and decoded as UTF-8.
std::optional<QString> ReadLargeText(SQLite::Database& ADatabase, const char* ATable, const char* AColumn, int ARowID) {
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(ADatabase.getHandle(), "main", ATable, AColumn, ARowID, 0, &blob) != SQLITE_OK) {
        sqlite3_blob_close(blob);
        return std::nullopt;
    }
    const int size = sqlite3_blob_bytes(blob);
    QString text(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    char piece[16 * 1024];
    bool ascii = true;
    for (int offset = 0; offset < size && ascii;) {
        const int length = std::min<int>(sizeof piece, size - offset);
        if (sqlite3_blob_read(blob, piece, length, offset) != SQLITE_OK) {
            sqlite3_blob_close(blob);
            return std::nullopt;
        }
        ascii = WidenAscii(piece, length, out + offset);
        offset += length;
    }
    if (!ascii) {
        std::string bytes(static_cast<std::size_t>(size), '\0');
        if (sqlite3_blob_read(blob, bytes.data(), size, 0) != SQLITE_OK) {
            sqlite3_blob_close(blob);
            return std::nullopt;
        }
        text = QString::fromUtf8(bytes.data(), size);
    }
    sqlite3_blob_close(blob);
    return text;
}
