// The adventure editor's plain rules: cells under the mouse, what a click
// selects, titles back to IDs, tile names, the expansion's terrain names and
// the name an export is written under.
#include "creation/adventureeditrules.h"
#include "world/tilemap.h"

#include <gtest/gtest.h>

using namespace AdventureEdit;

TEST(AdventureEditRules, CellsUnderTheMouseAndTheMapEdges) {
    EXPECT_EQ(CellAt({0, 0}, {0, 0}), QPoint(0, 0));
    // With 32-pixel cells, 63 / 32 gives column 1 and 95 / 32 gives row 2; the scroll offset (10,
    // 20) is then added, which makes (11, 22).
    EXPECT_EQ(CellAt({63, 95}, {10, 20}), QPoint(11, 22));
    // Division has to round down, not towards zero: -40 lies in row -2, and -1 in column -1.
    // Truncation would turn -1 into 0 and take a point just left of the map for its first column.
    EXPECT_EQ(CellAt({-1, -40}, {0, 0}), QPoint(-1, -2));
    const QPoint size(30, 20);
    // The size counts cells, so on a 30 by 20 map the last valid cell is (29, 19).
    EXPECT_TRUE(CellOnMap({29, 19}, size));
    EXPECT_FALSE(CellOnMap({30, 0}, size));
    EXPECT_FALSE(CellOnMap({0, 20}, size));
    EXPECT_FALSE(CellOnMap({-1, 0}, size));
}

TEST(AdventureEditRules, ACharacterWinsOverAMarkerAndAMarkerOverAChest) {
    EXPECT_EQ(PickAtCell(true, true, true), TCellPick::Character);
    EXPECT_EQ(PickAtCell(true, false, true), TCellPick::Character);
    EXPECT_EQ(PickAtCell(false, true, true), TCellPick::Marker);
    EXPECT_EQ(PickAtCell(false, false, true), TCellPick::Chest);
    EXPECT_EQ(PickAtCell(false, false, false), TCellPick::Cell);
}

TEST(AdventureEditRules, TitlesTurnBackIntoIDs) {
    const QList<QPair<QString, int>> entries = {{"Mara", 4}, {"Bren", 7}, {"Mara", 9}};
    struct Case {
        QString Title;
        int Expected;
    } cases[] = {{"None", -1}, {"", -1}, {"Mara", 4}, {"Bren", 7}, {"Nobody", 42}};
    // "None" and an empty title both mean no entry, -1. Of two entries titled "Mara" the first in
    // the list wins, so 4 and not 9. A title that matches nothing returns the fallback passed in,
    // here 42.
    for (const Case& c : cases)
        EXPECT_EQ(IDForTitle(c.Title, entries, 42), c.Expected) << c.Title.toStdString();
}

TEST(AdventureEditRules, TheCellSheetsTileNames) {
    EXPECT_EQ(TileName(ttCastle), "Keep");
    EXPECT_EQ(TileName(ttUpLadder), "Ladder Up");
    EXPECT_EQ(TileName(25), "");
    EXPECT_EQ(TileCodeForSheet("Keep"), ttCastle);
    EXPECT_EQ(TileCodeForSheet("Path"), ttPath);
    // An unrecognised name gives the same -1 as "None", so a caller cannot tell the two apart from
    // the result.
    EXPECT_EQ(TileCodeForSheet("Alter"), -1);
    EXPECT_EQ(TileCodeForSheet("Deep Water"), -1);
    EXPECT_EQ(TileCodeForSheet("None"), -1);
    // The choices come in alphabetical order, with "None" sorted in among the names. The second
    // argument decides whether the ladders are offered.
    EXPECT_EQ(TileChoices(ttTown, false), QStringList({"Dungeon", "Keep", "None", "Ruin", "Shrine", "Village"}));
    EXPECT_FALSE(TileChoices(ttGrass, false).contains("Ladder Up"));
    EXPECT_TRUE(TileChoices(ttGrass, true).contains("Ladder Up"));
    EXPECT_TRUE(TileChoices(ttGrass, true).contains("Ladder Down"));
}

TEST(AdventureEditRules, TheExpansionDialogsTerrainNames) {
    EXPECT_EQ(ExpansionTerrain("Grass"), ttGrass);
    EXPECT_EQ(ExpansionTerrain("Shrub"), ttShrub);
    // A name that is not known falls back to water instead of reporting an error.
    EXPECT_EQ(ExpansionTerrain("Lava"), ttWater);
}

TEST(AdventureEditRules, ANameTypedWithoutAnExtensionGetsTheExports) {
    const struct {
        QString Chosen;
        QString Expected;
    } cases[] = {
        {"/tmp/vale", "/tmp/vale.Adv"},
        {"/tmp/vale.", "/tmp/vale.Adv"},
        {"/tmp/vale.adv", "/tmp/vale.adv"},
        {"/tmp/vale.txt", "/tmp/vale.txt"},
        {"/tmp/the.vale/map", "/tmp/the.vale/map.Adv"},
        {"", ""}, // cancelled
    };
    // Only a dot in the file name counts, so the one in the folder "the.vale" does not stop ".Adv"
    // from being added. A trailing dot is completed, not doubled, and an extension already typed
    // is kept as it is. The empty name of a cancelled dialog must stay empty, or cancelling would
    // yield a file called ".Adv".
    for (const auto& c : cases)
        EXPECT_EQ(ExportFileName(c.Chosen, "Adv"), c.Expected) << c.Chosen.toStdString();
}
