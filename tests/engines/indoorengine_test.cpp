// The indoor engine: entering a place, sight, keys in a town and in a dungeon,
// and the dungeon monsters' pass.
#include "tests/engines/indoorfixture.h"
#include "tests/support/adventurefixture.h"
#include "tests/support/scriptedrandom.h"

#include "ai/gmeventmanager.h"
#include "platform/windowmessages.h"
#include "world/spellitem.h"

#include <gtest/gtest.h>

using namespace indoortest;
using namespace IndoorEngine;

namespace {

// Walks a player through small text maps by key presses and direct calls, and judges the engine by
// what it leaves behind: cells, positions, log lines, posted messages and calls recorded by the
// fake host. W holds the engine together with its place, party and host, and a test that needs
// different light or a clean record makes another such world. The usual course is to add people,
// monsters and chests, call Enter, which prepares the map and places the player, set PlayerPos if
// another cell is wanted, and then send keys. Chance is governed by a seed where only the rule
// matters and by scripted rolls where the outcome does.
class IndoorEngineTest : public TScriptedRandomTest {
protected:
    TIndoorWorld W;
    // E and Host refer to parts of W, so W must stay declared above them.
    TIndoorEngine& E = W.Engine;
    TFakeEngineHost& Host = W.Host;

    // The map is indexed by column first and row second, the other way round from the text rows.
    // There is no range check, so the cell must lie on the map.
    TTerrainType Tile(int X, int Y) const { return E.MainMap.TheMap[X][Y].TerrainType; }
    // Needs a party with someone in it; after the only member has died there is no front to
    // answer.
    TBaseCharacter* Hero() { return W.Context.Party->Characters().front(); }
    std::vector<QEvent::Type> Posted() const { return Host.Posted; }
};

// --- entering a place

TEST_F(IndoorEngineTest, ChestsAreClampedIntoTheMapAndMovedOffBlockedCells) {
    // The chest on the wall moves to a random cell, so the checks below ask only what kind of cell
    // it is.
    TRandomService::Instance().Seed(2);
    TContainerOfInventory* outside = W.AddChest(40, 1); // clamped to (5, 1), grass
    TContainerOfInventory* onWall = W.AddChest(-3, 2);  // clamped to (0, 2), a wall
    W.Enter(ltTown, {"......", "......", "#.....", "......", "......", "......"});
    EXPECT_EQ(QPoint(outside->X, outside->Y), QPoint(5, 1));
    EXPECT_NE(Tile(onWall->X, onWall->Y), ttWall);
    // A negative column would turn into a huge number in the cast and fail here as well.
    EXPECT_TRUE(E.MainMap.TheMap.size() > static_cast<size_t>(onWall->X));
}

TEST_F(IndoorEngineTest, StartIsTheBottomMiddleOrTheNearestOpenCellOfItsRowInADungeon) {
    // The middle of four columns is 4 / 2 = 2. Column 1 is the only open cell in the bottom row.
    W.Enter(ltDungeon, {"....", "....", "....", "#.##"});
    EXPECT_EQ(E.PlayerPos, QPoint(1, 3)); // (2, 3) is a wall: one step left
    EXPECT_TRUE(E.Initialized);
    EXPECT_TRUE(W.Place.Built);
}

TEST_F(IndoorEngineTest, StartOnAWalledRowBecomesGrassInADungeonButNotOnAFloor) {
    W.Enter(ltDungeon, {"....", "....", "####"});
    EXPECT_EQ(E.PlayerPos, QPoint(2, 2));
    EXPECT_EQ(Tile(2, 2), ttGrass);
    // The opened cell is stored with the place, so the way in is still there when the map is next
    // built from it.
    EXPECT_EQ(W.Place.MapTiles(), E.MainMap.MapToString());

    TIndoorWorld floor;
    floor.Enter(ltDungeonFloor, {"....", "....", "####"});
    // On a dungeon floor the same walled row is left as it was drawn.
    EXPECT_EQ(floor.Engine.MainMap.TheMap[2][2].TerrainType, ttWall);
}

TEST_F(IndoorEngineTest, WalledBottomMiddleOutsideDungeonsMakesAGrassPyramidAndStartsAtTwoFromTheLeft) {
    // The middle is 7 / 2 = 3, a wall. Open cells exist at columns 2 and 4 of that row, yet
    // outside a dungeon the engine doesn't look sideways for them.
    W.Enter(ltTown, {"^^^^^^^", "^^^^^^^", "^^^^^^^", "^^^^^^^", "##^#^##"});
    EXPECT_EQ(E.PlayerPos, QPoint(2, 4));
    // The pyramid covers columns 0 to 6 of row 4, 1 to 5 of row 3 and 2 to 4 of row 2, then stops.
    // Walls inside it stay, so the bottom row opens only where the mountains were.
    EXPECT_EQ(Joined(Dump(E.MainMap)), "^^^^^^^\n"
                                       "^^^^^^^\n"
                                       "^^...^^\n"
                                       "^.....^\n"
                                       "##.#.##\n");
}

TEST_F(IndoorEngineTest, ShrineGetsItsAltarOnTheCentreCell) {
    W.Enter(ltShrine, Filled(7, 5, '.'));
    // The centre is found by whole division: 7 / 2 = 3 and 5 / 2 = 2.
    EXPECT_EQ(Tile(3, 2), ttAlter);
}

TEST_F(IndoorEngineTest, CharactersStoredTogetherBecomeOnePartyEachExceptInADungeon) {
    TRandomService::Instance().Seed(9);
    auto member = [](const QString& Title, int X) {
        auto character = std::make_unique<TBaseCharacter>(true);
        character->Title = Title;
        character->X = X;
        character->Y = 1;
        return character;
    };
    // Filled by push_back because a unique_ptr can't be moved out of an initialiser list.
    std::vector<std::unique_ptr<TBaseCharacter>> three;
    three.push_back(member("A", 1));
    three.push_back(member("B", 2));
    three.push_back(member("C", 3));
    TParty& party = W.AddPartyOf(std::move(three));
    W.Enter(ltTown, Filled(8, 8, '.'));
    ASSERT_EQ(W.Place.Parties.size(), 3u);
    // The old party isn't thrown away: it keeps its first member, so a reference to it stays
    // useful, and B and C go to new parties that own them.
    EXPECT_EQ(party.Characters().size(), 1u);
    EXPECT_EQ(party.Characters().front()->X, 1);
    EXPECT_TRUE(W.Place.Parties[1]->Owns(W.Place.Parties[1]->Characters().front()));

    TIndoorWorld dungeon;
    std::vector<std::unique_ptr<TBaseCharacter>> two;
    two.push_back(member("A", 1));
    two.push_back(member("B", 2));
    dungeon.AddPartyOf(std::move(two));
    dungeon.Enter(ltDungeon, Filled(8, 8, '.'));
    EXPECT_EQ(dungeon.Place.Parties.size(), 1u);
}

TEST_F(IndoorEngineTest, LeadersAreNudgedOffWaterAndIslandsGetAWayOut) {
    TBaseCharacter* swimmer = W.AddPerson("Swimmer", 2, 1);   // on water, land to the right
    TBaseCharacter* islander = W.AddPerson("Islander", 2, 4); // grass ringed by water
    // The islander's four sides are water, but the cells diagonal to it, such as (1, 3), are
    // grass. The sides alone decide whether someone is stuck.
    W.Enter(ltTown, {"......", ".~~...", "..~...", "..~...", ".~.~..", "..~...", "......"});
    EXPECT_EQ(QPoint(swimmer->X, swimmer->Y), QPoint(3, 1));
    EXPECT_EQ(QPoint(islander->X, islander->Y), QPoint(2, 4));
    EXPECT_EQ(Tile(1, 4), ttPath); // the left neighbour opened first
}

TEST_F(IndoorEngineTest, WaterSurroundedByWaterTurnsDeepAlsoOnTheEdge) {
    // A cell turns deep when its neighbours on the map are all water: (1, 1) has eight, the corner
    // (0, 0) only three. (2, 0) touches grass at (3, 0) and stays shallow. Cells already deepened
    // must go on counting as water, or the outcome would depend on the order of the scan.
    W.Enter(ltTown, {"~~~..", "~~~..", "~~~~.", "....."});
    EXPECT_EQ(Joined(Dump(E.MainMap)), "DD~..\n"
                                       "DD~..\n"
                                       "~~~~.\n"
                                       ".....\n");
}

TEST_F(IndoorEngineTest, ReenteringAfterABattlePutsThePlayerBackWhereItBegan) {
    TMonsterCharacter* orc = W.AddMonster("Orc", 4, 2);
    W.Enter(ltTown, Filled(8, 8, '.'));
    E.PlayerPos = QPoint(3, 2);
    W.Keys({KeyOfChar('A'), VK_RIGHT});
    EXPECT_EQ(Host.Monster, orc);
    EXPECT_EQ(Host.Log.last(), "Let the battle begin.");
    ASSERT_EQ(Host.PostedCount(WM_START_BATTLE), 1);

    // The return from battle: the map is built again from the place, and the same engine is
    // initialised again, for it is the engine that remembers the cell.
    E.MainMap.BuildMapFromLocation(&W.Place);
    E.Init(&W.Place, false, false);
    EXPECT_EQ(E.PlayerPos, QPoint(3, 2));
    // The remembered cell serves one return only. Were it kept, a later visit would start there
    // too instead of at the entrance.
    EXPECT_EQ(E.PointBeforeBattle(), QPoint(-1, -1));
}

TEST_F(IndoorEngineTest, ClimbingUpLandsOnTheLeftmostDownLadderOfTheLowestRow) {
    // Whoever climbs up comes out at the ladder that leads down. The candidates are (2, 0), (1, 2)
    // and (4, 2); row 2 is the lowest, and column 1 is its leftmost.
    W.Place.UseUpLadder = true;
    W.Enter(ltDungeonFloor, {"..d...", "......", ".d..d.", "......"});
    EXPECT_EQ(E.PlayerPos, QPoint(1, 2));
    EXPECT_EQ(W.Place.LadderPos, QPoint(1, 2));
    // Both flags are cleared on arrival so that the next entry isn't taken for a climb.
    EXPECT_FALSE(W.Place.UseUpLadder);
    EXPECT_FALSE(W.Place.UseDownLadder);
}

TEST_F(IndoorEngineTest, WithoutALocationOrAMapNothingStarts) {
    E.Init(nullptr, false, false);
    EXPECT_FALSE(E.Initialized);
    // Now there is a location, but it has no map, which must stop the start just as a missing
    // location does.
    W.Place.LocationType = ltTown;
    E.Init(&W.Place, false, false);
    EXPECT_FALSE(E.Initialized);
    EXPECT_FALSE(E.Timer().isActive());
}

// --- sight

// The visibility of the 7 x 7 cells around the player, '#' seen, '.' not.
std::string Sight(const TIndoorEngine& E) {
    std::string text;
    // The rows come in map order, so the picture can be laid over the map text; the player is the
    // fourth character of the fourth row.
    for (int y = E.PlayerPos.y() - 3; y <= E.PlayerPos.y() + 3; ++y) {
        for (int x = E.PlayerPos.x() - 3; x <= E.PlayerPos.x() + 3; ++x)
            text += E.IsTileVisible(x, y, E.LightRadius()) ? '#' : '.';
        text += '\n';
    }
    return text;
}

TEST_F(IndoorEngineTest, DarkDungeonShowsTheNeighboursAndOnlyPathDiagonals) {
    // The last argument is the light of the place: in a dungeon 0 gives a radius of 1 and 1 gives
    // a radius of 5.
    W.Enter(ltDungeon, {".......", ".......", "....._.", ".......", ".._....", ".......", "......."}, false, 0);
    E.PlayerPos = QPoint(3, 3);
    EXPECT_EQ(E.LightRadius(), 1);
    // Of the four diagonal cells only (2, 4) is a path, and only it shows. The path at (5, 2) is
    // two columns away and stays dark.
    EXPECT_EQ(Sight(E), ".......\n"
                        ".......\n"
                        "...#...\n"
                        "..###..\n"
                        "..##...\n"
                        ".......\n"
                        ".......\n");
}

TEST_F(IndoorEngineTest, TorchAndDimLightSeeFiveCellsWithALineOfSight) {
    const std::vector<std::string> cave = {"...........", "...........", "...........", "...........",
                                           "...........", "....#......", "...........", "...........",
                                           "...........", "...........", "..........."};
    // The wall up and left of the player hides the cells behind it.
    const std::string expected = "..####.\n"
                                 "..#####\n"
                                 "#######\n"
                                 "#######\n"
                                 "#######\n"
                                 "#######\n"
                                 ".#####.\n";
    W.AddPartyItem(itTorch, 1);
    W.Enter(ltDungeon, cave, false, 0);
    W.Keys({VK_SPACE}); // lights the torch
    E.PlayerPos = QPoint(5, 6);
    EXPECT_EQ(E.LightRadius(), 5);
    // Distance is counted as columns plus rows: the window's corners are 3 + 3 = 6 steps away and
    // fall outside the radius of 5. The cells (3, 3), (2, 4) and (3, 4) are near enough but lie
    // behind the wall at (4, 5).
    EXPECT_EQ(Sight(E), expected);

    TIndoorWorld dim;
    // No torch here: light 1 alone must give the same view as a burning torch in the dark.
    dim.Enter(ltDungeon, cave, false, 1);
    dim.Engine.PlayerPos = QPoint(5, 6);
    EXPECT_EQ(dim.Engine.LightRadius(), 5);
    EXPECT_EQ(Sight(dim.Engine), expected);
}

TEST_F(IndoorEngineTest, BrightPlacesSeeFiftyCellsAndPathsBeyondTheRadiusByLineOfSight) {
    // The light is 0, as in the dark dungeon, but a town has its radius of 50 regardless.
    W.Enter(ltTown, Filled(60, 3, '.'), false, 0);
    E.PlayerPos = QPoint(0, 1);
    EXPECT_EQ(E.LightRadius(), 50);
    EXPECT_TRUE(E.IsTileVisible(50, 1, 50));
    EXPECT_FALSE(E.IsTileVisible(51, 1, 50));

    TIndoorWorld dim;
    dim.Enter(ltDungeon, {"_.....", "......", "......", "......", "......", "_.._..", "......"}, false, 1);
    dim.Engine.PlayerPos = QPoint(5, 0);
    EXPECT_TRUE(dim.Engine.IsTileVisible(0, 5, 5));  // Manhattan 10, both axes 5, clear
    EXPECT_FALSE(dim.Engine.IsTileVisible(1, 5, 5)); // grass that far stays dark
    dim.Engine.PlayerPos = QPoint(3, 0);
    // The target is a path just five rows away, so nothing but this wall can hide it.
    dim.Engine.MainMap.SetCell(3, 3, ttWall);
    EXPECT_FALSE(dim.Engine.IsTileVisible(3, 5, 5)); // the wall cuts the line
}

TEST_F(IndoorEngineTest, LightSpellShowsEverythingAndAPausedKeyUpDoesNotCountItDown) {
    W.Enter(ltDungeon, {"#####", "#.#.#", "#####"}, false, 0);
    E.SetLightIncrements(2);
    // Even a corner of solid wall shows while the spell lasts.
    EXPECT_TRUE(E.IsTileVisible(0, 0, E.LightRadius()));
    EXPECT_TRUE(E.HasLineOfSight(1, 0, 0, 4, 2));
    // Neither a move nor an unknown key may use up the spell during a pause; the one key after
    // Resume takes it from 2 to 1.
    E.Pause();
    W.Keys({VK_LEFT, KeyOfChar('Q')});
    EXPECT_EQ(E.LightIncrements(), 2);
    E.Resume();
    W.Keys({KeyOfChar('Q')}); // ignored keys count as well
    EXPECT_EQ(E.LightIncrements(), 1);
}

// --- keys

TEST_F(IndoorEngineTest, HeavyTilesAreEnteredAtTheThirdPushInARow) {
    W.Enter(ltTown, {".....", "..^s.", ".....", "....."});
    E.PlayerPos = QPoint(1, 1);
    W.Keys({VK_RIGHT, VK_RIGHT});
    EXPECT_EQ(E.PlayerPos, QPoint(1, 1));
    // Two pushes against the mountain are refused, the third goes in. The swamp then needs three
    // pushes of its own, since the count starts again after a successful step.
    W.Keys({VK_RIGHT});
    EXPECT_EQ(E.PlayerPos, QPoint(2, 1));
    // The count was reset by the move; swamp tests for poison on each refused push.
    Script({50, 50});
    W.Keys({VK_RIGHT, VK_RIGHT});
    EXPECT_EQ(E.PlayerPos, QPoint(2, 1));
    W.Keys({VK_RIGHT});
    EXPECT_EQ(E.PlayerPos, QPoint(3, 1));
    EXPECT_EQ(Host.Status.last(), "0: 3,1");
}

TEST_F(IndoorEngineTest, AnNPCBlocksTheStepAndTheMonstersStillMove) {
    W.AddPerson("Baker", 3, 4);
    TMonsterCharacter* rat = W.AddMonster("Rat", 3, 0);
    W.Enter(ltDungeon, Filled(7, 5, '.'), false, 2);
    E.PlayerPos = QPoint(2, 4);
    W.Keys({VK_RIGHT});
    EXPECT_EQ(E.PlayerPos, QPoint(2, 4));
    // The rat closes in by one cell on both axes at once, from (3, 0) towards the player at (2,
    // 4). A refused step still uses up the turn.
    EXPECT_EQ(QPoint(rat->X, rat->Y), QPoint(2, 1));
}

TEST_F(IndoorEngineTest, EachEdgeLeavesThePlaceWithOneMessageAndNothingElse) {
    struct TEdge {
        QPoint Start;
        TKeyCode Key;
    };
    for (const TEdge& edge :
         {TEdge{{0, 2}, VK_LEFT}, TEdge{{4, 2}, VK_RIGHT}, TEdge{{2, 0}, VK_UP}, TEdge{{2, 4}, VK_DOWN}}) {
        // A fresh world for each edge, so the recorded messages belong to one key alone.
        TIndoorWorld world;
        // An evil monster beside the edge cell would start a battle on any finished step.
        world.AddMonster("Orc", edge.Start.x() == 2 ? 3 : edge.Start.x(), edge.Start.x() == 2 ? edge.Start.y() : 3);
        world.Enter(ltDungeon, Filled(5, 5, '.'), false, 2);
        world.Engine.PlayerPos = edge.Start;
        world.Engine.ProcessKey(edge.Key);
        // Comparing the whole list shows two things: the place is left once, and no battle message
        // follows although a monster stands next to the player.
        EXPECT_EQ(world.Host.Posted, std::vector<QEvent::Type>{WM_RETURN_TO_WILDERNESS}) << edge.Key;
        // An empty status and an unchanged position show that the step was broken off, not
        // finished and then followed by the exit.
        EXPECT_TRUE(world.Host.Status.isEmpty());
        EXPECT_EQ(world.Engine.PlayerPos, edge.Start);
    }
    // A tool never leaves: the step is ignored.
    TIndoorWorld tool;
    tool.Enter(ltTown, Filled(5, 5, '.'), true);
    tool.Engine.PlayerPos = QPoint(0, 0);
    tool.Engine.ProcessKey(VK_LEFT);
    EXPECT_TRUE(tool.Host.Posted.empty());
    EXPECT_EQ(tool.Engine.PlayerPos, QPoint(0, 0));
}

TEST_F(IndoorEngineTest, TalkOpensAConversationWithTheLeaderOnTheCell) {
    TBaseCharacter* baker = W.AddPerson("Baker", 3, 4);
    TBaseCharacter* cow = W.AddPerson("Cow", 1, 4);
    // Enter puts the player in the middle of the bottom row, (2, 4) on a 5 x 5 map. So the baker
    // is on the right and the cow on the left; many tests below count on this cell.
    W.Enter(ltTown, Filled(5, 5, '.'));
    W.Keys({KeyOfChar('T'), VK_RIGHT});
    ASSERT_EQ(Host.Conversations.size(), 1u);
    EXPECT_EQ(Host.Conversations[0], baker);
    EXPECT_EQ(Host.OpeningLines, QStringList{"Greetings"});
    // The command is good for one arrow. Back in smMove, the next arrow is an ordinary step again.
    EXPECT_EQ(E.SpecialMode(), smMove);
    W.Keys({KeyOfChar('T'), VK_LEFT});
    // The cow answers in the log and opens no conversation, so the count below stays at one.
    EXPECT_EQ(Host.Log.last(), "Mooo.");
    EXPECT_EQ(Host.Conversations.size(), 1u);
    (void)cow;
    W.Keys({KeyOfChar('T'), VK_UP});
    EXPECT_EQ(Host.Log.last(), "There are no characters in that location.  Try to move closer.");
}

TEST_F(IndoorEngineTest, AnOriginalMemberRejoinsAndLeavesTheDroppedOffParty) {
    TGMEventManager events;
    Host.Events = &events;
    W.Place.ID = 12;
    TBaseCharacter* friendly = W.AddPerson("Ann", 3, 4);
    friendly->SetWillJoinParty(true);
    // These values are picked to differ from what a captive gets: 2 hit points would be raised to
    // 5, and armour class and strength would be set to 7. If the rejoining member were treated as
    // a captive, the checks below would show it.
    friendly->HitPoints = 2;
    friendly->MaxHitPoints = 18;
    friendly->ArmourClass = 5;
    friendly->Intelligence = 13;
    friendly->Strength = 15;
    friendly->Dexterity = 12;
    friendly->ID = 77;
    W.Context.DroppedOffParty = std::make_unique<TParty>();
    // Ann belongs to her party in the place; the dropped-off party merely refers to her. Joining
    // has to move the ownership to the player's party and also remove this reference.
    W.Context.DroppedOffParty->AddReference(friendly);
    Host.DroppedOffParty = W.Context.DroppedOffParty.get();
    TBaseCharacter* stranger = W.AddPerson("Bob", 1, 4);
    W.Enter(ltTown, Filled(5, 5, '.'));

    W.Keys({KeyOfChar('J'), VK_RIGHT});
    EXPECT_EQ(Host.Log.last(), "Ann has joined the party.");
    ASSERT_EQ(W.Context.Party->Characters().size(), 2u);
    EXPECT_TRUE(W.Context.Party->Owns(friendly));
    EXPECT_TRUE(W.Context.DroppedOffParty->Characters().empty());
    // The player's own member comes back as it left, not as a captive.
    EXPECT_FALSE(friendly->InCustody);
    EXPECT_EQ(friendly->HitPoints, 2);
    EXPECT_EQ(friendly->MaxHitPoints, 18);
    EXPECT_EQ(friendly->ArmourClass, 5);
    EXPECT_EQ(friendly->Intelligence, 13);
    EXPECT_EQ(friendly->Strength, 15);
    EXPECT_EQ(friendly->Dexterity, 12);
    ASSERT_EQ(events.ActionItems.size(), 1u);
    EXPECT_EQ(events.ActionItems[0]->ActionType, atNPSJoinedParty);
    EXPECT_EQ(events.ActionItems[0]->NPCID, 77);
    EXPECT_EQ(events.ActionItems[0]->LocationID, 12);

    // Bob is neither willing nor named by a quest, so he declines. The cell above is empty and
    // gets a different answer.
    W.Keys({KeyOfChar('J'), VK_LEFT});
    EXPECT_EQ(Host.Log.last(), "No thanks.");
    W.Keys({KeyOfChar('J'), VK_UP});
    EXPECT_EQ(Host.Log.last(), "Can not join.");
    (void)stranger;
}

// Indoors as in the wilderness: a captive a quest names joins in custody, weak
// joiners are raised to 5, and whatever the joiner then has is its maximum,
// however high its maximum was.
TEST_F(IndoorEngineTest, ACaptivesHitPointsBecomeItsMaximum) {
    W.Context.Quests.push_back(TQuestFacts{.ID = 1, .PersonToGetID = 31});
    W.Enter(ltTown, Filled(5, 5, '.'));
    const struct { int HitPoints, Expected; } cases[] = {{3, 5}, {5, 5}, {6, 6}, {12, 12}};
    for (const auto& c : cases) {
        // The joiner of the previous round has left the place for the party, so the cell is free
        // again and the key finds the new one. All four carry the ID that the quest names.
        TBaseCharacter* joiner = W.AddPerson("Ann", 3, 4);
        joiner->ID = 31;
        joiner->HitPoints = c.HitPoints;
        joiner->MaxHitPoints = 30;
        W.Keys({KeyOfChar('J'), VK_RIGHT});
        ASSERT_TRUE(W.Context.Party->Owns(joiner)) << c.HitPoints;
        EXPECT_EQ(joiner->HitPoints, c.Expected) << c.HitPoints;
        // The old maximum of 30 is dropped both ways: 3 is raised to 5 and gives 5, while 12 is
        // left alone and gives 12.
        EXPECT_EQ(joiner->MaxHitPoints, c.Expected) << c.HitPoints;
        EXPECT_EQ(joiner->ArmourClass, 7) << c.HitPoints;
        EXPECT_EQ(joiner->Strength, 7) << c.HitPoints;
        EXPECT_TRUE(joiner->InCustody) << c.HitPoints;
    }
}

TEST_F(IndoorEngineTest, SwapPlacesWithAnyoneButAnEvilMonster) {
    TBaseCharacter* baker = W.AddPerson("Baker", 3, 4);
    TMonsterCharacter* imp = W.AddMonster("Imp", 1, 4);
    W.Enter(ltTown, Filled(5, 5, '.'));
    W.Keys({KeyOfChar('M'), VK_RIGHT});
    EXPECT_EQ(QPoint(baker->X, baker->Y), QPoint(2, 4));
    EXPECT_EQ(E.PlayerPos, QPoint(2, 4));
    W.Keys({KeyOfChar('M'), VK_LEFT});
    EXPECT_EQ(QPoint(imp->X, imp->Y), QPoint(1, 4));
}

TEST_F(IndoorEngineTest, LightWorksOncePerVisit) {
    TSpellItem light;
    light.Title = "Light";
    light.Rounds = 10;
    light.MinIntelligence = 0;
    Hero()->MagicPoints = 5;
    Hero()->Intelligence = 12;
    W.Enter(ltDungeon, Filled(5, 5, '.'), false, 0);
    E.CastSpell(&light, Hero(), nullptr);
    EXPECT_EQ(E.LightIncrements(), 10);
    EXPECT_EQ(Host.Sounds, QStringList{"magicattack"});
    E.CastSpell(&light, Hero(), nullptr);
    EXPECT_EQ(Host.Log.last(), "Light spell already used.");
    // Entering again makes the spell usable once more. The counts below prove it: the refusal was
    // logged once, while the sound was played twice.
    E.MainMap.BuildMapFromLocation(&W.Place);
    E.Init(&W.Place, false, false);
    E.CastSpell(&light, Hero(), nullptr);
    EXPECT_EQ(Host.Log.count("Light spell already used."), 1);
    EXPECT_EQ(Host.Sounds.count("magicattack"), 2);
}

TEST_F(IndoorEngineTest, TorchesBurnOnEverySpaceOrStepInTheDarkOnly) {
    W.AddPartyItem(itTorch, 2);
    W.AddPartyItem(itTorch, 1);
    W.Enter(ltDungeon, {".....", ".....", ".....", ".....", "#...."}, false, 0);
    W.Keys({VK_SPACE});
    EXPECT_EQ(Host.Log.count("Torch used."), 2); // every torch with uses left loses one
    // The burning time falls by one with each key: 99 after the space, then 97 after two steps, of
    // which the second went nowhere.
    EXPECT_EQ(E.TorchIncrements(), 99);
    W.Keys({VK_LEFT, VK_LEFT}); // the second step is refused by the wall and burns all the same
    EXPECT_EQ(E.PlayerPos, QPoint(1, 4));
    EXPECT_EQ(E.TorchIncrements(), 97);
    // Lighting took one use from each torch, 2 to 1 and 1 to 0. The steps afterwards shorten the
    // burning time but take no further uses.
    EXPECT_EQ(W.Context.Party->Chest->InventoryItems[0]->HitPoints, 1);
    EXPECT_EQ(W.Context.Party->Chest->InventoryItems[1]->HitPoints, 0);

    TIndoorWorld lit;
    lit.AddPartyItem(itTorch, 2);
    lit.Enter(ltDungeon, Filled(5, 5, '.'), false, 1);
    lit.Keys({VK_SPACE});
    // In a place that isn't dark the key lights nothing and the torch keeps both uses.
    EXPECT_EQ(lit.Engine.TorchIncrements(), 0);
    EXPECT_EQ(lit.Context.Party->Chest->InventoryItems[0]->HitPoints, 2);
}

TEST_F(IndoorEngineTest, BlowingUpClearsTheObstacleOrHurtsAndMayKillTheMember) {
    W.AddPartyItem(itPowder, 3);
    W.Enter(ltTown, {".....", ".....", ".....", "..^~.", "....."});
    E.PlayerPos = QPoint(2, 4);
    Script({10});
    W.Keys({KeyOfChar('X'), VK_UP});
    EXPECT_EQ(Tile(2, 3), ttGrass);
    EXPECT_EQ(Host.Log.last(), "Obstacle cleared");
    // The cleared cell must be stored with the place, or the obstacle would be back on the next
    // visit.
    EXPECT_EQ(W.Place.MapTiles(), E.MainMap.MapToString());

    E.PlayerPos = QPoint(3, 4);
    W.Keys({KeyOfChar('X'), VK_UP});
    EXPECT_EQ(Host.Log.last(), "Can not do this to water.");

    // A failure that kills the only member: stored dead while still in the party, then the defeat.
    Hero()->HitPoints = 5;
    // The first roll decides the attempt: 10 succeeded above, 90 fails. The second is the damage,
    // which takes 5 hit points to 5 - 8 = -3.
    Script({90, 8});
    W.Keys({KeyOfChar('X'), VK_LEFT});
    EXPECT_EQ(Host.Log.last(), "Attempt failed. Hero sustained damge of 8 HP. Player perished.");
    EXPECT_EQ(Host.SavedParties, QStringList{"Hero:-3"});
    EXPECT_TRUE(W.Context.Party->Characters().empty());
    EXPECT_TRUE(Host.Calls.contains("UpdateCharacter"));
    EXPECT_EQ(Host.Calls.count("EndBattle(false)"), 1);
}

TEST_F(IndoorEngineTest, BlowingUpNeedsALivingSelectedMemberAndPowder) {
    W.Enter(ltTown, Filled(5, 5, '.'));
    W.Keys({KeyOfChar('X'), VK_UP});
    EXPECT_EQ(Host.Log.last(), "No powder in inventory to use.");
    // There is still no powder, yet the message is about the character: the selection is checked
    // before the inventory.
    Host.Selected = nullptr;
    W.Keys({KeyOfChar('X'), VK_UP});
    EXPECT_EQ(Host.Log.last(), "Please select a character to attempt");
}

TEST_F(IndoorEngineTest, AFailedUnlockIsRememberedPerCharacter) {
    TContainerOfInventory* chest = W.AddChest(2, 3);
    chest->Locked = true;
    W.Enter(ltTown, Filled(5, 5, '.'));
    Script({50});
    W.Keys({KeyOfChar('P'), VK_UP});
    EXPECT_EQ(Host.Log.last(), "Unlock attempt failed.");
    // The title is appended after a semicolon, and this list is what refuses Hero's second try.
    // Another member isn't on it and may still attempt the lock.
    EXPECT_EQ(chest->UnlockattempstBy, ";Hero");
    W.Keys({KeyOfChar('P'), VK_UP});
    EXPECT_EQ(Host.Log.last(), "This character already attempted and failed to unlock the chest.");

    auto other = std::make_unique<TBaseCharacter>(false);
    other->Title = "Thief";
    other->HitPoints = 5;
    other->Dexterity = 12;
    // The party owns the new member; the host holds a plain pointer, which is good while the
    // member stays in the party.
    Host.Selected = W.Context.Party->Add(std::move(other));
    Script({1});
    W.Keys({KeyOfChar('P'), VK_UP});
    EXPECT_EQ(Host.Log.last(), "Chest is Unlocked.");
    EXPECT_FALSE(chest->Locked);
    // Not locked any more: the mode stays for the next arrow.
    W.Keys({KeyOfChar('P'), VK_UP});
    EXPECT_EQ(E.SpecialMode(), smUnlock);
}

TEST_F(IndoorEngineTest, GetRemovesOnlyAWhollyEmptyChest) {
    TFakeCatalogue& catalogue = W.Catalogue;
    TContainerOfInventory* full = W.AddChest(2, 3);
    full->InventoryItems.push_back(std::make_unique<TInventoryItem>());
    full->Weapons.push_back(catalogue.AddWeapon("Sword"));
    TContainerOfInventory* locked = W.AddChest(1, 4);
    locked->Locked = true;
    W.Enter(ltTown, Filled(5, 5, '.'));
    // Plays the part of the player in the transfer window. The first time only the items are
    // taken, the second time only the weapons, so the chest is fully empty just after the second.
    Host.OnTransfer = [](TContainerOfInventory* Chest) { Chest->InventoryItems.clear(); };
    W.Keys({KeyOfChar('G'), VK_UP});
    ASSERT_EQ(Host.Transfers.size(), 1u);
    EXPECT_EQ(W.Place.Chests.size(), 2u); // the sword is still in it
    Host.OnTransfer = [](TContainerOfInventory* Chest) { Chest->Weapons.clear(); };
    W.Keys({KeyOfChar('G'), VK_UP});
    EXPECT_EQ(W.Place.Chests.size(), 1u);
    W.Keys({KeyOfChar('G'), VK_LEFT});
    EXPECT_EQ(Host.Log.last(), "Chest is locked.");
    // The locked chest was refused before a transfer began, so the count hasn't grown.
    EXPECT_EQ(Host.Transfers.size(), 2u);
}

TEST_F(IndoorEngineTest, SearchLookAndUseTiles) {
    TContainerOfInventory* hidden = W.AddChest(2, 3);
    hidden->IsVisible = false;
    W.Place.VisualMarkers.push_back(std::make_unique<TVisualMarker>());
    W.Place.VisualMarkers.back()->X = 1;
    W.Place.VisualMarkers.back()->Y = 4;
    W.Place.VisualMarkers.back()->Description = "A carved stone.";
    W.Enter(ltDungeonFloor, {".....", ".....", ".....", ".....", "Ud.A."}, false, 2);
    E.MainMap.SetCell(3, 4, ttAlter);
    E.PlayerPos = QPoint(2, 4);
    W.Keys({KeyOfChar('S'), VK_UP});
    EXPECT_TRUE(hidden->IsVisible);
    EXPECT_EQ(Host.Log.last(), "Chest found.");
    W.Keys({KeyOfChar('L'), VK_LEFT});
    // The marker shares its cell with the down ladder, and its description is what gets told.
    EXPECT_EQ(Host.Log.last(), "A carved stone.");
    W.Keys({KeyOfChar('L'), VK_RIGHT});
    EXPECT_EQ(Host.Log.mid(Host.Log.size() - 1), QStringList{"Unknown"}); // the altar has no name
    // Three uses but two calls: the ladder on the left and the altar on the right answer, while
    // the space names no neighbouring cell and does nothing.
    W.Keys({KeyOfChar('U'), VK_LEFT, KeyOfChar('U'), VK_RIGHT, KeyOfChar('U'), VK_SPACE});
    EXPECT_EQ(Host.Calls, (QStringList{"UseLadder(down)", "UseAlter"}));
    E.PlayerPos = QPoint(1, 4);
    W.Keys({KeyOfChar('U'), VK_LEFT});
    EXPECT_EQ(Host.Calls.last(), "UseLadder(up)");
}

TEST_F(IndoorEngineTest, SpellsByTitle) {
    // The intelligence needed is set to 0 so that magic points alone decide whether a spell works.
    auto spell = [](const QString& Title, int Cost, int Rounds) {
        auto item = std::make_unique<TSpellItem>();
        item->Title = Title;
        item->MagicPoints = Cost;
        item->Rounds = Rounds;
        item->MinIntelligence = 0;
        return item;
    };
    Hero()->MagicPoints = 30;
    Hero()->Intelligence = 12;
    W.Enter(ltTown, {".....", ".....", ".....", ".....", ".#..."});
    E.PlayerPos = QPoint(0, 4);
    W.Keys({VK_RIGHT}); // refused by the wall, but it sets the facing
    // Teleport 3 cells right, over the wall: cost 2 x 3 x 1 member.
    auto teleport = spell("Teleport", 2, 3);
    E.CastSpell(teleport.get(), Hero(), nullptr);
    EXPECT_EQ(E.PlayerPos, QPoint(3, 4));
    EXPECT_EQ(Hero()->MagicPoints, 24);
    // The number of rounds sets the length of the jump and is put back to 1 afterwards, so the
    // next jump must have its length set again.
    EXPECT_EQ(teleport->Rounds, 1);
    // A jump off the map leaves with nothing after it.
    teleport->Rounds = 4;
    // Cleared so that the check below sees only what the second jump writes.
    Host.Status.clear();
    E.CastSpell(teleport.get(), Hero(), nullptr);
    EXPECT_EQ(Host.Posted, std::vector<QEvent::Type>{WM_RETURN_TO_WILDERNESS});
    EXPECT_TRUE(Host.Status.isEmpty());

    auto escape = spell("Escape", 5, 1);
    E.CastSpell(escape.get(), Hero(), nullptr);
    EXPECT_EQ(Host.Calls, QStringList{"EscapeBattle"});
    // The jump off the map is paid for like any other: 2 x 4 cells x 1 member = 8. Escape costs 5
    // more, which leaves 11.
    EXPECT_EQ(Hero()->MagicPoints, 24 - 8 - 5);

    auto reveal = spell("Reveal", 1, 1);
    E.CastSpell(reveal.get(), Hero(), nullptr);
    EXPECT_EQ(Host.Log.last(), "Nothing revealed.");

    Hero()->HitPoints = 3;
    // The price is above even the 30 points Hero began with, so the cast is refused before it can
    // heal.
    auto heal = spell("Heal", 100, 1);
    E.CastSpell(heal.get(), Hero(), nullptr);
    EXPECT_EQ(Host.Log.last(), "Not enough magic points");
    EXPECT_EQ(Hero()->HitPoints, 3);
}

TEST_F(IndoorEngineTest, RevealNamesMonstersOfTheCatalogueAndChests) {
    auto orc = std::make_unique<TMonster>();
    orc->Title = "Orc";
    W.Catalogue.AddMonster(std::move(orc));
    TMonsterCharacter* grunt = W.AddMonster("Grunt", 0, 1);
    // The lookup ignores upper and lower case, and the log shows the catalogue's spelling instead
    // of the character's own title. The monster without a known template is left out.
    grunt->TemplateTitle = "orc";
    W.AddMonster("Nameless", 4, 4);
    W.AddChest(4, 0);
    W.Enter(ltDungeon, Filled(5, 5, '.'), false, 2);
    E.PlayerPos = QPoint(2, 2);
    E.RevealLocations();
    // Directions are seen from (2, 2): (0, 1) is to the left and above, (4, 0) to the right and
    // above. The finds are joined into a single log entry.
    EXPECT_EQ(Host.Log.last(), "A Orc located  north west\r\nA chest located  north east");
}

TEST_F(IndoorEngineTest, GetCharacterAnswersOnlyLeaders) {
    std::vector<std::unique_ptr<TBaseCharacter>> pair;
    pair.push_back(std::make_unique<TBaseCharacter>(true));
    pair.push_back(std::make_unique<TBaseCharacter>(true));
    pair[0]->X = 1, pair[0]->Y = 1;
    pair[1]->X = 2, pair[1]->Y = 1;
    W.AddPartyOf(std::move(pair));
    // It has to be a dungeon: a town would split the pair into two parties, and both would be
    // leaders.
    W.Enter(ltDungeon, Filled(4, 4, '.'), false, 2);
    EXPECT_NE(E.GetCharacter(1, 1), nullptr);
    // The second member has coordinates of its own, but the search compares only each party's
    // leader.
    EXPECT_EQ(E.GetCharacter(2, 1), nullptr);
    EXPECT_EQ(E.GetChest(1, 1), nullptr);
    EXPECT_EQ(E.GetVisualMarker(1, 1), nullptr);
}

// --- dungeon monsters

TEST_F(IndoorEngineTest, AnEvilBossListedFirstStopsThePass) {
    TMonsterCharacter* boss = W.AddMonster("Boss", 1, 1);
    boss->IsBoss = true;
    TMonsterCharacter* rat = W.AddMonster("Rat", 5, 1);
    W.Enter(ltDungeon, Filled(9, 9, '.'), false, 2);
    E.PlayerPos = QPoint(5, 8);
    E.MoveCharacters();
    // The pass goes through the parties in the order they were added and ends at the boss, so the
    // rat behind it isn't reached. In the second world the rat comes first and has taken its step
    // before the boss is met.
    EXPECT_EQ(QPoint(rat->X, rat->Y), QPoint(5, 1));

    TIndoorWorld last;
    TMonsterCharacter* rat2 = last.AddMonster("Rat", 5, 1);
    last.AddMonster("Boss", 1, 1)->IsBoss = true;
    last.Enter(ltDungeon, Filled(9, 9, '.'), false, 2);
    last.Engine.PlayerPos = QPoint(5, 8);
    last.Engine.MoveCharacters();
    EXPECT_EQ(QPoint(rat2->X, rat2->Y), QPoint(5, 2));
}

TEST_F(IndoorEngineTest, ALairMonsterStepsAtTwoCellsAndNotAtThree) {
    TMonsterCharacter* near = W.AddMonster("Near", 2, 2);
    near->MovementType = charMTLair;
    TMonsterCharacter* far = W.AddMonster("Far", 7, 4);
    far->MovementType = charMTLair;
    // Just as near as the first monster, two cells on both axes, so only its movement type can
    // keep it in place.
    TMonsterCharacter* fixed = W.AddMonster("Fixed", 6, 6);
    fixed->MovementType = charMTFixed;
    W.Enter(ltDungeon, Filled(10, 10, '.'), false, 2);
    E.PlayerPos = QPoint(4, 4);
    E.MoveCharacters();
    EXPECT_EQ(QPoint(near->X, near->Y), QPoint(3, 3)); // two cells on both axes
    EXPECT_EQ(QPoint(far->X, far->Y), QPoint(7, 4));   // three columns away
    EXPECT_EQ(QPoint(fixed->X, fixed->Y), QPoint(6, 6));
    E.MoveCharacters(); // near is now beside the player
    // The monster at (3, 3) touches the player diagonally, and that is close enough for a battle.
    EXPECT_EQ(Host.PostedCount(WM_START_BATTLE), 1);
}

TEST_F(IndoorEngineTest, MonstersWalkThroughCharactersAndStartOneBattleWithinOneCell) {
    W.AddPerson("Baker", 4, 2);
    TMonsterCharacter* orc = W.AddMonster("Orc", 4, 1);
    TMonsterCharacter* second = W.AddMonster("Second", 8, 8);
    W.Enter(ltDungeon, Filled(9, 9, '.'), false, 2);
    E.PlayerPos = QPoint(4, 4);
    E.MoveCharacters();
    EXPECT_EQ(QPoint(orc->X, orc->Y), QPoint(4, 2)); // onto the baker's cell
    W.Keys({VK_SPACE});
    EXPECT_EQ(QPoint(orc->X, orc->Y), QPoint(4, 3));
    // Arriving beside the player doesn't start the battle in the same pass. Contact is noticed on
    // the monster's next turn, which gives the player one key in between.
    EXPECT_EQ(Host.PostedCount(WM_START_BATTLE), 0);
    W.Keys({VK_SPACE}); // the orc is beside the player: one battle, and the pass ends
    EXPECT_EQ(Host.PostedCount(WM_START_BATTLE), 1);
    EXPECT_EQ(Host.Monster, orc);
    // The player's cell is kept when the battle starts, so that coming back can put the player
    // there again.
    EXPECT_EQ(E.PointBeforeBattle(), QPoint(4, 4));
    (void)second;
}

TEST_F(IndoorEngineTest, ASlainLeaderNeitherFightsNorMovesAndTheTimerClearsItAway) {
    TMonsterCharacter* dead = W.AddMonster("Dead", 4, 3);
    dead->HitPoints = 0;
    W.Enter(ltDungeon, Filled(9, 9, '.'), false, 2);
    E.PlayerPos = QPoint(4, 4);
    E.MoveCharacters();
    // The dead monster stands right beside the player; alive, it would start a battle here.
    EXPECT_EQ(Host.PostedCount(WM_START_BATTLE), 0);
    EXPECT_EQ(QPoint(dead->X, dead->Y), QPoint(4, 3));
    E.GameTimerTick();
    // The pass leaves the fallen party in the list, and the timer takes it out later.
    EXPECT_TRUE(W.Place.Parties.empty());
    EXPECT_EQ(dead->Title, "Dead"); // kept alive, not freed
}

TEST_F(IndoorEngineTest, SightOfAMonster) {
    W.Enter(ltDungeon,
            {"..............................", "..........^...................", ".............................."},
            false, 2);
    E.PlayerPos = QPoint(0, 0);
    EXPECT_TRUE(E.MonsterCanSeePlayer(QPoint(6, 2)));
    EXPECT_FALSE(E.MonsterCanSeePlayer(QPoint(10, 2)));
    // Distance doesn't limit a monster's sight along this row: 29 clear cells are no hindrance.
    EXPECT_TRUE(E.MonsterCanSeePlayer(QPoint(29, 0)));
    E.PlayerPos = QPoint(0, 1);
    // Same distance, one row lower: the mountain at (10, 1) now stands between the two.
    EXPECT_FALSE(E.MonsterCanSeePlayer(QPoint(29, 1)));
}

TEST_F(IndoorEngineTest, TestModeWalksEverywhereAndMovesNoMonster) {
    TMonsterCharacter* orc = W.AddMonster("Orc", 2, 2);
    W.Enter(ltDungeon, {"###", "###", "###", "###"}, true, 0);
    // The place is a dungeon by type, but in test mode the engine doesn't treat it as one, which
    // keeps the monsters still.
    EXPECT_FALSE(E.InDungeon());
    E.PlayerPos = QPoint(1, 3);
    W.Keys({VK_UP, VK_UP});
    EXPECT_EQ(E.PlayerPos, QPoint(1, 1));
    EXPECT_EQ(QPoint(orc->X, orc->Y), QPoint(2, 2));
    // After two steps through walls the player at (1, 1) touches the orc at (2, 2), and even so no
    // battle message is posted.
    EXPECT_TRUE(Host.Posted.empty());
    W.Keys({KeyOfChar('A'), VK_RIGHT});
    // The cell on the right, (2, 1), is empty, and the attack mode stays on after the arrow.
    EXPECT_EQ(E.SpecialMode(), smAttack);
}

} // namespace
