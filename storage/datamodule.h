#pragma once
// The data module: the one storage object of the process (global dmData). It
// holds the database connection, the catalogues every subsystem reads, the API
// key in memory and the model names from the settings file.
#include "storage/adventurelist.h"
#include "storage/artprompt.h"
#include "storage/cataloguelist.h"
#include "storage/datafault.h"
#include "storage/tilepictures.h"
#include "world/cataloguelookup.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>

namespace SQLite {
class Database;
class Transaction;
} // namespace SQLite
class TIniFile;
class TPromptItem;
class TAdventure;
class TParty;
class TQuestNoteItem;

// The title lookups of the world model (exact, case-sensitive titles) come from
// TCatalogueLookup and work on the lists below.
class TdmData : public TCatalogueLookup {
public:
    // AProgramFolder holds Data/ and the settings; empty means the executable's folder.
    explicit TdmData(const QString& AProgramFolder = QString());
    ~TdmData();
    TdmData(const TdmData&) = delete;
    TdmData& operator=(const TdmData&) = delete;

    // Puts the module into its created state: no key, shared tile pictures copied
    // out of the picture lists, empty catalogues, empty art prompts.
    void DataModuleCreate();

    // Start-up: data folder, installation ID, database (created and seeded when
    // new), catalogues, then the model names. False when the database part
    // failed (see ReadFailures): a catalogue that cannot be read does not keep
    // the others from loading, and the model names are read only when all
    // succeeded. A failure with the data folder or "DBID.txt" raises instead.
    // ASettings is the settings file the main window holds open (nil: defaults).
    // What start-up writes (a new file's schema and seed rows, a lost version
    // row) is kept only when every start-up read went through: a session whose
    // saves are refused leaves the file as it found it. AReadsFollow: the caller
    // makes start-up reads of its own and ends start-up with EndStartUp, which
    // then decides; else LoadData decides at its end.
    bool LoadData(const TIniFile* ASettings, bool AReadsFollow = false);

    // The user's OpenAI API key; set by the main window's start-up. Worker
    // threads read it while the settings page may change it, so it is reached only
    // through these, which take Lock().
    QString ChatKey() const;
    void SetChatKey(const QString& Value);

    // The model names, read from section "AI" of the settings file by LoadData;
    // reached from any thread through these, which take Lock().
    struct TModelNames {
        QString Creative; // dialog with characters
        QString Cheaper;  // cheap summaries
        QString Chat;
        QString Thinking; // buildings and adventure design
        QString Image;
    };
    TModelNames ModelNames() const;
    void SetModelNames(const TModelNames& Value);

    // The three picture prompts (filled by LoadArtPrompts).
    TArtPromptItem NPCArtPrompt;
    TArtPromptItem MonsterArtPrompt;
    TArtPromptItem PartyArtPrompt;

    // The built-in 32 by 32 pictures and the shared tile pictures made from them.
    const TTilePictures& Pictures() const { return *FPictures; }
    const QList<QImage>& imlTerrain() const { return FPictures->imlTerrain; }
    const QList<QImage>& imlCitizens() const { return FPictures->imlCitizens; }
    const QList<QImage>& ilMonsters() const { return FPictures->ilMonsters; }
    const QList<QImage>& ilBattle() const { return FPictures->ilBattle; }
    const QImage& GetImageTerrain(TTerrainType ATerrain) const { return FPictures->GetImageTerrain(ATerrain); }
    QImage CitizenImage(int AIndex) const override { return FPictures->CitizenImage(AIndex); }
    QImage MonsterImage(int AIndex) const override { return FPictures->MonsterImage(AIndex); }
    QImage AttackImage() const override { return FPictures->AttackImage; }
    QImage AttackMagicImage() const override { return FPictures->AttackMagicImage; }
    // Map cells refer to these objects; deep water and the altar have pictures of
    // their own rather than the grass the terrain lookup gives them.
    const QImage* TileImage(TTerrainType ATerrain) const override;

    // Every database operation runs under this lock: the builder threads of
    // campaign creation save while the UI thread works.
    std::recursive_mutex& Lock() const { return FLock; }

    QString ProgramFolder() const;
    QString DatabaseFileName() const;
    // The installation identifier of "DBID.txt", once LoadData has read it.
    QString InstallationID() const { return FInstallationID; }
    // Why the last LoadData returned False: the first reason recorded in ReadFailures.
    QString LastLoadError() const { return FLastLoadError; }

    // What start-up could not read, in the order met: the part of the data
    // ("the spells"), the engine's reason and what it says of the file. LoadData
    // empties it and records its own reads; the main window adds its reads and
    // tells the player. A database that cannot be opened or whose schema cannot
    // be brought up to date is closed again.
    struct TReadFailure {
        QString What;
        QString Reason;
        TDataFault Fault = TDataFault::dfDamaged;
    };
    const std::vector<TReadFailure>& ReadFailures() const { return FReadFailures; }
    // What the player is told of the file when ReadFailures is not empty: damage
    // when any read found it, else what stopped the first read.
    TDataFault StartUpFault() const;
    // Once a start-up read has failed, nothing is saved into the file for the
    // rest of the run: what is in memory lacks what could not be read (a party
    // that did not load would be saved as none), and writing into a damaged file
    // can spoil what it still holds. Every write raises SessionSaveRefusal instead.
    bool SavesRefused() const { return !FReadFailures.empty(); }
    // Why nothing is saved in this session, with what the player can do; empty
    // while saves go through.
    QString SessionSaveRefusal() const;
    // True once LoadData has run: from then on a save goes to the module, which
    // writes it or raises why it could not.
    bool HasStartedUp() const { return !FDataFolder.isEmpty(); }
    // Runs one read of the start-up; a failure is recorded under AWhat (once per
    // AWhat) instead of raised, so that the reads after it still run.
    bool ReadAtStartUp(const QString& AWhat, const std::function<void()>& ARead);
    // The same for one catalogue load (LoadCommonWeapons, LoadMonsters, ...),
    // recorded under the catalogue's name.
    bool LoadAtStartUp(void (TdmData::*ALoad)());
    // Called once the main window's start-up has read all it reads. When every
    // read went through, what start-up wrote is kept and a file still kept in
    // the older journal mode is switched to the write-ahead log now (a failure
    // is recorded under "the database"); after a failed read the file is left
    // exactly as start-up found it.
    void EndStartUp();

    // The open connection; raises when LoadData has not opened it. Hold Lock().
    SQLite::Database& Connection();
    bool IsOpen() const { return FDatabase != nullptr; }

    // Schema.
    int GetDBVersion();
    void CreateTables();
    void SetDBVersion(int AVersion);
    // The fixed title rows of the art, the art prompts, the kinds of place and the
    // monster categories; a row already there (same title) is not added again.
    void InsertArtWorkandPrompts();

    // The catalogues, in catalogue order.
    std::vector<TWeaponItem*> CommonWeapons() const override { return FCommonWeapons.Items(); }
    std::vector<TArmorItem*> CommonArmor() const override { return FCommonArmor.Items(); }
    std::vector<TArmorAuxItem*> CommonAuxArmor() const override { return FCommonAuxArmor.Items(); }
    std::vector<TSpellItem*> CommonSpells() const override { return FSpells.Items(); }
    std::vector<TBaseCharacter*> Characters() const override { return FCharacters.Items(); }
    std::vector<TMonster*> Monsters() const override { return FMonsters.Items(); }

    // NPC templates: the first by exact title (letter case counts; nil for an
    // empty title) and by ID.
    TBaseCharacter* GetCharacterByTitle(const QString& ATitle) const;
    TBaseCharacter* GetTemplateCharacterByID(int AID) const;

    // The location prompt templates, in stored order.
    const std::vector<TPromptItem*>& PromptItems() const { return FPromptItems.Items(); }
    // Nil for ID -1 (a template without a row) or no match.
    TPromptItem* GetPromptByID(int AID) const;

    // Catalogue stores: a load empties its list (the objects stay alive) and reads
    // the table; a save writes one object's row, giving a new object (ID -1) its
    // identity, and leaves the list alone; nil objects are ignored.
    void LoadCommonWeapons();
    void LoadCommonArmor();
    void LoadCommonAuxArmor();
    void LoadSpells();
    void LoadCharacters(); // ordered by title, letter case ignored; equal titles in row order
    void LoadMonsters();   // ordered by title, then by MinLevel
    void LoadPrompts();
    void LoadArtPrompts();
    void SaveWeapon(TWeaponItem* AWeapon);
    void SaveArmor(TArmorItem* AArmor);
    void SaveAuxArmor(TArmorAuxItem* AArmor);
    void SaveSpell(TSpellItem* ASpell);
    void SaveCharacter(TBaseCharacter* ACharacter);
    void SaveMonster(TMonster* AMonster);
    void SavePrompt(TPromptItem* APrompt);
    void DeleteWeapon(TWeaponItem* AWeapon);
    void DeleteArmor(TArmorItem* AArmor);
    void DeleteAuxArmor(TArmorAuxItem* AArmor);
    void DeleteCharacter(TBaseCharacter* ACharacter);
    void DeleteMonster(TMonster* AMonster);
    void DeletePrompt(TPromptItem* APrompt);

    // Title lists of the content editors. Get replaces the list's contents (nothing
    // for nil); Set replaces the table's rows by one row per string, in one
    // transaction. Location kinds are read ordered by title; a Set of one kind
    // leaves the rows of the other kind alone.
    void GetMonsterPrimaryCategories(QStringList* AStringList);
    void GetMonsterSecondaryCategories(QStringList* AStringList);
    void SetMonsterPrimaryCategories(const QStringList* AStringList);
    void SetMonsterSecondaryCategories(const QStringList* AStringList);
    void GetLocationTypes(QStringList* AStringList, bool IsMonster);
    void SetLocationTypes(const QStringList* AStringList, bool IsMonster);
    // Writes the three picture prompts' texts to their loaded rows.
    void SaveArtPrompts();

    // The player's party. LoadParty appends the stored living members with their
    // equipment (the catalogues' own objects) to an empty party and fills its
    // chest; the chest gets starting gold when it holds no general item. SaveParty
    // writes the members not in custody and replaces every item row, all in one
    // transaction; ALeftBehind, the player's members dropped off in a place, are
    // stored with the party (they are still the player's, and loaded with it). The
    // weapon, armour, auxiliary-armour and spell catalogues must be loaded first.
    // While an adventure with a row is open, SaveParty also keeps the people in
    // custody with all they carry, under cEscortsCharID, for that adventure
    // (TAdventure::StoredEscorts reads them back at its open); no member or chest
    // row ever has that CharID, and LoadParty skips it. Saves with no adventure
    // open and DeleteParty leave that row as it is.
    void LoadParty(TParty* AParty);
    void SaveParty(TParty* AParty, const TParty* ALeftBehind = nullptr);
    void DeleteParty();
    static constexpr int cEscortsCharID = -2;
    // DeleteParty and SaveParty(AParty) in one transaction: the party editor's
    // Delete and Clear store the whole party anew or leave the file as it was.
    void ReplaceParty(TParty* AParty);
    // File > Save: the adventure (SaveAdventure) and the party in one
    // transaction, so that the escorts' kit in the adventure and the members'
    // and chest's rows never disagree. On failure the file is as it was, and the
    // adventure and members that got a row in it have none again.
    void SaveAdventureAndParty(TAdventure* AAdventure, TParty* AParty, const TParty* ALeftBehind);

    // The stored adventure (one at a time) and its quest notes. SaveAdventure
    // regenerates the adventure's JSON and writes its row; the password is stored
    // as a salted hash only. LoadAdventures rebuilds the list without parsing the
    // JSON. Both deletes empty the adventure and quest-note tables.
    const std::vector<TAdventure*>& Adventures() const { return FAdventures.Items(); }
    void SaveAdventure(TAdventure* AItem);
    // Frees the adventures of the load before, all but the one held.
    void LoadAdventures();
    // The adventure in play, which a reload must keep alive (its engines and
    // places refer to it); nullptr or one the module does not own holds none.
    void HoldAdventure(const TAdventure* AItem);
    void DeleteAdventures();
    void DeleteAdventure(TAdventure* AItem);
    const std::vector<TQuestNoteItem*>& QuestNotes() const { return FQuestNotes.Items(); }
    // Appends a note just saved, so that it counts before the next load.
    TQuestNoteItem* AddQuestNote(std::unique_ptr<TQuestNoteItem> ANote);
    void SaveQuestNotes(TQuestNoteItem* AQuestItem);
    void LoadQuestNotes(); // ordered by title, letter case ignored
    // Deletes the row only; the note stays in QuestNotes until the next load.
    void DeleteQuestNote(TQuestNoteItem* AQuestItem);
    // True when a note of QuestNotes (as held in memory) records the quest as
    // received: its QuestID and Notes other than "Self Note".
    bool QuestItemAlreadyReceived(int ID);

    // Writes the five model names back to section "AI" of the settings file.
    void WriteModelNames(TIniFile* ASettings) const;

    // Art work pictures by title ("Welcome", "Create Adventure", ...): the stored
    // Base64 PNG text, empty when there is none or no such row.
    QString GetArtWork(const QString& ATitle);
    // Sets the picture of the row titled ATitle; an empty text clears it.
    void SaveArtWork(const QString& ATitle, const QString& ABits);

    // Called after each step of the first-run seeding with the step's name;
    // tests throw from it to break the seeding half-way.
    std::function<void(const QString& AStep)> OnSeedStep;

private:
    // The open connection for a write; raises when saves are refused.
    SQLite::Database& WriteConnection();
    void EnsureInstallationID();
    void OpenDatabase();
    void CreateAndSeedDatabase();
    // Commits what start-up wrote, held since LoadData (a failure is recorded
    // under "the database").
    void KeepStartUpWrites();
    // Rolls it back: called when a start-up read fails.
    void DropStartUpWrites();
    void SeedDatabase();
    void SeedStep(const QString& AName, const std::function<void()>& AWork);
    void ReadModelNames(const TIniFile* ASettings);

    mutable std::recursive_mutex FLock;
    QString FChatKey;
    TModelNames FModelNames;
    std::unique_ptr<TTilePictures> FPictures;
    std::unique_ptr<SQLite::Database> FDatabase;
    // Open from LoadData's version check until start-up is over or a read fails.
    std::unique_ptr<SQLite::Transaction> FStartUpWrites;
    QString FProgramFolder;
    QString FDataFolder;
    QString FDBName;
    QString FInstallationID;
    QString FLastLoadError;
    std::vector<TReadFailure> FReadFailures;

    TCatalogueList<TWeaponItem> FCommonWeapons;
    TCatalogueList<TArmorItem> FCommonArmor;
    TCatalogueList<TArmorAuxItem> FCommonAuxArmor;
    TCatalogueList<TSpellItem> FSpells;
    TCatalogueList<TBaseCharacter> FCharacters;
    TCatalogueList<TMonster> FMonsters;
    TCatalogueList<TPromptItem> FPromptItems;
    TAdventureList FAdventures;
    TCatalogueList<TQuestNoteItem> FQuestNotes;
};

// Created at program start right after the main window; lives until exit.
extern TdmData* dmData;

// Makes AModule the global dmData and the world model's catalogue source. Done
// before LoadData, so that the built-in templates seeded on a first start take
// their pictures from the module's picture lists.
void InstallDataModule(TdmData* AModule);

// Holds dmData's lock (nothing when there is no data module). Code on a worker
// thread that walks the catalogues holds it for the walk, so that a reload or an
// editor's save on the UI thread waits until the walk is done. Never held across
// a model request, which may take minutes.
std::unique_lock<std::recursive_mutex> LockDataModule();
