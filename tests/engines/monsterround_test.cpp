// The monsters' round by the built-in rules, the charmed monsters' blows and the
// members' spells in battle.
#include "tests/engines/battlefixture.h"

#include "ai/gmeventmanager.h"

class MonsterRoundTest : public TBattleTest {
protected:
    // Starts a battle of Members (ID 1, 2, ...) against Count goblins with
    // average figures, so scripted rolls decide every blow.
    void Start(int Members, int Count) {
        for (int I = 0; I < Members; ++I)
            AddMember(QString("M%1").arg(I + 1), I + 1);
        StartBattle(Count - 1);
        for (const auto& M : Monsters()) {
            M->Dexterity = M->Strength = 10;
            M->HitPoints = 8;
            M->HPMax = 8;
        }
    }
    TBaseCharacter* Member(size_t Index) { return Party.Characters()[Index]; }
    // Ends the players' round: every member stays where it is.
    void PassTurns() {
        for (int Turns = Engine.TurnCount(); Turns > 0; --Turns)
            Keys({VK_SPACE});
    }
    QString Round() const { return Host.BattleLog.join(""); }
};

TEST_F(MonsterRoundTest, FarFromThePartyTheGroupKeepsToItsBossUntilAMemberComesNear) {
    struct TCase {
        const char* Name;
        QPoint MemberAt;
        QPoint FirstTo;  // monster 1 starts at (5, 1)
        QPoint SecondTo; // monster 2 starts at (2, 5)
    };
    const TCase Cases[] = {
        // Monster 1 has strayed 4 columns: back toward the boss in columns, toward
        // the member in rows; monster 2 has strayed 4 rows.
        {"far", {10, 10}, {4, 2}, {3, 4}},
        // Within 3 cells every monster goes for its target.
        {"near", {6, 3}, {6, 2}, {3, 4}},
    };
    for (const TCase& Case : Cases) {
        Party.Clear();
        Host.BattleLog.clear();
        Start(1, 3);
        ASSERT_TRUE(Monster(0)->IsBoss);
        Place(Monster(0), 1, 1);
        Place(Monster(1), 5, 1);
        Place(Monster(2), 2, 5);
        Place(Member(0), Case.MemberAt.x(), Case.MemberAt.y());
        PassTurns();
        EXPECT_EQ(QPoint(Monster(1)->X, Monster(1)->Y), Case.FirstTo) << Case.Name;
        EXPECT_EQ(QPoint(Monster(2)->X, Monster(2)->Y), Case.SecondTo) << Case.Name;
        // A boss that cannot cast holds its cell and says so.
        EXPECT_EQ(QPoint(Monster(0)->X, Monster(0)->Y), QPoint(1, 1)) << Case.Name;
        EXPECT_TRUE(Round().contains("Goblin moved to X:1 Y:1\r\n")) << Case.Name;
    }
}

TEST_F(MonsterRoundTest, OfTwoMonstersTheFlaggedBossActsAsAnOrdinaryOne) {
    Start(1, 2);
    ASSERT_TRUE(Monster(0)->IsBoss);
    Place(Monster(0), 1, 1);
    Place(Monster(1), 1, 9);
    Place(Member(0), 8, 8);
    PassTurns();
    EXPECT_EQ(QPoint(Monster(0)->X, Monster(0)->Y), QPoint(2, 2));
    EXPECT_EQ(QPoint(Monster(1)->X, Monster(1)->Y), QPoint(2, 8));
}

TEST_F(MonsterRoundTest, AMonsterStrikesDiagonallyTheBossOnlyInFourDirections) {
    Start(1, 3);
    Monster(0)->RangeCount = 2; // a boss must be able to cast to act at all
    Monster(0)->RangeAttack = "Spear";
    Place(Member(0), 5, 5);
    Place(Monster(1), 6, 6); // diagonal: strikes
    Place(Monster(0), 4, 4); // diagonal boss: its step lands on the member, it stays
    Place(Monster(2), 9, 1);
    Script({20, 1, 3});
    PassTurns();
    EXPECT_EQ(Member(0)->HitPoints, 17);
    const QString Blow = "Goblin attacks M1 with Club damage 3";
    EXPECT_TRUE(Round().contains(Blow + "\r\n"));
    EXPECT_TRUE(
        Engine.AIBattleLog().contains(QString("Player ID: %1 %2 On Adversary ID: 1").arg(Template->ID).arg(Blow)));
    EXPECT_EQ(QPoint(Monster(0)->X, Monster(0)->Y), QPoint(4, 4));
    EXPECT_EQ(Engine.AIBattleLog().first(), QString("Player ID: %1 Goblin moved to X:4 Y:4").arg(Template->ID));
}

TEST_F(MonsterRoundTest, AStepOntoAnotherMonsterOrAMemberIsAStay) {
    Start(2, 2);
    Place(Member(0), 1, 5);
    Place(Member(1), 9, 5);
    Place(Monster(0), 3, 5); // next step (2, 5)... blocked by monster 1
    Place(Monster(1), 2, 5); // next to member 0: strikes it
    Script({1, 10});         // monster 1 misses
    PassTurns();
    EXPECT_EQ(QPoint(Monster(0)->X, Monster(0)->Y), QPoint(3, 5));
    EXPECT_TRUE(Round().contains("Goblin stayed still\r\n"));
    EXPECT_EQ(Engine.AIBattleLog().value(1), QString("Player ID: %1 Goblin stayed still").arg(Template->ID));
}

TEST_F(MonsterRoundTest, ACasterShootsAlongItsLineUnlessAMonsterStandsBetween) {
    struct TCase {
        const char* Name;
        bool Blocker;
        bool Shoots;
    };
    for (const TCase Case : {TCase{"open line", false, true}, TCase{"monster between", true, false}}) {
        Party.Clear();
        Host.BattleLog.clear();
        Start(1, 2);
        Place(Member(0), 9, 5);
        Place(Monster(0), 1, 5);
        Monster(0)->RangeCount = 2;
        Monster(0)->RangeAttack = "Bow";
        Place(Monster(1), Case.Blocker ? 4 : 1, Case.Blocker ? 5 : 9);
        if (Case.Shoots)
            Script({30, 1, 0}); // Bow range damage 0..0
        PassTurns();
        EXPECT_EQ(Round().contains("Goblin attacks M1 with Bow"), Case.Shoots) << Case.Name;
        EXPECT_EQ(Monster(0)->X, Case.Shoots ? 1 : 2) << Case.Name;
    }
}

TEST_F(MonsterRoundTest, CastRangeFindsOneMemberInLineOrNone) {
    Start(3, 2);
    Place(Monster(0), 5, 5);
    Place(Monster(1), 5, 7);
    Place(Member(0), 5, 9); // in the column, behind monster 1
    Place(Member(1), 1, 1); // in no line
    Place(Member(2), 8, 5); // in the row
    EXPECT_EQ(Engine.GetCharacterInCastRange(Monster(0)), Member(2));
    Place(Member(2), 8, 6);
    EXPECT_EQ(Engine.GetCharacterInCastRange(Monster(0)), nullptr);
    EXPECT_EQ(Engine.GetCharacterInCastRange(nullptr), nullptr);
}

TEST_F(MonsterRoundTest, TwoMembersFallInOneRoundEachStoredAndRecorded) {
    TGMEventManager Events;
    Host.Events = &Events;
    Start(3, 2);
    Place(Member(0), 2, 2);
    Place(Member(1), 8, 8);
    Place(Member(2), 5, 0);
    Member(0)->HitPoints = 1;
    Member(1)->HitPoints = 1;
    Place(Monster(0), 3, 3);
    Place(Monster(1), 9, 9);
    Script({30, 1, 4, 30, 1, 4});
    PassTurns();
    ASSERT_EQ(Party.Characters().size(), 1u);
    EXPECT_EQ(Party.Characters().front()->Title, "M3");
    // Each stored while still in the party, with the hit points it fell to.
    EXPECT_EQ(Host.SavedParties, (QStringList{"M1:-3,M2:-3,M3:20", "M2:-3,M3:20"}));
    EXPECT_EQ(Host.PartyUpdates, 1);
    ASSERT_EQ(Events.ActionItems.size(), 2u);
    EXPECT_EQ(Events.ActionItems[0]->ActionType, atPlayerKilled);
    EXPECT_EQ(Events.ActionItems[0]->ActionText, "M1 has perished in battle aginst Grak");
    EXPECT_EQ(Events.ActionItems[1]->ActionText, "M2 has perished in battle aginst Grak");
    EXPECT_EQ(Engine.TurnCount(), 1);
    EXPECT_TRUE(Host.Calls.filter("End").isEmpty());
}

class BattleSpellTest : public MonsterRoundTest {
protected:
    TSpellItem Spell(const QString& Title, TSpellType Type, int Cost, int Rounds = -1) {
        TSpellItem S;
        S.Title = Title;
        S.SpellType = Type;
        S.MagicPoints = Cost;
        S.MinIntelligence = 10;
        S.Rounds = Rounds;
        return S;
    }
};

TEST_F(BattleSpellTest, HealRestoresEveryoneThenTheCasterPays) {
    Start(2, 1);
    Member(0)->HitPoints = 3;
    Member(0)->MagicPoints = 1;
    Member(1)->HitPoints = 9;
    Member(1)->MagicPoints = 12;
    TSpellItem Heal = Spell("Heal", stHeal, 5);
    Engine.CastSpell(&Heal, Member(1), nullptr);
    EXPECT_EQ(Member(0)->HitPoints, 20);
    EXPECT_EQ(Member(0)->MagicPoints, 20);
    EXPECT_EQ(Member(1)->HitPoints, 20);
    EXPECT_EQ(Member(1)->MagicPoints, 15);
    EXPECT_EQ(Host.BattleLog, QStringList{""});
    EXPECT_TRUE(Host.Sounds.contains("Heal"));
}

TEST_F(BattleSpellTest, RefusalsGoToTheGameLogAndCostNothing) {
    Start(1, 1);
    TSpellItem Dear = Spell("Fire Bolt", stAttack, 25);
    Engine.CastSpell(&Dear, Member(0), Monster(0));
    TSpellItem Hard = Spell("Fire Bolt", stAttack, 5);
    Hard.MinIntelligence = 15;
    Engine.CastSpell(&Hard, Member(0), Monster(0));
    EXPECT_EQ(Host.Log, (QStringList{"Not enough magic points", "Not enought intelligence points"}));
    EXPECT_TRUE(Host.BattleLog.isEmpty());
    EXPECT_EQ(Member(0)->MagicPoints, 20);
}

TEST_F(BattleSpellTest, DispelUndeadCostsOnceAndIsCastOncePerBattle) {
    Start(1, 3);
    for (const auto& M : Monsters())
        M->MonsterType = "Undead";
    TSpellItem Dispel = Spell("Dispel Undead", stDispel, 4);
    Dispel.MinDamage = Dispel.MaxDamage = 2;
    Script({20, 1, 2, 20, 1, 2, 20, 1, 2});
    Engine.CastSpell(&Dispel, Member(0), nullptr);
    EXPECT_EQ(Member(0)->MagicPoints, 16);
    EXPECT_EQ(Host.BattleLog, QStringList{""});
    Engine.CastSpell(&Dispel, Member(0), nullptr);
    EXPECT_EQ(Member(0)->MagicPoints, 16);
    EXPECT_EQ(Host.BattleLog.value(1), "Dispel already cast in this battle.");
}

TEST_F(BattleSpellTest, SmiteWithoutATargetCostsNothing) {
    Start(1, 1);
    TSpellItem Smite = Spell("Smite", stDispel, 4);
    Engine.CastSpell(&Smite, Member(0), nullptr);
    EXPECT_EQ(Host.BattleLog, QStringList{"No monster in the direction to cast on."});
    EXPECT_EQ(Member(0)->MagicPoints, 20);
}

TEST_F(BattleSpellTest, ChaosReshufflesEveryone) {
    Start(2, 4);
    for (const auto& M : Monsters())
        Place(M.get(), 0, 0);
    Place(Member(0), 0, 11);
    Place(Member(1), 11, 11);
    TSpellItem Chaos = Spell("Chaos", stMove, 3);
    Engine.CastSpell(&Chaos, Member(0), nullptr);
    EXPECT_EQ(Host.BattleLog, QStringList{"Chaos spell cast"});
    EXPECT_EQ(Member(0)->MagicPoints, 17);
    for (TBaseCharacter* M : Party.Characters())
        EXPECT_LE(std::abs(M->X - 6) + std::abs(M->Y - 6), 5);
    for (const auto& M : Monsters())
        EXPECT_GE(std::abs(M->X - 6) + std::abs(M->Y - 6), 5);
}

TEST_F(BattleSpellTest, HideSetsTheCasterAsideForTheMonstersRoundsItLasts) {
    Start(2, 1);
    TBaseCharacter* First = Member(0);
    TBaseCharacter* Second = Member(1);
    Place(First, 5, 5);
    Place(Second, 8, 8);
    Place(Monster(0), 5, 6); // next to the first member
    TSpellItem Hide = Spell("Hide", stMove, 2, 2);
    Engine.CastSpell(&Hide, First, nullptr);
    EXPECT_EQ(Host.BattleLog, QStringList{"Hide spell cast"});
    EXPECT_FALSE(First->Visible);
    PassTurns();
    // The monster went for the one it could see, and the hidden member came
    // back at the end of the list, still hidden for one more round.
    EXPECT_EQ(QPoint(Monster(0)->X, Monster(0)->Y), QPoint(6, 7));
    ASSERT_EQ(Party.Characters().size(), 2u);
    EXPECT_EQ(Party.Characters().back(), First);
    EXPECT_EQ(First->SpellRounds, 1);
    EXPECT_FALSE(First->Visible);
    PassTurns();
    EXPECT_TRUE(First->Visible);
    EXPECT_EQ(First->SpellRounds, 0);
}

TEST_F(BattleSpellTest, CharmedMonstersStrikeByTheFourComparisons) {
    struct TCase {
        QPoint Other;
        bool Strikes;
    };
    // clang-format off
    const TCase Cases[] = {
        {{6, 9}, true}, {{4, 0}, true}, {{0, 6}, true}, {{9, 4}, true},  // a column or a row off
        {{7, 7}, false}, {{5, 5}, false}, {{3, 3}, false},
    };
    // clang-format on
    for (const TCase& Case : Cases) {
        Party.Clear();
        Host.BattleLog.clear();
        Start(1, 2);
        Place(Member(0), 11, 11);
        Place(Monster(0), 5, 5);
        Place(Monster(1), Case.Other.x(), Case.Other.y());
        Monster(1)->MinLevel = 5;  // above the charm: it strikes nobody
        Monster(1)->HitPoints = 0; // a dead target: the blow fails without a roll
        TSpellItem Charm = Spell("Charm", stMove, 1);
        Engine.CastSpell(&Charm, Member(0), nullptr);
        PassTurns();
        EXPECT_EQ(Round().count("Charm Attack failed"), Case.Strikes ? 1 : 0)
            << Case.Other.x() << "," << Case.Other.y();
    }
}
