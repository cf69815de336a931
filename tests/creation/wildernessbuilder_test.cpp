// The creator's location step: the map request it sends, how the reply becomes
// the wilderness, and how every place gets its cell.
#include "ai/aiagent.h"
#include "creation/wildernessbuilder.h"
#include "creation/wildernessplacement.h"
#include "creation/wildernessprompt.h"
#include "tests/creation/wildernessfixture.h"
#include "world/container.h"
#include "world/party.h"

#include <SQLiteCpp/Statement.h>

#include <limits>

using Fake = TFakeOpenAiServer;

namespace {

const std::string cMapAsked = "You are building a tile based map";

class WildernessBuilderTest : public WildernessTest {
protected:
    int Run(TWildernessBuilderThread* Worker) {
        int id = 99;
        EXPECT_TRUE(RunWorker(Worker, &Adventure, id, Status));
        return id;
    }
    int Run(int Level = 1) {
        auto* worker = new TWildernessBuilderThread();
        worker->Level = Level;
        return Run(worker);
    }
    // The golden lines as the model client sends them (run together).
    static std::string SentForm(const char* Name) {
        return TAiAgent::SanitizeForJSON(QString::fromStdString(Golden(Name)), true).toStdString();
    }

    QString Status;
};

} // namespace

TEST_F(WildernessBuilderTest, MapRequestsMatchTheGoldenPrompts) {
    TPromptItem moors;
    moors.Category = "Wilderness";
    moors.Title = "Moors";
    moors.Width = 20;
    moors.Height = 15;
    moors.Trait = "Creative";
    moors.Prompt = "Put the keep by the sea.";
    moors.IncludedTiles = R"([{"Item":"Grass","Checked":true},{"Item":"Forest","Checked":false},)"
                          R"({"Item":"Water","Checked":true},{"Item":"Hill","Checked":true}])";
    struct TCase {
        const char* Golden;
        int Level;
        bool Template;
        bool Crawl;
        const char* Model;
    };
    for (const TCase& c : {TCase{"wilderness_prompt_default.txt", 1, false, false, "thinking-model"},
                           TCase{"wilderness_prompt_level0.txt", 0, false, false, "thinking-model"},
                           TCase{"wilderness_prompt_template.txt", 1, true, false, "creative-model"},
                           TCase{"wilderness_prompt_crawl.txt", 1, false, true, "thinking-model"}}) {
        SCOPED_TRACE(c.Golden);
        EmptyCatalogues();
        if (c.Template)
            AddPrompt(moors);
        Adventure.Locations.resize(5); // no shrine of an earlier case
        Server.ClearRequests();
        Server.ReplyWhenAsked(cMapAsked, Fake::ChatText(MapReply(StandardRows(), nlohmann::json::array())));
        auto* worker = new TWildernessBuilderThread();
        worker->Level = c.Level;
        worker->IsDungeonCrawl = c.Crawl;
        worker->MinDungeons = 5;
        worker->MinVillages = 2;
        worker->MinKeeps = 1;
        EXPECT_EQ(Run(worker), cBuildDone) << Status.toStdString();
        ASSERT_EQ(Server.RequestCount(), 1u);
        EXPECT_EQ(Server.LastRequest().LastUserMessage(), SentForm(c.Golden));
        const auto body = Server.LastRequest().Json();
        EXPECT_EQ(body["model"], c.Model);
        EXPECT_EQ(body["response_format"]["type"], "json_object");
    }
}

TEST(WildernessPreference, FollowsTheTemplatesPreferredTile) {
    EXPECT_EQ(PreferenceForTile(nullptr), wpNone);
    const std::pair<int, TMosterWildernessPreference> table[] = {
        {0, wpGrass},  {1, wpForest},  {19, wpForest}, {2, wpMountain}, {18, wpMountain}, {3, wpWater},
        {15, wpSwamp}, {16, wpDesert}, {17, wpSnow},   {7, wpNone},     {-1, wpNone},     {4, wpNone}};
    for (const auto& [tile, preference] : table) {
        TPromptItem item;
        item.PreferredTile = tile;
        EXPECT_EQ(PreferenceForTile(&item), preference) << tile;
    }
}

TEST(WildernessTiles, PlaceKindsAndTheirTiles) {
    const std::pair<int, TLocationType> table[] = {{4, ltCastle},  {5, ltTown},    {6, ltDungeon}, {9, ltRuin},
                                                   {10, ltShrine}, {0, ltUnknown}, {7, ltUnknown}, {11, ltUnknown}};
    for (const auto& [tile, kind] : table) {
        EXPECT_EQ(TileToLocationType(tile), kind) << tile;
        if (kind != ltUnknown) {
            EXPECT_EQ(LocationTile(kind), tile);
        }
    }
    EXPECT_EQ(LocationTile(ltWilderness), ttGrass);
}

TEST_F(WildernessTest, PlacesFromTheListThenOnTheTilesLeftInMapOrder) {
    // Two villages named nowhere, a second keep, and a list entry per case.
    AddPlace(6, ltTown, "Brook", "");
    AddPlace(7, ltCastle, "Tower", "");
    SetWildernessMap({{5, 0, 4, 5}, {6, 5, 4, 0}});
    TWildernessPlacement placement(Adventure);
    const std::string list =
        nlohmann::json{{"LOCATIONS",
                        {{{"Title", "stonewatch"}, {"X", 2}, {"Y", 1}},    // letter case ignored
                         {{"Title", "Black Crypt"}, {"X", "0"}, {"Y", 1}}, // X as a string does not count
                         {{"Title", "Old Mill"}, {"X", 0}, {"Y", 0}}}}}    // not a ruin tile
            .dump();
    placement.PlaceLocationsFromJSON(QString::fromStdString(list));
    EXPECT_EQ(Cell("Stonewatch"), QPoint(2, 1));
    EXPECT_EQ(Cell("Black Crypt"), QPoint(-1, -1));
    EXPECT_EQ(Cell("Old Mill"), QPoint(-1, -1));
    EXPECT_EQ(placement.FindLocationFromJSON(0, 1, 6, QString::fromStdString(list)), nullptr);

    placement.PlaceRemainingLocations();
    // The villages fill the village tiles in map order; the keep tile the list
    // gave Stonewatch is not given to Tower as well.
    EXPECT_EQ(Cell("Oakvale"), QPoint(0, 0));
    EXPECT_EQ(Cell("Brook"), QPoint(3, 0));
    EXPECT_EQ(Cell("Black Crypt"), QPoint(0, 1));
    EXPECT_EQ(Cell("Tower"), QPoint(2, 0));
    // The third village tile finds no village left.
    EXPECT_EQ(Adventure.GetLocationAtXY(1, 1), nullptr);
}

TEST_F(WildernessTest, TheListPutsNoTwoPlacesOnOneCell) {
    AddPlace(6, ltTown, "Brook", "");
    SetWildernessMap({{5, 5, 0}, {0, 0, 0}});
    const std::string list =
        nlohmann::json{
            {"LOCATIONS", {{{"Title", "Oakvale"}, {"X", 0}, {"Y", 0}}, {{"Title", "Brook"}, {"X", 0}, {"Y", 0}}}}}
            .dump();
    TWildernessPlacement placement(Adventure);
    placement.PlaceLocationsFromJSON(QString::fromStdString(list));
    placement.PlaceRemainingLocations();
    // The list's first entry for the cell wins; Brook takes the other tile.
    EXPECT_EQ(Cell("Oakvale"), QPoint(0, 0));
    EXPECT_EQ(Cell("Brook"), QPoint(1, 0));
}

TEST_F(WildernessTest, APlaceWithoutATileLandsOnAFreeCellThatThenShowsItsTile) {
    std::vector<std::vector<int>> rows(8, std::vector<int>(8, 0));
    rows[0][0] = 5;
    SetWildernessMap(rows);
    TWildernessPlacement placement(Adventure);
    placement.PlaceRemainingLocations();
    for (const char* title : {"Stonewatch", "Black Crypt", "Old Mill"}) {
        ASSERT_TRUE(placement.PlaceOnFreeCell(Place(title))) << title;
        const QPoint cell = Cell(title);
        EXPECT_EQ(TileAt(cell), LocationTile(Place(title).LocationType)) << title;
    }
    std::set<std::pair<int, int>> cells;
    for (const auto& location : Adventure.Locations)
        if (location.get() != Wilds)
            cells.insert({location->XPos, location->YPos});
    EXPECT_EQ(cells.size(), 4u);
}

TEST_F(WildernessTest, FreeCellSearchEndsOnMapsWhereTheDrawsNeverFindOne) {
    struct TCase {
        const char* Name;
        std::vector<std::vector<int>> Rows;
        bool Placed;
    };
    // Water and mountains: every draw answers (1,1); a map whose only chest
    // candidate is a shrine tile; a map of place tiles only.
    std::vector<std::vector<int>> water(6, std::vector<int>(6, 3));
    for (auto& row : water)
        row[5] = 2;
    std::vector<std::vector<int>> shrine(6, std::vector<int>(6, 3));
    shrine[0][0] = 10;
    const TCase cases[] = {{"water and mountains", water, true},
                           {"a shrine the only candidate", shrine, true},
                           {"nothing but places", std::vector<std::vector<int>>(4, std::vector<int>(4, 5)), false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetWildernessMap(c.Rows);
        TWildernessPlacement placement(Adventure);
        EXPECT_EQ(placement.PlaceOnFreeCell(Place("Black Crypt")), c.Placed);
        if (c.Placed) {
            EXPECT_EQ(TileAt(Cell("Black Crypt")), 6);
            // The next place does not share the cell.
            EXPECT_TRUE(placement.PlaceOnFreeCell(Place("Old Mill")));
            EXPECT_NE(Cell("Old Mill"), Cell("Black Crypt"));
        }
    }
}

// The draws answer (1,1) on this map, where a dungeon floor keeps its numbers:
// a place there would be the one the party never finds.
TEST_F(WildernessTest, AFreeCellIsNoneADungeonFloorsNumbersTake) {
    std::vector<std::vector<int>> water(6, std::vector<int>(6, 3));
    for (auto& row : water)
        row[5] = 2;
    SetWildernessMap(water);
    TLocation& floor = AddPlace(6, ltDungeonFloor, "Crypt Depths", "");
    floor.XPos = floor.YPos = 1;
    TWildernessPlacement placement(Adventure);
    ASSERT_TRUE(placement.PlaceOnFreeCell(Place("Black Crypt")));
    EXPECT_NE(Cell("Black Crypt"), QPoint(1, 1));
    EXPECT_EQ(TileAt({1, 1}), 3);
}

TEST_F(WildernessBuilderTest, TheReplyBecomesTheWildernessAndEveryPlaceGetsACell) {
    // The wilderness the campaign gave a second entry carries a party and a chest over.
    TLocation& extra = AddPlace(9, ltWilderness, "More Wilds", "");
    auto party = std::make_unique<TParty>();
    auto hermit = std::make_unique<TBaseCharacter>(true);
    hermit->Title = "Hermit";
    party->Add(std::move(hermit));
    extra.Parties.push_back(std::move(party));
    extra.Chests.push_back(std::make_unique<TContainerOfInventory>(true));
    MakeDebugFolder();
    const nlohmann::json list = {{{"Title", "oakvale"}, {"X", 1}, {"Y", 1}},
                                 {{"Title", "Stonewatch"}, {"X", "3"}, {"Y", 0}},
                                 {{"Title", "Black Crypt"}, {"X", 2}, {"Y", 2}}};
    Server.ReplyWhenAsked(cMapAsked, Fake::ChatText(MapReply(StandardRows(), list)));
    EXPECT_EQ(Run(1), cBuildDone) << Status.toStdString();

    EXPECT_EQ(QList<int>({Wilds->MapWidth, Wilds->MapHeight}), QList<int>({6, 5}));
    // The second village tile is over the cap of one village.
    EXPECT_EQ(Wilds->MapTiles(), " 0 1 1 4 0 0 0 5 1 1 3 3 2 2 6 1 3 3 0 9 1 1 10 0 0 0 0 0 0 0");
    EXPECT_EQ(Cell("Oakvale"), QPoint(1, 1));
    EXPECT_EQ(Cell("Stonewatch"), QPoint(3, 0));
    EXPECT_EQ(Cell("Black Crypt"), QPoint(2, 2));
    EXPECT_EQ(Cell("Old Mill"), QPoint(1, 3));
    EXPECT_EQ(Cell("Shrine"), QPoint(4, 3));
    EXPECT_EQ(Place("Shrine").ID, 222);
    EXPECT_TRUE(Wilds->Stocked);
    EXPECT_FALSE(Place("Oakvale").Stocked);
    EXPECT_TRUE(extra.Parties.empty());
    EXPECT_TRUE(extra.Chests.empty());
    EXPECT_EQ(Wilds->Chests.size(), 1u);
    bool hermitMoved = false;
    for (const auto& p : Wilds->Parties)
        hermitMoved = hermitMoved || p->Characters().front()->Title == "Hermit";
    EXPECT_TRUE(hermitMoved);
    EXPECT_TRUE(QFile::exists(DebugFile("wilderness.JSON")));
    EXPECT_NE(Adventure.ID, -1);

    // Run again (a resumed step): no second shrine.
    EXPECT_EQ(Run(1), cBuildDone);
    EXPECT_EQ(Adventure.GetLocationCount(ltShrine), 1);
}

TEST_F(WildernessBuilderTest, TheShrineTakesTheNextLocationIDWhen222IsTaken) {
    Place("Old Mill").ID = 222;
    EXPECT_EQ(TWildernessBuilderThread::ShrineID(Adventure), 223);
    // At the largest int there is no next one: the lowest free ID is taken.
    Place("Black Crypt").ID = std::numeric_limits<int>::max();
    EXPECT_EQ(TWildernessBuilderThread::ShrineID(Adventure), 4);
    Place("Old Mill").ID = 5;
    EXPECT_EQ(TWildernessBuilderThread::ShrineID(Adventure), 222);
}

TEST_F(WildernessBuilderTest, EveryFailureHandsOverWithTheStepsText) {
    const TFakeReply failures[] = {Fake::ChatWithoutContent(), Fake::Error(500, "down"), Fake::ChatText("no JSON"),
                                   Fake::ChatText(MapReply({{4, 5}, {6, 9}}, nlohmann::json::array()))};
    // The last: a map of place tiles only, and a second ruin needs a free cell.
    AddPlace(6, ltRuin, "Second Mill", "");
    for (const TFakeReply& reply : failures) {
        Server.ClearScript();
        Server.ReplyWhenAsked(cMapAsked, reply);
        EXPECT_EQ(Run(0), cBuildFailed);
        EXPECT_EQ(Status, "Error validating adventure.");
    }
    auto* worker = new TWildernessBuilderThread();
    int id = 99;
    ASSERT_TRUE(RunWorker(worker, nullptr, id, Status));
    EXPECT_EQ(id, cBuildFailed);
    EXPECT_EQ(Status, "Please create an adventure.");
}
