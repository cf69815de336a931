// What a character does itself: spells, lock picking and blasting.
#include "tests/support/scriptedrandom.h"
#include "tests/support/fakecatalogue.h"
#include "tests/support/fakegamecontext.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/monster.h"
#include "world/party.h"
#include "world/spellitem.h"

#include <gtest/gtest.h>

namespace {

// Checks what a character's own actions return and what they change: picking locks, blasting
// obstacles, casting spells and fighting a monster by hand or at range. The dice give scripted
// values, so a test lists its rolls in the order the action draws them: as a rule attack, then
// defence, then damage if the blow lands. The hero starts with attributes of 10, which add nothing
// to the totals here, so a test can raise one and see its modifier. A second fixture builds on
// this one and adds a monster and weapons. Hit points, magic points, charges and item counts carry
// over between the steps of a test, so their order matters.
class CharacterActionTest : public TScriptedRandomTest {
protected:
    void SetUp() override {
        TScriptedRandomTest::SetUp();
        Hero.Title = "Ana";
        Hero.HitPoints = 20;
        Hero.MaxHitPoints = 20;
        Hero.Dexterity = 10;
        Hero.Strength = 10;
        Hero.Intelligence = 10;
        Hero.MagicPoints = 30;
    }

    // HitPoints serves as the number of items in the stack. The chest owns the item, and the
    // returned pointer stays good when the chest's list grows, but not once the item is taken out
    // of it.
    TInventoryItem* AddStack(TInventoryType Type, int Count) {
        auto item = std::make_unique<TInventoryItem>();
        item->ItemType = Type;
        item->HitPoints = Count;
        Party.Chest->InventoryItems.push_back(std::move(item));
        return Party.Chest->InventoryItems.back().get();
    }

    TFakeCatalogue Catalogue;
    TFakeGameContext Context;
    // Must be declared after Context, because its initialiser calls Context and members are built
    // in the order of declaration.
    TParty& Party = Context.MakeParty();
    TBaseCharacter Hero;
};

TEST_F(CharacterActionTest, UnlockChance) {
    struct Case {
        const char* Name;
        int Picks;
        TSkillSet Primary, Secondary;
        int Dexterity;
        // Highest roll that still succeeds. Dexterity 7, for instance, lowers the 5 of the first
        // case to 3.
        int Chance;
    };
    const Case cases[] = {
        {"no pick, no skill", 0, sklNone, sklNone, 10, 5},
        {"pick, tinkering first, dexterity 14", 1, sklTinkering, sklNone, 14, 72},
        {"pick, tinkering second", 2, sklNone, sklTinkering, 10, 55},
        {"no pick, clumsy", 0, sklNone, sklNone, 7, 3},
    };
    for (const Case& c : cases) {
        TFakeGameContext context;
        TParty& party = context.MakeParty();
        // Another lock pick entry goes in ahead of the counted one, with its HitPoints left as
        // constructed. The picks must therefore be taken from the entry at index 1, not simply
        // from the first one of the right type.
        auto empty = std::make_unique<TInventoryItem>();
        empty->ItemType = itLockPick;
        party.Chest->InventoryItems.push_back(std::move(empty));
        auto picks = std::make_unique<TInventoryItem>();
        picks->ItemType = itLockPick;
        picks->HitPoints = c.Picks;
        party.Chest->InventoryItems.push_back(std::move(picks));
        TBaseCharacter thief;
        thief.PrimarySkill = c.Primary;
        thief.SecondarySkill = c.Secondary;
        thief.Dexterity = c.Dexterity;
        TContainerOfInventory chest(true);
        chest.Locked = true;

        // The two rolls sit on either side of the limit: with a chance of 72, a 72 succeeds and a
        // 73 fails.
        Script({c.Chance, c.Chance + 1});
        EXPECT_TRUE(thief.UnLockChest(&chest)) << c.Name;
        EXPECT_FALSE(thief.UnLockChest(&chest)) << c.Name;
        // Each attempt uses up a pick, whether it succeeds or not, and the count stops at 0: 2
        // picks become 0, and 1 pick also ends at 0 after two attempts.
        EXPECT_EQ(party.Chest->InventoryItems[1]->HitPoints, std::max(0, c.Picks - 2)) << c.Name;
        EXPECT_TRUE(chest.Locked) << "the engines unlock the chest, not the attempt";
    }
    // Without a chest the attempt simply fails.
    EXPECT_FALSE(Hero.UnLockChest(nullptr));
}

TEST_F(CharacterActionTest, BlowingUpAnObstacle) {
    // The old text shows that the log is replaced, not added to.
    QString log = "old";
    EXPECT_FALSE(Hero.BlowUpObstacle(log));
    EXPECT_EQ(log, "No powder in inventory to use.");

    TInventoryItem* powder = AddStack(itPowder, 3);
    Hero.PrimarySkill = sklTinkering;
    // With powder and tinkering as the first skill, 75 is the highest roll that succeeds; the 76
    // used below fails.
    Script({75});
    EXPECT_TRUE(Hero.BlowUpObstacle(log));
    // Success leaves the log empty, which also clears the message of the attempt before.
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(powder->HitPoints, 2);

    // After a failure a second roll gives the damage to the character. A 0 leaves the hit points,
    // the message and the sounds untouched.
    Script({76, 0});
    EXPECT_FALSE(Hero.BlowUpObstacle(log));
    EXPECT_EQ(log, "Attempt failed.");
    EXPECT_EQ(Hero.HitPoints, 20);
    EXPECT_TRUE(Context.Sounds.isEmpty());

    // With 8 hit points left, the scripted damage of 8 kills exactly.
    Hero.HitPoints = 8;
    Script({76, 8});
    EXPECT_FALSE(Hero.BlowUpObstacle(log));
    EXPECT_EQ(log, "Attempt failed. Ana sustained damge of 8 HP. Player perished.");
    EXPECT_EQ(Context.Sounds, QStringList{"meleemiss"});
    // Failures spend powder too: 3, 2, 1, 0. The used-up entry has to stay in the chest, since
    // this line still reads it through the pointer.
    EXPECT_EQ(powder->HitPoints, 0);
}

TEST_F(CharacterActionTest, SpellOnACharacter) {
    TSpellItem* bolt = Catalogue.AddSpell("Lightnig Bolt");
    bolt->MinDamage = 8;
    bolt->MaxDamage = 14;
    bolt->MagicPoints = 9;
    TBaseCharacter target;
    target.Title = "Bo";
    target.HitPoints = 20;
    target.Dexterity = 14;

    // With no spell there is only a message: the magic points are still 30 before the next cast,
    // which brings them to 21.
    EXPECT_EQ(Hero.Cast(&target, nullptr), "Missed attack on Bo");
    // Cast 10 + 0 against resist 10 + 2: the spell does its least.
    Script({10, 10});
    // A resisted spell draws no damage roll, so two scripted values are enough; MinDamage is dealt
    // and the full 9 magic points are spent.
    EXPECT_EQ(Hero.Cast(&target, bolt), "Lightnig Bolt cast on Bo damage 8");
    EXPECT_EQ(target.HitPoints, 12);
    EXPECT_TRUE(target.HasBeenHitByMagic);
    EXPECT_EQ(Hero.MagicPoints, 21);
    // A tie goes to the caster: a full roll.
    Script({12, 10, 14});
    EXPECT_EQ(Hero.Cast(&target, bolt), "Lightnig Bolt cast on Bo damage 14 Bo has perished.");
    EXPECT_EQ(Hero.MagicPoints, 12);

    // The caster's own death is looked at first: no text comes back and no points are spent.
    Hero.HitPoints = 0;
    EXPECT_EQ(Hero.Cast(&target, bolt), "");
    EXPECT_EQ(Hero.MagicPoints, 12);
}

TEST_F(CharacterActionTest, PrepForBattleWorksOutTheArmourClass) {
    Hero.Dexterity = 14;
    Hero.PrepForBatttle();
    EXPECT_EQ(Hero.ArmourClass, 11);
}

// --- battle: the character's side

class CharacterBattleTest : public CharacterActionTest {
protected:
    // The base set-up runs first, so the hero is ready before the monster is filled in. An AC of
    // 10 makes the monster's defence the roll plus 10, and its dexterity of 10 equals the hero's,
    // which settles ties for the attacker.
    void SetUp() override {
        CharacterActionTest::SetUp();
        Orc.Title = "Orc";
        Orc.AC = 10;
        Orc.Dexterity = 10;
        Orc.HitPoints = 10;
    }
    TWeaponItem* AddWeapon(const char* Title, int Min, int Max) {
        TWeaponItem* weapon = Catalogue.AddWeapon(Title);
        weapon->MinDamage = Min;
        weapon->MaxDamage = Max;
        return weapon;
    }
    TMonster Orc;
};

TEST_F(CharacterBattleTest, HandToHandAndTheFoodPenalty) {
    struct Case {
        TFoodSecurity Food;
        QString Text;
        int HitPoints;
    };
    // Hungry costs nothing, malnourished takes 1 and starving takes 2. Bare hands do 1 damage
    // without a roll, so the penalty brings it to 0 or below; that reads as a miss and must not
    // give the monster hit points.
    const Case cases[] = {
        {fsWellFeed, "Ana attacks Orc with hand to hand combat. damage 1", 9},
        {fsHungry, "Ana attacks Orc with hand to hand combat. damage 1", 9},
        {fsMalnourished, "Ana attacks Orc with hand to hand combat. missed. ", 10},
        {fsStarving, "Ana attacks Orc with hand to hand combat. missed. ", 10},
    };
    for (const Case& c : cases) {
        Party.FoodStatus = c.Food;
        Orc.HitPoints = 10;
        Context.Sounds.clear();
        // attack 20 (less the penalty) against defence 5 + 10: a hit either way
        Script({20, 5});
        EXPECT_EQ(Hero.AttackMonster(&Orc), c.Text) << c.Food;
        EXPECT_EQ(Orc.HitPoints, c.HitPoints) << c.Food;
        // The sound follows the hit roll, not the damage, so a blow reduced to nothing still
        // sounds like a hit.
        EXPECT_EQ(Context.Sounds, QStringList{"meleehit"}) << c.Food;
    }
}

TEST_F(CharacterBattleTest, MeleeHitRule) {
    TWeaponItem* sword = AddWeapon("Long Sword", 2, 10);
    sword->ModifierType = weapModifierDexterity;
    TArmorItem* plate = Catalogue.AddArmor("Plate");
    // The fighter's strength of 10 is below this minimum, and that is what brings the penalty.
    plate->MinStrength = 15;
    struct Case {
        const char* Name;
        TSkillSet Primary, Secondary;
        bool Armour;
        int HeroDex, OrcDex, Attack, Defence;
        bool Hits;
    };
    // Defence total is the roll + AC 10; the sword adds the dexterity modifier.
    const Case cases[] = {
        {"equal totals, equal dexterity", sklNone, sklNone, false, 10, 10, 15, 5, true},
        {"equal totals, lower dexterity", sklNone, sklNone, false, 10, 11, 15, 5, false},
        {"dexterity 14 adds 2", sklNone, sklNone, false, 14, 10, 13, 5, true},
        {"hand to hand first adds 2", sklHandToHand, sklNone, false, 10, 10, 13, 5, true},
        {"hand to hand second adds 1", sklDefense, sklHandToHand, false, 10, 11, 14, 5, false},
        {"heavy armour takes 2", sklNone, sklNone, true, 10, 10, 16, 5, false},
    };
    for (const Case& c : cases) {
        TBaseCharacter fighter;
        fighter.Title = "Ana";
        fighter.Strength = 10;
        fighter.Dexterity = c.HeroDex;
        fighter.PrimarySkill = c.Primary;
        fighter.SecondarySkill = c.Secondary;
        fighter.Possesions->Weapons = {sword};
        if (c.Armour)
            fighter.Possesions->Armor = {plate};
        Orc.Dexterity = c.OrcDex;
        // Restored for each case, so that the 4 damage of earlier hits does not add up.
        Orc.HitPoints = 10;
        // Only a hit draws a third roll, for damage.
        if (c.Hits)
            Script({c.Attack, c.Defence, 4});
        else
            Script({c.Attack, c.Defence});
        QString text = fighter.AttackMonster(&Orc);
        EXPECT_EQ(text.contains(" damage "), c.Hits) << c.Name << ": " << text.toStdString();
        EXPECT_EQ(text.startsWith("Ana attacks Orc with Long Sword"), true) << c.Name;
    }
}

TEST_F(CharacterBattleTest, AStunningWeaponStunsOnAHardBlow) {
    TWeaponItem* mace = AddWeapon("Mace", 2, 8);
    mace->HitEffect = weapHitEffectStun;
    Hero.Possesions->Weapons = {mace};
    // 14 + 1 for the stunning weapon ties 5 + 10, and dexterity is equal: a hit.
    Script({14, 5, 4});
    EXPECT_EQ(Hero.AttackMonster(&Orc), "Ana attacks Orc with Mace damage 4");
    EXPECT_EQ(Orc.StunModifier, 0);
    // Here 20 + 1 beats 1 + 10 by 10, unlike the tie above, so a fourth roll is drawn and becomes
    // the stun: 7.
    Script({20, 1, 5, 7});
    EXPECT_EQ(Hero.AttackMonster(&Orc), "Ana attacks Orc with Mace damage 5 Stunned.");
    EXPECT_EQ(Orc.StunModifier, 7);
    EXPECT_EQ(Orc.HitPoints, 1);
    EXPECT_EQ(Context.Sounds, (QStringList{"meleehit", "meleehit", "stun"}));
    // A stunned monster defends with the stun taken off, which then wears down by 5.
    Script({9, 7, 3});
    EXPECT_EQ(Hero.AttackMonster(&Orc), "Ana attacks Orc with Mace damage 3 Orc has perished.");
    EXPECT_EQ(Orc.StunModifier, 2);
    Orc.StunModifier = 3;
    Orc.HitPoints = 10;
    // The stun wears down on a miss as well, and stops at 0 instead of going to -2.
    Script({1, 10});
    EXPECT_EQ(Hero.AttackMonster(&Orc), "Ana attacks Orc with Mace missed. ");
    EXPECT_EQ(Orc.StunModifier, 0);
    EXPECT_EQ(Context.Sounds.last(), "meleemiss");
}

TEST_F(CharacterBattleTest, ADeadCharacterDoesNothing) {
    Hero.HitPoints = 0;
    TSpellItem* missile = Catalogue.AddSpell("Magic Missile");
    EXPECT_EQ(Hero.AttackMonster(&Orc), "");
    EXPECT_EQ(Hero.RangeAttackMonster(&Orc), "");
    // The dead attacker is noticed before the missing target; a living one gets "Nothing in range.
    // " instead.
    EXPECT_EQ(Hero.RangeAttackMonster(nullptr), "");
    EXPECT_EQ(Hero.CastOnMonster(&Orc, missile), "");
    EXPECT_EQ(Orc.HitPoints, 10);
    EXPECT_EQ(Hero.MagicPoints, 30);
}

TEST_F(CharacterBattleTest, RangeAttacksThatEndEarly) {
    TWeaponItem* bow = AddWeapon("Short Bow", 2, 8);
    bow->MeleeWeapon = false;
    TArmorItem* splint = Catalogue.AddArmor("Splint");
    splint->AllowRangeAttack = false;
    EXPECT_EQ(Hero.RangeAttackMonster(nullptr), "Nothing in range. ");
    // No weapon means no title, which leaves the two spaces in the text.
    EXPECT_EQ(Hero.RangeAttackMonster(&Orc), "Ana attacks Orc with  miss - no range weapon.");
    Hero.Possesions->Weapons = {bow};
    bow->Charges = 0;
    EXPECT_EQ(Hero.RangeAttackMonster(&Orc), "Ana attacks Orc with Short BowNo more rounds. ");
    EXPECT_EQ(bow->Charges, 0);
    bow->Charges = 5;
    Hero.Possesions->Armor = {splint};
    EXPECT_EQ(Hero.RangeAttackMonster(&Orc), "Ana attacks Orc with Short Bow armor prevents range attacks.");
    // An attack refused because of armour costs no charge. None of these early ends needs a roll
    // or makes a sound.
    EXPECT_EQ(bow->Charges, 5);
    EXPECT_TRUE(Context.Sounds.isEmpty());
}

TEST_F(CharacterBattleTest, HoldersOfOneBowShareItsCharges) {
    TWeaponItem* bow = AddWeapon("Short Bow", 2, 8);
    bow->MeleeWeapon = false;
    bow->ModifierType = weapModifierDexterity;
    bow->Charges = 20;
    TBaseCharacter archer;
    archer.Title = "Cy";
    archer.HitPoints = 10;
    archer.Strength = 10;
    archer.Dexterity = 10;
    archer.PrimarySkill = skRangeWeapons;
    Hero.Possesions->Weapons = {bow};
    // Both lists hold the same pointer, so the charges belong to the bow and not to its holder:
    // one shot each takes 20 down to 18.
    archer.Possesions->Weapons = {bow};
    Script({30, 1, 6});
    EXPECT_EQ(Hero.RangeAttackMonster(&Orc), "Ana attacks Orc with Short Bow damage 6");
    // 12 + 2 for the skill ties 4 + 10, and dexterity is equal: a hit.
    Script({12, 4, 8});
    EXPECT_EQ(archer.RangeAttackMonster(&Orc), "Cy attacks Orc with Short Bow damage 8 Orc has perished.");
    EXPECT_EQ(bow->Charges, 18);
    EXPECT_TRUE(Orc.HasBeenHit);
    EXPECT_FALSE(Orc.HasBeenHitByMagic);
    // A miss spends a charge too.
    Script({1, 10});
    // The words about perishing depend on the monster's hit points, not on this shot. It is
    // already down from 10 - 6 - 8, so they follow even a miss.
    EXPECT_EQ(Hero.RangeAttackMonster(&Orc), "Ana attacks Orc with Short Bow missed.  Orc has perished.");
    EXPECT_EQ(bow->Charges, 17);
    EXPECT_EQ(Context.Sounds, (QStringList{"rangehit", "rangehit", "rangemiss"}));
}

TEST_F(CharacterBattleTest, AMagicWeaponHitsByMagic) {
    TWeaponItem* wand = AddWeapon("Wand", 3, 3);
    wand->MeleeWeapon = false;
    wand->CanCast = true;
    wand->Charges = 2;
    Hero.Possesions->Weapons = {wand};
    Party.FoodStatus = fsStarving;
    // 25 - 2 against 1 + 10; damage 3 - 2.
    Script({25, 1, 3});
    EXPECT_EQ(Hero.RangeAttackMonster(&Orc), "Ana attacks Orc with Wand damage 1");
    EXPECT_TRUE(Orc.HasBeenHitByMagic);
    // The magic sound replaces the usual range hit sound.
    EXPECT_EQ(Context.Sounds, QStringList{"magicattack"});
}

TEST_F(CharacterBattleTest, SpellsOnAMonster) {
    TSpellItem* missile = Catalogue.AddSpell("Magic Missile");
    missile->MinDamage = 2;
    missile->MaxDamage = 10;
    missile->MagicPoints = 6;
    TSpellItem* charm = Catalogue.AddSpell("Charm");
    charm->MagicPoints = 15;
    EXPECT_EQ(Hero.CastOnMonster(&Orc, nullptr), "Missed attack on Orc");
    EXPECT_EQ(Hero.MagicPoints, 30);

    Hero.Intelligence = 14;
    Orc.Dexterity = 14;
    // 10 + 2 against 11 + 2: the monster resists, the spell does its least.
    Script({10, 11});
    EXPECT_EQ(Hero.CastOnMonster(&Orc, missile), "Magic Missile cast on Orc damage 2");
    EXPECT_EQ(Orc.HitPoints, 8);
    EXPECT_TRUE(Orc.HasBeenHitByMagic);
    EXPECT_EQ(Hero.MagicPoints, 24);
    // Malnourished: 11 + 2 - 1 ties 10 + 2, which goes to the caster.
    Party.FoodStatus = fsMalnourished;
    Script({11, 10, 9});
    // Hunger lowers the casting roll but not the spell's damage: the 9 rolled is dealt in full.
    EXPECT_EQ(Hero.CastOnMonster(&Orc, missile), "Magic Missile cast on Orc damage 9 Orc has perished.");
    EXPECT_EQ(Hero.MagicPoints, 18);

    Orc.HitPoints = 10;
    // Cleared by hand because the missiles set it; otherwise the check after the charm would prove
    // nothing.
    Orc.HasBeenHitByMagic = false;
    Script({1, 20});
    EXPECT_EQ(Hero.CastOnMonster(&Orc, charm), "Charm cast on Orc damage 0");
    // A spell that does 0 damage does not count as a magic hit, yet its 15 points are spent: 18 -
    // 15 = 3.
    EXPECT_FALSE(Orc.HasBeenHitByMagic);
    EXPECT_EQ(Hero.MagicPoints, 3);

    TArmorItem* plate = Catalogue.AddArmor("Plate");
    plate->AllowRangeAttack = false;
    Hero.Possesions->Armor = {plate};
    // Armour that rules out range attacks also stops spells, and the points stay as they were.
    EXPECT_EQ(Hero.CastOnMonster(&Orc, missile), "Armor prevets casting.");
    EXPECT_EQ(Hero.MagicPoints, 3);
}

} // namespace
