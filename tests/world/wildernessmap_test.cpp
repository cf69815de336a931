// The adventure's wilderness map text: the model's map reply with capped place
// tiles, the terrain around a tile, and the size of a map reply.
#include "platform/jsontokens.h"
#include "tests/support/fakecatalogue.h"
#include "tests/support/fakegamecontext.h"
#include "tests/support/scriptedrandom.h"
#include "world/adventure.h"

#include <gtest/gtest.h>

namespace {

class WildernessMapTest : public ::testing::Test {
protected:
    TLocation& AddLocation(TLocationType Type) {
        Adventure.Locations.push_back(std::make_unique<TLocation>());
        Adventure.Locations.back()->LocationType = Type;
        return *Adventure.Locations.back();
    }
    // Fills the wilderness from a reply and returns its map text.
    QString Patch(const QString& Reply, int Castles, int Towns = 9, int Dungeons = 9, int Shrines = 9, int Ruins = 9) {
        Adventure.FixAndPatchMapTiles(Reply, Castles, Towns, Dungeons, Shrines, Ruins);
        return Adventure.GetWildernessMap()->MapTiles();
    }

    TFakeCatalogue Catalogue;
    TFakeGameContext Context;
    TAdventure Adventure;
};

TEST_F(WildernessMapTest, PlaceTilesBeyondTheirCapTakeTheTerrainBeforeThem) {
    struct Case {
        const char* Reply;
        int Castles, Towns, Dungeons, Shrines, Ruins;
        const char* MapText;
    };
    const Case cases[] = {
        // Five castles, two allowed: the first two in reading order stay.
        {R"({"map": [[4, 1, 4, 2, 4], [3, 4, 8, 4, 0]]})", 2, 9, 9, 9, 9, " 4 1 4 2 2 3 3 8 8 0"},
        // An excess castle right of a kept town becomes grass, not a town.
        {R"({"map": [[5, 4, 4]]})", 1, 9, 9, 9, 9, " 5 4 0"},
        // The first tile of a row takes the last tile of the row above.
        {R"({"map": [[1, 2], [6, 0]]})", 9, 9, 0, 9, 9, " 1 2 2 0"},
        // Each kind has its own cap; a cap of 0 keeps none.
        {R"({"MAP": [[9, 9, 10, 10, 5, 5, 6]]})", 0, 1, 0, 1, 1, " 9 0 10 0 5 0 0"},
        {R"({"map": [[1, 9, 2, 9, 10, 3, 10, 6]]})", 0, 1, 0, 1, 1, " 1 9 2 2 10 3 3 3"},
        // Codes that are no place are written as they come.
        {R"({"map": [[0, 19, 42, -3]]})", 0, 0, 0, 0, 0, " 0 19 42 -3"},
        // Integers under other keys do not reach the map.
        {R"({"title": "Vale", "map": [[1, 1]], "locations": [{"x": 4, "y": 5}]})", 9, 9, 9, 9, 9, " 1 1"},
    };
    for (const Case& c : cases) {
        Adventure.Locations.clear();
        AddLocation(ltTown);
        AddLocation(ltWilderness).SetTitle("Old title");
        EXPECT_EQ(Patch(c.Reply, c.Castles, c.Towns, c.Dungeons, c.Shrines, c.Ruins), QString(c.MapText)) << c.Reply;
        const TLocation& wilderness = *Adventure.GetWildernessMap();
        EXPECT_EQ(wilderness.JSON, QString(c.Reply));
        EXPECT_EQ(wilderness.Title(), QStringLiteral("Old title"));
    }
}

TEST_F(WildernessMapTest, SizeComesFromTheRowsAndZeroBecomesTwentyFive) {
    struct Case {
        const char* Reply;
        int Width, Height;
    };
    // clang-format off
    const Case cases[] = {
        {R"({"map": [[1, 2, 3], [1, 2, 3]]})", 3, 2},
        {R"({"map": [[], []]})", 25, 2},          // empty rows: width 0 becomes 25
        {R"({"map": [1, 2, 3, 4]})", 25, 25},      // a flat array has no rows
        {R"({"title": "No map"})", 25, 25},
    };
    // clang-format on
    for (const Case& c : cases) {
        Adventure.Locations.clear();
        TLocation& wilderness = AddLocation(ltWilderness);
        wilderness.SetMapTiles(" 7 7");
        Patch(c.Reply, 9);
        EXPECT_EQ(wilderness.MapWidth, c.Width) << c.Reply;
        EXPECT_EQ(wilderness.MapHeight, c.Height) << c.Reply;
    }
    EXPECT_EQ(Adventure.GetWildernessMap()->MapTiles(), QString()) << "the old map text is emptied";
}

TEST_F(WildernessMapTest, NothingHappensWithoutTextOrWilderness) {
    TLocation& town = AddLocation(ltTown);
    town.SetMapTiles(" 1");
    Adventure.FixAndPatchMapTiles(R"({"map": [[4]]})", 1, 1, 1, 1, 1);
    EXPECT_EQ(town.MapTiles(), QStringLiteral(" 1"));
    TLocation& wilderness = AddLocation(ltWilderness);
    wilderness.SetMapTiles(" 2");
    Adventure.FixAndPatchMapTiles(QString(), 1, 1, 1, 1, 1);
    EXPECT_EQ(wilderness.MapTiles(), QStringLiteral(" 2"));
    EXPECT_EQ(wilderness.MapWidth, -1);
}

TEST_F(WildernessMapTest, MalformedReplyRaisesToTheCaller) {
    AddLocation(ltWilderness);
    EXPECT_THROW(Adventure.FixAndPatchMapTiles(R"({"map": [[1, 2)", 1, 1, 1, 1, 1), EJsonError);
}

TEST_F(WildernessMapTest, MostFrequentNeighborCountsTheTerrainAroundATile) {
    TLocation& wilderness = AddLocation(ltWilderness);
    wilderness.MapWidth = 3;
    wilderness.MapHeight = 3;
    struct Case {
        QStringList Map;
        int X, Y;
        int Expected;
    };
    // clang-format off
    const Case cases[] = {
        {{"1", "1", "2", "0", "5", "1", "2", "0", "0"}, 1, 1, 1},   // 3 forests, 2 mountains, 3 grass
        {{"0", "0", "0", "0", "3", "0", "0", "0", "0"}, 1, 1, -1},  // only grass around
        {{"2", "2", "1", "1", "0", "0", "0", "0", "0"}, 1, 1, 1},   // a tie: the lower code
        {{"9", "3", "3", "3", "0", "0", "0", "0", "0"}, 0, 0, 3},   // a corner sees three tiles
        {{"0", "12", "0", "0"}, 1, 1, 12},                          // a short list: tiles beyond it are not read
        {{"0", "x", "0", "0", "0", "0", "0", "0", "0"}, 1, 1, -1},  // an item that is no number counts for nothing
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(Adventure.MostFrequentNeighbor(c.X, c.Y, c.Map), c.Expected) << c.Map.join(' ').toStdString();

    Adventure.Locations.clear();
    EXPECT_EQ(Adventure.MostFrequentNeighbor(1, 1, cases[0].Map), -1);
}

TEST_F(WildernessMapTest, MapDimensionsCountRowsAndTheFirstRowsCodes) {
    struct Case {
        const char* Reply;
        int Width, Height;
    };
    const Case cases[] = {
        {R"({"map": [[1, 2, 3], [4, 5]]})", 3, 2},
        {R"({"Title": "x", "Map": [[1], [2], [3]], "locations": [[1, 2, 3, 4]]})", 1, 3},
        {R"({"map": [1, 2]})", 0, 0},
        {R"({"rows": [[1, 2]]})", 0, 0},
    };
    for (const Case& c : cases) {
        int width = -1, height = -1;
        Adventure.GetMapDimensions(c.Reply, width, height);
        EXPECT_EQ(width, c.Width) << c.Reply;
        EXPECT_EQ(height, c.Height) << c.Reply;
    }
}

class HideCharacterTest : public TScriptedRandomTest {
protected:
    HideCharacterTest() {
        Adventure.Locations.push_back(std::make_unique<TLocation>());
        Wilderness = Adventure.Locations.back().get();
        Wilderness->LocationType = ltWilderness;
        Wilderness->MapWidth = 5;
        Wilderness->MapHeight = 5;
        // A 3 by 3 wood in the upper left corner of open grass.
        Wilderness->SetMapTiles("1 1 1 0 0  1 1 1 0 0  1 1 1 0 0  0 0 0 0 0  0 0 0 0 0");
        Bandit.X = 4;
        Bandit.Y = 3;
    }
    TFakeGameContext Context;
    TAdventure Adventure;
    TLocation* Wilderness;
    TBaseCharacter Bandit{true};
};

TEST_F(HideCharacterTest, TakesTheFirstDrawnForestWithMoreThanThreeWoodedNeighbours) {
    // (2, 2) has three wooded neighbours, (4, 4) is grass, (2, 1) has five.
    Script({2, 2, 4, 4, 2, 1});
    Adventure.HideCharacter(&Bandit);
    EXPECT_EQ(QPoint(Bandit.X, Bandit.Y), QPoint(2, 1));
}

TEST_F(HideCharacterTest, StaysWhereItIsWithoutADeepForestOrAPlace) {
    TRandomService::Instance().Seed(3);
    Wilderness->SetMapTiles(QString(" 0").repeated(25));
    Adventure.HideCharacter(&Bandit);
    EXPECT_EQ(QPoint(Bandit.X, Bandit.Y), QPoint(4, 3));

    Bandit.X = -1; // a character off the map is left alone
    Adventure.HideCharacter(&Bandit);
    Adventure.HideCharacter(nullptr);
    EXPECT_EQ(Bandit.X, -1);
}

} // namespace
