// Loads of the catalogues the data module holds in memory.
#include "storage/columnbinding.h"
#include "storage/datamodule.h"
#include "storage/promptitem.h"
#include "world/armorauxitem.h"
#include "world/armoritem.h"
#include "platform/picturetext.h"
#include "world/basecharacter.h"
#include "world/monster.h"
#include "world/spellitem.h"
#include "world/weaponitem.h"

namespace {

const TTableBindings<TWeaponItem>& WeaponColumns() {
    using W = TWeaponItem;
    static const TTableBindings<W> columns{
        TextColumn<W>("Title", &W::Title),
        TextColumn<W>("Description", &W::Description),
        IntColumn<W>("DamageMin", &W::MinDamage),
        IntColumn<W>("DamageMax", &W::MaxDamage),
        BoolColumn<W>("TwoHanded", &W::TwoHandedWeapon),
        EnumColumn<W>("WeaponSource", &W::WeaponSource),
        IntColumn<W>("Charges", &W::Charges),
        IntColumn<W>("MinStrength", &W::MinStrength),
        BoolColumn<W>("CanCast", &W::CanCast),
        IntColumn<W>("HitModifier", &W::HitModifier),
        IntColumn<W>("ACModifier", &W::ACModifier),
        EnumColumn<W>("ModifierType", &W::ModifierType),
        IntColumn<W>("GPMin", &W::GoldMin),
        IntColumn<W>("GPMax", &W::GoldMax),
        EnumColumn<W>("HitEffect", &W::HitEffect),
        BoolColumn<W>("MeleeWeapon", &W::MeleeWeapon),
    };
    return columns;
}

// Body armour and auxiliary armour share their columns; only the order in the
// table differs, which a write by name does not see.
const TTableBindings<TArmorPiece>& ArmorColumns() {
    using A = TArmorPiece;
    static const TTableBindings<A> columns{
        TextColumn<A>("Title", &A::Title),
        TextColumn<A>("Description", &A::Description),
        IntColumn<A>("AC", &A::AC),
        IntColumn<A>("GPMin", &A::GoldMin),
        IntColumn<A>("GPMax", &A::GoldMax),
        IntColumn<A>("MinStrength", &A::MinStrength),
        BoolColumn<A>("AllowRangeAttack", &A::AllowRangeAttack),
        EnumColumn<A>("ArmorSource", &A::ArmorSource),
    };
    return columns;
}

const TTableBindings<TSpellItem>& SpellColumns() {
    using S = TSpellItem;
    static const TTableBindings<S> columns{
        TextColumn<S>("Title", &S::Title),
        TextColumn<S>("Description", &S::Description),
        IntColumn<S>("DamageMin", &S::MinDamage),
        IntColumn<S>("DamageMax", &S::MaxDamage),
        EnumColumn<S>("SpellType", &S::SpellType),
        IntColumn<S>("GPMin", &S::GoldMin),
        IntColumn<S>("GPMax", &S::GoldMax),
        IntColumn<S>("Rounds", &S::Rounds),
        IntColumn<S>("Level", &S::Level),
        IntColumn<S>("MP", &S::MagicPoints),
        IntColumn<S>("MinIntelligence", &S::MinIntelligence),
    };
    return columns;
}

// NPC templates. CreatorID, Category, Rarity and Image are created and left empty.
const TTableBindings<TBaseCharacter>& CharacterColumns() {
    using C = TBaseCharacter;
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

// Location prompt templates. ImageIndex is created and left empty; Lighting and
// Icon live in memory only.
const TTableBindings<TPromptItem>& PromptColumns() {
    using P = TPromptItem;
    static const TTableBindings<P> columns{
        TextColumn<P>("Title", &P::Title),
        TextColumn<P>("Prompt", &P::Prompt),
        TextColumn<P>("Category", &P::Category),
        TextColumn<P>("Wilderness", &P::Wilderness),
        TextColumn<P>("Monster", &P::Monster),
        TextColumn<P>("Character", &P::Character),
        IntColumn<P>("Width", &P::Width),
        IntColumn<P>("Height", &P::Height),
        IntColumn<P>("Level", &P::Level),
        BoolColumn<P>("Active", &P::Active),
        TextColumn<P>("PromptTilesJSON", &P::IncludedTiles),
        IntColumn<P>("PreferredTile", &P::PreferredTile),
        TextColumn<P>("IncludedLinksJSON", &P::IncludedLinks),
        TextColumn<P>("GeneralTrait", &P::Trait),
        TextColumn<P>("Description", &P::Description),
    };
    return columns;
}

// The first three animation pictures of a template travel as bitmap text in
// Icon1 to Icon3. A template with fewer pictures leaves the other columns as
// they were, and a missing (null) picture is not written.
const char* const cIconColumns[] = {"Icon1", "Icon2", "Icon3"};

template <class T>
void WriteFrames(SQLite::Database& ADatabase, const char* ATable, const T& ATemplate) {
    std::vector<TFieldValue> icons;
    for (int i = 0; i < 3 && i < ATemplate.Frames.size(); ++i)
        if (!ATemplate.Frames[i].isNull())
            icons.push_back({cIconColumns[i], BitmapToBase64(ATemplate.Frames[i])});
    UpdateRow(ADatabase, ATable, ATemplate.ID, icons);
}

template <class T>
void ReadFrames(T& ATemplate, const TRowReader& ARow) {
    for (const char* column : cIconColumns) {
        const QString text = ARow.Text(column);
        if (!text.isEmpty())
            ATemplate.Frames.append(Base64ToBitmap(text));
    }
}

void DeleteRow(SQLite::Database& ADatabase, const char* ATable, int AID) {
    SQLite::Statement del(ADatabase, std::string("DELETE FROM \"") + ATable + "\" WHERE ID = ?");
    del.bind(1, AID);
    del.exec();
}

// Put into a prompt whose row is still empty; they reach the table only when
// the art editor saves the prompts.
const char* const cBuiltInNPCArtPrompt =
    "A high-fantasy character illustration in a dynamic and detailed digital art style set in a "
    "medieval world. The style is richly detailed and atmospheric, with natural lighting, worn "
    "textures, and subdued earthy tones. The character is depicted with realistic features, subtle "
    "expressions, and period-appropriate clothing or armor. The setting hints at a world shaped by "
    "old magic.";
const char* const cBuiltInMonsterArtPrompt =
    "A high-fantasy monster illustration in a dynamic and detailed digital art style, similar to "
    "modern RPG concept art. The advesary should be depicted in an action pose with expressive "
    "features. The background should be a mystical or battle-themed setting, filled with magical "
    "effects, glowing elements, and atmospheric lighting that enhances the dramatic tone. The color "
    "palette should be rich and vibrant, with strong contrasts to emphasize the fantasy aesthetic. "
    "The scene should convey a sense of motion and adventure, capturing the epic nature of fantasy "
    "role-playing games.";
const char* const cBuiltInPartyArtPrompt =
    "A high-fantasy character illustration in a dynamic and detailed digital art style, similar to "
    "modern RPG concept art. The character should be depicted in an action pose with expressive "
    "facial features, wearing intricately designed armor or robes with ornate patterns and "
    "textures. The background should be a mystical or battle-themed setting, filled with magical "
    "effects, glowing elements, and atmospheric lighting that enhances the dramatic tone. The color "
    "palette should be rich and vibrant, with strong contrasts to emphasize the fantasy aesthetic. "
    "The art style should be realistic yet stylized, with sharp details in the characters "
    "equipment, facial expressions, and magical effects. The scene should convey a sense of motion "
    "and adventure, capturing the epic nature of fantasy role-playing games.";

} // namespace

void TdmData::LoadArtPrompts() {
    std::lock_guard lock(Lock());
    SQLite::Statement select(Connection(), "SELECT * FROM ArtPrompts ORDER BY Title");
    TRowReader row(select);
    while (select.executeStep()) {
        const QString title = row.Text("Title");
        TArtPromptItem* target = title == QLatin1String("NPC")       ? &NPCArtPrompt
                               : title == QLatin1String("Monster") ? &MonsterArtPrompt
                               : title == QLatin1String("Party")   ? &PartyArtPrompt
                                                                   : nullptr;
        if (target)
            *target = {row.Int("ID"), title, row.Text("Prompt")};
    }
    const std::pair<TArtPromptItem*, const char*> builtIn[] = {
        {&NPCArtPrompt, cBuiltInNPCArtPrompt},
        {&MonsterArtPrompt, cBuiltInMonsterArtPrompt},
        {&PartyArtPrompt, cBuiltInPartyArtPrompt}};
    for (const auto& [prompt, text] : builtIn)
        if (prompt->Prompt.isEmpty())
            prompt->Prompt = QString::fromUtf8(text);
}

void TdmData::LoadCommonWeapons() {
    std::lock_guard lock(Lock());
    LoadBoundRows(Connection(), "SELECT * FROM Weapons", FCommonWeapons, WeaponColumns());
}

void TdmData::LoadCommonArmor() {
    std::lock_guard lock(Lock());
    LoadBoundRows(Connection(), "SELECT * FROM Armor", FCommonArmor, ArmorColumns());
}

void TdmData::LoadCommonAuxArmor() {
    std::lock_guard lock(Lock());
    LoadBoundRows(Connection(), "SELECT * FROM AuxArmor", FCommonAuxArmor, ArmorColumns());
}

void TdmData::LoadSpells() {
    std::lock_guard lock(Lock());
    LoadBoundRows(Connection(), "SELECT * FROM Spells", FSpells, SpellColumns());
}

void TdmData::SaveWeapon(TWeaponItem* AWeapon) {
    std::lock_guard lock(Lock());
    SaveBoundRow(Connection(), "Weapons", AWeapon, WeaponColumns());
}

void TdmData::SaveArmor(TArmorItem* AArmor) {
    std::lock_guard lock(Lock());
    SaveBoundRow(Connection(), "Armor", AArmor, ArmorColumns());
}

void TdmData::SaveAuxArmor(TArmorAuxItem* AArmor) {
    std::lock_guard lock(Lock());
    SaveBoundRow(Connection(), "AuxArmor", AArmor, ArmorColumns());
}

void TdmData::SaveSpell(TSpellItem* ASpell) {
    std::lock_guard lock(Lock());
    SaveBoundRow(Connection(), "Spells", ASpell, SpellColumns());
}

// The row goes; holders of the object keep it until the next load drops it.
void TdmData::DeleteWeapon(TWeaponItem* AWeapon) {
    if (!AWeapon)
        return;
    std::lock_guard lock(Lock());
    DeleteRow(Connection(), "Weapons", AWeapon->ID);
}

void TdmData::DeleteArmor(TArmorItem* AArmor) {
    if (!AArmor)
        return;
    std::lock_guard lock(Lock());
    DeleteRow(Connection(), "Armor", AArmor->ID);
}

void TdmData::DeleteAuxArmor(TArmorAuxItem* AArmor) {
    if (!AArmor)
        return;
    std::lock_guard lock(Lock());
    DeleteRow(Connection(), "AuxArmor", AArmor->ID);
}

void TdmData::LoadCharacters() {
    std::lock_guard lock(Lock());
    LoadBoundRows<TBaseCharacter>(Connection(), "SELECT * FROM NPCS ORDER BY Title, ID", FCharacters,
                                  CharacterColumns(),
                                  [] { return std::make_unique<TBaseCharacter>(true); },
                                  &ReadFrames<TBaseCharacter>);
}

void TdmData::SaveCharacter(TBaseCharacter* ACharacter) {
    if (!ACharacter)
        return;
    std::lock_guard lock(Lock());
    SaveBoundRow(Connection(), "NPCS", ACharacter, CharacterColumns());
    WriteFrames(Connection(), "NPCS", *ACharacter);
}

void TdmData::LoadMonsters() {
    std::lock_guard lock(Lock());
    LoadBoundRows<TMonster>(Connection(), "SELECT * FROM Monsters ORDER BY Title, MinLevel, ID", FMonsters,
                            MonsterColumns(), nullptr, &ReadFrames<TMonster>);
}

void TdmData::SaveMonster(TMonster* AMonster) {
    if (!AMonster)
        return;
    std::lock_guard lock(Lock());
    SaveBoundRow(Connection(), "Monsters", AMonster, MonsterColumns());
    WriteFrames(Connection(), "Monsters", *AMonster);
}

// A template not yet stored (ID -1) has no row to delete.
void TdmData::DeleteMonster(TMonster* AMonster) {
    if (!AMonster || AMonster->ID < 0)
        return;
    std::lock_guard lock(Lock());
    DeleteRow(Connection(), "Monsters", AMonster->ID);
}

// A template not yet stored (ID -1) has no row to delete.
void TdmData::DeleteCharacter(TBaseCharacter* ACharacter) {
    if (!ACharacter || ACharacter->ID < 0)
        return;
    std::lock_guard lock(Lock());
    DeleteRow(Connection(), "NPCS", ACharacter->ID);
}

TBaseCharacter* TdmData::GetCharacterByTitle(const QString& ATitle) const {
    return GetCharacterTemplateByTitle(ATitle);
}

TBaseCharacter* TdmData::GetTemplateCharacterByID(int AID) const {
    return FCharacters.FindFirst([AID](const TBaseCharacter& c) { return c.ID == AID; });
}

void TdmData::LoadPrompts() {
    std::lock_guard lock(Lock());
    LoadBoundRows(Connection(), "SELECT * FROM Prompts", FPromptItems, PromptColumns());
}

void TdmData::SavePrompt(TPromptItem* APrompt) {
    std::lock_guard lock(Lock());
    SaveBoundRow(Connection(), "Prompts", APrompt, PromptColumns());
}

void TdmData::DeletePrompt(TPromptItem* APrompt) {
    if (!APrompt || APrompt->ID < 0)
        return;
    std::lock_guard lock(Lock());
    DeleteRow(Connection(), "Prompts", APrompt->ID);
}

TPromptItem* TdmData::GetPromptByID(int AID) const {
    if (AID == -1)
        return nullptr;
    return FPromptItems.FindFirst([AID](const TPromptItem& p) { return p.ID == AID; });
}
