// The building pass: golden dumps of carved towns and keeps under a fixed seed,
// the corner squaring cases, ladders between floors.
#include "tests/engines/indoorfixture.h"
#include "tests/support/adventurefixture.h"
#include "tests/support/scriptedrandom.h"

#include <gtest/gtest.h>

using namespace indoortest;

namespace {

// Carves buildings, corridors and ladders into small maps written as text and compares the outcome
// with a second drawing. A test fills Place, builds Map from it, points Builder at Place and then
// runs either the whole pass or one of its steps; the pass changes Map and the characters'
// coordinates. Carving happens only with Host.Repair set, and its shapes depend on random draws,
// so the golden tests fix a seed first. The ladder tests with two floors use locations of their
// own, kept in an adventure that Host points to, so that one floor can be reached from the other
// by its ID.
class IndoorBuilderTest : public TScriptedRandomTest {
protected:
    TFakeCatalogue Catalogue;
    TFakeGameContext Context;
    TFakeEngineHost Host;
    TInDoorPlace Map;
    TLocation Place;
    // Builder is constructed from Map and Host, so it has to stay declared below them: members are
    // initialised in the order of declaration.
    TIndoorBuilder Builder{Map, Host};

    // The order matters: the rows must be in Place before Map is built from it, and Builder is
    // pointed at Place last. A test may call this again to start over on a fresh map, as the
    // corner cases do for each shape.
    void Load(TLocationType Type, const std::vector<std::string>& Rows) {
        Place.LocationType = Type;
        SetMap(Place, Rows);
        Map.BuildMapFromLocation(&Place);
        Builder.SetLocation(&Place);
    }
    // Place takes ownership, and the raw pointer returned is how a test reads where the pass has
    // put the person. Room is the name that brings people together: the innkeeper and the drinker
    // both carry "The Inn". With no room and stNone the pass leaves the person alone.
    TBaseCharacter* Person(const QString& Title, int X, int Y, TStoreType Store, const QString& Room = QString()) {
        auto person = std::make_unique<TBaseCharacter>(true);
        person->Title = Title;
        person->X = X;
        person->Y = Y;
        person->StoreType = Store;
        person->LocationType = Room;
        return Place.AddCharacter(std::move(person));
    }
    // Rows come top to bottom and each ends in a newline, the last one too, so an expected drawing
    // must end the same way.
    std::string Grid() const { return Joined(Dump(Map)); }
};

// The plots lie at a quarter and three quarters of the map, with halves rounded up. For 30 x 24
// that gives 7.5, so column 8, then 22.5, so column 23, and row 6. The tavern takes the centre
// (15, 12) although the smith was added before it.
TEST_F(IndoorBuilderTest, TownWithATavernAndTwoShopsCarvesThreeBuildingsOnTheirPlots) {
    // The drawing below holds for this seed and this sequence of draws. A change that adds, drops
    // or reorders a draw in the pass can alter it without any rule being broken.
    TRandomService::Instance().Seed(7);
    Host.Repair = true;
    Load(ltTown, Filled(30, 24, '.'));
    TBaseCharacter* smith = Person("Smith", 3, 3, stArmory);
    TBaseCharacter* inn = Person("Innkeeper", 1, 1, stTavern, "The Inn");
    TBaseCharacter* mage = Person("Mage", 5, 5, stMagic);
    TBaseCharacter* drinker = Person("Drinker", 0, 20, stNone, "The Inn");
    TBaseCharacter* farmer = Person("Farmer", 2, 22, stNone, "Farm");

    Builder.BuildOutBuildings();

    EXPECT_TRUE(Place.Built);
    EXPECT_EQ(QPoint(inn->X, inn->Y), QPoint(15, 12));
    EXPECT_EQ(QPoint(smith->X, smith->Y), QPoint(8, 6)); // north-west plot
    EXPECT_EQ(QPoint(mage->X, mage->Y), QPoint(23, 6));  // north-east plot
    // The drinker is brought from (0, 20) to the innkeeper whose room name it shares: at most 3
    // cells away, but on neither his row nor his column, so the two can't end up on one cell.
    EXPECT_LE(std::abs(drinker->X - 15), 3);
    EXPECT_LE(std::abs(drinker->Y - 12), 3);
    EXPECT_NE(drinker->X, 15);
    EXPECT_NE(drinker->Y, 12);
    // In a town a room name without a shop or a tavern behind it carves nothing, so the farmer
    // keeps the cell it was given.
    EXPECT_EQ(QPoint(farmer->X, farmer->Y), QPoint(2, 22));
    // The pass works on Map, so the result has to be written back to the place; otherwise building
    // the map again from Place would bring back the uncarved town.
    EXPECT_EQ(Place.MapTiles(), Map.MapToString());
    // One gap in the wall is the way in: (8, 4) for the smith, (25, 6) for the mage and (15, 7)
    // for the tavern. The tavern spans columns 10 to 20, so its side walls meet those of both
    // shops.
    EXPECT_EQ(Grid(), "..............................\n"
                      "..............................\n"
                      "..............................\n"
                      "....................######....\n"
                      "......##_##.........#____#....\n"
                      "......#___#.........#____#....\n"
                      "......#___#.........#_____....\n"
                      "......#___#####_#####____#....\n"
                      "......#####_________######....\n"
                      "..........#_________#.........\n"
                      "..........#_________#.........\n"
                      "..........#_________#.........\n"
                      "..........#_________#.........\n"
                      "..........#_________#.........\n"
                      "..........#_________#.........\n"
                      "..........#_________#.........\n"
                      "..........#_________#.........\n"
                      "..........###########.........\n"
                      "..............................\n"
                      "..............................\n"
                      "..............................\n"
                      "..............................\n"
                      "..............................\n"
                      "..............................\n");
}

// Seven buildings must share the map, so they come out smaller than in the test above: the tavern
// is 9 cells wide instead of 11, and the shop at (10, 8) is 4 x 4.
TEST_F(IndoorBuilderTest, TownWithSixShopsAndATavernUsesTheSmallSizes) {
    TRandomService::Instance().Seed(11);
    Host.Repair = true;
    Load(ltTown, Filled(40, 30, '.'));
    Person("Inn", 0, 0, stTavern, "Inn");
    std::vector<TBaseCharacter*> shops = {Person("Smith", 0, 0, stArmory),    Person("Healer", 0, 0, stHealer),
                                          Person("Mage", 0, 0, stMagic),      Person("Grocer", 0, 0, stProvisions),
                                          Person("Tinker", 0, 0, stTinkerer), Person("Smith2", 0, 0, stArmory)};

    Builder.BuildOutBuildings();

    // The centre plot is the tavern's: the fifth and sixth shops get random cells.
    EXPECT_EQ(QPoint(shops[0]->X, shops[0]->Y), QPoint(10, 8));
    // The fourth shop gets the south-east plot: three quarters of 40 is 30, and three quarters of
    // 30 is 22.5, rounded up to 23.
    EXPECT_EQ(QPoint(shops[3]->X, shops[3]->Y), QPoint(30, 23));
    // The two shops without a plot are the blocks at columns 6 to 9, rows 1 to 4, and at columns 0
    // to 3, rows 15 to 18. The second lies right on the map's edge.
    EXPECT_EQ(Grid(), "........................................\n"
                      "......##_#..............................\n"
                      "......#__#..............................\n"
                      "......#__#..............................\n"
                      "......####..............................\n"
                      "........................................\n"
                      "........##_#................#####.......\n"
                      "........#__#................#___#.......\n"
                      "........#__#................____#.......\n"
                      "........####................#___#.......\n"
                      "............................#####.......\n"
                      "................#########...............\n"
                      "................#_______#...............\n"
                      "................#_______#...............\n"
                      "................#_______#...............\n"
                      "####............#_______#...............\n"
                      "#__#............#_______#...............\n"
                      "#__#............#_______#...............\n"
                      "##_#............#_______#...............\n"
                      "................####_####...............\n"
                      "........................................\n"
                      "........####................####........\n"
                      "........#__#................#__#........\n"
                      "........#___................#__#........\n"
                      "........####................##_#........\n"
                      "........................................\n"
                      "........................................\n"
                      "........................................\n"
                      "........................................\n"
                      "........................................\n");
}

// On 2 x 2 cells no building fits and the plots fall together, so the test draws no picture. It
// asks only that the pass gets through and leaves each keeper on a cell that exists.
TEST_F(IndoorBuilderTest, ShopsBeyondTheFivePlotsStayOnATinyMap) {
    TRandomService::Instance().Seed(13);
    Host.Repair = true;
    Load(ltTown, Filled(2, 2, '.'));
    std::vector<TBaseCharacter*> shops;
    for (int i = 0; i < 7; ++i)
        shops.push_back(Person("Shop", 1, 1, stProvisions));
    // The tavern keeper goes into the same list, so the loop below checks the centre plot too.
    shops.push_back(Person("Inn", 0, 0, stTavern));
    Builder.BuildOutBuildings();
    for (TBaseCharacter* shop : shops) {
        EXPECT_TRUE(Builder.OnMap(shop->X, shop->Y)) << shop->X << "," << shop->Y;
    }
}

TEST_F(IndoorBuilderTest, KeepCarvesAGreatHallSideRoomsAndCorridorsInPrimsOrder) {
    TRandomService::Instance().Seed(3);
    Host.Repair = true;
    Load(ltCastle, Filled(40, 30, '.'));
    TBaseCharacter* lord = Person("Lord", 12, 12, stNone, "Hall");
    // This cell lies inside the hall, which covers columns 7 to 17 and rows 7 to 17. A room carved
    // here would cut into it, hence the shift to (22, 18).
    TBaseCharacter* guard = Person("Guard", 16, 12, stNone, "Guard Post"); // 4 cells from the hall
    TBaseCharacter* cook = Person("Cook", 32, 24, stNone, "Kitchen");
    // The count of three room centres below shows that this person added none; a fourth centre
    // would also pull a corridor towards (5, 5).
    Person("Nobody", 5, 5, stNone); // no room, no shop: passed over

    Builder.BuildOutBuildings();

    EXPECT_EQ(QPoint(lord->X, lord->Y), QPoint(12, 12));
    EXPECT_EQ(QPoint(guard->X, guard->Y), QPoint(22, 18)); // 6 cells further out on both axes
    EXPECT_EQ(QPoint(cook->X, cook->Y), QPoint(32, 24));
    ASSERT_EQ(Builder.FRoomCenters.size(), 3u);
    // Corridors go sideways first, then down: from the hall along row 12 to column 22 and down to
    // the guard, then along row 18 to column 32 and down to the cook. Hall and cook aren't joined
    // directly, since they are 20 columns and 12 rows apart while each link used spans only 10 and
    // 6.
    EXPECT_EQ(Grid(), "........................................\n"
                      "........................................\n"
                      "........................................\n"
                      "........................................\n"
                      "........................................\n"
                      "........................................\n"
                      "........................................\n"
                      ".......###########......................\n"
                      ".......#_________#......................\n"
                      ".......#_________#......................\n"
                      ".......#_________#......................\n"
                      ".......#_________#######................\n"
                      ".......#_______________#................\n"
                      ".......#_________#####_#................\n"
                      ".......#_________#..##_#................\n"
                      ".......#_________#..##_#................\n"
                      ".......#_________#..##_##...............\n"
                      ".......###########..#___##########......\n"
                      "....................#____________#......\n"
                      "....................#___########_#......\n"
                      "....................#####.....##_#......\n"
                      "..............................##_#......\n"
                      "..............................##_##.....\n"
                      "..............................#___#.....\n"
                      "..............................____#.....\n"
                      "..............................#___#.....\n"
                      "..............................#####.....\n"
                      "........................................\n"
                      "........................................\n"
                      "........................................\n");
}

TEST_F(IndoorBuilderTest, TownsAndKeepsStayAsDrawnWithoutTheSettingButAreMarkedBuilt) {
    Load(ltTown, Filled(12, 12, '.'));
    Person("Smith", 3, 3, stArmory);
    Builder.BuildOutBuildings();
    // Built says that the pass has run over the place, not that something was carved.
    EXPECT_TRUE(Place.Built);
    EXPECT_EQ(Grid(), Joined(Filled(12, 12, '.')));
}

TEST_F(IndoorBuilderTest, CarveRoomAtACornerCarvesOnlyWhatLiesInsideAndAnswersTheCorner) {
    Load(ltCastle, Filled(6, 5, '.'));
    // A room of 5 x 5 around (-1, -1) spans -3 to 1 on both axes, with its wall on the outermost
    // cells. On the map that leaves the floor cell (0, 0) and the walls (1, 0), (0, 1) and (1, 1).
    // The answer is the map cell nearest to the centre asked for.
    EXPECT_EQ(Builder.CarveRoom(Map.TheMap, -1, -1, 5, 5, false), QPoint(0, 0));
    EXPECT_EQ(Grid(), "_#....\n"
                      "##....\n"
                      "......\n"
                      "......\n"
                      "......\n");
}

TEST_F(IndoorBuilderTest, ShopWithoutAnOpenSideGetsADoorAndATunnelSoItsKeeperIsNotWalledIn) {
    TRandomService::Instance().Seed(5);
    Host.Repair = true;
    Load(ltCastle, Filled(10, 10, '#'));
    // Starts as true so that the check fails if CarveRoom doesn't write its answer. In solid rock
    // no side of the room borders open ground, so no door is made.
    bool door = true;
    Builder.CarveRoom(Map.TheMap, 5, 5, 4, 4, true, &door);
    EXPECT_FALSE(door);

    // The call above has already carved into the map, so the whole pass needs a fresh one.
    Load(ltCastle, Filled(10, 10, '#'));
    Person("Grocer", 5, 5, stProvisions);
    Builder.BuildOutBuildings();
    // The 4 x 4 room around (5, 5) covers columns and rows 3 to 6, which leaves a floor of 2 x 2.
    // Its door is at (5, 3), and the tunnel goes on up column 5 until it reaches the map's edge at
    // (5, 0).
    EXPECT_EQ(Grid(), "#####_####\n"
                      "#####_####\n"
                      "#####_####\n"
                      "#####_####\n"
                      "####__####\n"
                      "####__####\n"
                      "##########\n"
                      "##########\n"
                      "##########\n"
                      "##########\n");
}

TEST_F(IndoorBuilderTest, ConnectBuildingsJoinsTheMiddleRoomToEachNeighbour) {
    Load(ltCastle, Filled(21, 9, '.'));
    // The centres are set by hand, so the corridors can be seen without rooms around them. The
    // outer two are 16 columns apart, but each is only 8 columns and 4 rows from the middle one,
    // so both links go through (10, 6).
    Builder.FRoomCenters = {QPoint(2, 2), QPoint(10, 6), QPoint(18, 2)};
    Builder.ConnectBuildings();
    EXPECT_EQ(Grid(), ".....................\n"
                      "..#########..........\n"
                      ".._________#.....#_#.\n"
                      "..########_#.....#_#.\n"
                      ".........#_#.....#_#.\n"
                      ".........#_#######_#.\n"
                      ".........#_________#.\n"
                      "..........#########..\n"
                      ".....................\n");
}

// A shape is read from a block of 2 x 2 cells: a and b are the upper two, c and e the lower two,
// here at (1, 1), (2, 1), (1, 2) and (2, 2). The names list which of them are walls. In case 4 the
// cell (1, 3) is filled as well: with e closed, the block one row lower has walls at a, b and e,
// which is shape 3.
TEST_F(IndoorBuilderTest, SquareOutCastleCornersClosesEachOfTheSixShapes) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Before;
        std::string After;
    };
    const std::vector<TCase> cases = {
        {"1: b c e, wall left of a",
         {"....", "#.#.", "###.", "...."},
         "....\n"
         "###.\n"
         "###.\n"
         "....\n"},
        {"2: a c e, wall right of b",
         {"....", ".#.#", ".##.", "...."},
         "....\n"
         ".###\n"
         ".##.\n"
         "....\n"},
        {"3: a b e",
         {"....", ".##.", "..#.", "...."},
         "....\n"
         ".##.\n"
         ".##.\n"
         "....\n"},
        {"4: a b c, wall below e",
         {"....", ".##.", ".#..", "..#."},
         "....\n"
         ".##.\n"
         ".##.\n"
         ".##.\n"},
        {"5: a and e",
         {"....", ".#..", "..#.", "...."},
         "....\n"
         ".##.\n"
         ".##.\n"
         "....\n"},
        {"6: b and c",
         {"....", "..#.", ".#..", "...."},
         "....\n"
         ".##.\n"
         ".##.\n"
         "....\n"},
    };
    for (const TCase& c : cases) {
        Load(ltCastle, c.Before);
        Builder.SquareOutCastleCorners();
        EXPECT_EQ(Grid(), c.After) << c.Name;
    }
}

TEST_F(IndoorBuilderTest, OneWayFloorLinkIsCompletedFromBothEnds) {
    TAdventure adventure;
    // The pass knows the other floor only by its ID and needs the adventure to find it.
    Host.Adventure = &adventure;
    TLocation& upper = AddLocation(adventure, 5, ltDungeonFloor);
    TLocation& lower = AddLocation(adventure, 6, ltDungeonFloor);
    upper.DownStairsID = 6;
    // The ladder's cell is drawn at random, which is why the checks read it from LadderPos instead
    // of naming a cell.
    TRandomService::Instance().Seed(1);

    // The upper floor: a down ladder, and the lower floor learns its way up.
    SetMap(upper, Filled(8, 8, '_'));
    Map.BuildMapFromLocation(&upper);
    Builder.SetLocation(&upper);
    Builder.BuildOutBuildings();
    EXPECT_TRUE(upper.Built);
    EXPECT_EQ(lower.UpStairsID, 5);
    EXPECT_EQ(Map.TheMap[upper.LadderPos.x()][upper.LadderPos.y()].TerrainType, ttDownLadder);
    // The ladder must be in the stored text too, or it would be gone when the floor is next built
    // from it.
    EXPECT_EQ(upper.MapTiles(), Map.MapToString());

    // The lower floor: an up ladder.
    SetMap(lower, Filled(8, 8, '_'));
    Map.BuildMapFromLocation(&lower);
    Builder.SetLocation(&lower);
    Builder.BuildOutBuildings();
    EXPECT_EQ(Map.TheMap[lower.LadderPos.x()][lower.LadderPos.y()].TerrainType, ttUpLadder);
    // -1 stands for no link. Completing one connection must not invent another above the upper
    // floor or below the lower one.
    EXPECT_EQ(upper.UpStairsID, -1);
    EXPECT_EQ(lower.DownStairsID, -1);
}

// Only the other floor knows of the link: its way up leads to 1. From that, the top floor learns
// that its own way down leads to 2 and gets a down ladder.
TEST_F(IndoorBuilderTest, DungeonBelowAnotherFloorGetsItsUpLadderWhenNoLinkOfItsOwnPlacedOne) {
    TAdventure adventure;
    Host.Adventure = &adventure;
    TLocation& top = AddLocation(adventure, 1, ltDungeon);
    TLocation& other = AddLocation(adventure, 2, ltDungeonFloor);
    other.UpStairsID = 1;
    top.ID = 1;
    SetMap(top, Filled(6, 6, '_'));
    Map.BuildMapFromLocation(&top);
    Builder.SetLocation(&top);
    TRandomService::Instance().Seed(4);
    Builder.LinkLevels();
    EXPECT_EQ(top.DownStairsID, 2);
    EXPECT_EQ(Map.TheMap[top.LadderPos.x()][top.LadderPos.y()].TerrainType, ttDownLadder);
}

TEST_F(IndoorBuilderTest, FloorWithoutGrassOrPathGetsItsLadderOnARandomCell) {
    Load(ltDungeonFloor, Filled(4, 4, '^'));
    // 51 refused draws (a mountain is never taken), then the random cell (2, 1).
    std::vector<int> rolls;
    // Each try takes two rolls, column and then row, so 51 tries at (0, 0) use up 102 values
    // before the pair (2, 1) is reached.
    for (int i = 0; i < 51; ++i) {
        rolls.push_back(0);
        rolls.push_back(0);
    }
    rolls.push_back(2);
    rolls.push_back(1);
    for (int roll : rolls)
        Script({roll});
    // Both start off the map, so a search that answered true without setting them would fail the
    // comparison.
    int x = -1, y = -1;
    EXPECT_TRUE(Builder.FindLadderLocation(Map.TheMap, x, y));
    EXPECT_EQ(QPoint(x, y), QPoint(2, 1));
}

TEST_F(IndoorBuilderTest, MapRepairs) {
    Load(ltTown, {"~~~.", "~~~.", "~~~^", "^.#."});
    EXPECT_TRUE(Builder.IsDeepWater(0, 0)); // on the edge: only the neighbours inside count
    EXPECT_TRUE(Builder.IsDeepWater(1, 1));
    EXPECT_FALSE(Builder.IsDeepWater(2, 1));
    EXPECT_TRUE(Builder.IsSurroundedByWater(1, 1));
    EXPECT_FALSE(Builder.IsSurroundedByWater(2, 2));
    // This turns water into path, so the water checks above have to come first.
    Builder.CreateEscapeRoute(1, 1); // left first
    EXPECT_EQ(Map.TheMap[0][1].TerrainType, ttPath);
    // The pyramid starts at the bottom row and is one cell narrower on both sides a row higher:
    // columns 0 to 3 in row 3, then 1 to 2 in row 2. Water and mountain inside it become grass,
    // while the wall at (2, 3) stays.
    EXPECT_EQ(Builder.MakeGrassPyramid(), QPoint(2, 3));
    EXPECT_EQ(Grid(), "~~~.\n"
                      "_~~.\n"
                      "~..^\n"
                      "..#.\n");
}

} // namespace
