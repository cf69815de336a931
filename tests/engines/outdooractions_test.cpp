// The pending actions: per action and situation, what is logged, whether the
// action stays pending, and whether the step goes on with the move.
#include "tests/engines/outdoorfixture.h"

#include "ai/gmeventmanager.h"
#include "platform/windowmessages.h"
#include "tests/support/fakegamecontext.h"

#include <array>
#include <functional>

using namespace OutDoorEngine;

namespace {

// The party stands at (2, 1) of a 5 by 3 grass map and acts to the right, on (3, 1).
struct TActionCase {
    // Also becomes the last part of the generated test's name, so it must be unique and hold only
    // letters, digits and underscores.
    const char* Name;
    char Key;
    // Runs after the map and the two members are set up but before the engine starts, so it can
    // still place characters and chests or switch TestMode on. The class is declared in passing
    // here because the fixture in turn needs this struct as its parameter type.
    std::function<void(class OutDoorAction&)> Arrange;
    // Everything logged from the action key onwards; an empty list means that nothing at all was
    // logged.
    QStringList Log;
    // True if the engine is in some mode other than smMove after both keys, so the action still
    // waits for a direction.
    bool ModeStays;
    bool Moves; // the step went on with the move (the party stands on (3, 1))
};

// The table's lambdas are not members of the fixture, so the using lines and the two accessors
// give them public access to what they need to arrange a case.
class OutDoorAction : public TWildernessTest, public ::testing::WithParamInterface<TActionCase> {
public:
    using TWildernessTest::AddChest;
    using TWildernessTest::AddMember;
    using TWildernessTest::AddMonster;
    using TWildernessTest::AddNPC;
    TFakeEngineHost& FakeHost() { return Host; }
    TAdventure& OpenAdventure() { return Adventure; }
    // Read when the test calls Start, so a row has to set it in Arrange.
    bool TestMode = false;
};

const QPoint Target(3, 1);

// Ayla and Brom are in the party in every row. The rows named "WithoutParties" differ from the
// "Nobody" rows in that no other character stands anywhere on the map, whereas "Nobody" puts one
// at (0, 0), away from the target.
TEST_P(OutDoorAction, LogsKeepsTheModeAndMovesAsTheTableSays) {
    const TActionCase& c = GetParam();
    AddMember("Ayla");
    AddMember("Brom");
    SetGrass(5, 3);
    c.Arrange(*this);
    Start(2, 1, TestMode);
    // Drops whatever was logged while starting, so the rows list only what the two key presses
    // cause.
    Host.Log.clear();
    Press(c.Key);
    Press(VK_RIGHT);
    EXPECT_EQ(Host.Log, c.Log);
    // Mode and position are checked separately because all four combinations occur. Attacking with
    // no other character on the map, for one, leaves the attack pending and still lets the party
    // walk on.
    EXPECT_EQ(Engine->SpecialMode() != smMove, c.ModeStays);
    EXPECT_EQ(Engine->PlayerPos == Target, c.Moves);
}

// The two spaces between the sentences are part of the compared text.
const QString Hint = "There are no characters in that location.  Try to move closer.";

// The two flags closing each row are ModeStays and Moves. False and true means the action ended
// and the key counted as a step; true and false means it still waits and the party stood still.
// Similar cases can differ: unlocking where there is no chest stays pending and moves on, while
// getting from no chest ends and stays put.
INSTANTIATE_TEST_SUITE_P(
    Table, OutDoorAction,
    ::testing::Values(
        TActionCase{"talkToNobody",
                    'T',
                    [](OutDoorAction& T) { T.AddNPC(0, 0); },
                    {"Use the arrow keys to select who you want to start a conversation with.", Hint},
                    false,
                    true},
        TActionCase{"talkWithoutParties",
                    'T',
                    [](OutDoorAction&) {},
                    {"Use the arrow keys to select who you want to start a conversation with.",
                     "No party members in this location."},
                    true,
                    false},
        TActionCase{"talkToAHermit",
                    'T',
                    [](OutDoorAction& T) { T.AddNPC(3, 1); },
                    {"Use the arrow keys to select who you want to start a conversation with.", "Greetings"},
                    false,
                    false},
        TActionCase{"talkToACow",
                    'T',
                    [](OutDoorAction& T) { T.AddNPC(3, 1, "Cow"); },
                    {"Use the arrow keys to select who you want to start a conversation with.", "Mooo."},
                    false,
                    false},
        TActionCase{"joinNobody", 'J', [](OutDoorAction&) {}, {"Can not join."}, false, true},
        TActionCase{"joinAStranger", 'J', [](OutDoorAction& T) { T.AddNPC(3, 1); }, {"No thanks."}, false, false},
        TActionCase{"joinInTestMode", 'J', [](OutDoorAction& T) { T.TestMode = true; }, {}, true, false},
        TActionCase{"attackAHermit",
                    'A',
                    [](OutDoorAction& T) { T.AddNPC(3, 1); },
                    {"You can only attack monsters."},
                    false,
                    false},
        TActionCase{"attackNobody",
                    'A',
                    [](OutDoorAction& T) { T.AddNPC(0, 0); },
                    {"You can only attack monsters."},
                    false,
                    false},
        TActionCase{"attackWithoutParties", 'A', [](OutDoorAction&) {}, {}, true, true},
        TActionCase{"attackInTestMode", 'A', [](OutDoorAction& T) { T.TestMode = true; }, {}, true, false},
        TActionCase{"attackTheSecondMonster",
                    'A',
                    [](OutDoorAction& T) {
                        // The first monster is away from the target, so an attack that looked only
                        // at the first one would find nothing to fight.
                        T.AddMonster(0, 0, charMTFixed);
                        T.AddMonster(3, 1, charMTFixed);
                    },
                    {"Let the battle begin."},
                    false,
                    false},
        TActionCase{"lookAtAMarker",
                    'L',
                    [](OutDoorAction& T) {
                        auto marker = std::make_unique<TVisualMarker>();
                        // The marker has to lie on the target cell, (3, 1), to be what the look
                        // finds.
                        marker->X = 3;
                        marker->Y = 1;
                        marker->Description = "An old well.";
                        T.OpenAdventure().Locations[0]->VisualMarkers.push_back(std::move(marker));
                    },
                    {"An old well."},
                    false,
                    false},
        TActionCase{
            "lookAtAStranger", 'L', [](OutDoorAction& T) { T.AddNPC(3, 1); }, {"Unknown character"}, false, false},
        TActionCase{"lookAtAnAcquaintance",
                    'L',
                    [](OutDoorAction& T) {
                        TBaseCharacter* npc = T.AddNPC(3, 1);
                        // This and the class name are all that sets this row apart from the
                        // stranger's. With a past conversation the look gives "Hermit () " instead
                        // of "Unknown character".
                        npc->PastConversation = "Hello.";
                        npc->ClassName = "Hermit";
                    },
                    {"Hermit () "},
                    false,
                    false},
        TActionCase{"lookAtGrass", 'L', [](OutDoorAction&) {}, {"Grass"}, false, false},
        TActionCase{"lookAtATown",
                    'L',
                    [](OutDoorAction& T) {
                        TLocation& town = AddLocation(T.OpenAdventure(), 1, ltTown);
                        town.SetTitle("Millbrook");
                        // The town's position must match the target cell for its title to be
                        // logged after the tile's own text.
                        town.XPos = 3;
                        town.YPos = 1;
                        // Replaces the grass laid before Arrange ran. Cells run row by row, so (3,
                        // 1) on a map 5 wide is number 1 * 5 + 3 = 8: eight cells come before it
                        // and six after, 15 in all.
                        T.OpenAdventure().Locations[0]->SetMapTiles(QString(" 0").repeated(8) + " 5" +
                                                                    QString(" 0").repeated(6));
                    },
                    {"Unknown", "Millbrook"},
                    false,
                    false},
        TActionCase{"swapWithAHermit", 'M', [](OutDoorAction& T) { T.AddNPC(3, 1); }, {}, false, true},
        TActionCase{"swapWithAnEvilMonster",
                    'M',
                    [](OutDoorAction& T) { T.AddMonster(3, 1, charMTFixed)->Alignment = altEvil; },
                    {},
                    false,
                    false},
        TActionCase{"restTooEarly", 'R', [](OutDoorAction&) {}, {"To early to rest."}, false, false},
        TActionCase{"searchAHiddenChest",
                    'S',
                    [](OutDoorAction& T) { T.AddChest(3, 1, false); },
                    {"Chest found."},
                    false,
                    false},
        TActionCase{"searchBeforeForagingIsDue", 'S', [](OutDoorAction&) {}, {"Nothing found."}, false, true},
        TActionCase{"unlockWithoutASelection",
                    'P',
                    [](OutDoorAction&) {},
                    {"Please select a character to attempt"},
                    false,
                    false},
        TActionCase{"unlockAnOpenChest",
                    'P',
                    [](OutDoorAction& T) {
                        // Unlocking is done by the host's selected character; with none selected
                        // the action ends with a request to choose one, as the row above shows.
                        T.FakeHost().Selected = T.AddMember("Cara");
                        // With the default arguments the chest is in plain view and not locked.
                        // The third argument set to false hides it, the fourth set to true locks
                        // it.
                        T.AddChest(3, 1);
                    },
                    {},
                    true,
                    true},
        TActionCase{"unlockNoChest",
                    'P',
                    [](OutDoorAction& T) { T.FakeHost().Selected = T.AddMember("Cara"); },
                    {},
                    true,
                    true},
        TActionCase{"unlockAHiddenChest",
                    'P',
                    [](OutDoorAction& T) {
                        T.FakeHost().Selected = T.AddMember("Cara");
                        // A hidden locked chest ends the attempt without a word, but the party
                        // does not walk onto it as it does when no chest is there.
                        T.AddChest(3, 1, false, true);
                    },
                    {},
                    false,
                    false},
        TActionCase{"unlockARefusedCharacter",
                    'P',
                    [](OutDoorAction& T) {
                        T.FakeHost().Selected = T.AddMember("Cara");
                        // Failed attempts are kept as titles, each with a semicolon before it.
                        // Cara comes second here, so the check has to look past the first name.
                        T.AddChest(3, 1, true, true)->UnlockattempstBy = ";Brom;Cara";
                    },
                    {"This character already attempted and failed to unlock the chest."},
                    false,
                    false},
        TActionCase{"getFromALockedChest",
                    'G',
                    [](OutDoorAction& T) { T.AddChest(3, 1, true, true); },
                    {"Chest is locked."},
                    false,
                    false},
        TActionCase{"getFromAHiddenChest", 'G', [](OutDoorAction& T) { T.AddChest(3, 1, false); }, {}, false, false},
        TActionCase{"getNoChest", 'G', [](OutDoorAction&) {}, {}, false, false},
        TActionCase{"castHandsToThePlayScreen", 'C', [](OutDoorAction&) {}, {}, true, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// For cases that need more than the two key presses and three results of the table: ownership,
// recorded events, posted messages and actions repeated on the same object.
class OutDoorActions : public TWildernessTest {};

// Hit points, their maximum, armour class, intelligence, strength, dexterity.
std::array<int, 6> Build(const TBaseCharacter& Character) {
    return {Character.HitPoints,    Character.MaxHitPoints, Character.ArmourClass,
            Character.Intelligence, Character.Strength,     Character.Dexterity};
}

TEST_F(OutDoorActions, TalkingOpensTheConversationWithTheOpeningLine) {
    AddMember("Ayla");
    TBaseCharacter* npc = AddNPC(3, 1);
    SetGrass(5, 3);
    Start(2, 1);
    Press('T');
    Press(VK_RIGHT);
    // Stops the test here if the list is empty, since the next line reads its first entry.
    ASSERT_EQ(Host.Conversations.size(), 1u);
    EXPECT_EQ(Host.Conversations[0], npc);
    EXPECT_EQ(Host.OpeningLines, QStringList{"Greetings"});
}

// A character a quest names comes as a captive: weak, and in custody until delivered.
TEST_F(OutDoorActions, ACharacterAQuestNamesJoinsHealedToFiveWithStatisticsSevenInCustody) {
    TGMEventManager events;
    Host.Events = &events;
    TFakeGameContext quests;
    // The quest names ID 42, the ID given to Dara below, and that match is what makes her a
    // captive. The context is not passed to anything, yet the outcome depends on it, so it must
    // live until the keys have been pressed.
    quests.Quests.push_back(TQuestFacts{.ID = 1, .PersonToGetID = 42});
    AddMember("Ayla");
    SetGrass(5, 3);
    TBaseCharacter* npc = AddNPC(3, 1, "Dara");
    npc->ID = 42;
    npc->HitPoints = 3;
    Start(2, 1);
    Press('J');
    Press(VK_RIGHT);
    EXPECT_EQ(Host.Log.last(), "Dara has joined the party.");
    // Hit points go from 3 up to 5 and the maximum becomes 5 too; armour class and the three
    // scores are all set to 7.
    EXPECT_EQ(Build(*npc), (std::array<int, 6>{5, 5, 7, 7, 7, 7}));
    EXPECT_TRUE(npc->InCustody);
    // Joining hands the character over to the party, and the next check makes sure it no longer
    // stands on the map as well.
    EXPECT_TRUE(Party.Owns(npc));
    EXPECT_EQ(Engine->GetCharacter(3, 1), nullptr);
    ASSERT_EQ(events.ActionItems.size(), 1u);
    EXPECT_EQ(events.ActionItems[0]->ActionType, atNPSJoinedParty);
    EXPECT_EQ(events.ActionItems[0]->ActionText, "Dara has joined the party.");
    EXPECT_EQ(events.ActionItems[0]->LocationID, 0);
    EXPECT_EQ(events.ActionItems[0]->NPCID, 42);
}

// Five is a floor for a captive's hit points, not a fixed value, and the maximum is then set to
// the same figure: 3 becomes 5 of 5 in the test above, while 12 of 30 becomes 12 of 12 here.
TEST_F(OutDoorActions, AStrongCaptiveKeepsItsHitPointsAsItsMaximum) {
    TFakeGameContext quests;
    quests.Quests.push_back(TQuestFacts{.ID = 1, .PersonToGetID = 42});
    AddMember("Ayla");
    SetGrass(5, 3);
    TBaseCharacter* npc = AddNPC(3, 1, "Dara");
    npc->ID = 42;
    npc->HitPoints = 12;
    npc->MaxHitPoints = 30;
    Start(2, 1);
    Press('J');
    Press(VK_RIGHT);
    EXPECT_EQ(npc->HitPoints, 12);
    EXPECT_EQ(npc->MaxHitPoints, 12);
}

// The player's own member, left behind and collected again, is the character the
// player built: nothing of it is reset and it is not taken for a captive.
TEST_F(OutDoorActions, ADroppedOffMemberStandsAloneAndRejoinsAsItLeft) {
    TGMEventManager events;
    Host.Events = &events;
    AddMember("Ayla");
    // Three hit points, below the five a captive is raised to, and scores other than 7 below, so
    // any reset on rejoining would show.
    TBaseCharacter* brom = AddMember("Brom", 3);
    brom->ID = 9;
    brom->ArmourClass = 4;
    brom->Intelligence = 11;
    brom->Strength = 16;
    brom->Dexterity = 14;
    SetGrass(5, 3);
    Start(2, 1);
    Host.Selected = brom;
    Press('D');
    Press(VK_RIGHT);
    EXPECT_EQ(Party.Characters().size(), 1u);
    // The same object stands on the target cell. It has passed from Party to DroppedOff, and
    // joining again passes it back.
    EXPECT_EQ(Engine->GetCharacter(3, 1), brom);
    EXPECT_EQ(DroppedOff.Characters().size(), 1u);
    EXPECT_EQ(Host.Calls, QStringList{"UpdateCharacter"});
    EXPECT_TRUE(Host.Log.isEmpty());

    // Ayla is now the only one left. Refusing to drop her must also leave the party at (2, 1),
    // otherwise the right arrow after J would not reach Brom.
    Host.Selected = Party.Characters()[0];
    Press('D'); // the only member stays
    Press(VK_LEFT);
    EXPECT_EQ(Party.Characters().size(), 1u);

    Press('J');
    Press(VK_RIGHT);
    EXPECT_EQ(Host.Log.last(), "Brom has joined the party.");
    EXPECT_TRUE(Party.Owns(brom));
    EXPECT_TRUE(DroppedOff.Characters().empty());
    // Exactly the figures Brom left with: 3 of 20 hit points and the four values set above.
    EXPECT_EQ(Build(*brom), (std::array<int, 6>{3, 20, 4, 11, 16, 14}));
    EXPECT_FALSE(brom->InCustody);
    // Coming back is recorded like any other joining, under the member's own ID.
    ASSERT_EQ(events.ActionItems.size(), 1u);
    EXPECT_EQ(events.ActionItems[0]->ActionType, atNPSJoinedParty);
    EXPECT_EQ(events.ActionItems[0]->NPCID, 9);
}

TEST_F(OutDoorActions, DropOffTowardsTheMapEdgeDoesNothing) {
    AddMember("Ayla");
    Host.Selected = AddMember("Brom");
    SetGrass(5, 3);
    // On a map 5 wide the last column is 4, so a step to the right would leave the map.
    Start(4, 1);
    Press('D');
    Press(VK_RIGHT);
    EXPECT_EQ(Party.Characters().size(), 2u);
    // The action is dropped instead of waiting for another direction.
    EXPECT_EQ(Engine->SpecialMode(), smMove);
}

// A look past the edge must end like any other look, without reading a cell that does not exist
// and without moving the party.
TEST_F(OutDoorActions, LookingOffTheMapShowsNothingAndEndsTheLook) {
    AddMember("Ayla");
    SetGrass(5, 3);
    Start(4, 1);
    Host.Log.clear();
    Press('L');
    Press(VK_RIGHT);
    EXPECT_TRUE(Host.Log.isEmpty());
    EXPECT_EQ(Engine->SpecialMode(), smMove);
    EXPECT_EQ(Engine->PlayerPos, QPoint(4, 1));
}

TEST_F(OutDoorActions, AttackRecordsTheCellToComeBackTo) {
    AddMember("Ayla");
    SetGrass(5, 3);
    AddMonster(0, 0, charMTFixed);
    TMonsterCharacter* second = AddMonster(3, 1, charMTFixed);
    Start(2, 1);
    Press('A');
    Press(VK_RIGHT);
    // The battle is requested by a posted message, so the key press itself returns before any
    // fighting starts.
    EXPECT_EQ(Host.PostedCount(WM_START_BATTLE), 1);
    // The monster on the target cell is handed over, not the first one on the map.
    EXPECT_EQ(Host.Monster, second);
    // The cell where the party stood when it attacked, not the monster's cell at (3, 1).
    EXPECT_EQ(Engine->PointBeforeBattle(), QPoint(2, 1));
}

TEST_F(OutDoorActions, SwappingOntoAMountainBringsTheCharacterAtOnceAndThePartyAfterItsPushes) {
    AddMember("Ayla");
    // The M is the fourth cell of the second row, so the mountain lies at (3, 1), under the
    // character.
    SetMap({".....", "...M.", "....."});
    TBaseCharacter* npc = AddNPC(3, 1);
    Start(2, 1);
    Press('M');
    Press(VK_RIGHT);
    // After the first press the character has already moved to (2, 1) while the party is still
    // there too; for the moment both share the cell.
    EXPECT_EQ(QPoint(npc->X, npc->Y), QPoint(2, 1));
    EXPECT_EQ(Engine->PlayerPos, QPoint(2, 1));
    // Three more pushes are needed before the mountain lets the party through.
    Press(VK_RIGHT, 3);
    EXPECT_EQ(Engine->PlayerPos, QPoint(3, 1));
}

TEST_F(OutDoorActions, UnlockingIsRememberedPerCharacter) {
    AddMember("Ayla");
    TBaseCharacter* brom = AddMember("Brom");
    TBaseCharacter* cara = AddMember("Cara");
    cara->Dexterity = 18;
    SetGrass(5, 3);
    TContainerOfInventory* chest = AddChest(3, 1, true, true);
    Start(2, 1);
    Host.Selected = brom;
    Script({100}); // Brom's roll fails
    Press('P');
    Press(VK_RIGHT);
    EXPECT_EQ(Host.Log.last(), "Unlock attempt failed.");
    // Only the failure is written down, on the chest itself, so it holds for this chest and this
    // member.
    EXPECT_EQ(chest->UnlockattempstBy, ";Brom");
    // The second try is turned away because of the remembered name; no further roll is scripted
    // for it.
    Press('P');
    Press(VK_RIGHT);
    EXPECT_EQ(Host.Log.last(), "This character already attempted and failed to unlock the chest.");
    // Cara is not among the names on the chest, so Brom's failure does not keep her from trying.
    Host.Selected = cara;
    Script({1});
    Press('P');
    Press(VK_RIGHT);
    EXPECT_EQ(Host.Log.last(), "Chest is Unlocked.");
    EXPECT_FALSE(chest->Locked);
}

TEST_F(OutDoorActions, AChestIsTakenOffTheMapOnlyWhenWhollyEmpty) {
    TFakeCatalogue& catalogue = Catalogue;
    TWeaponItem* sword = catalogue.AddWeapon("Sword");
    AddMember("Ayla");
    SetGrass(5, 3);
    TContainerOfInventory* chest = AddChest(3, 1);
    // One general item and one weapon, so that emptying a single kind leaves the chest partly
    // filled.
    chest->InventoryItems.push_back(std::make_unique<TInventoryItem>());
    chest->Weapons.push_back(sword);
    // Plays the part of the player in the transfer: this first visit takes the general things and
    // leaves the sword.
    Host.OnTransfer = [](TContainerOfInventory* Chest) { Chest->InventoryItems.clear(); };
    Start(2, 1);
    Press('G');
    Press(VK_RIGHT);
    ASSERT_EQ(Host.Transfers.size(), 1u);
    EXPECT_EQ(Host.Transfers[0], chest);
    // The sword is still inside, so the chest has to stay on the map.
    EXPECT_EQ(Wilderness->Chests.size(), 1u);
    // The second visit takes the sword. With no kind of content left, the chest disappears.
    Host.OnTransfer = [](TContainerOfInventory* Chest) { Chest->Weapons.clear(); };
    Press('G');
    Press(VK_RIGHT);
    EXPECT_TRUE(Wilderness->Chests.empty());
}

TEST_F(OutDoorActions, SearchingAChestLetsTheMonstersMoveAndForagingWhenDueMayFindRations) {
    AddMember("Ayla");
    // Wide enough to hold the wolf at column 10, well away from the party.
    SetGrass(12, 3);
    TMonsterCharacter* wolf = AddMonster(10, 1);
    AddChest(3, 1, false);
    Start(2, 1);
    Press('S');
    Press(VK_RIGHT);
    // One step towards the party, from 10 to 9: searching uses up a turn even though the party
    // does not move.
    EXPECT_EQ(wolf->X, 9);
    // Zero makes foraging due. The probe sets it directly so the test need not walk until the
    // counter runs down.
    TOutDoorEngineProbe::ForageCount(*Engine) = 0;
    Script({0}); // the forage roll: 1, within grass's 10 + 2
    Press('S');
    // Up leads to bare grass at (2, 0), away from the chest at (3, 1), so the search turns to
    // foraging.
    Press(VK_UP);
    EXPECT_EQ(Host.Log.last(), "Rations added for each party member");
    // Finding rations uses the key press; the party stays where it is.
    EXPECT_EQ(Engine->PlayerPos, QPoint(2, 1));
    // The wait starts again at 10, so the counter must be set back to zero by hand for the second
    // search below.
    EXPECT_EQ(TOutDoorEngineProbe::ForageCount(*Engine), 10);
    EXPECT_EQ(TOutDoorEngineProbe::RoundCount(*Engine), 0);
    TOutDoorEngineProbe::ForageCount(*Engine) = 0;
    // Gives a roll of 100, far above the 12 that grass allows.
    Script({99});
    Press('S');
    Press(VK_UP);
    EXPECT_EQ(Host.Log.last(), "Nothing found.");
    // When foraging finds nothing the key still counts as a step, so the party has gone up to row
    // 0.
    EXPECT_EQ(Engine->PlayerPos, QPoint(2, 0));
}

} // namespace
