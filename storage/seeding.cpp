// The rows a new database starts with.
#include "storage/datamodule.h"
#include "storage/sqlrow.h"
#include "world/armorauxitem.h"
#include "world/armoritem.h"
#include "world/basecharacter.h"
#include "world/monster.h"
#include "world/spellitem.h"
#include "world/weaponitem.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace {

const char* const cArtWorkTitles[] = {"Welcome", "Dungeon Cleared", "Adventure Completed", "Party Defeated",
                                      "Create Adventure"};
const char* const cArtPromptTitles[] = {"NPC", "Monster", "Party"};
struct TLocationKind {
    const char* Title;
    bool ForMonster;
};
const TLocationKind cLocationKinds[] = {{"Tavern", false},     {"Guard Post", false}, {"Hall", false}, {"Forge", false},
                                        {"Healer", false},     {"Magic", false},      {"Lair", true},  {"Path", true},
                                        {"Provisions", false}, {"Tinkerer", false}};
const char* const cMonsterCategories[] = {"Humanoid", "Goblinoid", "Undead", "Monster", "Animal", "Elemental", "Giant"};
const char* const cMonsterSubCategories[] = {"Leader", "Minion"};

// Seeding runs whenever the version row reads below the program's version: on
// a new database, but also on one that lost its version row or that an older
// program wrote. An entry is known by its title (compared as the column
// compares, letter case ignored), so an entry already stored, edited or not,
// is never added a second time; the built-in titles are all different.
bool HasTitle(SQLite::Database& ADatabase, const char* ATable, const QString& ATitle) {
    SQLite::Statement q(ADatabase, std::string("SELECT 1 FROM \"") + ATable + "\" WHERE Title = ? LIMIT 1");
    BindText(q, 1, ATitle);
    return q.executeStep();
}

// Builds the built-in entries into a throw-away list and saves each one the
// table does not hold yet as a new row.
template <class T, class Build, class Save>
void SeedCatalogue(SQLite::Database& ADatabase, const char* ATable, Build ABuild, Save ASave) {
    std::vector<std::unique_ptr<T>> entries;
    ABuild(entries);
    for (const std::unique_ptr<T>& entry : entries)
        if (!HasTitle(ADatabase, ATable, entry->Title))
            ASave(entry.get());
}

template <size_t N>
void InsertTitles(SQLite::Database& ADatabase, const char* ATable, const char* const (&ATitles)[N]) {
    const std::string table = std::string("\"") + ATable + "\"";
    SQLite::Statement insert(ADatabase, "INSERT INTO " + table + " (Title) SELECT ?1 WHERE NOT EXISTS (SELECT 1 FROM " +
                                            table + " WHERE Title = ?1)");
    for (const char* title : ATitles) {
        insert.reset();
        insert.bind(1, title);
        insert.exec();
    }
}

} // namespace

void TdmData::SeedDatabase() {
    std::lock_guard lock(Lock());
    SQLite::Database& db = WriteConnection();
    // Built-in catalogues in the order their identities are handed out.
    SeedStep(QStringLiteral("Weapons"), [&] {
        SeedCatalogue<TWeaponItem>(db, "Weapons", &TWeaponItem::BuildStandardWeapons,
                                   [this](TWeaponItem* w) { SaveWeapon(w); });
    });
    SeedStep(QStringLiteral("Armor"), [&] {
        SeedCatalogue<TArmorItem>(db, "Armor", &TArmorItem::BuildStandardArmor,
                                  [this](TArmorItem* a) { SaveArmor(a); });
    });
    SeedStep(QStringLiteral("AuxArmor"), [&] {
        SeedCatalogue<TArmorAuxItem>(db, "AuxArmor", &TArmorAuxItem::BuildStandardAuxArmor,
                                     [this](TArmorAuxItem* a) { SaveAuxArmor(a); });
    });
    SeedStep(QStringLiteral("Monsters"), [&] {
        SeedCatalogue<TMonster>(db, "Monsters", &TMonster::BuildStandardMonsters,
                                [this](TMonster* m) { SaveMonster(m); });
    });
    SeedStep(QStringLiteral("NPCS"), [&] {
        SeedCatalogue<TBaseCharacter>(db, "NPCS", &TBaseCharacter::BuildStandardCharacters,
                                      [this](TBaseCharacter* c) { SaveCharacter(c); });
    });
    SeedStep(QStringLiteral("Spells"), [&] {
        SeedCatalogue<TSpellItem>(db, "Spells", &TSpellItem::BuildStandardSpells,
                                  [this](TSpellItem* s) { SaveSpell(s); });
    });
    SeedStep(QStringLiteral("InsertArtWorkandPrompts"), [this] { InsertArtWorkandPrompts(); });
}

void TdmData::InsertArtWorkandPrompts() {
    std::lock_guard lock(Lock());
    SQLite::Database& db = WriteConnection();
    InsertTitles(db, "ArtWork", cArtWorkTitles);
    InsertTitles(db, "ArtPrompts", cArtPromptTitles);
    // A kind of place is the title together with whom it is for.
    SQLite::Statement location(db, "INSERT INTO Locations (Title, ForMonster) SELECT ?1, ?2 WHERE NOT EXISTS "
                                   "(SELECT 1 FROM Locations WHERE Title = ?1 AND ForMonster = ?2)");
    for (const TLocationKind& kind : cLocationKinds) {
        location.reset();
        location.bind(1, kind.Title);
        location.bind(2, kind.ForMonster ? 1 : 0);
        location.exec();
    }
    InsertTitles(db, "MonsterCategories", cMonsterCategories);
    InsertTitles(db, "MonsterSubCategories", cMonsterSubCategories);
}
