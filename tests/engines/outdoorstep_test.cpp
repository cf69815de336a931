// The wilderness step on scripted key runs: meals, poison, pushes against difficult
// terrain, the forced rest, and the monsters closing in.
#include "tests/engines/outdoorfixture.h"

#include "platform/windowmessages.h"

using Probe = TOutDoorEngineProbe;

namespace {

class OutDoorStep : public TWildernessTest {};

// Space spends a step without moving, so 14 presses leave the count at 1 and the fifteenth serves
// the meal. That press writes panel 2 without a count, and the sixteenth already shows 14, because
// it is itself the first step towards the next meal.
TEST_F(OutDoorStep, EveryFifteenthStepIsAMealAndTheNextShowsFourteenMovesToGo) {
    AddMember("Ayla");
    Start(2, 0);
    Press(VK_SPACE, 14);
    EXPECT_EQ(Host.Meals, 0);
    EXPECT_EQ(Host.Status.filter("2: ").last(), "2: Meal in 1 moves.");
    Press(VK_SPACE);
    EXPECT_EQ(Host.Meals, 1);
    EXPECT_EQ(Host.Status.filter("2: ").last(), "2: ");
    Press(VK_SPACE);
    EXPECT_EQ(Host.Status.filter("2: ").last(), "2: Meal in 14 moves.");
}

// The single status update covers the start and all fifteen presses together, so steps in test
// mode do not refresh the party's status.
TEST_F(OutDoorStep, TestModeShowsNoMealCountAndEatsNothing) {
    AddMember("Ayla");
    Start(2, 0, true);
    Press(VK_SPACE, 15);
    EXPECT_EQ(Host.StatusUpdates, 1);
    EXPECT_EQ(Host.Meals, 0);
    EXPECT_TRUE(Host.Status.filter("Meal in").isEmpty());
}

// The count belongs to the party's steps and is neither advanced nor reset while nobody is
// poisoned. Three poisoned steps, five clean ones and one more poisoned step make four, so the
// roll of 3 takes Ayla from 10 to 7. Four further steps bring the roll of 1 and leave 6.
TEST_F(OutDoorStep, PoisonStrikesEveryFourthPoisonedStepAndTheCountPausesWhileNobodyIsPoisoned) {
    TBaseCharacter* ayla = AddMember("Ayla", 10);
    ayla->Poisoned = true;
    Start(2, 0);
    Press(VK_SPACE, 3);
    EXPECT_EQ(ayla->HitPoints, 10);
    ayla->Poisoned = false;
    Press(VK_SPACE, 5);
    ayla->Poisoned = true;
    // Scripted just before the press that strikes, since the three poisoned steps before it use no
    // damage roll.
    Script({3}); // the damage roll, 0 to 4
    Press(VK_SPACE);
    EXPECT_EQ(ayla->HitPoints, 7);
    EXPECT_EQ(Host.Log.last(), " Ayla poison damage: 3");
    EXPECT_TRUE(Probe::DrawDamage(*Engine));
    Press(VK_SPACE, 3);
    Script({1});
    Press(VK_SPACE);
    EXPECT_EQ(ayla->HitPoints, 6);
}

struct TPushCase {
    const char* Name;
    char Terrain;
    bool TestMode;
    // Counts the press that succeeds: 3 means two refusals and then entry, 1 means the cell is
    // entered at once.
    int PressesToEnter;
};

class OutDoorPush : public TWildernessTest, public ::testing::WithParamInterface<TPushCase> {};

TEST_P(OutDoorPush, DifficultTerrainIsEnteredOnlyAfterRefusedPresses) {
    const TPushCase& c = GetParam();
    AddMember("Ayla")->Poisoned = true; // poisoned members are not poisoned again by a swamp
    // The party starts at x 1 with the tested terrain to its right at x 2. The closing zero makes
    // the array a C string that SetMap can take as a row.
    const char row[] = {'.', '.', c.Terrain, '.', '\0'};
    SetMap({row});
    Start(1, 0, c.TestMode);
    // Runs one time fewer than PressesToEnter, so with a value of 1 no refusal is expected and the
    // loop is skipped.
    for (int press = 1; press < c.PressesToEnter; ++press) {
        Press(VK_RIGHT);
        EXPECT_EQ(Engine->PlayerPos, QPoint(1, 0)) << "press " << press;
        EXPECT_EQ(Engine->CurrentTileType, ttGrass);
    }
    // A refused press is still a step and counts towards the poison. Mountain and water are
    // entered on the fourth press, which is also the fourth poisoned step, while swamp and hill
    // are entered on the third and need no damage roll.
    if (c.TestMode == false && c.PressesToEnter > 3)
        Script({4}); // the 4th step: poison damage roll of the poisoned member
    Press(VK_RIGHT);
    EXPECT_EQ(Engine->PlayerPos, QPoint(2, 0));
    EXPECT_EQ(Engine->CurrentTileType, TerrainOfLetter(c.Terrain));
    // Entering clears the push count, so the next difficult cell has to be pushed against from the
    // start again.
    EXPECT_EQ(Probe::MountainPush(*Engine), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, OutDoorPush,
                         ::testing::Values(TPushCase{"swamp", 'S', false, 3}, TPushCase{"hill", 'H', false, 3},
                                           TPushCase{"mountain", 'M', false, 4}, TPushCase{"water", 'W', false, 4},
                                           TPushCase{"forest", 'F', false, 1}, TPushCase{"swampTestMode", 'S', true, 1},
                                           TPushCase{"mountainTestMode", 'M', true, 1}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The count of refusals is kept by the engine and not per cell. Two refused pushes against the
// swamp at x 0 bring it to 2, and a hill gives way on the third push, so the first press to the
// right already enters x 2.
TEST_F(OutDoorStep, RefusedPushesAreSharedBetweenDifficultCells) {
    AddMember("Ayla");
    SetMap({"S.H"});
    Start(1, 0);
    Script({100, 100}); // the swamp's poison check for Ayla on each refused press
    Press(VK_LEFT, 2);
    EXPECT_EQ(Engine->PlayerPos, QPoint(1, 0));
    Press(VK_RIGHT); // the hill takes the shared count: entered at once
    EXPECT_EQ(Engine->PlayerPos, QPoint(2, 0));
}

TEST_F(OutDoorStep, ARefusedPushIntoASwampMayPoison) {
    TBaseCharacter* ayla = AddMember("Ayla");
    TBaseCharacter* brom = AddMember("Brom");
    SetMap({".S"});
    Start(0, 0);
    // One roll is taken for each member in party order, and the limit lies between the two values:
    // 20 poisons, 21 does not. The move itself is refused, so the poison comes from the push
    // alone.
    Script({20, 21}); // Ayla's poison roll hits, Brom's misses
    Press(VK_RIGHT);
    EXPECT_TRUE(ayla->Poisoned);
    EXPECT_FALSE(brom->Poisoned);
    EXPECT_EQ(Engine->PlayerPos, QPoint(0, 0));
}

TEST_F(OutDoorStep, WallsDeepWaterAndTheMapEdgeAreNeverEnteredOutsideTestMode) {
    AddMember("Ayla");
    SetMap({"d.", ".."});
    Start(1, 0);
    // Left meets the 'd' cell at (0, 0), and up meets the map edge above row 0.
    Press(VK_LEFT);
    Press(VK_UP);
    EXPECT_EQ(Engine->PlayerPos, QPoint(1, 0));
    EXPECT_TRUE(StatusHas("0: Map Location: 1,0")); // still a full step
}

TEST_F(OutDoorStep, ALeaderOnTheTargetCellBlocksTheMoveWhichStillCountsAsAStep) {
    AddMember("Ayla");
    AddNPC(3, 0);
    Start(2, 0);
    Press(VK_RIGHT);
    EXPECT_EQ(Engine->PlayerPos, QPoint(2, 0));
    EXPECT_EQ(Probe::RoundCount(*Engine), 1);
    // A step takes one off the rest count, so 20 means that it stood at 21 before the blocked
    // move.
    EXPECT_EQ(Probe::RestRoundCount(*Engine), 20);
}

TEST_F(OutDoorStep, TheTwentyNinthMovingStepAfterARestRestsByItself) {
    AddMember("Ayla");
    Start(2, 0);
    // Set by hand to the value a rest leaves behind: 28 steps take 21 down to -7, and the next one
    // rests and puts it back to 21.
    Probe::RestRoundCount(*Engine) = 21;
    Press(VK_SPACE, 28);
    EXPECT_EQ(Probe::RestRoundCount(*Engine), -7);
    // Both sizes are taken before the last press, so that only what the resting step writes is
    // counted.
    const int logged = Host.Log.size();
    const int statusWrites = Host.Status.size();
    Script({99}); // the rest's forage roll fails; there are no rations, so no rest
    Press(VK_SPACE);
    EXPECT_EQ(Probe::RestRoundCount(*Engine), 21);
    ASSERT_EQ(Host.Log.size(), logged + 1);
    EXPECT_EQ(Host.Log.last(), "");
    // The step ends with the rest: the meal panel was written, not the move's panels.
    EXPECT_EQ(Host.Status.size(), statusWrites + 1);
}

// --- monster pursuit

struct TPursuitCase {
    const char* Name;
    QPoint Monster;
    TCharacterMovementType Movement;
    bool MountainBetween;
    QPoint After; // where the leader stands afterwards
    bool Battle;
};

class OutDoorPursuit : public TWildernessTest, public ::testing::WithParamInterface<TPursuitCase> {};

// Contact is judged on where the leader stands when the pass begins. A lair monster that moves
// from (7, 5) to (6, 6) ends diagonally next to the party at (5, 7), yet starts no battle in that
// pass.
TEST_P(OutDoorPursuit, MonstersInSightCloseInAndContactStartsOneBattle) {
    const TPursuitCase& c = GetParam();
    AddMember("Ayla");
    SetGrass(40, 15);
    TMonsterCharacter* monster = AddMonster(c.Monster.x(), c.Monster.y(), c.Movement);
    Start(5, 7);
    // The mountain is put in after Start, on the party's own row between x 5 and the monster at x
    // 35, so MoveCharacters has to judge sight by the map as it is at the call.
    if (c.MountainBetween)
        Engine->MainMap->SetCell(20, 7, ttMountain);
    EXPECT_EQ(Engine->MoveCharacters(), c.Battle);
    EXPECT_EQ(QPoint(monster->X, monster->Y), c.After);
    EXPECT_EQ(Host.PostedCount(WM_START_BATTLE), c.Battle ? 1 : 0);
    EXPECT_EQ(Host.Monster, c.Battle ? monster : nullptr);
    // The point stays at (-1, -1) until a battle is handed over, and then holds the cell where the
    // party stood.
    EXPECT_EQ(Engine->PointBeforeBattle(), c.Battle ? QPoint(5, 7) : QPoint(-1, -1));
}

// Off the party's row, sight ends at Manhattan distance 10: (10, 12) is 5 + 5 away and closes in,
// (10, 13) is 5 + 6 and stays. Along the open row a monster 30 cells away still comes. A lair
// monster goes by the larger of the two offsets: it leaves for 2 but not for 3.
INSTANTIATE_TEST_SUITE_P(
    Table, OutDoorPursuit,
    ::testing::Values(TPursuitCase{"fixedDiagonal", {6, 8}, charMTFixed, false, {6, 8}, true},
                      TPursuitCase{"fixedTwoAway", {7, 7}, charMTFixed, false, {7, 7}, false},
                      TPursuitCase{"lairTwoAway", {7, 5}, charMTLair, false, {6, 6}, false},
                      TPursuitCase{"lairThreeAway", {8, 7}, charMTLair, false, {8, 7}, false},
                      TPursuitCase{"distanceTen", {10, 12}, charMTNormal, false, {9, 11}, false},
                      TPursuitCase{"distanceEleven", {10, 13}, charMTNormal, false, {10, 13}, false},
                      TPursuitCase{"rowThirtyAway", {35, 7}, charMTNormal, false, {34, 7}, false},
                      TPursuitCase{"rowBehindMountain", {35, 7}, charMTNormal, true, {35, 7}, false},
                      TPursuitCase{"adjacentStepsOn", {6, 7}, charMTNormal, false, {6, 7}, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The first pass brings the wolf from x 3 to x 2. The hill at (1, 0) then stops it, and it does
// not go round through the free row below.
TEST_F(OutDoorStep, MonstersNeverStepOntoHillsOrPlaceCells) {
    AddMember("Ayla");
    SetMap({".H..", "...."});
    TMonsterCharacter* monster = AddMonster(3, 0);
    Start(0, 0);
    Engine->MoveCharacters();
    EXPECT_EQ(QPoint(monster->X, monster->Y), QPoint(2, 0));
    Engine->MoveCharacters();
    EXPECT_EQ(QPoint(monster->X, monster->Y), QPoint(2, 0));
}

// Three leaders touch the party at (5, 5). The slain one is passed over, and of the two living
// ones the one added first gets the battle.
TEST_F(OutDoorStep, OnePassHandsOverOneBattleAndASlainLeaderNeitherMovesNorFights) {
    AddMember("Ayla");
    SetGrass(10, 10);
    TMonsterCharacter* slain = AddMonster(4, 5);
    slain->HitPoints = 0;
    TMonsterCharacter* first = AddMonster(6, 5);
    AddMonster(5, 6);
    Start(5, 5);
    EXPECT_TRUE(Engine->MoveCharacters());
    EXPECT_EQ(Host.PostedCount(WM_START_BATTLE), 1);
    EXPECT_EQ(Host.Monster, first);
    EXPECT_EQ(QPoint(slain->X, slain->Y), QPoint(4, 5));
    // The tick takes the slain party off the map but keeps its leader alive.
    Host.Monster = slain;
    Engine->GameTimerTimer();
    EXPECT_EQ(Wilderness->Parties.size(), 2u);
    // Reads through the pointer the host still holds, which is valid only if the leader outlives
    // its party's removal from the map.
    EXPECT_EQ(Host.Monster->Title, "Wolf");
}

TEST_F(OutDoorStep, AStepTowardsAMonsterStartsTheBattleThroughTheKeys) {
    AddMember("Ayla");
    SetGrass(10, 3);
    TMonsterCharacter* monster = AddMonster(5, 1);
    Start(2, 1);
    Press(VK_RIGHT); // the party to 3, the wolf to 4
    EXPECT_EQ(Host.PostedCount(WM_START_BATTLE), 0);
    Press(VK_SPACE); // the wolf steps on the party
    EXPECT_EQ(Host.PostedCount(WM_START_BATTLE), 1);
    EXPECT_EQ(Host.Monster, monster);
    EXPECT_EQ(Engine->PointBeforeBattle(), QPoint(3, 1));
}

// Both wolves start two cells away, so the rest has to let them move before either makes contact.
// The roll of 2 heals Ayla from 10 to 12, and the one member eats one of the eight rations.
TEST_F(OutDoorStep, ARestNextToTwoMonstersPostsOneBattle) {
    AddMember("Ayla");
    AddRations(8);
    SetGrass(12, 3);
    AddMonster(7, 1);
    AddMonster(3, 1);
    Start(5, 1);
    Probe::RestRoundCount(*Engine) = 0;
    Press('R');
    Script({99, 2, 100}); // forage fails, Ayla heals 2, no restock
    Press(VK_SPACE);
    EXPECT_EQ(Host.PostedCount(WM_START_BATTLE), 1);
    EXPECT_EQ(Party.Characters()[0]->HitPoints, 12);
    EXPECT_EQ(Party.Chest->InventoryItems[0]->HitPoints, 7);
}

} // namespace
