/*
 * Turns mouse points, sheet texts and tile codes into the values the adventure editor works with,
 * as free functions that keep no state between calls. One table of codes and names serves both
 * directions, by code for showing and by name for saving. Texts must match exactly, capitals
 * included, and one that matches nothing ends in a fallback value, not an error.
 */
#include "creation/adventureeditrules.h"

#include "world/tilemap.h"

#include <QFileInfo>

namespace AdventureEdit {

namespace {

struct TTileNaming {
    int Code;
    const char* Name;
};

// Names by code, as the cell sheet shows them.
// clang-format off
constexpr TTileNaming TileNames[] = {
    {ttGrass, "Grass"},     {ttForest, "Forest"},       {ttMountain, "Mountain"},  {ttWater, "Water"},
    {ttCastle, "Keep"},     {ttTown, "Village"},        {ttDungeon, "Dungeon"},    {ttWall, "Wall"},
    {ttPath, "Path"},       {ttRuin, "Ruin"},           {ttShrine, "Shrine"},      {ttAlter, "Alter"},
    {ttDeepWater, "Deep Water"}, {ttUpLadder, "Ladder Up"}, {ttDownLadder, "Ladder Down"},
    {ttSwamp, "Swamp"},     {ttDesert, "Desert"},       {ttSnow, "Snow"},          {ttHill, "Hill"},
    {ttShrub, "Shrub"},
};
// clang-format on

// Division that rounds toward minus infinity, so a point left of the view is
// never taken for its first column.
int FloorDiv(int A, int B) { return A >= 0 ? A / B : -((-A + B - 1) / B); }

} // namespace

// With Camera (10, 5), the point (70, 31) gives column 2 + 10 = 12 and row 0 + 5 = 5. At x = -1
// the column is -1 + 10 = 9, and the result may lie outside the map.
QPoint CellAt(QPoint Mouse, QPoint Camera) {
    return QPoint(FloorDiv(Mouse.x(), CellPixels) + Camera.x(), FloorDiv(Mouse.y(), CellPixels) + Camera.y());
}

TCellPick PickAtCell(bool HasCharacter, bool HasMarker, bool HasChest) {
    if (HasCharacter)
        return TCellPick::Character;
    if (HasMarker)
        return TCellPick::Marker;
    if (HasChest)
        return TCellPick::Chest;
    return TCellPick::Cell;
}

int IDForTitle(const QString& Title, const QList<QPair<QString, int>>& Entries, int Current) {
    // Tested before the search, so an entry that is itself titled "None" cannot be picked by its
    // title.
    if (Title.isEmpty() || Title == QLatin1String("None"))
        return -1;
    for (const auto& entry : Entries)
        if (entry.first == Title)
            return entry.second;
    return Current;
}

QString TileName(int Code) {
    for (const TTileNaming& naming : TileNames)
        if (naming.Code == Code)
            return QString::fromLatin1(naming.Name);
    return QString();
}

int TileCodeForSheet(const QString& Name) {
    // Both names stand in the table, so without this test the loop would return their codes.
    if (Name == QLatin1String("Alter") || Name == QLatin1String("Deep Water"))
        return -1;
    for (const TTileNaming& naming : TileNames)
        if (Name == QLatin1String(naming.Name))
            return naming.Code;
    return -1;
}

QStringList TileChoices(int Code, bool Indoors) {
    QStringList choices;
    // Indoors has no effect here: a place tile is never offered a ladder.
    if (IsLocationTile(Code)) {
        choices = {"None", "Keep", "Village", "Dungeon", "Ruin", "Shrine"};
    } else {
        choices = {"None", "Forest", "Mountain", "Water", "Grass",   "Path",    "Wall", "Swamp", "Desert",
                   "Snow", "Shrub",  "Hill",     "Keep",  "Village", "Dungeon", "Ruin", "Shrine"};
        if (Indoors)
            choices << "Ladder Up"
                    << "Ladder Down";
    }
    // "None" is sorted with the rest: a place tile lists Dungeon, Keep, None, Ruin, Shrine,
    // Village.
    choices.sort();
    return choices;
}

TTerrainType ExpansionTerrain(const QString& Name) {
    static const QList<QPair<QString, TTerrainType>> terrains = {
        {"Water", ttWater},   {"Mountain", ttMountain}, {"Grass", ttGrass}, {"Wall", ttWall},
        {"Forest", ttForest}, {"Swamp", ttSwamp},       {"Path", ttPath},   {"Snow", ttSnow},
        {"Desert", ttDesert}, {"Hill", ttHill},         {"Shrub", ttShrub}};
    for (const auto& terrain : terrains)
        if (terrain.first == Name)
            return terrain.second;
    return ttWater;
}

QString ExportFileName(const QString& Chosen, const QString& Extension) {
    // The suffix is what follows the last dot, so "castle.v2" counts as having one and is kept.
    if (Chosen.isEmpty() || !QFileInfo(Chosen).suffix().isEmpty())
        return Chosen;
    // Extension comes without its dot. "castle." has an empty suffix and gets here too; it becomes
    // "castle.json", not "castle..json".
    return Chosen.endsWith(QLatin1Char('.')) ? Chosen + Extension : Chosen + QLatin1Char('.') + Extension;
}

} // namespace AdventureEdit
