#pragma once
// The data module: the one storage object of the process (global dmData). It
// holds the database connection, the catalogues every subsystem reads, the API
// key in memory and the model names from the settings file.
#include "storage/artprompt.h"
#include "storage/cataloguelist.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>

namespace SQLite {
class Database;
}

// What the data module reads of the settings file the main window holds open.
class TSettingsReader {
public:
    virtual ~TSettingsReader() = default;
    virtual QString ReadString(const QString& ASection, const QString& AIdent,
                               const QString& ADefault) const = 0;
};

class TdmData {
public:
    // AProgramFolder holds Data/ and the settings; empty means the executable's folder.
    explicit TdmData(const QString& AProgramFolder = QString());
    ~TdmData();
    TdmData(const TdmData&) = delete;
    TdmData& operator=(const TdmData&) = delete;

    // Puts the module into its created state: no key, empty catalogues, empty art prompts.
    void DataModuleCreate();

    // Start-up: data folder, installation ID, database (created and seeded when
    // new), catalogues, then the model names. False when the database part
    // failed; a failure with the data folder or "DBID.txt" raises instead.
    bool LoadData(const TSettingsReader* ASettings);

    // The user's OpenAI API key; set by the main window's start-up.
    QString ChatKey;

    // Model names, read from section "AI" of the settings file by LoadData.
    QString cstrGPTCreativeModel;
    QString cstrGPTCheaperModel;
    QString cstrGTPChatModel;
    QString cstrGPTThinkingModel;
    QString cstrGPTImageModel;

    // The three picture prompts (filled by LoadArtPrompts).
    TArtPromptItem NPCArtPrompt;
    TArtPromptItem MonsterArtPrompt;
    TArtPromptItem PartyArtPrompt;

    // Every database operation runs under this lock: the builder threads of
    // campaign creation save while the UI thread works.
    std::recursive_mutex& Lock() { return FLock; }

    QString ProgramFolder() const;
    QString DataFolder() const { return FDataFolder; }
    QString DatabaseFileName() const;
    // The installation identifier of "DBID.txt", once LoadData has read it.
    QString InstallationID() const { return FInstallationID; }
    // Why the last LoadData returned False (for the log; never shown to the player).
    QString LastLoadError() const { return FLastLoadError; }

    // The open connection; raises when LoadData has not opened it. Hold Lock().
    SQLite::Database& Connection();
    bool IsOpen() const { return FDatabase != nullptr; }

    // Schema.
    int GetDBVersion();
    void CreateTables();
    void SetDBVersion(int AVersion);
    void InsertArtWorkandPrompts();

    // Catalogue loads called by LoadData.
    void LoadArtPrompts();

    // Called after each step of the first-run seeding with the step's name;
    // tests throw from it to break the seeding half-way.
    std::function<void(const QString& AStep)> OnSeedStep;

private:
    void EnsureInstallationID();
    void OpenDatabase();
    void CreateAndSeedDatabase();
    void SeedDatabase();
    void SeedStep(const QString& AName, const std::function<void()>& AWork);
    void ReadModelNames(const TSettingsReader* ASettings);

    std::recursive_mutex FLock;
    std::unique_ptr<SQLite::Database> FDatabase;
    QString FProgramFolder;
    QString FDataFolder;
    QString FDBName;
    QString FInstallationID;
    QString FLastLoadError;
};

// Created at program start right after the main window; lives until exit.
extern TdmData* dmData;
