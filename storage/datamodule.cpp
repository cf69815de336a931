#include "storage/datamodule.h"

#include "storage/promptitem.h"
#include "storage/questnote.h"
#include "world/adventure.h"
#include "storage/schema.h"
#include "storage/sqlrow.h"
#include "platform/inifile.h"
#include "world/armorauxitem.h"
#include "world/armoritem.h"
#include "world/basecharacter.h"
#include "world/monster.h"
#include "world/spellitem.h"
#include "world/weaponitem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QtDebug>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

TdmData* dmData = nullptr;

namespace {

const QString cDBIDFile = QStringLiteral("DBID.txt");

struct TModelSetting {
    const char* Key;
    const char* Default;
    QString TdmData::TModelNames::*Field;
};

// clang-format off
const TModelSetting cModelSettings[] = {
    {"Creative GTP Model", "gpt-4.1", &TdmData::TModelNames::Creative},
    {"Low Cost GTP Model", "gpt-5-nano", &TdmData::TModelNames::Cheaper},
    {"Chat GTP Model", "gpt-4.1", &TdmData::TModelNames::Chat},
    {"Thinking GTP Model", "gpt-5-mini", &TdmData::TModelNames::Thinking},
    {"Image Model", "dall-e-3", &TdmData::TModelNames::Image},
};
// clang-format on

std::runtime_error FileError(const QString& AMessage) { return std::runtime_error(AMessage.toStdString()); }

} // namespace

void InstallDataModule(TdmData* AModule) {
    dmData = AModule;
    SetCatalogue(AModule);
}

std::unique_lock<std::recursive_mutex> LockDataModule() {
    if (!dmData)
        return {};
    return std::unique_lock(dmData->Lock());
}

TdmData::TdmData(const QString& AProgramFolder)
    : FPictures(std::make_unique<TTilePictures>()), FProgramFolder(AProgramFolder) {
    DataModuleCreate();
}

TdmData::~TdmData() = default;

void TdmData::DataModuleCreate() {
    SetChatKey(QString());
    FPictures->LoadTileImages();
    FCommonWeapons.Clear();
    FCommonArmor.Clear();
    FCommonAuxArmor.Clear();
    FSpells.Clear();
    FCharacters.Clear();
    FMonsters.Clear();
    FPromptItems.Clear();
    FAdventures.Clear();
    FQuestNotes.Clear();
    FDBName = QStringLiteral("TorvelAdventure");
    NPCArtPrompt = {};
    MonsterArtPrompt = {};
    PartyArtPrompt = {};
}

const QImage* TdmData::TileImage(TTerrainType ATerrain) const {
    switch (ATerrain) {
    case ttDeepWater: return &FPictures->DeepWaterImage;
    case ttAlter: return &FPictures->AlterImage;
    default: return &FPictures->GetImageTerrain(ATerrain);
    }
}

QString TdmData::ProgramFolder() const {
    return FProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : FProgramFolder;
}

QString TdmData::DatabaseFileName() const { return QDir(FDataFolder).filePath(FDBName + QStringLiteral(".db")); }

SQLite::Database& TdmData::Connection() {
    if (!FDatabase)
        throw std::logic_error("The database is not open");
    return *FDatabase;
}

bool TdmData::LoadData(const TIniFile* ASettings, bool AReadsFollow) {
    std::lock_guard lock(FLock);
    FDataFolder = QDir(ProgramFolder()).filePath(QStringLiteral("Data"));
    if (!QDir().mkpath(FDataFolder))
        throw FileError(QStringLiteral("Cannot create the data folder %1").arg(FDataFolder));
    EnsureInstallationID();

    FLastLoadError.clear();
    FReadFailures.clear();
    const bool opened = ReadAtStartUp(QStringLiteral("the database"), [this] {
        OpenDatabase();
        // The version check shares the seeding's transaction: a version table made
        // for a database whose seeding then fails goes with the rest. It takes the
        // write lock at once, so that a write-ahead log whose shared memory file
        // cannot be written is told at start-up rather than at the player's first
        // save. It stays open over every start-up read, so that a file found
        // damaged by a later read (a lost version row and a spoilt party, say)
        // is not reseeded; meanwhile no page it changed reaches the file or its
        // log before the commit.
        FDatabase->exec("PRAGMA cache_spill = OFF");
        FStartUpWrites = std::make_unique<SQLite::Transaction>(*FDatabase, SQLite::TransactionBehavior::IMMEDIATE);
        if (GetDBVersion() < cCurrentDBVersion)
            CreateAndSeedDatabase();
    });
    if (!opened) {
        // A file that cannot be read through is left exactly as it is.
        FDatabase.reset();
        return false;
    }
    // The main window's start-up reads the common catalogues once more right
    // after this, with the auxiliary armour and the monster templates.
    for (void (TdmData::*load)() : {&TdmData::LoadCommonWeapons, &TdmData::LoadCommonArmor, &TdmData::LoadSpells,
                                    &TdmData::LoadCharacters, &TdmData::LoadPrompts, &TdmData::LoadArtPrompts})
        LoadAtStartUp(load);
    if (!AReadsFollow)
        KeepStartUpWrites();
    if (!FReadFailures.empty())
        return false;
    ReadModelNames(ASettings);
    return true;
}

bool TdmData::ReadAtStartUp(const QString& AWhat, const std::function<void()>& ARead) {
    std::lock_guard lock(FLock);
    try {
        ARead();
        return true;
    } catch (const std::exception& e) {
        const QString reason = QString::fromUtf8(e.what());
        qWarning().noquote() << "Start-up could not read" << AWhat + QStringLiteral(":") << reason;
        if (FReadFailures.empty())
            FLastLoadError = reason;
        const bool known = std::any_of(FReadFailures.begin(), FReadFailures.end(),
                                       [&](const TReadFailure& f) { return f.What == AWhat; });
        if (!known)
            FReadFailures.push_back(
                {AWhat, reason, DataFaultOf(e, FDatabase ? sqlite3_system_errno(FDatabase->getHandle()) : 0)});
        // Saves are refused from now on (see SavesRefused); the engine stops any
        // write that would still reach the connection.
        DropStartUpWrites();
        if (FDatabase) {
            try {
                FDatabase->exec("PRAGMA query_only = ON");
            } catch (const std::exception& pragma) {
                qWarning() << "Start-up could not make the game data read-only:" << pragma.what();
            }
            // Closing the connection would copy a write-ahead log that a session
            // before this one left behind into the file, and delete it: both stay
            // as they are. A log that holds nothing goes at the close as usual.
            if (QFileInfo(DatabaseFileName() + QStringLiteral("-wal")).size() > 0)
                sqlite3_db_config(FDatabase->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
        return false;
    }
}

TDataFault TdmData::StartUpFault() const {
    std::lock_guard lock(FLock);
    for (const TReadFailure& failure : FReadFailures)
        if (failure.Fault == TDataFault::dfDamaged)
            return failure.Fault;
    return FReadFailures.empty() ? TDataFault::dfDamaged : FReadFailures.front().Fault;
}

QString TdmData::SessionSaveRefusal() const {
    return SavesRefused() ? RefusedSaveReason(StartUpFault(), DatabaseFileName()) : QString();
}

SQLite::Database& TdmData::WriteConnection() {
    if (SavesRefused())
        throw std::runtime_error(SessionSaveRefusal().toStdString());
    return Connection();
}

bool TdmData::LoadAtStartUp(void (TdmData::*ALoad)()) {
    struct TNamedLoad {
        void (TdmData::*Load)();
        const char* What;
    };
    // clang-format off
    static const TNamedLoad cLoads[] = {
        {&TdmData::LoadCommonWeapons, "the weapons"},    {&TdmData::LoadCommonArmor, "the armour"},
        {&TdmData::LoadCommonAuxArmor, "the auxiliary armour"}, {&TdmData::LoadSpells, "the spells"},
        {&TdmData::LoadCharacters, "the characters"},   {&TdmData::LoadMonsters, "the monsters"},
        {&TdmData::LoadPrompts, "the location prompts"}, {&TdmData::LoadArtPrompts, "the art prompts"},
    };
    // clang-format on
    QString what = QStringLiteral("the game data");
    for (const TNamedLoad& named : cLoads)
        if (named.Load == ALoad)
            what = QString::fromLatin1(named.What);
    return ReadAtStartUp(what, [this, ALoad] { (this->*ALoad)(); });
}

void TdmData::EnsureInstallationID() {
    const QString path = QDir(FDataFolder).filePath(cDBIDFile);
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            throw FileError(QStringLiteral("Cannot read %1").arg(path));
        FInstallationID = QString::fromUtf8(file.readLine()).trimmed();
        file.close();
        if (!FInstallationID.isEmpty())
            return;
    }
    FInstallationID = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
        file.write(FInstallationID.toLatin1() + '\n') < 0 || !file.flush())
        throw FileError(QStringLiteral("Cannot write %1").arg(path));
}

void TdmData::OpenDatabase() {
    FStartUpWrites.reset(); // a start-up before this one that was never ended
    FDatabase.reset();
    FDatabase = std::make_unique<SQLite::Database>(QFile::encodeName(DatabaseFileName()).toStdString(),
                                                   SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // The engine opens a file it may not write (write-protected, or made
    // immutable) for reading only, and says so only when a write reaches it.
    // Told now, before the engine makes its log and shared memory files beside
    // it with the file's own permissions.
    if (sqlite3_db_readonly(FDatabase->getHandle(), "main") == 1)
        throw SQLite::Exception(sqlite3_errstr(SQLITE_READONLY), SQLITE_READONLY);
    // A new file is kept in write-ahead-log mode from the start; a file kept in
    // the older journal mode is switched only once start-up has read all of it
    // (EndStartUp), because the switch rewrites its header.
    if (FDatabase->execAndGet("PRAGMA page_count").getInt() == 0)
        FDatabase->exec("PRAGMA journal_mode = WAL");
    // Every commit reaches the disk before the call returns.
    FDatabase->exec("PRAGMA synchronous = FULL");
    FDatabase->setBusyTimeout(5000);
}

void TdmData::KeepStartUpWrites() {
    if (!FStartUpWrites)
        return;
    ReadAtStartUp(QStringLiteral("the database"), [this] {
        FStartUpWrites->commit();
        FStartUpWrites.reset();
        FDatabase->exec("PRAGMA cache_spill = ON");
    });
}

void TdmData::DropStartUpWrites() {
    if (!FStartUpWrites)
        return;
    try {
        FStartUpWrites.reset(); // rolls back
        FDatabase->exec("PRAGMA cache_spill = ON");
    } catch (const std::exception& e) {
        qWarning() << "Start-up could not drop what it wrote:" << e.what();
    }
}

void TdmData::EndStartUp() {
    std::lock_guard lock(FLock);
    KeepStartUpWrites();
    if (!FDatabase || SavesRefused())
        return;
    ReadAtStartUp(QStringLiteral("the database"), [this] { FDatabase->exec("PRAGMA journal_mode = WAL"); });
}

int TdmData::GetDBVersion() {
    std::lock_guard lock(FLock);
    SQLite::Database& db = Connection();
    SQLite::Statement exists(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
    BindText(exists, 1, QString::fromLatin1(VersionTable().Name));
    if (!exists.executeStep()) {
        // No version row yet: it is written only when the seeding has finished.
        db.exec(CreateTableStatement(VersionTable()).toStdString());
        return 0;
    }
    SQLite::Statement version(db, "SELECT Version FROM DBVersion ORDER BY ID LIMIT 1");
    return version.executeStep() ? version.getColumn(0).getInt() : 0;
}

void TdmData::CreateTables() {
    std::lock_guard lock(FLock);
    SQLite::Database& db = Connection();
    db.exec(CreateTableStatement(VersionTable()).toStdString());
    for (const TTableDef& table : DataTables())
        db.exec(CreateTableStatement(table).toStdString());
}

void TdmData::SetDBVersion(int AVersion) {
    std::lock_guard lock(FLock);
    SQLite::Database& db = Connection();
    SQLite::Statement update(db, "UPDATE DBVersion SET Version = ? WHERE ID = (SELECT MIN(ID) FROM DBVersion)");
    update.bind(1, AVersion);
    if (update.exec() == 0) {
        SQLite::Statement insert(db, "INSERT INTO DBVersion (Version) VALUES (?)");
        insert.bind(1, AVersion);
        insert.exec();
    }
}

// Runs inside the transaction LoadData opens around the version check.
// Schema, seed rows and version row commit together, the version row last: a
// start that fails half-way leaves no version row, so the next start seeds
// again from the beginning instead of living with half a catalogue. The
// seeding adds only what is missing, so a database that lost its version row,
// or one a program of a lower version wrote, keeps its entries single.
void TdmData::CreateAndSeedDatabase() {
    CreateTables();
    SeedDatabase();
    SetDBVersion(cCurrentDBVersion);
}

QString TdmData::ChatKey() const {
    std::lock_guard guard(FLock);
    return FChatKey;
}

void TdmData::SetChatKey(const QString& Value) {
    std::lock_guard guard(FLock);
    FChatKey = Value;
}

TdmData::TModelNames TdmData::ModelNames() const {
    std::lock_guard guard(FLock);
    return FModelNames;
}

void TdmData::SetModelNames(const TModelNames& Value) {
    std::lock_guard guard(FLock);
    FModelNames = Value;
}

void TdmData::SeedStep(const QString& AName, const std::function<void()>& AWork) {
    AWork();
    if (OnSeedStep)
        OnSeedStep(AName);
}

void TdmData::WriteModelNames(TIniFile* ASettings) const {
    if (!ASettings)
        return;
    const TModelNames names = ModelNames();
    for (const TModelSetting& s : cModelSettings)
        ASettings->WriteString(QStringLiteral("AI"), QString::fromLatin1(s.Key), names.*s.Field);
}

void TdmData::ReadModelNames(const TIniFile* ASettings) {
    TModelNames names;
    for (const TModelSetting& s : cModelSettings) {
        const QString fallback = QString::fromLatin1(s.Default);
        names.*s.Field =
            ASettings ? ASettings->ReadString(QStringLiteral("AI"), QString::fromLatin1(s.Key), fallback) : fallback;
    }
    SetModelNames(names);
}
