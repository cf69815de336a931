#include "storagefixture.h"
#include "storage/schema.h"
#include "tests/support/datafilefaults.h"
#include "world/adventure.h"
#include "world/party.h"
#include "world/weaponitem.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <cerrno>

#include <QFile>
#include <QRegularExpression>

#include <iostream>
#include <map>

namespace {

// What a refused save tells the player to do about a file that could not be written.
const std::string cNotWritableRemedy =
    "Make the file and its folder writable, or move the file aside together with TorvelAdventure.db-wal and "
    "TorvelAdventure.db-shm beside it, and the next start makes a new one.";

QByteArray FileBytes(const QString& APath) {
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString FirstLine(const QString& APath) {
    QFile f(APath);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return QString::fromUtf8(f.readLine()).trimmed();
}

// Every table with its columns in the order the program creates them.
const std::pair<const char*, const char*> cExpectedTables[] = {
    {"DBVersion", "ID,Version"},
    {"Adventures", "ID,Title,Password,Description,MapDescription,EndMessage,MapTiles,MapWidth,MapHeight,MapX,MapY,"
                   "WildernessPrompt,Advesary,Completed,LocationID,DescriptionFromAI,AdventureJSON,BuildSuccess,"
                   "LastBuildStep,RawJSON"},
    {"QuestItems", "ID,CampaignID,Completed,MainQuest,QuestID,Image,Title,Notes,JSONAdditionalProperties"},
    {"Weapons", "ID,Title,Description,DamageMin,DamageMax,TwoHanded,WeaponSource,Charges,MinStrength,CanCast,"
                "HitModifier,ACModifier,ModifierType,GPMin,GPMax,HitEffect,MeleeWeapon,Image,JSONAdditionalProperties"},
    {"Armor", "ID,Title,Description,AC,GPMin,GPMax,MinStrength,AllowRangeAttack,ArmorSource,Image,"
              "JSONAdditionalProperties"},
    {"AuxArmor", "ID,Title,Description,AC,GPMin,GPMax,ArmorSource,MinStrength,AllowRangeAttack,Image,"
                 "JSONAdditionalProperties"},
    {"Spells", "ID,Title,Description,DamageMin,DamageMax,SpellType,GPMin,GPMax,Rounds,Level,MP,MinIntelligence,"
               "JSONAdditionalProperties"},
    {"Party", "ID,Title,PartyOrder,Description,PrimarySkill,SecondarySkill,ClassName,IsFemale,Poisoned,HP,HPMax,"
              "INT,DEX,STR,MP,AdvPoints,MPMax,Icon1,Icon2,Icon3,Image,JSONAdditionalProperties"},
    {"PartyItems", "ID,CharID,WeaponID,ArmorID,AuxArmorID,SpellID,Charges,Other,JSONAdditionalProperties"},
    {"NPCS", "ID,CreatorID,Title,ClassName,Description,Category,MeleeWeapon,MeleeDamageMin,MeleeDamageMax,"
             "RangeWeapon,RangeDamageMin,RangeDamageMax,RangeCount,HPMin,HPMax,INTMin,INTMax,DEXMin,DEXMax,"
             "STRMin,STRMax,Rarity,GoldMin,GoldMax,AC,CanBePartyMember,StoreType,LocationType,PrimarySkill,"
             "SecondarySkill,VisualDescription,Traits,Image,Icon1,Icon2,Icon3,JSONAdditionalProperties"},
    {"Monsters", "ID,CreatorID,Title,Description,Category,SubCategory,InWilderness,EngagesInConversation,InDungeons,"
                 "MinLevel,PursuitMode,TerrainPreference,AbushPredator,Poisonous,MeleeWeapon,MeleeDamageMin,"
                 "MeleeDamageMax,RangeWeapon,RangeDamageMin,RangeDamageMax,RangeCount,HPMin,HPMax,INTMin,INTMax,"
                 "DEXMin,DEXMax,MPMin,MPMax,PartyType,PartySubType,PartyMin,PartyMax,Rarity,GoldMin,GoldMax,AC,"
                 "Advesary,LocationType,VisualDescription,Traits,Image,Icon1,Icon2,Icon3,JSONAdditionalProperties"},
    {"MonsterCategories", "ID,Title,JSONAdditionalProperties"},
    {"MonsterSubCategories", "ID,Title,JSONAdditionalProperties"},
    {"ArtPrompts", "ID,Title,Prompt,JSONAdditionalProperties"},
    {"ArtWork", "ID,Title,Image,JSONAdditionalProperties"},
    {"Locations", "ID,Title,ForMonster,JSONAdditionalProperties"},
    {"Prompts", "ID,Title,GeneralTrait,Width,Height,Active,Level,PreferredTile,Wilderness,Monster,Character,Category,"
                "ImageIndex,PromptTilesJSON,IncludedLinksJSON,Description,Prompt,JSONAdditionalProperties"},
};

} // namespace

TEST_F(StorageTest, FirstStartCreatesFolderIdentifierAndEveryTableInColumnOrder) {
    auto module = Start();
    EXPECT_TRUE(QDir(DataPath("")).exists());

    const QString id = FirstLine(DataPath("DBID.txt"));
    EXPECT_EQ(id.size(), 38);
    EXPECT_TRUE(
        QRegularExpression("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$").match(id).hasMatch())
        << id.toStdString();
    EXPECT_EQ(module->InstallationID(), id);

    SQLite::Database db = Open();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'"), 17);
    for (const auto& [table, columns] : cExpectedTables) {
        SQLite::Statement info(db, std::string("PRAGMA table_info(\"") + table + "\")");
        QStringList names;
        bool idIsKey = false;
        while (info.executeStep()) {
            names << QString::fromUtf8(info.getColumn("name").getText());
            if (names.size() == 1)
                idIsKey = info.getColumn("pk").getInt() == 1;
        }
        EXPECT_EQ(names.join(','), QString::fromLatin1(columns)) << table;
        EXPECT_TRUE(idIsKey) << table;
    }
    EXPECT_EQ(QString::fromUtf8(db.execAndGet("PRAGMA integrity_check").getText()), "ok");
    EXPECT_EQ(QString::fromUtf8(db.execAndGet("PRAGMA journal_mode").getText()), "wal");
    EXPECT_EQ(module->Connection().execAndGet("PRAGMA synchronous").getInt(), 2); // FULL
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DBVersion"), 1);
    EXPECT_EQ(Count("SELECT Version FROM DBVersion"), 1);
}

TEST_F(StorageTest, FirstStartWritesTheFixedSeedRowsInOrder) {
    auto module = Start();
    EXPECT_EQ(Texts("SELECT ID || ':' || Title || ':' || COALESCE(Image, '') FROM ArtWork ORDER BY ID"),
              QStringList({"1:Welcome:", "2:Dungeon Cleared:", "3:Adventure Completed:", "4:Party Defeated:",
                           "5:Create Adventure:"}));
    EXPECT_EQ(Texts("SELECT Title || ':' || COALESCE(Prompt, '') FROM ArtPrompts ORDER BY ID"),
              QStringList({"NPC:", "Monster:", "Party:"}));
    EXPECT_EQ(Texts("SELECT Title || ':' || ForMonster FROM Locations ORDER BY ID"),
              QStringList({"Tavern:0", "Guard Post:0", "Hall:0", "Forge:0", "Healer:0", "Magic:0", "Lair:1", "Path:1",
                           "Provisions:0", "Tinkerer:0"}));
    EXPECT_EQ(Texts("SELECT Title FROM MonsterCategories ORDER BY ID"),
              QStringList({"Humanoid", "Goblinoid", "Undead", "Monster", "Animal", "Elemental", "Giant"}));
    EXPECT_EQ(Texts("SELECT ID || ':' || Title FROM MonsterSubCategories ORDER BY ID"),
              QStringList({"1:Leader", "2:Minion"}));
    // Text comparisons in SQL ignore letter case.
    EXPECT_EQ(Texts("SELECT Title FROM ArtWork WHERE Title = 'welcome'"), QStringList({"Welcome"}));
}

TEST_F(StorageTest, ArtPromptsHoldTheBuiltInTextsWhileTheTableStaysEmpty) {
    auto module = Start();
    EXPECT_EQ(module->NPCArtPrompt.ID, 1);
    EXPECT_EQ(module->MonsterArtPrompt.Title, "Monster");
    EXPECT_TRUE(module->NPCArtPrompt.Prompt.startsWith("A high-fantasy character illustration in a dynamic"));
    EXPECT_TRUE(module->MonsterArtPrompt.Prompt.contains("The advesary should be depicted"));
    EXPECT_TRUE(module->PartyArtPrompt.Prompt.endsWith("epic nature of fantasy role-playing games."));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ArtPrompts WHERE COALESCE(Prompt, '') <> ''"), 0);
}

TEST_F(StorageTest, SecondStartKeepsTheIdentifierAndSeedsNothing) {
    QString firstId;
    {
        auto module = Start();
        firstId = module->InstallationID();
    }
    auto module = NewModule();
    QStringList steps;
    module->OnSeedStep = [&](const QString& AStep) { steps << AStep; };
    ASSERT_TRUE(module->LoadData(&Settings));
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_EQ(module->InstallationID(), firstId);
    EXPECT_EQ(FirstLine(DataPath("DBID.txt")), firstId);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Locations"), 10);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DBVersion"), 1);
}

TEST_F(StorageTest, IdentifierFileWithEmptyFirstLineIsRewritten) {
    ASSERT_TRUE(QDir(Folder.path()).mkpath("Data"));
    QFile f(DataPath("DBID.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\n{00000000-0000-0000-0000-000000000000}\n");
    f.close();
    auto module = Start();
    const QString id = FirstLine(DataPath("DBID.txt"));
    EXPECT_EQ(id.size(), 38);
    EXPECT_NE(id, "{00000000-0000-0000-0000-000000000000}");
    EXPECT_EQ(module->InstallationID(), id);
}

TEST_F(StorageTest, SeedingBrokenHalfWayIsCompletedByTheNextStart) {
    QStringList allSteps;
    {
        auto module = NewModule();
        module->OnSeedStep = [&](const QString& AStep) { allSteps << AStep; };
        ASSERT_TRUE(module->LoadData(&Settings));
    }
    ASSERT_FALSE(allSteps.isEmpty());
    // A fresh folder; break the seeding after its middle step.
    ASSERT_TRUE(QDir(DataPath("")).removeRecursively());
    const QString breakAt = allSteps[(allSteps.size() - 1) / 2];
    {
        auto module = NewModule();
        module->OnSeedStep = [&](const QString& AStep) {
            if (AStep == breakAt)
                throw std::runtime_error("disk full");
        };
        EXPECT_FALSE(module->LoadData(&Settings));
        EXPECT_EQ(module->LastLoadError(), "disk full");
        EXPECT_TRUE(module->ModelNames().Image.isEmpty());
    }
    // Nothing of the broken start is kept, not even the version table.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'"), 0);

    auto module = NewModule();
    QStringList steps;
    module->OnSeedStep = [&](const QString& AStep) { steps << AStep; };
    ASSERT_TRUE(module->LoadData(&Settings));
    EXPECT_EQ(steps, allSteps);
    EXPECT_EQ(Texts("SELECT ID || ':' || Title FROM ArtWork ORDER BY ID LIMIT 1"), QStringList({"1:Welcome"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Locations"), 10);
    EXPECT_EQ(Count("SELECT Version FROM DBVersion"), 1);
    SQLite::Database db = Open();
    EXPECT_EQ(QString::fromUtf8(db.execAndGet("PRAGMA integrity_check").getText()), "ok");
}

TEST_F(StorageTest, ModelNamesComeFromSectionAIWithTheirDefaults) {
    {
        auto module = Start();
        EXPECT_EQ(module->ModelNames().Creative, "gpt-4.1");
        EXPECT_EQ(module->ModelNames().Cheaper, "gpt-5-nano");
        EXPECT_EQ(module->ModelNames().Chat, "gpt-4.1");
        EXPECT_EQ(module->ModelNames().Thinking, "gpt-5-mini");
        EXPECT_EQ(module->ModelNames().Image, "dall-e-3");
    }
    Settings.WriteString("Other", "Image Model", "wrong section");
    Settings.WriteString("AI", "Creative GTP Model", "creative");
    Settings.WriteString("AI", "Low Cost GTP Model", "cheap");
    Settings.WriteString("AI", "Chat GTP Model", "chat");
    Settings.WriteString("AI", "Thinking GTP Model", "thinking");
    Settings.WriteString("AI", "Image Model", "image");
    auto module = Start();
    EXPECT_EQ(QStringList({module->ModelNames().Creative, module->ModelNames().Cheaper, module->ModelNames().Chat,
                           module->ModelNames().Thinking, module->ModelNames().Image}),
              QStringList({"creative", "cheap", "chat", "thinking", "image"}));
}

TEST_F(StorageTest, UnreadableDatabaseIsReportedClosedAndLeftAsItIs) {
    ASSERT_TRUE(QDir(Folder.path()).mkpath("Data"));
    const QByteArray garbage(4096, 'x');
    {
        QFile f(DataPath("TorvelAdventure.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    auto module = NewModule();
    EXPECT_FALSE(module->LoadData(&Settings));
    ASSERT_EQ(module->ReadFailures().size(), 1u);
    EXPECT_EQ(module->ReadFailures()[0].What, "the database");
    EXPECT_EQ(module->ReadFailures()[0].Reason, module->LastLoadError());
    EXPECT_EQ(module->ReadFailures()[0].Fault, TDataFault::dfDamaged);
    EXPECT_FALSE(module->LastLoadError().isEmpty());
    EXPECT_FALSE(module->IsOpen());
    EXPECT_TRUE(module->ModelNames().Creative.isEmpty());
    module.reset();
    QFile f(DataPath("TorvelAdventure.db"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), garbage);
}

// A whole file that cannot be opened for writing, on a full disk or held by
// another program is not called damaged, and is left as it is, its log too. The
// tests run as root, whom file modes do not stop: a folder that takes no new
// file is stood in for by a directory where the engine's write-ahead log or its
// shared memory file must go. A disk that cannot grow the shared memory file
// is a full one only when the system says so.
TEST_F(StorageTest, AWholeFileThatCannotBeUsedIsNotCalledDamaged) {
    struct TCase {
        const char* Name;
        std::function<void(TdmData& Module)> Block; // given the module before LoadData
        TDataFault Fault;
        const char* Reason;
    };
    std::unique_ptr<SQLite::Database> holder;
    std::unique_ptr<TSharedMemoryCannotGrow> disk;
    // clang-format off
    const TCase cases[] = {
        {"no log file can be made beside it",
         [&](TdmData&) { ASSERT_TRUE(QDir().mkpath(DataPath("TorvelAdventure.db-wal"))); },
         TDataFault::dfNotWritable, "unable to open database file"},
        {"no shared memory file can be made beside it",
         [&](TdmData&) { ASSERT_TRUE(QDir().mkpath(DataPath("TorvelAdventure.db-shm"))); },
         TDataFault::dfNotWritable, "attempt to write a readonly database"},
        {"another program holds it",
         [&](TdmData&) {
             holder = std::make_unique<SQLite::Database>(DataPath("TorvelAdventure.db").toStdString(),
                                                         SQLite::OPEN_READWRITE);
             holder->exec("PRAGMA locking_mode = EXCLUSIVE");
             holder->exec("BEGIN IMMEDIATE; UPDATE DBVersion SET Version = Version; COMMIT");
         },
         TDataFault::dfInUse, "database is locked"},
        {"the disk fills while the seeding writes",
         [&](TdmData& Module) {
             ASSERT_TRUE(QDir(DataPath("")).removeRecursively());
             Module.OnSeedStep = [&Module](const QString&) {
                 SQLite::Database& db = Module.Connection();
                 db.exec("PRAGMA max_page_count = " + std::to_string(db.execAndGet("PRAGMA page_count").getInt()));
             };
         },
         TDataFault::dfDiskFull, "database or disk is full"},
        {"the disk is full when its shared memory file is sized",
         [&](TdmData&) { disk = std::make_unique<TSharedMemoryCannotGrow>(ENOSPC); },
         TDataFault::dfDiskFull, "disk I/O error"},
        {"the disk fails when its shared memory file is sized",
         [&](TdmData&) { disk = std::make_unique<TSharedMemoryCannotGrow>(EIO); },
         TDataFault::dfUnreadable, "disk I/O error"},
    };
    // clang-format on
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString db = FileOfAFirstStart();
        const QByteArray whole = FileBytes(db);
        auto module = NewModule();
        c.Block(*module);
        const bool firstStart = !QFile::exists(db);
        const QByteArray log = FileBytes(db + "-wal");

        EXPECT_FALSE(module->LoadData(&Settings));
        ASSERT_EQ(module->ReadFailures().size(), 1u);
        EXPECT_EQ(module->ReadFailures()[0].What, "the database");
        EXPECT_EQ(module->ReadFailures()[0].Reason, c.Reason);
        EXPECT_EQ(module->ReadFailures()[0].Fault, c.Fault);
        EXPECT_EQ(module->StartUpFault(), c.Fault);
        EXPECT_FALSE(module->IsOpen());
        module.reset();
        disk.reset();
        const QByteArray logAfter = FileBytes(db + "-wal");
        holder.reset();
        if (!firstStart) {
            EXPECT_TRUE(FileBytes(db) == whole);
            EXPECT_TRUE(logAfter == log);
        }
    }
}

// A file its user may not write, in a folder the user can write, is told at
// start-up as one that cannot be opened for writing (the engine would open it
// for reading only without a word), and no log or shared memory file is made
// beside it: those would take the file's read-only mode.
TEST_F(StorageTest, AFileItsUserMayNotWriteIsToldAtStartUp) {
    struct TCase {
        const char* Name;
        std::function<std::shared_ptr<void>(const QString& Db)> Protect; // nullptr where it cannot be done
    };
    const TCase cases[] = {
        {"its mode forbids writing", [](const QString& Db) { return std::make_shared<TFileItsUserMayNotWrite>(Db); }},
        {"it is immutable",
         [](const QString& Db) -> std::shared_ptr<void> {
             auto immutable = std::make_shared<TImmutableFile>(Db);
             return immutable->Made() ? immutable : nullptr;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString db = FileOfAFirstStart();
        const QByteArray whole = FileBytes(db);
        const QStringList files = QDir(DataPath("")).entryList(QDir::Files);
        {
            const std::shared_ptr<void> protection = c.Protect(db);
            if (!protection) {
                std::cout << "[ SKIPPED  ] " << c.Name << ": cannot be made here\n";
                continue;
            }
            auto module = NewModule();
            EXPECT_FALSE(module->LoadData(&Settings));
            ASSERT_EQ(module->ReadFailures().size(), 1u);
            EXPECT_EQ(module->ReadFailures()[0].What, "the database");
            EXPECT_EQ(module->ReadFailures()[0].Reason, "attempt to write a readonly database");
            EXPECT_EQ(module->StartUpFault(), TDataFault::dfNotWritable);
            EXPECT_FALSE(module->IsOpen());
            TParty party;
            try {
                module->SaveParty(&party);
                ADD_FAILURE() << "the save went through";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(e.what(), "nothing is saved into the game data file " + db.toStdString() +
                                        ", which could not be opened for writing at start-up. " + cNotWritableRemedy);
            }
        }
        EXPECT_EQ(QDir(DataPath("")).entryList(QDir::Files), files);
        EXPECT_TRUE(FileBytes(db) == whole);
    }
}

// A disk that is full to the last block at start-up: the engine cannot size
// its shared memory file and calls that an I/O error; the player is told that
// the disk is full. Needs a small disk of its own, which only a process that
// may mount one gets.
TEST_F(StorageTest, ADiskFullAtStartUpIsToldAsFull) {
    TSmallDisk disk(Folder.path(), 8192);
    if (!disk.Mounted())
        GTEST_SKIP() << "no small disk can be mounted here";
    Start();
    const QString db = DataPath("TorvelAdventure.db");
    const QByteArray whole = FileBytes(db);
    ASSERT_FALSE(QFile::exists(db + "-shm"));
    disk.Fill();

    auto module = NewModule();
    EXPECT_FALSE(module->LoadData(&Settings));
    ASSERT_EQ(module->ReadFailures().size(), 1u);
    EXPECT_EQ(module->ReadFailures()[0].What, "the database");
    EXPECT_EQ(module->ReadFailures()[0].Reason, "disk I/O error");
    EXPECT_EQ(module->StartUpFault(), TDataFault::dfDiskFull);
    module.reset();
    EXPECT_TRUE(FileBytes(db) == whole);
    EXPECT_TRUE(FileBytes(db + "-wal").isEmpty());
}

// After a start-up read failed (in LoadData, or in a read the main window makes
// after it), neither the file's bytes nor its write-ahead log change: a file
// kept in the older journal mode is not switched to the log, and a log that a
// killed session left is not copied into the file when the connection closes.
TEST_F(StorageTest, AFailedStartUpLeavesTheFileAndItsLogAsTheyWere) {
    struct TCase {
        const char* Name;
        std::function<void(const QString& Db)> Spoil;
        bool LoadDataFails; // else the later read of the party fails
        bool LogLeft;       // a killed session left its log beside the file
    };
    // clang-format off
    const TCase cases[] = {
        {"older journal mode, a catalogue table gone",
         [&](const QString&) { Exec("PRAGMA journal_mode = DELETE"); Exec("DROP TABLE Spells"); }, true, false},
        {"older journal mode, the party unreadable",
         [&](const QString&) { Exec("PRAGMA journal_mode = DELETE"); }, false, false},
        {"a killed session's log dropped a catalogue table",
         [](const QString& Db) { LeaveLogOfAKilledSession(Db, "DROP TABLE Spells"); }, true, true},
        {"a killed session's log, the party unreadable",
         [](const QString& Db) { LeaveLogOfAKilledSession(Db, "UPDATE Weapons SET Title = Title || '!'"); }, false, true},
        // A file without its version row is seeded again, unless a later read finds it damaged.
        {"version row gone, the party unreadable", [&](const QString&) { Exec("DELETE FROM DBVersion"); }, false, false},
        {"older journal mode, version row gone, the party unreadable",
         [&](const QString&) { Exec("PRAGMA journal_mode = DELETE"); Exec("DELETE FROM DBVersion"); }, false, false},
        {"a killed session's log deleted the version row, the party unreadable",
         [](const QString& Db) { LeaveLogOfAKilledSession(Db, "DELETE FROM DBVersion"); }, false, true},
    };
    // clang-format on
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString db = FileOfAFirstStart();
        c.Spoil(db);
        const QByteArray whole = FileBytes(db);
        const QByteArray log = FileBytes(db + "-wal");
        ASSERT_EQ(!log.isEmpty(), c.LogLeft);

        auto module = NewModule();
        EXPECT_EQ(module->LoadData(&Settings, true), !c.LoadDataFails);
        if (!c.LoadDataFails)
            module->ReadAtStartUp("the party",
                                  [] { throw SQLite::Exception("database disk image is malformed", SQLITE_CORRUPT); });
        module->EndStartUp();
        EXPECT_TRUE(module->SavesRefused());
        module.reset();
        EXPECT_TRUE(FileBytes(db) == whole);
        EXPECT_TRUE(FileBytes(db + "-wal") == log);
    }
}

// A file that lost only its version row gets it back once start-up has read
// all of it, in either journal mode.
TEST_F(StorageTest, AReadableFileWithoutItsVersionRowIsSeededOnceStartUpHasReadIt) {
    for (const char* mode : {"WAL", "DELETE"}) {
        SCOPED_TRACE(mode);
        FileOfAFirstStart();
        Exec(std::string("PRAGMA journal_mode = ") + mode);
        Exec("DELETE FROM DBVersion");
        auto module = NewModule();
        ASSERT_TRUE(module->LoadData(&Settings, true));
        EXPECT_EQ(Count("SELECT COUNT(*) FROM DBVersion"), 0); // not before the last read
        module->ReadAtStartUp("the party", [] {});
        module->EndStartUp();
        EXPECT_FALSE(module->SavesRefused());
        EXPECT_EQ(Count("SELECT Version FROM DBVersion"), cCurrentDBVersion);
    }
}

// A file in the older journal mode that start-up read through is switched to
// the write-ahead log at its end, and written with every commit forced to disk.
TEST_F(StorageTest, AWholeFileInTheOlderJournalModeIsSwitchedOnceStartUpHasReadIt) {
    Start();
    Exec("PRAGMA journal_mode = DELETE");
    auto module = NewModule();
    ASSERT_TRUE(module->LoadData(&Settings));
    EXPECT_EQ(QString::fromUtf8(Open().execAndGet("PRAGMA journal_mode").getText()), "delete");
    module->EndStartUp();
    EXPECT_TRUE(module->ReadFailures().empty());
    EXPECT_EQ(QString::fromUtf8(Open().execAndGet("PRAGMA journal_mode").getText()), "wal");
    EXPECT_EQ(module->Connection().execAndGet("PRAGMA synchronous").getInt(), 2); // FULL
    TWeaponItem* dagger = module->CommonWeapons().at(0);
    dagger->MaxDamage = 77;
    module->SaveWeapon(dagger);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Weapons WHERE DamageMax = 77"), 1);
}

// Such a file in a folder that takes no new file reads well; its switch to the
// log cannot be made, and that is told at start-up, the file left as it was.
TEST_F(StorageTest, AFileInTheOlderJournalModeThatCannotBeSwitchedIsToldAtStartUp) {
    Start();
    Exec("PRAGMA journal_mode = DELETE");
    const QString db = DataPath("TorvelAdventure.db");
    const QByteArray whole = FileBytes(db);
    const QStringList files = QDir(DataPath("")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    {
        const TFileItsUserMayNotWrite folder(DataPath(""), 0555);
        auto module = NewModule();
        EXPECT_TRUE(module->LoadData(&Settings));
        module->EndStartUp();
        ASSERT_EQ(module->ReadFailures().size(), 1u);
        EXPECT_EQ(module->ReadFailures()[0].What, "the database");
        EXPECT_EQ(module->ReadFailures()[0].Reason, "attempt to write a readonly database");
        EXPECT_EQ(module->StartUpFault(), TDataFault::dfNotWritable);
        EXPECT_TRUE(module->SavesRefused());
    }
    EXPECT_EQ(QDir(DataPath("")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), files);
    EXPECT_TRUE(FileBytes(db) == whole);
}

// After a start-up read failed, nothing is saved into the file: every write the
// module offers raises why, the engine itself refuses a write that would still
// reach the connection, and the file is as start-up found it. A damaged file
// comes first in what the player is told, even after a failure of another kind.
TEST_F(StorageTest, AfterAFailedStartUpReadNothingIsSavedIntoTheFile) {
    Start();
    Exec("DROP TABLE Spells");
    const QString db = DataPath("TorvelAdventure.db");
    const QByteArray found = FileBytes(db);
    auto module = NewModule();
    EXPECT_FALSE(module->LoadData(&Settings));
    ASSERT_TRUE(module->IsOpen());
    EXPECT_TRUE(module->SavesRefused());
    module->ReadAtStartUp("the party", [] { throw SQLite::Exception("database is locked", SQLITE_BUSY); });
    EXPECT_EQ(module->StartUpFault(), TDataFault::dfDamaged);

    const std::string refused =
        "nothing is saved into the game data file " + db.toStdString() +
        ", which was found damaged at start-up. Move it aside together with TorvelAdventure.db-wal and "
        "TorvelAdventure.db-shm beside it; then restore it from a copy, or the next start makes a new one.";
    TParty party;
    TAdventure adventure;
    adventure.Title = "Kept out";
    TWeaponItem* dagger = module->CommonWeapons().at(0);
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"party", [&] { module->SaveParty(&party); }},
        {"adventure", [&] { module->SaveAdventure(&adventure); }},
        {"weapon", [&] { module->SaveWeapon(dagger); }},
        {"art work", [&] { module->SaveArtWork("Welcome", "AAAA"); }},
        {"deleted party", [&] { module->DeleteParty(); }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        try {
            write();
            ADD_FAILURE() << "the write went through";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), refused);
        }
    }
    EXPECT_THROW(module->Connection().exec("DELETE FROM Weapons"), SQLite::Exception);
    module.reset();
    EXPECT_TRUE(FileBytes(db) == found);
    EXPECT_GT(Count("SELECT COUNT(*) FROM Weapons"), 0);
}

// The refusal names what start-up found: a file that could not be opened for
// writing is not said to be damaged at a save either, and a closed database
// refuses a save in the same words.
TEST_F(StorageTest, ARefusedSaveSaysWhatStartUpFound) {
    Start();
    ASSERT_TRUE(QDir().mkpath(DataPath("TorvelAdventure.db-wal")));
    auto module = NewModule();
    EXPECT_FALSE(module->LoadData(&Settings));
    ASSERT_FALSE(module->IsOpen());
    TParty party;
    try {
        module->SaveParty(&party);
        ADD_FAILURE() << "the save went through";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), "nothing is saved into the game data file " + DataPath("TorvelAdventure.db").toStdString() +
                                ", which could not be opened for writing at start-up. " + cNotWritableRemedy);
    }
}

TEST_F(StorageTest, DataFolderThatCannotBeMadeReachesTheCaller) {
    QFile blocker(QDir(Folder.path()).filePath("Data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto module = NewModule();
    EXPECT_THROW(module->LoadData(&Settings), std::runtime_error);
}

namespace {
const char* const cSeededTables[] = {"Weapons",
                                     "Armor",
                                     "AuxArmor",
                                     "Monsters",
                                     "NPCS",
                                     "Spells",
                                     "ArtWork",
                                     "ArtPrompts",
                                     "Locations",
                                     "MonsterCategories",
                                     "MonsterSubCategories"};
} // namespace

// A start that finds the version row missing or low seeds again, adding only
// what is not there: the player's own entries and edits stay, nothing doubles,
// a table dropped meanwhile comes back full, and the version row is written.
TEST_F(StorageTest, SeedingAgainAddsOnlyWhatIsMissing) {
    struct TCase {
        const char* Name;
        const char* LoseVersion;
    };
    const TCase cases[] = {
        {"version table dropped", "DROP TABLE DBVersion"},
        {"version row deleted", "DELETE FROM DBVersion"},
        {"version below the program's", "UPDATE DBVersion SET Version = 0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(QDir(DataPath("")).removeRecursively());
        std::map<std::string, int> fresh;
        std::string edited;
        {
            auto module = Start();
            for (const char* table : cSeededTables)
                fresh[table] = Count((std::string("SELECT COUNT(*) FROM ") + table).c_str());
            TWeaponItem* dagger = module->CommonWeapons().at(0);
            dagger->MaxDamage = 99;
            module->SaveWeapon(dagger);
            edited = "SELECT COUNT(*) FROM Weapons WHERE DamageMax = 99 AND ID = " + std::to_string(dagger->ID);
            auto own = std::make_unique<TWeaponItem>();
            own->Title = "Grandfather's Axe";
            module->SaveWeapon(own.get());
        }
        Exec("UPDATE Locations SET Title = 'TAVERN' WHERE Title = 'Tavern'"); // letter case does not make it new
        Exec(c.LoseVersion);
        Exec("DROP TABLE Spells");

        auto module = Start();
        for (const char* table : cSeededTables) {
            const int expected = fresh[table] + (std::string(table) == "Weapons" ? 1 : 0);
            EXPECT_EQ(Count((std::string("SELECT COUNT(*) FROM ") + table).c_str()), expected) << table;
        }
        EXPECT_EQ(Count(edited.c_str()), 1);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Weapons WHERE Title = 'Grandfather''s Axe'"), 1);
        EXPECT_EQ(module->CommonSpells().size(), size_t(fresh["Spells"]));
        EXPECT_EQ(Count("SELECT COUNT(*) FROM DBVersion"), 1);
        EXPECT_EQ(Count("SELECT Version FROM DBVersion"), cCurrentDBVersion);
    }
}

TEST_F(StorageTest, TableDroppedUnderAVersionedDatabaseIsNotCreatedAgain) {
    Start();
    {
        SQLite::Database db(DataPath("TorvelAdventure.db").toStdString(), SQLite::OPEN_READWRITE);
        db.exec("DROP TABLE Spells");
    }
    auto module = NewModule();
    EXPECT_FALSE(module->LoadData(&Settings));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'Spells'"), 0);
    // The missing catalogue is named; those before and after it are loaded.
    ASSERT_EQ(module->ReadFailures().size(), 1u);
    EXPECT_EQ(module->ReadFailures()[0].What, "the spells");
    EXPECT_TRUE(module->ReadFailures()[0].Reason.contains("no such table")) << module->LastLoadError().toStdString();
    EXPECT_EQ(module->ReadFailures()[0].Fault, TDataFault::dfDamaged);
    EXPECT_EQ(module->CommonWeapons().size(), 9u);
    EXPECT_FALSE(module->Characters().empty());
    EXPECT_EQ(module->PartyArtPrompt.Title, "Party");
    EXPECT_TRUE(module->IsOpen());
    // A later read of the same catalogue is not named twice.
    EXPECT_FALSE(module->LoadAtStartUp(&TdmData::LoadSpells));
    EXPECT_TRUE(module->LoadAtStartUp(&TdmData::LoadMonsters));
    EXPECT_EQ(module->ReadFailures().size(), 1u);
}
