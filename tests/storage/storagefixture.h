#pragma once
// A data module on a temporary program folder, and a plain look into its database.
#include "platform/inifile.h"
#include "storage/datamodule.h"

#include <QDir>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <memory>

class StorageTest : public ::testing::Test {
protected:
    QTemporaryDir Folder;
    TIniFile Settings{QDir(Folder.path()).filePath("Adventures.ini")};

    std::unique_ptr<TdmData> NewModule() { return std::make_unique<TdmData>(Folder.path()); }

    // A started module, as the main window's start-up leaves it.
    std::unique_ptr<TdmData> Start() {
        auto module = NewModule();
        EXPECT_TRUE(module->LoadData(&Settings)) << module->LastLoadError().toStdString();
        return module;
    }

    QString DataPath(const QString& AName) const { return QDir(Folder.path()).filePath("Data/" + AName); }

    // The game data file a first start in an empty data folder makes, closed again.
    QString FileOfAFirstStart() {
        EXPECT_TRUE(QDir(DataPath("")).removeRecursively());
        Start();
        return DataPath("TorvelAdventure.db");
    }

    // A second connection of our own, so checks never go through the module under test.
    SQLite::Database Open() const {
        return SQLite::Database(DataPath("TorvelAdventure.db").toStdString(), SQLite::OPEN_READONLY);
    }

    // Runs a statement on a writable connection of our own; tests use it to put
    // rows in place or to add a trigger that makes a write fail.
    void Exec(const std::string& ASql) const {
        SQLite::Database db(DataPath("TorvelAdventure.db").toStdString(), SQLite::OPEN_READWRITE);
        db.exec(ASql);
    }

    // Makes every write to ATable that meets ACondition (over NEW) fail, as a full
    // disk would part-way through an operation.
    void FailWritesTo(const char* ATable, const char* AEvent, const char* ACondition) const {
        Exec(std::string("CREATE TRIGGER InjectedFailure BEFORE ") + AEvent + " ON " + ATable + " WHEN " + ACondition +
             " BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
    }
    void StopFailing() const { Exec("DROP TRIGGER IF EXISTS InjectedFailure"); }

    int Count(const char* ASql) const {
        SQLite::Database db = Open();
        return db.execAndGet(ASql).getInt();
    }

    QStringList Texts(const char* ASql) const {
        SQLite::Database db = Open();
        SQLite::Statement q(db, ASql);
        QStringList result;
        while (q.executeStep())
            result << QString::fromUtf8(q.getColumn(0).getText());
        return result;
    }
};
