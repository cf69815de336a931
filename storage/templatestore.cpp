// The NPC and monster templates, with their animation pictures.
#include "storage/columnbinding.h"
#include "storage/datamodule.h"
#include "storage/iconcolumns.h"
#include "world/basecharacter.h"
#include "world/monster.h"

namespace {

// NPC templates. CreatorID, Category, Rarity and Image are created and left empty.
const TTableBindings<TBaseCharacter>& CharacterColumns() {
    using C = TBaseCharacter;
    // The list is built on the first call, once even if threads race for it, and shared
    // afterwards. Some column names differ from the members they pair with: MeleeWeapon holds
    // MeleeAttack, AC holds ArmourClass and Traits holds TempermentTraits. LoadCharacters and
    // SaveCharacter both use this list, so one entry covers the reading and the writing of a
    // field.
    static const TTableBindings<C> columns{
        TextColumn<C>("Title", &C::Title),
        TextColumn<C>("ClassName", &C::ClassName),
        TextColumn<C>("Description", &C::Description),
        TextColumn<C>("MeleeWeapon", &C::MeleeAttack),
        IntColumn<C>("MeleeDamageMin", &C::MeleeMinDamage),
        IntColumn<C>("MeleeDamageMax", &C::MeleeMaxDamage),
        TextColumn<C>("RangeWeapon", &C::RangeAttack),
        IntColumn<C>("RangeDamageMin", &C::RangeMinDamage),
        IntColumn<C>("RangeDamageMax", &C::RangeMaxDamage),
        IntColumn<C>("RangeCount", &C::RangeCount),
        IntColumn<C>("HPMin", &C::HPMin),
        IntColumn<C>("HPMax", &C::HPMax),
        IntColumn<C>("INTMin", &C::IntMin),
        IntColumn<C>("INTMax", &C::IntMax),
        IntColumn<C>("DEXMin", &C::DexMin),
        IntColumn<C>("DEXMax", &C::DexMax),
        IntColumn<C>("STRMin", &C::StrMin),
        IntColumn<C>("STRMax", &C::StrMax),
        IntColumn<C>("GoldMin", &C::GoldMin),
        IntColumn<C>("GoldMax", &C::GoldMax),
        IntColumn<C>("AC", &C::ArmourClass),
        BoolColumn<C>("CanBePartyMember", &C::CanBePartyMember),
        EnumColumn<C>("StoreType", &C::StoreType),
        TextColumn<C>("LocationType", &C::LocationType),
        EnumColumn<C>("PrimarySkill", &C::PrimarySkill),
        EnumColumn<C>("SecondarySkill", &C::SecondarySkill),
        TextColumn<C>("VisualDescription", &C::VisualDescription),
        TextColumn<C>("Traits", &C::TempermentTraits),
    };
    return columns;
}

// Monster templates. CreatorID, MPMin, MPMax and Traits are created and left
// empty; a template's strength range is not stored.
const TTableBindings<TMonster>& MonsterColumns() {
    using M = TMonster;
    // Category pairs with MonsterType and SubCategory with MonsterSubType. The strings must be
    // spelled as the table's columns are, AbushPredator and Advesary included, so renaming a
    // member must leave its string alone.
    static const TTableBindings<M> columns{
        TextColumn<M>("Title", &M::Title),
        TextColumn<M>("Description", &M::Description),
        TextColumn<M>("Category", &M::MonsterType),
        TextColumn<M>("SubCategory", &M::MonsterSubType),
        BoolColumn<M>("InWilderness", &M::InWilderness),
        BoolColumn<M>("EngagesInConversation", &M::WillEngageInCoversation),
        BoolColumn<M>("InDungeons", &M::InDungeons),
        IntColumn<M>("MinLevel", &M::MinLevel),
        EnumColumn<M>("PursuitMode", &M::PurSuitMode),
        EnumColumn<M>("TerrainPreference", &M::WildernessPreferance),
        BoolColumn<M>("AbushPredator", &M::Ambushes),
        BoolColumn<M>("Poisonous", &M::Poisonous),
        TextColumn<M>("MeleeWeapon", &M::MeleeAttack),
        IntColumn<M>("MeleeDamageMin", &M::MeleeMinDamage),
        IntColumn<M>("MeleeDamageMax", &M::MeleeMaxDamage),
        TextColumn<M>("RangeWeapon", &M::RangeAttack),
        IntColumn<M>("RangeDamageMin", &M::RangeMinDamage),
        IntColumn<M>("RangeDamageMax", &M::RangeMaxDamage),
        IntColumn<M>("RangeCount", &M::RangeCount),
        IntColumn<M>("HPMin", &M::HPMin),
        IntColumn<M>("HPMax", &M::HPMax),
        IntColumn<M>("INTMin", &M::IntMin),
        IntColumn<M>("INTMax", &M::IntMax),
        IntColumn<M>("DEXMin", &M::DexMin),
        IntColumn<M>("DEXMax", &M::DexMax),
        TextColumn<M>("PartyType", &M::PartyType),
        TextColumn<M>("PartySubType", &M::PartySubType),
        IntColumn<M>("PartyMin", &M::PartyMin),
        IntColumn<M>("PartyMax", &M::PartyMax),
        EnumColumn<M>("Rarity", &M::Rarity),
        IntColumn<M>("GoldMin", &M::GoldMin),
        IntColumn<M>("GoldMax", &M::GoldMax),
        IntColumn<M>("AC", &M::AC),
        BoolColumn<M>("Advesary", &M::IsAdvesary),
        TextColumn<M>("LocationType", &M::LocationType),
        TextColumn<M>("VisualDescription", &M::VisualDescription),
        TextColumn<M>("Image", &M::Image),
    };
    return columns;
}

} // namespace

// Fills FCharacters from the NPCS table. The ID at the end of the ORDER BY settles equal titles:
// two templates called "Guard" with IDs 4 and 9 come in that order on each load.
void TdmData::LoadCharacters() {
    std::lock_guard lock(Lock());
    // The icon columns are not part of CharacterColumns, so ReadIconColumns is passed along to
    // handle them. The maker function is there because these templates are constructed with the
    // argument true.
    LoadBoundRows<TBaseCharacter>(
        Connection(), "SELECT * FROM NPCS ORDER BY Title, ID", FCharacters, CharacterColumns(),
        [] { return std::make_unique<TBaseCharacter>(true); }, &ReadIconColumns<TBaseCharacter>);
}

void TdmData::SaveCharacter(TBaseCharacter* ACharacter) {
    // Null is a quiet no-op, decided before the lock is taken.
    if (!ACharacter)
        return;
    std::lock_guard lock(Lock());
    // The row goes first: under the catalogues' save scheme a template with ID -1 gets its row and
    // identity in this step, and the icon write that follows needs a row to go to.
    SaveBoundRow(WriteConnection(), "NPCS", ACharacter, CharacterColumns());
    WriteIconColumns(WriteConnection(), "NPCS", *ACharacter);
}

void TdmData::LoadMonsters() {
    std::lock_guard lock(Lock());
    // Equal titles are ordered by MinLevel and then by ID, so a "Wolf" for level 2 comes before a
    // "Wolf" for level 5 whatever their IDs. No maker function is passed here, unlike in
    // LoadCharacters.
    LoadBoundRows<TMonster>(Connection(), "SELECT * FROM Monsters ORDER BY Title, MinLevel, ID", FMonsters,
                            MonsterColumns(), nullptr, &ReadIconColumns<TMonster>);
}

void TdmData::SaveMonster(TMonster* AMonster) {
    if (!AMonster)
        return;
    std::lock_guard lock(Lock());
    // Same order as in SaveCharacter: the bound columns first, then the icon columns of the same
    // row.
    SaveBoundRow(WriteConnection(), "Monsters", AMonster, MonsterColumns());
    WriteIconColumns(WriteConnection(), "Monsters", *AMonster);
}

// A template not yet stored (ID -1) has no row to delete.
void TdmData::DeleteMonster(TMonster* AMonster) {
    // The null test has to stand first, because the ID is read through the pointer.
    if (!AMonster || AMonster->ID < 0)
        return;
    std::lock_guard lock(Lock());
    // The delete gets only the table and the ID. The object itself is neither freed nor taken out
    // of FMonsters here.
    DeleteRowByID(WriteConnection(), "Monsters", AMonster->ID);
}

// A template not yet stored (ID -1) has no row to delete.
void TdmData::DeleteCharacter(TBaseCharacter* ACharacter) {
    if (!ACharacter || ACharacter->ID < 0)
        return;
    std::lock_guard lock(Lock());
    // As with monsters, only the stored row goes; FCharacters and the object are left as they are.
    DeleteRowByID(WriteConnection(), "NPCS", ACharacter->ID);
}

TBaseCharacter* TdmData::GetCharacterByTitle(const QString& ATitle) const {
    return GetCharacterTemplateByTitle(ATitle);
}

TBaseCharacter* TdmData::GetTemplateCharacterByID(int AID) const {
    // Searches the templates held in memory by ID and runs no SQL.
    return FCharacters.FindFirst([AID](const TBaseCharacter& c) { return c.ID == AID; });
}
