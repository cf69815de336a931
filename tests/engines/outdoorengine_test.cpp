// The wilderness engine's start-up: places moved apart, the grid repaired, parties
// split, the party placed; keys while paused; the tick.
#include "tests/engines/outdoorfixture.h"

#include "platform/windowmessages.h"

#include <functional>

namespace {

// Lets a test put places at chosen coordinates and read them back. Places go in before Start,
// because the Init inside Start is what moves them and repairs the grid.
class OutDoorEngineStart : public TWildernessTest {
protected:
    // Sets the record's coordinates but not the map tile under them, so a test decides separately
    // whether the map shows a place there.
    TLocation& Place(int ID, TLocationType Type, int X, int Y) {
        TLocation& place = AddLocation(Adventure, ID, Type);
        place.SetTitle("Place " + QString::number(ID));
        place.XPos = X;
        place.YPos = Y;
        return place;
    }
    QPoint At(const TLocation& Place) const { return QPoint(Place.XPos, Place.YPos); }
};

// Places and After run in parallel: entry i of After is where town i must stand after the start,
// so both lists need the same length.
struct TAdjustCase {
    const char* Name;
    int Width, Height;
    std::vector<QPoint> Places; // towns, in list order
    std::vector<QPoint> After;
};

class OutDoorAdjust : public OutDoorEngineStart, public ::testing::WithParamInterface<TAdjustCase> {};

TEST_P(OutDoorAdjust, PlacesSharingACellAreMovedToFreeCells) {
    const TAdjustCase& c = GetParam();
    SetGrass(c.Width, c.Height);
    int id = 1;
    for (QPoint at : c.Places)
        Place(id++, ltTown, at.x(), at.y());
    // Taken before Start, so that a rewritten map text can be told from the one the test stored.
    const QString mapText = Wilderness->MapTiles();
    Start(0, 0);
    std::vector<QPoint> after;
    // Index 0 is the wilderness that the fixture's SetUp added; the towns follow from 1 in the
    // order of c.Places.
    for (size_t i = 1; i < Adventure.Locations.size(); ++i)
        after.push_back(At(*Adventure.Locations[i]));
    EXPECT_EQ(after, c.After);
    const bool moved = c.Places != c.After;
    // One store covers the whole adjustment: slideDownTheLastColumn moves two towns and still
    // expects 1.
    EXPECT_EQ(Host.AdventureStores, moved ? 1 : 0);
    EXPECT_EQ(Wilderness->MapTiles() != mapText, moved);
    for (size_t i = 0; i < c.Places.size(); ++i)
        if (c.Places[i] != c.After[i]) {
            EXPECT_EQ(CellAt(c.After[i].x(), c.After[i].y()), ttTown) << "stamped " << i;
        }
    EXPECT_FALSE(Engine->AdjustLocations()); // the next start moves nothing
}

// The first town on a cell keeps it and a later one moves right, or down once it is in the last
// column: (1, 1) becomes (2, 1), while (3, 1) on a map 4 wide becomes (3, 2) and pushes the town
// already listed there to (3, 3). In cornerEnds the corner (2, 1) and then (1, 1) are taken, which
// leaves (0, 1). With the whole bottom row taken the search goes on in the row above, at (2, 0).
// Towns with coordinates outside the map stay, even when they share them.
INSTANTIATE_TEST_SUITE_P(
    Table, OutDoorAdjust,
    ::testing::Values(
        TAdjustCase{"twoOnOneCell", 5, 4, {{1, 1}, {1, 1}}, {{1, 1}, {2, 1}}},
        TAdjustCase{"slideDownTheLastColumn", 4, 4, {{3, 1}, {3, 1}, {3, 2}}, {{3, 1}, {3, 2}, {3, 3}}},
        // The walk reaches the taken corner; the first free cell from the bottom right ends it.
        TAdjustCase{"cornerEnds", 3, 2, {{1, 1}, {2, 1}, {2, 1}}, {{1, 1}, {2, 1}, {0, 1}}},
        TAdjustCase{
            "cornerFallsBackToTheRowAbove", 3, 2, {{0, 1}, {1, 1}, {2, 1}, {1, 1}}, {{0, 1}, {1, 1}, {2, 1}, {2, 0}}},
        TAdjustCase{"offMapUntouched", 3, 3, {{7, 1}, {7, 1}, {-1, 0}}, {{7, 1}, {7, 1}, {-1, 0}}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Two cells for three places: the ruin shares (1, 0) with the dungeon and (0, 0) is taken too, so
// the search finds nothing.
TEST_F(OutDoorEngineStart, NoFreeCellRaisesAndNothingIsStored) {
    SetGrass(2, 1);
    Place(1, ltTown, 0, 0);
    Place(2, ltDungeon, 1, 0);
    Place(3, ltRuin, 1, 0);
    Engine->MainMap = std::make_unique<TOutDoorMap>();
    Engine->MainMap->BuildMapFromLocation(Wilderness);
    try {
        // The error has to leave Init before the adventure is stored, Initialized is set or the
        // timer runs; the checks after the catch hold that order.
        Engine->Init(Wilderness, false);
        FAIL() << "no error";
    } catch (const ENoFreeLocationCell& Error) {
        EXPECT_STREQ(Error.what(), "No available position to move the location.");
    }
    EXPECT_EQ(Host.AdventureStores, 0);
    EXPECT_FALSE(Engine->Initialized);
    EXPECT_FALSE(Engine->TimerActive());
}

// All neighbours of (0, 0) inside the map are water, so it turns deep, and the missing cells
// beyond the edge do not count against it. The water at (3, 2) touches the shrine and the dungeon
// and stays shallow.
TEST_F(OutDoorEngineStart, TheStartRepairsDeepWaterAndOrphanPlaceTilesButKeepsShrines) {
    SetMap({"WW.T", "WWWh", "..DW"});
    Place(1, ltDungeon, 2, 2);
    Start(0, 0);
    EXPECT_EQ(CellAt(0, 0), ttDeepWater); // at the map's edge
    EXPECT_EQ(CellAt(1, 1), ttWater);     // grass beside it
    EXPECT_EQ(CellAt(3, 2), ttWater);
    EXPECT_EQ(CellAt(3, 0), ttGrass); // a town tile without a town
    EXPECT_EQ(CellAt(3, 1), ttShrine);
    EXPECT_EQ(CellAt(2, 2), ttDungeon);
    EXPECT_TRUE(Wilderness->MapTiles().contains(" 5")); // the map text is not rewritten
    EXPECT_TRUE(Engine->Initialized);
}

TEST_F(OutDoorEngineStart, TestModeNeitherRepairsNorMovesPlaces) {
    SetMap({"WW.T"});
    Place(1, ltTown, 0, 0);
    Place(2, ltTown, 0, 0);
    Start(0, 0, true);
    EXPECT_EQ(CellAt(3, 0), ttTown);
    EXPECT_EQ(At(*Adventure.Locations[2]), QPoint(0, 0));
    // Initialized stays false although the timer runs, so one cannot stand in for the other as a
    // sign of a started engine.
    EXPECT_FALSE(Engine->Initialized);
    EXPECT_TRUE(Engine->TimerActive());
}

TEST_F(OutDoorEngineStart, EnterOnAShrineWithoutAPlaceTurnsItToGrassAndOnATownEntersIt) {
    SetMap({"hT.."});
    TLocation& town = Place(1, ltTown, 1, 0);
    Start(0, 0);
    Press(VK_RETURN);
    EXPECT_EQ(CellAt(0, 0), ttGrass);
    EXPECT_TRUE(Host.Posted.empty());
    // Set directly, so that no step is taken and the Return key alone acts on the town.
    Engine->PlayerPos = QPoint(1, 0);
    Press(VK_RETURN);
    EXPECT_EQ(Host.Location, &town);
    EXPECT_EQ(Host.PostedCount(WM_ENTER_LOCATION), 1);
}

TEST_F(OutDoorEngineStart, AStoredPartyOfThreeBecomesThreePartiesAndTheLeaderKeepsItsCell) {
    SetGrass(12, 12);
    auto party = std::make_unique<TParty>();
    for (const char* title : {"Ann", "Ben", "Col"}) {
        auto npc = std::make_unique<TBaseCharacter>(true);
        npc->Title = title;
        // All three share one cell, so after the split the lookup at (6, 6) has to find the first
        // of them.
        npc->X = 6;
        npc->Y = 6;
        party->Add(std::move(npc));
    }
    Wilderness->Parties.push_back(std::move(party));
    Start(0, 0);
    ASSERT_EQ(Wilderness->Parties.size(), 3u);
    QStringList titles;
    for (const auto& each : Wilderness->Parties) {
        ASSERT_EQ(each->Characters().size(), 1u);
        titles << each->Characters()[0]->Title;
        EXPECT_TRUE(each->Owns(each->Characters()[0]));
    }
    EXPECT_EQ(titles, QStringList({"Ann", "Ben", "Col"}));
    EXPECT_EQ(Engine->GetCharacter(6, 6)->Title, "Ann");
}

// Start writes PlayerPos after its own Init, so it takes the second, bare Init to show where the
// engine itself puts the party. The wolf at (3, 2) stands next to the party when MoveCharacters
// runs.
TEST_F(OutDoorEngineStart, TheNextInitPutsThePartyBackWhereTheBattleBegan) {
    AddMember("Ayla");
    SetGrass(9, 9);
    AddMonster(3, 2, charMTFixed);
    Start(2, 2);
    EXPECT_EQ(Engine->PlayerPos, QPoint(2, 2));
    Engine->MoveCharacters();
    Engine->Init(Wilderness, false);
    EXPECT_EQ(Engine->PlayerPos, QPoint(2, 2));
    Engine->Init(nullptr, false); // without a place only the first fields change
    EXPECT_EQ(Engine->PlayerPos, QPoint(2, 2));
}

TEST_F(OutDoorEngineStart, KeysAreIgnoredWhilePausedAndResumeRedraws) {
    AddMember("Ayla");
    SetGrass(5, 5);
    Start(2, 2);
    Engine->Pause();
    EXPECT_FALSE(Engine->TimerActive());
    Press(VK_RIGHT);
    Press('A');
    EXPECT_EQ(Engine->PlayerPos, QPoint(2, 2));
    EXPECT_EQ(Engine->SpecialMode(), OutDoorEngine::smMove);
    // Counted after Pause, so the rise can come from Resume alone.
    const int frames = Screen.Frames;
    Engine->Resume();
    EXPECT_TRUE(Engine->TimerActive());
    EXPECT_GT(Screen.Frames, frames);
    Press(VK_RIGHT);
    EXPECT_EQ(Engine->PlayerPos, QPoint(3, 2));
}

TEST_F(OutDoorEngineStart, TheTickAdvancesAnimationsAndAnEngineWithoutAMapIgnoresSteps) {
    SetGrass(5, 5);
    TMonsterCharacter* wolf = AddMonster(1, 1);
    wolf->Frames = {QImage(32, 32, QImage::Format_RGB32), QImage(32, 32, QImage::Format_RGB32)};
    Start(2, 2);
    // The last of two frames, set after Start, so a single tick has to wrap the index to 0.
    wolf->CurrentFrameIndex = 1;
    Engine->GameTimerTimer();
    EXPECT_EQ(wolf->CurrentFrameIndex, 0);

    // This engine has had neither Init nor a map, so a key and a tick must return before they
    // touch the grid. It shares Host, so a meal it reported would show in the same status list.
    TOutDoorEngine bare(Host);
    bare.ProcessKey(VK_RIGHT);
    bare.GameTimerTimer();
    EXPECT_EQ(bare.PlayerPos, QPoint(0, 0));
    EXPECT_TRUE(Host.Status.filter("Meal").isEmpty());
}

} // namespace
