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

const char* const cArtWorkTitles[] = {"Welcome", "Dungeon Cleared", "Adventure Completed",
                                      "Party Defeated", "Create Adventure"};
const char* const cArtPromptTitles[] = {"NPC", "Monster", "Party"};
struct TLocationKind {
    const char* Title;
    bool ForMonster;
};
const TLocationKind cLocationKinds[] = {
    {"Tavern", false}, {"Guard Post", false}, {"Hall", false}, {"Forge", false},
    {"Healer", false}, {"Magic", false},      {"Lair", true},  {"Path", true},
    {"Provisions", false}, {"Tinkerer", false}};
const char* const cMonsterCategories[] = {"Humanoid", "Goblinoid", "Undead", "Monster",
                                          "Animal", "Elemental", "Giant"};
const char* const cMonsterSubCategories[] = {"Leader", "Minion"};

// Builds the built-in entries into a throw-away list and saves each as a new row.
template <class T, class Build, class Save>
void SeedCatalogue(Build ABuild, Save ASave) {
    std::vector<std::unique_ptr<T>> entries;
    ABuild(entries);
    for (const std::unique_ptr<T>& entry : entries)
        ASave(entry.get());
}

template <size_t N>
void InsertTitles(SQLite::Database& ADatabase, const char* ATable, const char* const (&ATitles)[N]) {
    SQLite::Statement insert(ADatabase, std::string("INSERT INTO \"") + ATable + "\" (Title) VALUES (?)");
    for (const char* title : ATitles) {
        insert.reset();
        insert.bind(1, title);
        insert.exec();
    }
}

} // namespace

void TdmData::SeedDatabase() {
    // Built-in catalogues in the order their identities are handed out.
    SeedStep(QStringLiteral("Weapons"), [this] {
        SeedCatalogue<TWeaponItem>(&TWeaponItem::BuildStandardWeapons, [this](TWeaponItem* w) { SaveWeapon(w); });
    });
    SeedStep(QStringLiteral("Armor"), [this] {
        SeedCatalogue<TArmorItem>(&TArmorItem::BuildStandardArmor, [this](TArmorItem* a) { SaveArmor(a); });
    });
    SeedStep(QStringLiteral("AuxArmor"), [this] {
        SeedCatalogue<TArmorAuxItem>(&TArmorAuxItem::BuildStandardAuxArmor,
                                     [this](TArmorAuxItem* a) { SaveAuxArmor(a); });
    });
    SeedStep(QStringLiteral("Monsters"), [this] {
        SeedCatalogue<TMonster>(&TMonster::BuildStandardMonsters, [this](TMonster* m) { SaveMonster(m); });
    });
    SeedStep(QStringLiteral("NPCS"), [this] {
        SeedCatalogue<TBaseCharacter>(&TBaseCharacter::BuildStandardCharacters,
                                      [this](TBaseCharacter* c) { SaveCharacter(c); });
    });
    SeedStep(QStringLiteral("Spells"), [this] {
        SeedCatalogue<TSpellItem>(&TSpellItem::BuildStandardSpells, [this](TSpellItem* s) { SaveSpell(s); });
    });
    SeedStep(QStringLiteral("InsertArtWorkandPrompts"), [this] { InsertArtWorkandPrompts(); });
}

void TdmData::InsertArtWorkandPrompts() {
    std::lock_guard lock(Lock());
    SQLite::Database& db = Connection();
    InsertTitles(db, "ArtWork", cArtWorkTitles);
    InsertTitles(db, "ArtPrompts", cArtPromptTitles);
    SQLite::Statement location(db, "INSERT INTO Locations (Title, ForMonster) VALUES (?, ?)");
    for (const TLocationKind& kind : cLocationKinds) {
        location.reset();
        location.bind(1, kind.Title);
        location.bind(2, kind.ForMonster ? 1 : 0);
        location.exec();
    }
    InsertTitles(db, "MonsterCategories", cMonsterCategories);
    InsertTitles(db, "MonsterSubCategories", cMonsterSubCategories);
}
