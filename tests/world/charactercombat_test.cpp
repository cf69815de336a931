// What a character does itself: spells, lock picking and blasting.
#include "tests/support/scriptedrandom.h"
#include "tests/support/fakecatalogue.h"
#include "tests/support/fakegamecontext.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/party.h"
#include "world/spellitem.h"

#include <gtest/gtest.h>

namespace {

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

    TInventoryItem* AddStack(TInventoryType Type, int Count) {
        auto item = std::make_unique<TInventoryItem>();
        item->ItemType = Type;
        item->HitPoints = Count;
        Party.Chest->InventoryItems.push_back(std::move(item));
        return Party.Chest->InventoryItems.back().get();
    }

    TFakeCatalogue Catalogue;
    TFakeGameContext Context;
    TParty& Party = Context.MakeParty();
    TBaseCharacter Hero;
};

TEST_F(CharacterActionTest, UnlockChance) {
    struct Case {
        const char* Name;
        int Picks;
        TSkillSet Primary, Secondary;
        int Dexterity;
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

        Script({c.Chance, c.Chance + 1});
        EXPECT_TRUE(thief.UnLockChest(&chest)) << c.Name;
        EXPECT_FALSE(thief.UnLockChest(&chest)) << c.Name;
        EXPECT_EQ(party.Chest->InventoryItems[1]->HitPoints, std::max(0, c.Picks - 2)) << c.Name;
        EXPECT_TRUE(chest.Locked) << "the engines unlock the chest, not the attempt";
    }
    EXPECT_FALSE(Hero.UnLockChest(nullptr));
}

TEST_F(CharacterActionTest, BlowingUpAnObstacle) {
    QString log = "old";
    EXPECT_FALSE(Hero.BlowUpObstacle(log));
    EXPECT_EQ(log, "No powder in inventory to use.");

    TInventoryItem* powder = AddStack(itPowder, 3);
    Hero.PrimarySkill = sklTinkering;
    Script({75});
    EXPECT_TRUE(Hero.BlowUpObstacle(log));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(powder->HitPoints, 2);

    Script({76, 0});
    EXPECT_FALSE(Hero.BlowUpObstacle(log));
    EXPECT_EQ(log, "Attempt failed.");
    EXPECT_EQ(Hero.HitPoints, 20);
    EXPECT_TRUE(Context.Sounds.isEmpty());

    Hero.HitPoints = 8;
    Script({76, 8});
    EXPECT_FALSE(Hero.BlowUpObstacle(log));
    EXPECT_EQ(log, "Attempt failed. Ana sustained damge of 8 HP. Player perished.");
    EXPECT_EQ(Context.Sounds, QStringList{"meleemiss"});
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

    EXPECT_EQ(Hero.Cast(&target, nullptr), "Missed attack on Bo");
    // Cast 10 + 0 against resist 10 + 2: the spell does its least.
    Script({10, 10});
    EXPECT_EQ(Hero.Cast(&target, bolt), "Lightnig Bolt cast on Bo damage 8");
    EXPECT_EQ(target.HitPoints, 12);
    EXPECT_TRUE(target.HasBeenHitByMagic);
    EXPECT_EQ(Hero.MagicPoints, 21);
    // A tie goes to the caster: a full roll.
    Script({12, 10, 14});
    EXPECT_EQ(Hero.Cast(&target, bolt), "Lightnig Bolt cast on Bo damage 14 Bo has perished.");
    EXPECT_EQ(Hero.MagicPoints, 12);

    Hero.HitPoints = 0;
    EXPECT_EQ(Hero.Cast(&target, bolt), "");
    EXPECT_EQ(Hero.MagicPoints, 12);
}

TEST_F(CharacterActionTest, PrepForBattleWorksOutTheArmourClass) {
    Hero.Dexterity = 14;
    Hero.PrepForBatttle();
    EXPECT_EQ(Hero.ArmourClass, 11);
}

} // namespace
