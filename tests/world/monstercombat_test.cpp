/*
 * Runs a monster's melee, ranged and spell attacks against a single party member with scripted
 * dice, and compares the text, hit points, sounds and flags that result. Each table row sets up a
 * target in the shared context's party, builds a monster, loads the script and then attacks by
 * member ID, so the attack finds its target through that party and not through an argument. The
 * party, the sound list and the random service outlive a row, which is why the target is rebuilt
 * and the script loaded before every attack.
 */
#include "tests/support/fakecatalogue.h"
#include "tests/support/fakegamecontext.h"
#include "tests/support/scriptedrandom.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/monster.h"
#include "world/party.h"

#include <gtest/gtest.h>

namespace {
// The target, before each case: Ana, ID 5, AC 14, dexterity 12, strength 12, 20
// hit points, no skill, nothing worn. The monster: Orc, dexterity 14 (+2),
// strength 10 (0), "Club" 2-6, "Spear" 1-4 with two shots.
struct Situation {
    // The tables fill this struct with designated initializers, which must follow the order of
    // declaration, so moving a field can stop them compiling.
    TFoodSecurity Food = fsWellFeed;
    TSkillSet Primary = sklNone;
    TSkillSet Secondary = sklNone;
    int ArmourMinStrength = 0; // 0: no armour
    // 0 is a real modifier here, so "no weapon" needs a negative value; MakeTarget tests for >= 0.
    int WeaponAC = -1;         // -1: no weapon
    int TargetDex = 12;
    int TargetHP = 20;
    bool Poisonous = false;
    int Stun = 0;
};

// The two flags default to false, so a plain miss lists only text, hit points and sounds. Hit
// stands for HasBeenHit, which a starving target gets even when the blow misses.
struct Expect {
    QString Text;
    int HP;
    QStringList Sounds;
    bool Poisoned = false;
    bool Hit = false;
};

// The script is an initializer_list, which does not own its numbers: they live as long as the
// table does, so a Case must not be copied out to outlast it.
struct Case {
    const char* Name;
    Situation Given;
    std::initializer_list<int> Script;
    Expect Then;
};

class MonsterCombatTest : public TScriptedRandomTest {
protected:
    // The party must exist before MakeTarget, which clears and refills it without checking the
    // pointer.
    void SetUp() override {
        TScriptedRandomTest::SetUp();
        Context.MakeParty();
    }

    // Clearing the party destroys the previous target, so a reference from an earlier call is dead
    // after the next one. Armour and weapon are fixture members shared by all rows; their values
    // are set just before they are handed over, and a row that does not ask for them leaves them
    // off.
    TBaseCharacter& MakeTarget(const Situation& given) {
        Context.Party->Clear();
        auto ana = std::make_unique<TBaseCharacter>();
        ana->ID = 5;
        ana->Title = "Ana";
        ana->ArmourClass = 14;
        ana->Dexterity = given.TargetDex;
        ana->Strength = 12;
        ana->HitPoints = given.TargetHP;
        ana->PrimarySkill = given.Primary;
        ana->SecondarySkill = given.Secondary;
        if (given.ArmourMinStrength > 0) {
            Armour.MinStrength = given.ArmourMinStrength;
            ana->Possesions->Armor.push_back(&Armour);
        }
        if (given.WeaponAC >= 0) {
            Weapon.ACModifier = given.WeaponAC;
            ana->Possesions->Weapons.push_back(&Weapon);
        }
        Context.Party->FoodStatus = given.Food;
        Context.Sounds.clear();
        return *Context.Party->Add(std::move(ana));
    }

    TMonster MakeOrc(const Situation& given) {
        TMonster orc;
        orc.Title = "Orc";
        orc.Dexterity = 14;
        orc.Strength = 10;
        orc.MeleeAttack = "Club";
        orc.MeleeMinDamage = 2;
        orc.MeleeMaxDamage = 6;
        orc.RangeAttack = "Spear";
        orc.RangeMinDamage = 1;
        orc.RangeMaxDamage = 4;
        orc.RangeCount = 2;
        orc.Poisonous = given.Poisonous;
        orc.StunModifier = given.Stun;
        return orc;
    }

    void Check(const Case& c, const TBaseCharacter& ana, const QString& text) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(text, c.Then.Text);
        EXPECT_EQ(ana.HitPoints, c.Then.HP);
        EXPECT_EQ(Context.Sounds, c.Then.Sounds);
        EXPECT_EQ(ana.Poisoned, c.Then.Poisoned);
        EXPECT_EQ(ana.HasBeenHit, c.Then.Hit);
        // A leftover roll means the attack rolled fewer dice than the row expects, for example no
        // damage roll after a supposed hit.
        EXPECT_FALSE(TRandomService::Instance().HasScript());
    }

    TFakeGameContext Context;
    TArmorItem Armour;
    TWeaponItem Weapon;
};
} // namespace

// The attack total is the roll plus 2 for dexterity, less any stun; defence is armour class 14
// plus its roll. 17 + 2 against 14 + 5 ties at 19, and a tie hits unless the target's dexterity is
// higher. Hence dexterity 15 in the weapon row: 21 against 14 + 6 + 1 is then a miss. On those
// same rolls the primary defence skill must add at least 2 to stop the blow, since a tie would
// hit, and the secondary at most 1.
TEST_F(MonsterCombatTest, MeleeAttackCases) {
    const QStringList hit{"meleehit"}, miss{"meleemiss"};
    // Script: attack 1..30, defence 1..10, then damage and the poison roll on a hit.
    // clang-format off
    const Case cases[] = {
        {"hit", {}, {20, 5, 4}, {"Orc attacks Ana with Club damage 4", 16, hit, false, true}},
        {"miss", {}, {5, 5}, {"Orc attacks Ana with Club missed. ", 20, miss}},
        {"tie, dexterity at least the target's", {}, {17, 5, 3}, {"Orc attacks Ana with Club damage 3", 17, hit, false, true}},
        {"tie, lower dexterity", {.TargetDex = 15}, {17, 5}, {"Orc attacks Ana with Club missed. ", 20, miss}},
        {"starving: a miss still costs 2", {.Food = fsStarving}, {1, 10}, {"Orc attacks Ana with Club damage 2", 18, miss, false, true}},
        {"malnourished: +1 to hit and to damage", {.Food = fsMalnourished}, {16, 5, 2}, {"Orc attacks Ana with Club damage 3", 17, hit, false, true}},
        {"hungry changes nothing", {.Food = fsHungry}, {5, 5}, {"Orc attacks Ana with Club missed. ", 20, miss}},
        {"poisoned at 50", {.Poisonous = true}, {20, 5, 4, 50}, {"Orc attacks Ana with Club Poisoned! damage 4", 16, hit, true, true}},
        {"not poisoned at 51", {.Poisonous = true}, {20, 5, 4, 51}, {"Orc attacks Ana with Club damage 4", 16, hit, false, true}},
        {"perishes", {.TargetHP = 3}, {20, 5, 4}, {"Orc attacks Ana with Club damage 4 Ana has perished.", -1, hit, false, true}},
        {"defence as primary skill", {.Primary = sklDefense}, {19, 6}, {"Orc attacks Ana with Club missed. ", 20, miss}},
        {"defence as secondary skill", {.Secondary = sklDefense}, {19, 6, 2}, {"Orc attacks Ana with Club damage 2", 18, hit, false, true}},
        {"armour too heavy", {.ArmourMinStrength = 13}, {20, 9, 2}, {"Orc attacks Ana with Club damage 2", 18, hit, false, true}},
        {"armour light enough", {.ArmourMinStrength = 12}, {20, 9}, {"Orc attacks Ana with Club missed. ", 20, miss}},
        {"weapon guards", {.WeaponAC = 1, .TargetDex = 15}, {19, 6}, {"Orc attacks Ana with Club missed. ", 20, miss}},
        {"stunned", {.Stun = 8}, {20, 5}, {"Orc attacks Ana with Club missed. ", 20, miss}},
    };
    // clang-format on
    for (const Case& c : cases) {
        TBaseCharacter& ana = MakeTarget(c.Given);
        TMonster orc = MakeOrc(c.Given);
        Script(c.Script);
        QString text = orc.Attack(5);
        Check(c, ana, text);
        // The stun counts in full for this attack and drops by 5 afterwards, never below 0: 8
        // leaves 3.
        EXPECT_EQ(orc.StunModifier, std::max(0, c.Given.Stun - 5)) << c.Name;
        EXPECT_EQ(orc.RangeCount, 2) << c.Name;
    }
}

// Hunger raises both total and damage: for a starving target 14 + 2 + 3 ties with 14 + 5 and hits,
// and a damage roll of 1 becomes 3. The weapon row uses the rolls that miss in melee; here 21
// beats 20 because the weapon adds nothing. A shot is spent on a miss as well.
TEST_F(MonsterCombatTest, RangeAttackCases) {
    const QStringList hit{"rangehit"}, miss{"rangemiss"};
    // clang-format off
    const Case cases[] = {
        {"hit", {}, {20, 5, 3}, {"Orc attacks Ana with Spear damage 3", 17, hit, false, true}},
        {"miss", {}, {5, 5}, {"Orc attacks Ana with Spear missed. ", 20, miss}},
        {"starving: +3 to hit, +2 damage", {.Food = fsStarving}, {14, 5, 1}, {"Orc attacks Ana with Spear damage 3", 17, hit, false, true}},
        {"malnourished: +1 to hit", {.Food = fsMalnourished}, {16, 5, 1}, {"Orc attacks Ana with Spear damage 2", 18, hit, false, true}},
        {"no weapon guard at range", {.WeaponAC = 1, .TargetDex = 15}, {19, 6, 4}, {"Orc attacks Ana with Spear damage 4", 16, hit, false, true}},
        {"defence skill still counts", {.Primary = sklDefense}, {19, 6}, {"Orc attacks Ana with Spear missed. ", 20, miss}},
        {"no poison at range", {.Poisonous = true}, {20, 5, 3}, {"Orc attacks Ana with Spear damage 3", 17, hit, false, true}},
        {"stun counts and stays", {.Stun = 3}, {20, 5, 3}, {"Orc attacks Ana with Spear damage 3", 17, hit, false, true}},
    };
    // clang-format on
    for (const Case& c : cases) {
        TBaseCharacter& ana = MakeTarget(c.Given);
        TMonster orc = MakeOrc(c.Given);
        Script(c.Script);
        QString text = orc.AttackAtRange(5);
        Check(c, ana, text);
        EXPECT_EQ(orc.RangeCount, 1) << c.Name;
        EXPECT_EQ(orc.StunModifier, c.Given.Stun) << c.Name;
    }
}

TEST_F(MonsterCombatTest, MissingOrDeadTargets) {
    TBaseCharacter& ana = MakeTarget({.TargetHP = 0});
    TMonster orc = MakeOrc({});
    orc.StunModifier = 8;
    EXPECT_EQ(orc.Attack(5), "");
    EXPECT_EQ(orc.AttackAtRange(5), "");
    EXPECT_EQ(orc.RangeCount, 2); // spent only on a living target
    EXPECT_EQ(orc.StunModifier, 8);
    EXPECT_EQ(ana.HitPoints, 0);
    EXPECT_EQ(orc.Attack(6), "Nothing to attack.");
    EXPECT_EQ(orc.AttackAtRange(6), "Nothing to attack.");
    // This destroys ana along with the party, so her hit points have to be checked before it.
    Context.Party.reset();
    EXPECT_EQ(orc.Attack(5), "Nothing to attack.");
    EXPECT_TRUE(Context.Sounds.isEmpty());
}

// AttackAtRange does not look at the count itself, so callers must ask HasRangeAttack first.
TEST_F(MonsterCombatTest, RangeCountMayRunBelowZeroWhenNobodyAsks) {
    MakeTarget({.TargetHP = 100});
    TMonster orc = MakeOrc({});
    orc.RangeCount = 0;
    EXPECT_FALSE(orc.HasRangeAttack());
    Script({5, 5});
    orc.AttackAtRange(5);
    EXPECT_EQ(orc.RangeCount, -1);
}

TEST_F(MonsterCombatTest, StunPenaltyWearsOffByFivePerMeleeAttack) {
    MakeTarget({.TargetHP = 100});
    TMonster orc = MakeOrc({});
    Script({8});
    orc.Stun();
    // Attack totals 2 + 20 - 8 = 14, then 2 + 20 - 3 = 19, then 22, against 19.
    Script({20, 5, 20, 5, 2, 20, 5, 2});
    EXPECT_EQ(orc.Attack(5), "Orc attacks Ana with Club missed. ");
    EXPECT_EQ(orc.StunModifier, 3);
    EXPECT_EQ(orc.Attack(5), "Orc attacks Ana with Club damage 2");
    EXPECT_EQ(orc.StunModifier, 0);
    EXPECT_EQ(orc.Attack(5), "Orc attacks Ana with Club damage 2");
}

// The first row totals 10 + 2 against a resistance of 5, so the damage roll of 7 counts. 3 + 2
// against 10 is resisted: no damage die is rolled and the minimum is dealt. With a minimum of 0
// the use is still spent and the sound still plays, but the target is not marked as hit by magic.
// A dead caster or a missing target costs no use.
TEST_F(MonsterCombatTest, CastCases) {
    struct CastCase {
        const char* Name;
        int TargetID, TargetHP, TargetDex, CasterHP, RangeCount, RangeMin;
        std::initializer_list<int> Script; // attack 1..20, resistance 1..20, damage when not resisted
        QString Text;
        int HPAfter, RangeCountAfter;
        bool Magic;
    };
    // The caster: Shaman, no range-attack name, dexterity 14 (+2), damage 2-8.
    // clang-format off
    const CastCase cases[] = {
        {"hit", 5, 20, 12, 9, 1, 2, {10, 5, 7}, " on Ana damage 7", 13, 0, true},
        {"resisted: least damage", 5, 20, 12, 9, 1, 2, {3, 10}, " on Ana damage 2", 18, 0, true},
        {"resisted with no least damage", 5, 20, 12, 9, 2, 0, {3, 10}, " on Ana damage 0", 20, 1, false},
        {"a low dexterity is no help", 5, 20, 7, 9, 1, 2, {2, 5}, " on Ana damage 2", 18, 0, true},
        {"no uses left", 5, 20, 12, 9, 0, 2, {}, "Missed  attack on Ana", 20, 0, false},
        {"a dead target is not spared", 5, 0, 12, 9, 1, 2, {10, 5, 5}, " on Ana damage 5 Ana has perished.", -5, 0, true},
        {"dead caster", 5, 20, 12, 0, 1, 2, {}, "Shaman perished.", 20, 1, false},
        {"no such member", 6, 20, 12, 9, 1, 2, {}, "Nothing to attack.", 20, 1, false},
    };
    // clang-format on
    for (const CastCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The target starves in every row, yet a damage roll of 7 stays 7: hunger does not count
        // for spells.
        TBaseCharacter& ana = MakeTarget({.Food = fsStarving, .TargetDex = c.TargetDex, .TargetHP = c.TargetHP});
        TMonster shaman;
        shaman.Title = "Shaman";
        shaman.Dexterity = 14;
        shaman.HitPoints = c.CasterHP;
        shaman.RangeMinDamage = c.RangeMin;
        shaman.RangeMaxDamage = 8;
        shaman.RangeCount = c.RangeCount;
        // If the 9 were taken off, the first row would total 3 against 5 and be resisted.
        shaman.StunModifier = 9; // no stun counts for spells
        Script(c.Script);
        EXPECT_EQ(shaman.Cast(c.TargetID), c.Text);
        EXPECT_EQ(ana.HitPoints, c.HPAfter);
        EXPECT_EQ(shaman.RangeCount, c.RangeCountAfter);
        EXPECT_EQ(ana.HasBeenHitByMagic, c.Magic);
        bool cast = !c.Text.startsWith("Missed") && c.Text.startsWith(" on");
        EXPECT_EQ(Context.Sounds, cast ? QStringList{"firemagic"} : QStringList{});
        EXPECT_FALSE(TRandomService::Instance().HasScript());
    }
}

TEST_F(MonsterCombatTest, AMonsterWithARangeAttackNameShootsWhenAskedToCast) {
    TFakeCatalogue catalogue;
    catalogue.AddStandardMonsters();
    TBaseCharacter& ana = MakeTarget({});
    // Building from the template rolls dice too, so it needs its own script, used up before the
    // attack's is loaded.
    Script({11, 12, 13, 20, 12}); // the Mage's dexterity, strength, intelligence, gold, hit points
    TMonster mage;
    mage.BuildOutByTemplateTitle("Mage");
    ASSERT_EQ(mage.RangeAttack, "Magic Missile");
    // 25 lies outside a spell's 1..20 but inside the 1..30 of a ranged attack, which is the path
    // Cast takes here.
    Script({25, 5, 6});
    EXPECT_EQ(mage.Cast(5), "Mage attacks Ana with Magic Missile damage 6");
    EXPECT_EQ(ana.HitPoints, 14);
    EXPECT_EQ(mage.RangeCount, 3);
    EXPECT_EQ(Context.Sounds, QStringList{"rangehit"});
    mage.HitPoints = 0; // the range attack comes first, even from a dead monster
    Script({1, 10});
    EXPECT_EQ(mage.Cast(5), "Mage attacks Ana with Magic Missile missed. ");
}
