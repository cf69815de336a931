/*
 * Checks the texts a TPromptItem derives from its fields: the tile legend, the title of the
 * preferred tile, and the lines that describe a wilderness with its places and dungeon floors. The
 * legend and title cases work on a single object and need no database. The link cases save several
 * templates through an installed module, reload them, and then follow the IDs in IncludedLinks
 * from one template to the next.
 */
#include "storagefixture.h"

#include "storage/promptitem.h"

namespace {

// One legend case: the stored JSON and the exact text expected for it. Spacing counts: the usual
// legend has spaces before wall and cobblestone, while one built from checked tiles has none.
struct TTileCase {
    const char* IncludedTiles;
    const char* Legend;
};

// clang-format off
const TTileCase cTileCases[] = {
    {"", "grass=0,forest=1,mountain=2,water=3, wall=7, cobblestone=8"},
    {R"([{"Item":"Grass","Checked":true},{"Item":"Path","Checked":true},{"Item":"Lava","Checked":true},)"
     R"({"Item":"Water","Checked":false}])",
     "grass=0,cobblestone=8"},
    {R"([{"Item":"Grass","Checked":false},{"Item":"Wall","Checked":false}])", ""},
    {R"([{"Item":"SNOW","Checked":true}])", "snow=17"},
    {R"([{"Item":"forest","Checked":true},{"Item":"Mountain","Checked":true},{"Item":"water","Checked":true},)"
     R"({"Item":"wall","Checked":true},{"Item":"Swamp","Checked":true},{"Item":"Desert","Checked":true},)"
     R"({"Item":"Hill","Checked":true},{"Item":"Shrub","Checked":true}])",
     "forest=1,mountain=2,water=3,wall=7,swamp=15,desert=16,hill=18,shrub=19"},
    // Not an array of tiles (the editor never writes such): the usual codes.
    {"grass", "grass=0,forest=1,mountain=2,water=3, wall=7, cobblestone=8"},
};
// clang-format on

class TileLegend : public ::testing::TestWithParam<TTileCase> {};

} // namespace

// Only checked tiles enter the legend, whatever the letter case of their names. In the second case
// Path becomes cobblestone=8, Lava has no code and is dropped, and the unchecked Water stays out,
// which leaves "grass=0,cobblestone=8".
TEST_P(TileLegend, GetIncludedTiles) {
    TPromptItem prompt;
    prompt.IncludedTiles = QString::fromUtf8(GetParam().IncludedTiles);
    EXPECT_EQ(prompt.GetIncludedTiles(), QString::fromUtf8(GetParam().Legend));
}

INSTANTIATE_TEST_SUITE_P(PromptTemplate, TileLegend, ::testing::ValuesIn(cTileCases));

TEST(PromptTemplate, NewTemplateAndPreferredTileTitles) {
    TPromptItem prompt;
    EXPECT_EQ(QList<int>({prompt.Width, prompt.Height, prompt.Active}), QList<int>({25, 25, 1}));
    QStringList titles;
    // Only 0 to 3 have a title here; 17 gives "None" although the legend uses that code for snow.
    for (int tile : {-1, 0, 1, 2, 3, 4, 17}) {
        prompt.PreferredTile = tile;
        titles << prompt.GetPreferredTileByTitle();
    }
    EXPECT_EQ(titles, QStringList({"None", "Grass", "Forest", "Mountain", "Water", "None", "None"}));
}

// A text that is not an array is tolerated, but an array element without its "Checked" or "ID" key
// throws.
TEST(PromptTemplate, MalformedTileOrLinkElementRaises) {
    TPromptItem prompt;
    prompt.IncludedTiles = R"([{"Item":"Grass"}])";
    EXPECT_THROW(prompt.GetIncludedTiles(), std::exception);
    prompt.IncludedLinks = R"([{"Item":"Town"}])";
    std::vector<TPromptItem*> linked;
    EXPECT_THROW(prompt.GetLinkedPrompts(&linked, ""), std::exception);
}

class PromptLinksTest : public StorageTest {
protected:
    void SetUp() override {
        Module = Start();
        InstallDataModule(Module.get());
    }
    // Runs before the fixture's members are destroyed, so the module is uninstalled while it still
    // exists.
    void TearDown() override { InstallDataModule(nullptr); }

    // Saved in order, so the first gets ID 1.
    void Add(const QString& ACategory, const QString& ATitle, const QString& ADescription,
             const QList<int>& ALinks = {}) {
        TPromptItem prompt;
        prompt.Category = ACategory;
        prompt.Title = ATitle;
        prompt.Description = ADescription;
        if (!ALinks.isEmpty()) {
            QStringList links;
            // Links are resolved by ID alone: each gets the same "link" text, yet the tests expect
            // the linked templates' own titles.
            for (int id : ALinks)
                links << QStringLiteral(R"({"Item":"link","ID":%1})").arg(id);
            prompt.IncludedLinks = "[" + links.join(',') + "]";
        }
        // A link may name a template that is saved later, as the first one does with 2 and 3,
        // because links are followed only after LoadPrompts.
        Module->SavePrompt(&prompt);
    }

    std::unique_ptr<TdmData> Module;
};

TEST_F(PromptLinksTest, WildernessDescriptionLinesNameItsPlacesAndTheirFloors) {
    Add("Wilderness", "Greymoor", "a wet moor", {2, 3, 9});  // 1; 9 names no template
    Add("Village", "Ashford", "a quiet village");            // 2
    Add("Dungeon", "Deepholm", "an old mine", {4, 5, 9, 6}); // 3
    Add("Dungeon Floor", "Level 1", "dusty halls");          // 4
    Add("Dungeon Floor", "Level 2", "flooded caves");        // 5
    Add("Dungeon Floor", "Level 3", "the dragon's den");     // 6
    Module->LoadPrompts();
    const TPromptItem* wilderness = Module->GetPromptByID(1);
    ASSERT_NE(wilderness, nullptr);

    // The entry already in the list must survive, since the lines are appended.
    QStringList lines{"kept"};
    wilderness->InformOnCountsAndName(&lines);
    // The floor count is the number of linked IDs, 4 for {4, 5, 9, 6}, while only the three that
    // name a template get a line.
    EXPECT_EQ(
        lines,
        QStringList({"kept", "The wilderness is described as a wet moor", "The following locations are included:",
                     " A Village described as Ashford a quiet village", " A Dungeon described as Deepholm an old mine",
                     "This dungeon has 4 floors described as:", "A dungeon floor described as dusty halls",
                     "A dungeon floor described as flooded caves", "A dungeon floor described as the dragon's den"}));

    // The opening line says "wilderness" for a village too, and without links no list of locations
    // follows.
    lines.clear();
    Module->GetPromptByID(2)->InformOnCountsAndName(&lines);
    EXPECT_EQ(lines, QStringList({"The wilderness is described as a quiet village"}));
    Module->GetPromptByID(2)->InformOnDungeonFloorCountsAndLevels(&lines);
    // Still the one line from before: a template without links adds nothing about floors.
    EXPECT_EQ(lines.size(), 1);
    wilderness->InformOnCountsAndName(nullptr);

    std::vector<TPromptItem*> linked;
    wilderness->GetLinkedPrompts(&linked, "");
    // The module's own objects come back in link order, and the unknown ID 9 is skipped without a
    // null entry.
    EXPECT_EQ(linked, std::vector<TPromptItem*>({Module->GetPromptByID(2), Module->GetPromptByID(3)}));
    linked.clear();
    wilderness->GetLinkedPrompts(&linked, "Dungeon");
    EXPECT_EQ(linked, std::vector<TPromptItem*>({Module->GetPromptByID(3)}));
    linked.clear();
    wilderness->GetLinkedPrompts(&linked, "dungeon"); // letter case counts
    EXPECT_TRUE(linked.empty());
    // Valid JSON that is an object and not an array yields no links and does not throw.
    TPromptItem notAnArray;
    notAnArray.IncludedLinks = "{\"ID\":2}";
    notAnArray.GetLinkedPrompts(&linked, "");
    EXPECT_TRUE(linked.empty());
    wilderness->GetLinkedPrompts(nullptr, "");
}
