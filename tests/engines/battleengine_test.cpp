// The battle engine's players' round: starting a battle, the members' actions, the
// clock that ends a battle.
#include "tests/engines/battlefixture.h"

#include "engines/battlethread.h"
#include "engines/partybattlestatus.h"

#include "platform/random.h"
#include "world/adventure.h"
#include "world/inventoryitem.h"
#include "world/weaponitem.h"

#include <set>

namespace {

// Counts steps along rows and columns from cell (6, 6), not a straight line: (9, 4) gives 3 + 2 =
// 5.
int Distance(int X, int Y) { return std::abs(X - 6) + std::abs(Y - 6); }

} // namespace

using BattleInitTest = TBattleTest;

// Members act from the last one added back to the first, and TurnCount falls with them: 3 is Cy, 2
// Bo, 1 Ana. The last member's key also runs the monsters' round and sets the count back to 3.
TEST_F(BattleInitTest, ThirdMemberActsFirstAndTheMonstersAfterTheFirst) {
    TBaseCharacter* Ana = AddMember("Ana", 1);
    TBaseCharacter* Bo = AddMember("Bo", 2);
    TBaseCharacter* Cy = AddMember("Cy", 3);
    StartBattle();
    EXPECT_EQ(Engine.TurnCount(), 3);
    EXPECT_EQ(Engine.ActingMember(), Cy);
    EXPECT_EQ(Host.Calls.count("ShowBattleCharacter"), 1);
    EXPECT_TRUE(Engine.GameTimer().isActive());
    EXPECT_EQ(Engine.GameTimer().interval(), 100);

    Keys({VK_SPACE});
    EXPECT_EQ(Engine.ActingMember(), Bo);
    Keys({VK_SPACE});
    EXPECT_EQ(Engine.ActingMember(), Ana);
    // The round's entries are held back from the host until the last member has acted, so two used
    // turns still leave its log empty.
    EXPECT_TRUE(Host.BattleLog.isEmpty());
    Keys({VK_SPACE});
    ASSERT_FALSE(Host.BattleLog.isEmpty());
    EXPECT_TRUE(Host.BattleLog.join("").contains("*** Monster Round ***"));
    EXPECT_TRUE(Host.BattleLog.first().startsWith("Cy moved to X:"));
    EXPECT_EQ(Engine.TurnCount(), 3);
    EXPECT_EQ(Engine.ActingMember(), Cy);
}

TEST_F(BattleInitTest, MembersStandNearTheCentreAndMonstersAroundThemNeverTwoOnACell) {
    for (int I = 0; I < 5; ++I)
        AddMember(QString("M%1").arg(I), I + 1);
    TRandomService::Instance().Seed(4711);
    StartBattle(7);
    ASSERT_EQ(Monsters().size(), 8u);

    // One set for both sides, so a monster on a member's cell fails as well as two of a kind.
    std::set<std::pair<int, int>> Taken;
    int FarthestMember = 0;
    for (TBaseCharacter* Member : Party.Characters()) {
        EXPECT_TRUE(Taken.insert({Member->X, Member->Y}).second);
        FarthestMember = std::max(FarthestMember, Distance(Member->X, Member->Y));
    }
    int NearestMonster = 100;
    for (const auto& M : Monsters()) {
        EXPECT_TRUE(Taken.insert({M->X, M->Y}).second);
        NearestMonster = std::min(NearestMonster, Distance(M->X, M->Y));
    }
    for (const auto& [X, Y] : Taken) {
        EXPECT_TRUE(X >= 1 && X <= 10 && Y >= 1 && Y <= 10) << X << "," << Y;
    }
    // The 50 nearest interior cells reach distance 5; the other 50 start there.
    EXPECT_LE(FarthestMember, 5);
    // In rows and columns 1 to 10, 1 + 4 + 8 + 12 + 16 = 41 cells lie nearer than 5. The nearest
    // 50 thus take 9 cells at distance 5, and others at 5 fall to the far half, so the comparison
    // must allow equality.
    EXPECT_GE(NearestMonster, 5);
    EXPECT_LE(FarthestMember, NearestMonster);
}

// Starts the same engine three times, so Init has to replace the earlier group, not add to it. A
// lone leader is no boss. The group carries the template's title, while MonsterTitle gives the
// adversary's own.
TEST_F(BattleInitTest, GroupIdsBossAndTheAdversary) {
    struct TCase {
        int Companions;
        bool LeaderIsBoss;
    };
    for (const TCase Case : {TCase{0, false}, TCase{1, true}, TCase{3, true}}) {
        // Init leaves 0 here, so without a new value the check below would pass on the zero of the
        // case before.
        Adversary.HitPoints = 30;
        StartBattle(Case.Companions);
        ASSERT_EQ(Monsters().size(), static_cast<size_t>(Case.Companions + 1));
        for (size_t I = 0; I < Monsters().size(); ++I) {
            EXPECT_EQ(Monster(I)->Tag, static_cast<int>(I));
            EXPECT_EQ(Monster(I)->IsBoss, I == 0 && Case.LeaderIsBoss);
            EXPECT_EQ(Monster(I)->Title, "Goblin");
        }
        EXPECT_EQ(Adversary.HitPoints, 0);
        EXPECT_EQ(Engine.MainMonsterID(), 77);
        EXPECT_EQ(Engine.MonsterTitle(), "Grak");
        EXPECT_EQ(Engine.MainMonsterChar(), &Adversary);
    }
}

TEST_F(BattleInitTest, LegendaryLeaderAddsTreasureToTheAdversaryOnce) {
    Template->Rarity = mrLegendary;
    TWeaponItem* Blade = Catalogue.AddWeapon("Star Blade", itemSourceTreasure);
    // The leader's dexterity, strength, intelligence, gold and hit points; then
    // the treasure's chance, its kind (a weapon) and the pick among one.
    Script({5, 5, 5, 0, 8, 1, 1, 0});
    StartBattle();
    ASSERT_EQ(Adversary.Possesions->Weapons.size(), 1u);
    // Compares pointers: the adversary holds the catalogue's own weapon, not a copy.
    EXPECT_EQ(Adversary.Possesions->Weapons.front(), Blade);
}

// A monster is measured against its own template's hit points: one of 20 is
// bloodied at 10 for the red frame and for the model alike, not only below 3.
TEST_F(BattleInitTest, MonstersAreBloodiedAtHalfTheirTemplatesHitPoints) {
    Template->HPMin = Template->HPMax = 20;
    AddMember("Ana", 1);
    StartBattle(1);
    ASSERT_EQ(Monsters().size(), 2u);
    for (const auto& Monster : Monsters()) {
        EXPECT_EQ(Monster->HPMax, 20);
        EXPECT_EQ(Monster->HitPoints, 20);
    }
    const struct {
        int HitPoints;
        bool Bloodied;
    } Cases[] = {{20, false}, {11, false}, {10, true}, {9, true}, {1, true}};
    for (const auto& Case : Cases) {
        Monster(1)->HitPoints = Case.HitPoints;
        // The limit is half of HPMax, inclusive: 10 of 20 is bloodied, 11 is not.
        EXPECT_EQ(TPlayerBattlePos::FromMonster(*Monster(1)).Bloodied, Case.Bloodied) << Case.HitPoints;
    }
}

// The party's state after a battle is judged by the same rule as the field.
TEST_F(BattleInitTest, ThePartysBattleStatusNamesThePoisonedTheBloodiedAndTheFallen) {
    EXPECT_EQ(PartyBattleStatusText(Party), "");
    AddMember("Ana", 1, 20);
    EXPECT_EQ(PartyBattleStatusText(Party), "");
    AddMember("Bo", 2, 10)->Poisoned = true;
    AddMember("Cy", 3, 11);
    AddMember("Dag", 4, 0);
    // The maximum is 20: Bo at 10 gets a second sentence besides the poison, Cy at 11 is left out,
    // and Dag at 0 has perished but is not also called bloodied.
    EXPECT_EQ(PartyBattleStatusText(Party),
              " Here is the status of the party: Bo is poisoned. Bo is bloodied. Dag has perished.");
}

// A width of 2 is enough to stop the start, although the height is 12. The group exists
// afterwards, but no timer runs, no frame is drawn and the host hears nothing.
TEST_F(BattleInitTest, AMapSmallerThanThreeBuildsTheGroupButStartsNothing) {
    AddMember("Ana", 1);
    Engine.MainMap.SetSize(2, 12);
    StartBattle(2);
    EXPECT_EQ(Monsters().size(), 3u);
    EXPECT_FALSE(Engine.GameTimer().isActive());
    EXPECT_EQ(Screen.Frames, 0);
    EXPECT_TRUE(Host.Calls.isEmpty());
}

using BattleMoveTest = TBattleTest;

// Grass, forest and path let Bo through; the other terrains and the edges of the grid hold him. A
// blocked step costs the turn just like a real one, 2 down to 1.
TEST_F(BattleMoveTest, MovesByTerrainAndOffTheGrid) {
    struct TCase {
        const char* Name;
        int StartX;
        TTerrainType Terrain;
        TKeyCode Key;
        int EndX;
    };
    // clang-format off
    const TCase Cases[] = {
        {"grass", 5, ttGrass, VK_RIGHT, 6},  {"forest", 5, ttForest, VK_RIGHT, 6}, {"path", 5, ttPath, VK_RIGHT, 6},
        {"hill", 5, ttHill, VK_RIGHT, 5},    {"desert", 5, ttDesert, VK_RIGHT, 5}, {"snow", 5, ttSnow, VK_RIGHT, 5},
        {"shrub", 5, ttShrub, VK_RIGHT, 5},  {"wall", 5, ttWall, VK_RIGHT, 5},     {"water", 5, ttWater, VK_RIGHT, 5},
        {"off the grid", 11, ttGrass, VK_RIGHT, 11}, {"off the top", 5, ttGrass, VK_UP, 5},
        {"space", 5, ttGrass, VK_SPACE, 5},
    };
    // clang-format on
    AddMember("Ana", 1);
    TBaseCharacter* Bo = AddMember("Bo", 2);
    for (const TCase& Case : Cases) {
        // Gives Bo the turn again with TurnCount 2. The checks at index 0 also rely on Init
        // emptying the logs, as the expected column changes between cases.
        StartBattle();
        Place(Monster(0), 1, 1);
        Engine.MainMap.GenerateMap(ttGrass, ttGrass, ttGrass);
        Place(Bo, Case.StartX, 0);
        if (Case.StartX < 11)
            Engine.MainMap.SetCell(Case.StartX + 1, 0, Case.Terrain);
        Keys({Case.Key});
        EXPECT_EQ(Bo->X, Case.EndX) << Case.Name;
        EXPECT_EQ(Bo->Y, 0) << Case.Name;
        EXPECT_EQ(Engine.TurnCount(), 1) << Case.Name;
        const QString Cell = QString("X:%1 Y:0").arg(Case.EndX);
        // The entry names the cell where the member ends, moved or not: a wall in column 6 gives
        // "Bo moved to X:5 Y:0".
        EXPECT_EQ(Engine.BattleLog().value(0), "Bo moved to " + Cell) << Case.Name;
        EXPECT_EQ(Engine.AIBattleLog().value(0), "Advesary ID: 2 moved to " + Cell) << Case.Name;
    }
}

// Bo steps right towards Ana at (5, 4), then Ana down towards the goblin at (5, 5). Being listed
// is what blocks a cell, not having hit points.
TEST_F(BattleMoveTest, AMemberOrMonsterOnTheCellBlocksTheMove) {
    TBaseCharacter* Ana = AddMember("Ana", 1);
    TBaseCharacter* Bo = AddMember("Bo", 2);
    StartBattle();
    Place(Bo, 4, 4);
    Place(Ana, 5, 4);
    Place(Monster(0), 5, 5);
    Monster(0)->HitPoints = 0; // dead but still listed until the next tick
    Keys({VK_RIGHT, VK_DOWN});
    EXPECT_EQ(Bo->X, 4);
    EXPECT_EQ(Ana->Y, 4);
    EXPECT_EQ(Ana->X, 5);
}

// The mode key costs nothing. The direction after it spends the turn even with no target at (6,
// 5), and puts the mode back to smMove.
TEST_F(BattleMoveTest, MeleeOnAnEmptyCellUsesTheTurnAndLogsNothing) {
    AddMember("Ana", 1);
    TBaseCharacter* Bo = AddMember("Bo", 2);
    StartBattle();
    Place(Bo, 5, 5);
    Place(Monster(0), 9, 9);
    Keys({KeyOfChar('A'), VK_RIGHT});
    EXPECT_EQ(Engine.TurnCount(), 1);
    EXPECT_EQ(Engine.SpecialMode(), TBattleEngine::smMove);
    EXPECT_TRUE(Engine.BattleLog().isEmpty());
    EXPECT_TRUE(Engine.AIBattleLog().isEmpty());
    EXPECT_EQ(Bo->X, 5);
}

// A monster on the neighbouring cell makes the range attack fail without damage. Both logs get the
// refusal, the AI one with the member's ID in front.
TEST_F(BattleMoveTest, RangeAttackInCloseQuartersIsRefusedAndUsesTheTurn) {
    AddMember("Ana", 1);
    TBaseCharacter* Bo = AddMember("Bo", 2);
    StartBattle();
    Place(Bo, 5, 5);
    Place(Monster(0), 6, 5);
    const int HitPoints = Monster(0)->HitPoints;
    Keys({KeyOfChar('R'), VK_RIGHT});
    const QString Text = "Range attack by Bo can not be used in close quarters";
    EXPECT_EQ(Engine.BattleLog(), QStringList{Text});
    EXPECT_EQ(Engine.AIBattleLog(), QStringList{"Advesary ID: 2 " + Text});
    EXPECT_EQ(Engine.TurnCount(), 1);
    EXPECT_EQ(Monster(0)->HitPoints, HitPoints);
}

// CastSpell is entered from inside ProcessKey through the host, so two places could spend the
// turn. A refused spell must take the count from 3 to 2, not to 1.
TEST_F(BattleMoveTest, ACastRefusedForMagicPointsUsesTheTurnOnce) {
    AddMember("Ana", 1);
    TBaseCharacter* Bo = AddMember("Bo", 2);
    AddMember("Cy", 3);
    TSpellItem Bolt;
    Bolt.Title = "Fire Bolt";
    Bolt.SpellType = stAttack;
    // Above the 20 magic points that AddMember gives, so the cast is refused.
    Bolt.MagicPoints = 50;
    Host.OnCastOnMonster = [this](TBaseCharacter* Caster, TMonster* Target) {
        if (!Caster->LastSelectedSpell)
            Host.LogMessage("No spell selected");
        else
            Engine.CastSpell(Caster->LastSelectedSpell, Caster, Target);
    };
    StartBattle();
    TBaseCharacter* Cy = Engine.ActingMember();
    Cy->LastSelectedSpell = &Bolt;
    Place(Cy, 5, 5);
    Place(Monster(0), 8, 5);
    Keys({KeyOfChar('C'), VK_RIGHT});
    EXPECT_EQ(Host.Log, QStringList{"Not enough magic points"});
    EXPECT_EQ(Engine.TurnCount(), 2);
    EXPECT_EQ(Engine.ActingMember(), Bo);
    // Without a spell selected the play screen refuses, and the turn is used all the same.
    Keys({KeyOfChar('C'), VK_LEFT});
    EXPECT_EQ(Host.Log.value(1), "No spell selected");
    EXPECT_EQ(Engine.TurnCount(), 1);
    EXPECT_EQ(Host.Calls.count("CastSpellOnTargetMonster"), 2);
}

// The last mode key wins, with no direction needed in between. Code 114 arms the range attack as R
// does. Return and X leave the mode alone, and without a direction no turn is spent.
TEST_F(BattleMoveTest, ModeKeysArmTheNextDirectionAndOtherKeysDoNothing) {
    AddMember("Ana", 1);
    StartBattle();
    Keys({KeyOfChar('A')});
    EXPECT_EQ(Engine.SpecialMode(), TBattleEngine::smAttack);
    Keys({KeyOfChar('C')});
    EXPECT_EQ(Engine.SpecialMode(), TBattleEngine::smCast);
    Keys({114});
    EXPECT_EQ(Engine.SpecialMode(), TBattleEngine::smRangeAttack);
    Keys({VK_RETURN, KeyOfChar('X')});
    EXPECT_EQ(Engine.SpecialMode(), TBattleEngine::smRangeAttack);
    EXPECT_EQ(Engine.TurnCount(), 1);
}

using BattleTickTest = TBattleTest;

// One tick removes both dead monsters, at 0 and below 0 alike. The 12 coins become a gold item of
// the adversary; 0 coins leave no item. Without companions the leader loses IsBoss, and the battle
// goes on.
TEST_F(BattleTickTest, DeadMonstersLeaveWithTheirGoldAndTheLastOneIsNoBoss) {
    AddMember("Ana", 1);
    StartBattle(2);
    Monster(1)->HitPoints = 0;
    Monster(1)->GoldCoins = 12;
    Monster(2)->HitPoints = -3;
    Monster(2)->GoldCoins = 0;
    const int FramesBefore = Screen.Frames;
    Engine.BattleTimerTick();
    ASSERT_EQ(Monsters().size(), 1u);
    EXPECT_FALSE(Monster(0)->IsBoss);
    ASSERT_EQ(Adversary.Possesions->InventoryItems.size(), 1u);
    const TInventoryItem& Gold = *Adversary.Possesions->InventoryItems.front();
    EXPECT_EQ(Gold.ItemType, itGold);
    EXPECT_EQ(Gold.Title, "Gold Coins");
    EXPECT_EQ(Gold.GoldCoins, 12);
    EXPECT_EQ(Screen.Frames, FramesBefore + 1);
    EXPECT_TRUE(Host.Calls.filter("End").isEmpty());
}

// A won battle ends with EndBattle(false), unless a slay quest that ends the game names this
// adversary: then it is EndAdventure. In a dungeon crawl the same quest gives EndBattle(false)
// again.
TEST_F(BattleTickTest, TheLastMonsterDiesAndTheBattleEndsOnce) {
    struct TCase {
        bool EndsGame;
        bool DungeonCrawl;
        const char* Call;
    };
    const TCase Cases[] = {
        {false, false, "EndBattle(false)"},
        {true, false, "EndAdventure"},
        {true, true, "EndBattle(false)"},
    };
    AddMember("Ana", 1);
    TAdventure Adventure;
    Host.Adventure = &Adventure;
    for (const TCase& Case : Cases) {
        // Recorded calls add up, so without this the exact list below would hold the ends of
        // earlier cases.
        Host.Calls.clear();
        Adventure.DungeonCrawl = Case.DungeonCrawl;
        Context.Quests.clear();
        if (Case.EndsGame) {
            TQuestFacts Quest;
            Quest.MonsterToDefeatID = 77;
            Quest.EndsGame = true;
            Quest.IsSlayQuest = true;
            Context.Quests.push_back(Quest);
        }
        StartBattle();
        Monster(0)->HitPoints = 0;
        Engine.BattleTimerTick();
        Engine.BattleTimerTick();
        EXPECT_FALSE(Engine.GameTimer().isActive());
        EXPECT_EQ(Host.Calls.filter("End"), QStringList{Case.Call});
    }
}

// With TurnCount 0 there is nobody to act, so a key logs nothing. The end comes with the first
// tick, not with the start, and by the same EndBattle(false) as a won battle.
TEST_F(BattleTickTest, AnEmptyPartyLosesAtTheFirstTickAndKeysDoNothing) {
    StartBattle();
    EXPECT_EQ(Engine.TurnCount(), 0);
    Keys({VK_RIGHT});
    EXPECT_TRUE(Host.BattleLog.isEmpty());
    Engine.BattleTimerTick();
    EXPECT_EQ(Host.Calls.filter("End"), QStringList{"EndBattle(false)"});
}
