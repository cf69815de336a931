#pragma once
// Yardsticks made of the libraries alone, with none of our code in them: a
// ratio of our time over one of them moves by as much as our code slows down,
// while the speed and load of the machine weigh on both sides alike. A
// yardstick that ran our code inside it would slow down with it, and hide the
// change it is there to show.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <nlohmann/json.hpp>

#include <string>

// A database of one table holding one row, kept as the game keeps its own
// (write-ahead log, every commit on the disk before it returns): writing a text
// into its row costs SQLite what storing an adventure of that text costs it.
class TBareRow {
public:
    explicit TBareRow(const std::string& APath) : FDatabase(APath, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE) {
        FDatabase.exec("PRAGMA journal_mode = WAL");
        FDatabase.exec("PRAGMA synchronous = FULL");
        FDatabase.exec("CREATE TABLE IF NOT EXISTS Rows (ID INTEGER PRIMARY KEY, Body TEXT)");
        FDatabase.exec("INSERT OR IGNORE INTO Rows (ID, Body) VALUES (1, '')");
    }

    void Write(const std::string& AText) {
        SQLite::Transaction transaction(FDatabase, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement update(FDatabase, "UPDATE Rows SET Body = ? WHERE ID = 1");
        update.bind(1, AText);
        update.exec();
        transaction.commit();
    }

    std::string Read() {
        SQLite::Statement select(FDatabase, "SELECT Body FROM Rows WHERE ID = 1");
        return select.executeStep() ? select.getColumn(0).getString() : std::string();
    }

private:
    SQLite::Database FDatabase;
};
