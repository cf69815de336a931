// Locations: fields and defaults, the title rule, the tile finders, moving and
// adding characters, parties and chests, and whether a dungeon is cleared.
#include "tests/support/fakecatalogue.h"
#include "tests/support/adventurefixture.h"
#include "tests/support/fakegamecontext.h"
#include "tests/support/scriptedrandom.h"
#include "world/adventure.h"
#include "world/container.h"
#include "world/location.h"
#include "world/monstercharacter.h"
#include "world/party.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

namespace {

// Map text of W by H tiles, every tile Code unless Cells names it otherwise.
QString MapText(int W, int H, int Code, std::initializer_list<std::tuple<int, int, int>> Cells = {}) {
    std::vector<int> codes(static_cast<size_t>(W * H), Code);
    for (auto [x, y, code] : Cells)
        codes[static_cast<size_t>(y * W + x)] = code;
    QStringList text;
    for (int code : codes)
        text << QString::number(code);
    return text.join(' ');
}

class LocationTest : public TScriptedRandomTest {
protected:
    TLocation& AddLocation(int ID, TLocationType Type) { return ::AddLocation(Adventure, ID, Type); }
    static TMonsterCharacter* AddMonster(TLocation& Location, int HitPoints) {
        auto monster = std::make_unique<TMonsterCharacter>();
        monster->HitPoints = HitPoints;
        return static_cast<TMonsterCharacter*>(Location.AddCharacter(std::move(monster)));
    }
    void SetUp() override {
        TScriptedRandomTest::SetUp();
        Context.Adventure = &Adventure;
    }
    TFakeGameContext Context;
    TFakeCatalogue Catalogue;
    TAdventure Adventure;
};

TEST_F(LocationTest, NewLocationAndTheTitleRule) {
    TLocation location;
    EXPECT_EQ(location.ID, -2);
    EXPECT_EQ(location.CampaignID, -1);
    EXPECT_EQ(location.MapWidth, -1);
    EXPECT_EQ(location.MapHeight, -1);
    EXPECT_EQ(location.XPos, -1);
    EXPECT_EQ(location.LocationType, ltUnknown);
    EXPECT_EQ(location.MonsterPreference, wpNone);
    EXPECT_EQ(location.LevelUsed, -1);
    EXPECT_EQ(location.UpStairsID, -1);
    EXPECT_EQ(location.DownStairsID, -1);
    EXPECT_EQ(location.LadderPos, QPoint(0, 0));

    location.SetTitle("Oakvale");
    location.SetTitle("Elsewhere");
    EXPECT_EQ(location.Title(), "Oakvale");
    location.CanEdit = true;
    location.SetTitle("Elsewhere");
    EXPECT_EQ(location.Title(), "Elsewhere");
    location.CanEdit = false;
    location.SetDescription("A quiet village.");
    location.SetDescription("Loud.");
    EXPECT_EQ(location.Description(), "A quiet village.");
}

TEST_F(LocationTest, MapCodesSplitAtCommasAndRunsOfBlanks) {
    TLocation location;
    location.SetMapTiles(" 1, 2  3,4\n10 ");
    EXPECT_EQ(location.MapCodes(), QStringList({"1", "2", "3", "4", "10"}));
}

TEST_F(LocationTest, MarkersAndCharactersAreFoundByTile) {
    TLocation& location = AddLocation(1, ltTown);
    auto marker = std::make_unique<TVisualMarker>();
    marker->X = 3;
    marker->Y = 4;
    TVisualMarker* placed = marker.get();
    location.VisualMarkers.push_back(std::move(marker));
    EXPECT_EQ(location.GetMarkerAt(3, 4), placed);
    EXPECT_EQ(location.GetMarkerAt(4, 3), nullptr);

    auto guard = std::make_unique<TBaseCharacter>(true);
    guard->X = 2;
    guard->Y = 2;
    TBaseCharacter* standing = location.AddCharacter(std::move(guard));
    EXPECT_EQ(location.GetCharacterAtCoordinates(2, 2), standing);
    EXPECT_EQ(location.GetCharacterAtCoordinates(2, 3), nullptr);
}

TEST_F(LocationTest, FindersOnSmallOrEmptyMapsGiveTheirFallbacks) {
    struct Case {
        const char* Name;
        int W, H;
        QString Tiles;
        int TownX, TownY, HiddenX, HiddenY, ChestX, ChestY;
    };
    const Case cases[] = {
        // Too small for a deep forest: the far corner.
        {"3 by 10", 3, 10, MapText(3, 10, 1), 0, 0, 2, 9, 2, 9},
        // A map with no cells never divides by zero nor indexes an empty list.
        {"no cells", 0, 0, "", 0, 0, -1, -1, -1, -1},
        {"size without text", 10, 10, "", 0, 0, 1, 1, 1, 1},
        // A wild width from an imported file: the neighbour of a tile in the
        // second row lies beyond the largest 32-bit index.
        {"huge width", std::numeric_limits<int>::max(), 4, MapText(8, 1, 1), 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TLocation location;
        location.MapWidth = c.W;
        location.MapHeight = c.H;
        location.SetMapTiles(c.Tiles);
        int x = 99, y = 99;
        if (c.Tiles.isEmpty()) {
            location.GetTownLocation(x, y);
            EXPECT_EQ(QPoint(x, y), QPoint(c.TownX, c.TownY)) << c.Name;
        }
        location.GetHiddenChestLocation(x, y);
        EXPECT_EQ(QPoint(x, y), QPoint(c.HiddenX, c.HiddenY)) << c.Name;
        location.GetChestLocation(x, y);
        EXPECT_EQ(QPoint(x, y), QPoint(c.ChestX, c.ChestY)) << c.Name;
    }
}

TEST_F(LocationTest, ChestFinderFallsBackToOneOneWithoutOpenGround) {
    TLocation location;
    location.MapWidth = 5;
    location.MapHeight = 5;
    location.SetMapTiles(MapText(5, 5, 3)); // all water
    int x = 0, y = 0;
    location.GetChestLocation(x, y);
    EXPECT_EQ(QPoint(x, y), QPoint(1, 1));
}

TEST_F(LocationTest, FindersNeverTakeCodesBeyondTheMapsLastRow) {
    // A reply whose later rows are longer than its first: 4 by 4 of water, then
    // sixteen more codes of forest that belong to no tile of the map.
    TLocation location;
    location.MapWidth = 4;
    location.MapHeight = 4;
    location.SetMapTiles(MapText(4, 4, 3) + " " + MapText(4, 4, 1));
    int x = 99, y = 99;
    location.GetTownLocation(x, y);
    EXPECT_EQ(QPoint(x, y), QPoint(0, 0));
    location.GetHiddenChestLocation(x, y);
    EXPECT_EQ(QPoint(x, y), QPoint(1, 1));
    location.GetChestLocation(x, y);
    EXPECT_EQ(QPoint(x, y), QPoint(1, 1));
}

// The cells are read once and read again after any change of text or size,
// however the text was changed.
TEST_F(LocationTest, CellsAreReadAgainOnlyWhenTheTextOrSizeChanges) {
    TLocation location;
    location.MapWidth = 4;
    location.MapHeight = 4;
    location.SetMapTiles(MapText(4, 4, 3));
    const auto first = location.Cells();
    EXPECT_EQ(location.Cells(), first);
    location.SetMapTiles(QString(MapText(4, 4, 3)).append(QString())); // the same text from elsewhere
    EXPECT_EQ(location.Cells(), first);

    int x = 0, y = 0;
    location.GetChestLocation(x, y); // water only: the fallbacks
    EXPECT_EQ(QPoint(x, y), QPoint(1, 1));

    // A changed text: the first tile becomes open ground.
    location.SetMapTiles(location.MapTiles().replace(0, 1, QStringLiteral("0")));
    EXPECT_NE(location.Cells(), first);
    EXPECT_TRUE(location.Cells()->CountsAs(0, "0"));
    for (int i = 0; i < 101 + 51; ++i)
        Script({1});
    location.GetChestLocation(x, y);
    EXPECT_EQ(QPoint(x, y), QPoint(0, 0));

    const auto before = location.Cells();
    location.MapWidth = 2;
    EXPECT_EQ(location.Cells()->Width(), 2);
    EXPECT_EQ(location.Cells()->Count(), 8);
    EXPECT_NE(location.Cells(), before);
    location.SetMapTiles(QString());
    EXPECT_EQ(location.Cells()->Count(), 0);
}

// A worker reads a place's cells while the UI thread may give it a new map: the
// cells read are always those of one whole text, the old or the new.
TEST_F(LocationTest, CellsSeeOneWholeTextWhileAnotherThreadReplacesIt) {
    TLocation location;
    location.MapWidth = 8;
    location.MapHeight = 8;
    const QString water = MapText(8, 8, 3);
    const QString grass = MapText(8, 8, 0);
    location.SetMapTiles(water);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 3000; ++i)
            location.SetMapTiles(QString(i % 2 ? water : grass).append(QString()));
        done = true;
    });
    int torn = 0;
    int reads = 0;
    do {
        const std::shared_ptr<const TMapCells> cells = location.Cells();
        const char* first = cells->CountsAs(0, "3") ? "3" : "0";
        bool whole = cells->Count() == 64;
        for (int k = 0; whole && k < cells->Count(); ++k)
            whole = cells->CountsAs(k, first);
        torn += whole ? 0 : 1;
        ++reads;
    } while (!done);
    writer.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(location.MapTiles(), water);
    EXPECT_TRUE(location.Cells()->CountsAs(63, "3"));
}

TEST_F(LocationTest, HiddenChestNeedsAForestWithFiveWoodedNeighbours) {
    TLocation location;
    location.MapWidth = 5;
    location.MapHeight = 5;
    // Forest at (2, 2) with five forest or mountain neighbours; a lone forest at (0, 4).
    location.SetMapTiles(
        MapText(5, 5, 0, {{2, 2, 1}, {1, 1, 1}, {2, 1, 2}, {3, 1, 1}, {1, 2, 1}, {3, 2, 2}, {0, 4, 1}}));
    Script({20, 12}); // (0, 4) is rejected, (2, 2) accepted
    int x = 0, y = 0;
    location.GetHiddenChestLocation(x, y);
    EXPECT_EQ(QPoint(x, y), QPoint(2, 2));
}

TEST_F(LocationTest, OutDoorFinderTakesACornerTile) {
    TLocation location;
    location.MapWidth = 8;
    location.MapHeight = 8;
    location.SetMapTiles(MapText(8, 8, 3, {{4, 4, 0}, {7, 7, 0}}));
    // No forest at all: the hidden search falls back to (1, 1); then corner draws:
    // (4, 4) is open but central, (7, 7) is a corner.
    for (int i = 0; i < 101; ++i)
        Script({0});
    Script({36, 63});
    int x = 0, y = 0;
    location.GetOutDoorLocation(x, y);
    EXPECT_EQ(QPoint(x, y), QPoint(7, 7));
}

TEST_F(LocationTest, TownFinderStaysInTheTownSquareAndOffOccupiedTiles) {
    TLocation location;
    location.MapWidth = 25;
    location.MapHeight = 25;
    location.SetMapTiles(MapText(25, 25, 0));
    TRandomService::Instance().Seed(7);
    for (int i = 0; i < 200; ++i) {
        int x = -1, y = -1;
        location.GetTownLocation(x, y);
        // Centre (18, 18), half width 12: from 6 to 24 (the map ends there).
        EXPECT_GE(x, 6);
        EXPECT_GE(y, 6);
        EXPECT_LE(x, 24);
        EXPECT_LE(y, 24);
    }
    // One free path tile in a sea of walls; once someone stands there, nothing.
    location.SetMapTiles(MapText(25, 25, 7, {{18, 18, 8}}));
    int x = -1, y = -1;
    location.GetTownLocation(x, y);
    EXPECT_EQ(QPoint(x, y), QPoint(18, 18));
    auto citizen = std::make_unique<TBaseCharacter>(true);
    citizen->X = 18;
    citizen->Y = 18;
    location.AddCharacter(std::move(citizen));
    location.GetTownLocation(x, y);
    EXPECT_EQ(QPoint(x, y), QPoint(0, 0));
}

TEST_F(LocationTest, MovingACharacterTakesItsPartyAlong) {
    TLocation& town = AddLocation(1, ltTown);
    TLocation& keep = AddLocation(2, ltCastle);
    Adventure.ID = 42;
    auto smith = std::make_unique<TBaseCharacter>(true);
    smith->LocationID = 1;
    TBaseCharacter* moved = town.AddCharacter(std::move(smith));
    EXPECT_FALSE(keep.MoveCharacter(nullptr, 1, 1));
    EXPECT_TRUE(keep.MoveCharacter(moved, 5, 6));
    EXPECT_TRUE(town.Parties.empty());
    ASSERT_EQ(keep.Parties.size(), 1u);
    EXPECT_EQ(keep.Parties[0]->CampaignID, 42);
    EXPECT_TRUE(keep.Parties[0]->Owns(moved));
    EXPECT_EQ(moved->LocationID, 2);
    EXPECT_EQ(QPoint(moved->X, moved->Y), QPoint(5, 6));
    // Moving to the place it stands in again never leaves it in two parties.
    EXPECT_TRUE(keep.MoveCharacter(moved, 1, 1));
    EXPECT_EQ(keep.Parties.size(), 1u);
}

TEST_F(LocationTest, APartyIsLedByItsFirstMemberOnly) {
    TLocation location;
    location.Parties.push_back(std::make_unique<TParty>()); // an empty party leads nobody
    TParty* both = location.Parties.emplace_back(std::make_unique<TParty>()).get();
    TBaseCharacter* ann = both->Add(std::make_unique<TBaseCharacter>(true));
    TBaseCharacter* bob = both->Add(std::make_unique<TBaseCharacter>(true));
    TParty* bobs = location.Parties.emplace_back(std::make_unique<TParty>()).get();
    bobs->AddReference(bob);
    // A second party headed by Ann: the first one found stays hers.
    location.Parties.emplace_back(std::make_unique<TParty>())->AddReference(ann);
    TBaseCharacter stranger(true);
    const struct {
        const char* Who;
        const TBaseCharacter* Leader;
        TParty* Led;
    } Cases[] = {
        {"ann", ann, both}, {"bob", bob, bobs}, {"stranger", &stranger, nullptr}, {"nobody", nullptr, nullptr}};
    for (const auto& c : Cases)
        EXPECT_EQ(location.PartyLedBy(c.Leader), c.Led) << c.Who;
}

TEST_F(LocationTest, MovingAChestBetweenLocations) {
    TLocation& town = AddLocation(1, ltTown);
    TLocation& keep = AddLocation(2, ltCastle);
    town.Chests.push_back(std::make_unique<TContainerOfInventory>(true));
    TContainerOfInventory* chest = town.Chests.back().get();
    chest->LocationID = 1;
    EXPECT_FALSE(keep.MoveChest(nullptr, 0, 0));
    EXPECT_TRUE(keep.MoveChest(chest, 3, 4));
    EXPECT_TRUE(town.Chests.empty());
    ASSERT_EQ(keep.Chests.size(), 1u);
    EXPECT_EQ(chest->LocationID, 2);
    EXPECT_EQ(QPoint(chest->X, chest->Y), QPoint(3, 4));
    // A chest nobody holds has no owner to take it from.
    TContainerOfInventory stray(true);
    stray.LocationID = 9;
    EXPECT_FALSE(town.MoveChest(&stray, 0, 0));
}

TEST_F(LocationTest, AddChestAndAddPartyFillTheWilderness) {
    TLocation& wilderness = AddLocation(1, ltWilderness);
    wilderness.MapWidth = 3;
    wilderness.MapHeight = 3;
    wilderness.SetMapTiles(MapText(3, 3, 0));
    wilderness.AddChest(nullptr, &Adventure);
    wilderness.AddChest(std::make_unique<TContainerOfInventory>(true), &Adventure);
    ASSERT_EQ(wilderness.Chests.size(), 1u);
    EXPECT_EQ(QPoint(wilderness.Chests[0]->X, wilderness.Chests[0]->Y), QPoint(2, 2));

    TParty bandits;
    bandits.Add(std::make_unique<TBaseCharacter>(true));
    bandits.Add(std::make_unique<TBaseCharacter>(true));
    wilderness.AddParty(nullptr, &Adventure);
    wilderness.AddParty(&bandits, &Adventure);
    ASSERT_EQ(wilderness.Parties.size(), 2u);
    for (const auto& party : wilderness.Parties) {
        ASSERT_EQ(party->Characters().size(), 1u);
        EXPECT_TRUE(party->Owns(party->Characters()[0]));
        EXPECT_EQ(party->Characters()[0]->LocationID, 1);
    }
    EXPECT_TRUE(bandits.Characters().empty());
}

TEST_F(LocationTest, TheBullComesToTownAsACow) {
    TLocation& town = AddLocation(1, ltTown);
    town.MapWidth = 3;
    town.MapHeight = 3;
    town.SetMapTiles(MapText(3, 3, 0));
    auto existing = std::make_unique<TBaseCharacter>(true);
    existing->ID = 11;
    town.AddCharacter(std::move(existing));
    town.ReLocateTheBull();
    EXPECT_EQ(town.Parties.size(), 1u) << "no Bull template, no cow";

    TBaseCharacter& bull = Catalogue.AddCharacterTemplate("Bull");
    bull.HPMin = bull.HPMax = 9;
    TLocation& dungeon = AddLocation(2, ltDungeon);
    dungeon.ReLocateTheBull();
    EXPECT_TRUE(dungeon.Parties.empty());
    TRandomService::Instance().Seed(1);
    town.ReLocateTheBull();
    ASSERT_EQ(town.Parties.size(), 2u);
    const TBaseCharacter* cow = town.Parties[1]->Characters()[0];
    EXPECT_EQ(cow->Title, "Cow");
    EXPECT_EQ(cow->TemplateTitle, "Bull");
    EXPECT_EQ(cow->HitPoints, 9);
    EXPECT_EQ(cow->ID, 12);
    EXPECT_EQ(QPoint(cow->X, cow->Y), QPoint(2, 2));
}

// The one dungeon test the indoor engine, the level linking and the battle end read.
TEST_F(LocationTest, OnlyDungeonsAndTheirFloorsAreDungeons) {
    // clang-format off
    const std::pair<TLocationType, bool> cases[] = {
        {ltUnknown, false}, {ltWilderness, false}, {ltTown, false},  {ltCastle, false},
        {ltDungeon, true},  {ltRuin, false},       {ltShrine, false}, {ltDungeonFloor, true},
    };
    // clang-format on
    for (auto [type, dungeon] : cases) {
        TLocation location;
        location.LocationType = type;
        EXPECT_EQ(location.IsDungeon(), dungeon) << type;
    }
}

TEST_F(LocationTest, DungeonClearedLooksUpAndDownTheStack) {
    TLocation& town = AddLocation(1, ltTown);
    AddMonster(town, 5);
    EXPECT_TRUE(town.DungeonCleared());

    TLocation& top = AddLocation(2, ltDungeon);
    TLocation& lower = AddLocation(3, ltDungeonFloor);
    top.DownStairsID = 3;
    lower.UpStairsID = 2;
    AddMonster(top, 0);
    top.Parties.push_back(std::make_unique<TParty>()); // an empty party counts as cleared
    EXPECT_TRUE(top.DungeonCleared());
    EXPECT_TRUE(lower.DungeonCleared());
    TMonsterCharacter* lurker = AddMonster(lower, 3);
    EXPECT_FALSE(top.DungeonCleared());
    EXPECT_FALSE(lower.DungeonCleared());
    lurker->HitPoints = 0;
    EXPECT_TRUE(top.DungeonCleared());
    // A living NPC first in its party does not hold the dungeon.
    auto prisoner = std::make_unique<TBaseCharacter>(true);
    lower.AddCharacter(std::move(prisoner));
    EXPECT_TRUE(top.DungeonCleared());
    // A stair to a town does not count.
    lower.DownStairsID = 1;
    EXPECT_TRUE(top.DungeonCleared());
}

} // namespace
