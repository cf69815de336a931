/*
 * Holds the database layout as plain data and turns it into SQL text; nothing here opens or
 * changes a database. Short helper functions make the column descriptions, BuildDataTables groups
 * them into tables, and CreateTableStatement writes one table as a statement, asking ColumnType
 * for the SQL type of each column. Because that statement skips a table that already exists, a
 * column added to a list here does not reach an existing table through it.
 */
#include "storage/schema.h"

namespace {

// Every table starts with this column. The row functions in storage/sqlrow.cpp depend on its name,
// as they use RETURNING ID and WHERE ID = ?.
TColumnDef Id() { return {"ID", TColumnKind::ckIdentity}; }
TColumnDef I(const char* Name) { return {Name, TColumnKind::ckInteger}; }
// SQLite has no boolean storage of its own: BindValue writes 1 or 0, and TRowReader::Bool takes
// any number but 0 as true.
TColumnDef B(const char* Name) { return {Name, TColumnKind::ckBoolean}; }
// T("Title") gives VARCHAR(1024) and T("Title", 250) gives VARCHAR(250). SQLite does not enforce
// the length, so a longer text is still stored whole.
TColumnDef T(const char* Name, int Size = 1024) { return {Name, TColumnKind::ckText, Size}; }
TColumnDef C(const char* Name) { return {Name, TColumnKind::ckClob}; }
// Reserved on every catalogue table for properties later versions may add.
TColumnDef Extra() { return C("JSONAdditionalProperties"); }

// clang-format off
std::vector<TTableDef> BuildDataTables() {
    // The names are part of the stored format, so their spelling has to agree with the SQL and the
    // column bindings that use them; TRowReader throws for a column the row lacks. No column is
    // declared NOT NULL, and new rows rely on that: InsertEmptyRow first creates a row of nulls
    // with only its ID set, and UpdateRow fills in the values afterwards.
    return {
        {"Adventures",
         {Id(), T("Title", 250), T("Password", 250), C("Description"), C("MapDescription"),
          C("EndMessage"), C("MapTiles"), I("MapWidth"), I("MapHeight"), I("MapX"), I("MapY"),
          T("WildernessPrompt", 250), T("Advesary", 250), B("Completed"), I("LocationID"),
          C("DescriptionFromAI"), C("AdventureJSON"), B("BuildSuccess"), I("LastBuildStep"),
          C("RawJSON")}},
        {"QuestItems",
         {Id(), I("CampaignID"), B("Completed"), B("MainQuest"), I("QuestID"), C("Image"),
          T("Title", 250), C("Notes"), Extra()}},
        {"Weapons",
         {Id(), T("Title"), T("Description"), I("DamageMin"), I("DamageMax"), B("TwoHanded"),
          I("WeaponSource"), I("Charges"), I("MinStrength"), B("CanCast"), I("HitModifier"),
          I("ACModifier"), I("ModifierType"), I("GPMin"), I("GPMax"), I("HitEffect"),
          B("MeleeWeapon"), C("Image"), Extra()}},
        {"Armor",
         {Id(), T("Title"), T("Description"), I("AC"), I("GPMin"), I("GPMax"), I("MinStrength"),
          B("AllowRangeAttack"), I("ArmorSource"), C("Image"), Extra()}},
        {"AuxArmor",
         {Id(), T("Title"), T("Description"), I("AC"), I("GPMin"), I("GPMax"), I("ArmorSource"),
          I("MinStrength"), B("AllowRangeAttack"), C("Image"), Extra()}},
        {"Spells",
         {Id(), T("Title"), T("Description"), I("DamageMin"), I("DamageMax"), I("SpellType"),
          I("GPMin"), I("GPMax"), I("Rounds"), I("Level"), I("MP"), I("MinIntelligence"),
          Extra()}},
        {"Party",
         {Id(), T("Title"), I("PartyOrder"), T("Description"), I("PrimarySkill"),
          I("SecondarySkill"), T("ClassName"), B("IsFemale"), B("Poisoned"), I("HP"), I("HPMax"),
          I("INT"), I("DEX"), I("STR"), I("MP"), I("AdvPoints"), I("MPMax"), C("Icon1"),
          C("Icon2"), C("Icon3"), C("Image"), Extra()}},
        {"PartyItems",
         {Id(), I("CharID"), I("WeaponID"), I("ArmorID"), I("AuxArmorID"), I("SpellID"),
          I("Charges"), C("Other"), Extra()}},
        {"NPCS",
         {Id(), I("CreatorID"), T("Title"), T("ClassName"), T("Description"), I("Category"),
          T("MeleeWeapon"), I("MeleeDamageMin"), I("MeleeDamageMax"), T("RangeWeapon"),
          I("RangeDamageMin"), I("RangeDamageMax"), I("RangeCount"), I("HPMin"), I("HPMax"),
          I("INTMin"), I("INTMax"), I("DEXMin"), I("DEXMax"), I("STRMin"), I("STRMax"),
          I("Rarity"), I("GoldMin"), I("GoldMax"), I("AC"), B("CanBePartyMember"),
          I("StoreType"), T("LocationType"), I("PrimarySkill"), I("SecondarySkill"),
          C("VisualDescription"), C("Traits"), C("Image"), C("Icon1"), C("Icon2"), C("Icon3"),
          Extra()}},
        {"Monsters",
         {Id(), I("CreatorID"), T("Title"), T("Description"), T("Category"), T("SubCategory"),
          B("InWilderness"), B("EngagesInConversation"), B("InDungeons"), I("MinLevel"),
          I("PursuitMode"), I("TerrainPreference"), B("AbushPredator"), B("Poisonous"),
          T("MeleeWeapon"), I("MeleeDamageMin"), I("MeleeDamageMax"), T("RangeWeapon"),
          I("RangeDamageMin"), I("RangeDamageMax"), I("RangeCount"), I("HPMin"), I("HPMax"),
          I("INTMin"), I("INTMax"), I("DEXMin"), I("DEXMax"), I("MPMin"), I("MPMax"),
          T("PartyType"), T("PartySubType"), I("PartyMin"), I("PartyMax"), I("Rarity"),
          I("GoldMin"), I("GoldMax"), I("AC"), B("Advesary"), T("LocationType"),
          C("VisualDescription"), C("Traits"), C("Image"), C("Icon1"), C("Icon2"), C("Icon3"),
          Extra()}},
        {"MonsterCategories", {Id(), T("Title"), Extra()}},
        {"MonsterSubCategories", {Id(), T("Title"), Extra()}},
        {"ArtPrompts", {Id(), T("Title"), C("Prompt"), Extra()}},
        {"ArtWork", {Id(), T("Title"), C("Image"), Extra()}},
        {"Locations", {Id(), T("Title"), B("ForMonster"), Extra()}},
        {"Prompts",
         {Id(), T("Title"), T("GeneralTrait"), I("Width"), I("Height"), B("Active"), I("Level"),
          I("PreferredTile"), T("Wilderness"), T("Monster"), T("Character"), T("Category"),
          I("ImageIndex"), C("PromptTilesJSON"), C("IncludedLinksJSON"), C("Description"),
          C("Prompt"), Extra()}},
    };
}
// clang-format on

QString ColumnType(const TColumnDef& AColumn) {
    // There is no default case, so a compiler can warn when a new TColumnKind is not handled here.
    switch (AColumn.Kind) {
    // Spelled exactly this way, the column is another name for SQLite's own rowid, which lets
    // ReadLargeText pass an ID straight to sqlite3_blob_open. With AUTOINCREMENT, deleting the
    // highest row, say 7, makes the next one 8, so a stored template link to 7 cannot come to name
    // a newer template.
    case TColumnKind::ckIdentity: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case TColumnKind::ckInteger: return QStringLiteral("INTEGER");
    case TColumnKind::ckBoolean: return QStringLiteral("BOOLEAN");
    // NOCASE makes the seeding checks on Title treat "tavern" and "Tavern" as the same entry. It
    // folds only the 26 ASCII letters, so accented letters that differ in case stay different.
    case TColumnKind::ckText: return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(AColumn.Size);
    case TColumnKind::ckClob: return QStringLiteral("CLOB COLLATE NOCASE");
    }
    // Reached only by a value outside the enumeration; the column would then be declared without a
    // type, which SQLite accepts.
    return {};
}

} // namespace

const std::vector<TTableDef>& DataTables() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<TTableDef> tables = BuildDataTables();
    return tables;
}

// Kept apart from DataTables, so a loop over the data tables does not include it.
const TTableDef& VersionTable() {
    static const TTableDef table{"DBVersion", {Id(), I("Version")}};
    return table;
}

QString CreateTableStatement(const TTableDef& ATable) {
    QStringList lines;
    for (const TColumnDef& c : ATable.Columns)
        lines << QStringLiteral("  \"%1\" %2").arg(QString::fromLatin1(c.Name), ColumnType(c));
    // Joining puts commas only between the columns, as SQL refuses one after the last. For
    // VersionTable the list reads "ID" INTEGER PRIMARY KEY AUTOINCREMENT, then "Version" INTEGER.
    // Names are placed between double quotes unescaped, so they must not contain one.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\"\n(\n%2\n)")
        .arg(QString::fromLatin1(ATable.Name), lines.join(QStringLiteral(",\n")));
}
