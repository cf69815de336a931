// Characters: derived values, building from templates, receiving, quests, talking.
#include "tests/support/scriptedrandom.h"
#include "tests/support/fakecatalogue.h"
#include "tests/support/fakegamecontext.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/party.h"
#include "platform/base64text.h"
#include "world/spellitem.h"

#include <gtest/gtest.h>

namespace {

// Checks a character's rules one group at a time: values worked out from statistics and gear,
// building from a template, pictures, receiving things, and what quests and talk depend on. The
// random base lets a test queue the exact rolls that building will draw, so their order is part of
// what is tested. Weapons, armour and spells are plain pointers to catalogue entries, while
// inventory items have a single owner and are moved. Quests, the log and the party come from the
// fake context, and a test that needs a party must make one first.
class CharacterTest : public TScriptedRandomTest {
protected:
    TFakeCatalogue Catalogue;
    TFakeGameContext Context;
};

// The result stays in the test's own variable, because receiving takes it by reference: empty
// afterwards means taken, still set means refused. HitPoints serves as a potion's strength or as
// the count in a stack.
std::unique_ptr<TInventoryItem> Item(TInventoryType Type, const QString& Title, int HitPoints = 0) {
    auto item = std::make_unique<TInventoryItem>();
    item->ItemType = Type;
    item->Title = Title;
    item->HitPoints = HitPoints;
    return item;
}

// --- derived values

TEST_F(CharacterTest, LevelIsTheHighestOfTheThreeStatisticLevels) {
    // A statistic gives 0 up to 11, 1 at 12 and 13, 2 at 14 and 15, 3 at 16 and 17, and 4 from 18
    // on. In the first row 17 gives 3, 12 gives 1 and 9 gives 0, so the level is 3. A statistic of
    // -1 counts as 4, not as 0.
    struct Case {
        int Int, Dex, Str, Level;
    };
    // clang-format off
    const Case cases[] = {
        {17, 12, 9, 3}, {11, 11, 11, 0}, {0, 0, 0, 0}, {12, 0, 0, 1}, {0, 13, 0, 1}, {0, 0, 14, 2},
        {15, 0, 0, 2}, {16, 0, 0, 3}, {18, 0, 0, 4}, {0, 25, 0, 4}, {-1, 0, 0, 4}, {-1, -1, -1, 4},
    };
    // clang-format on
    for (const Case& c : cases) {
        TBaseCharacter character;
        character.Intelligence = c.Int;
        character.Dexterity = c.Dex;
        character.Strength = c.Str;
        EXPECT_EQ(character.GetLevel(), c.Level) << c.Int << " " << c.Dex << " " << c.Str;
    }
}

// Body armour replaces a base of 9 when it is better, then auxiliary pieces and the weapon's
// modifier are added. Dexterity adds half its distance from 10, rounded down. Chain 16 and shield
// 2 make 18, and dexterity 15 adds 2 for 20.
TEST_F(CharacterTest, ArmourClassTable) {
    TArmorItem* cloth = Catalogue.AddArmor("Cloth Armor");
    cloth->AC = 7;
    TArmorItem* chain = Catalogue.AddArmor("Chain Mail");
    chain->AC = 16;
    TArmorItem* plate = Catalogue.AddArmor("Plate");
    plate->AC = 19;
    TArmorAuxItem* shield = Catalogue.AddAuxArmor("Shield");
    shield->AC = 2;
    TArmorAuxItem* bracers = Catalogue.AddAuxArmor("Bracers");
    bracers->AC = 4;
    TWeaponItem* staff = Catalogue.AddWeapon("Quaterstaff");
    staff->ACModifier = 1;

    struct Case {
        const char* Name;
        TArmorItem* Armour;
        std::vector<TArmorAuxItem*> Aux;
        TWeaponItem* Weapon;
        int Dexterity;
        int Expected;
    };
    // The bonus for dexterity is dropped whole when it would pass 21: plate and shield already
    // make 21, so the 3 from dexterity 17 is lost, while plate 19 with 2 from dexterity 14 just
    // fits. Dexterity 7 takes off 2, since rounding goes down. The last row sums to 30 and is cut
    // to 25.
    const Case cases[] = {
        {"bare", nullptr, {}, nullptr, 10, 9},
        {"light armour below the base", cloth, {}, nullptr, 10, 9},
        {"chain, shield, dexterity 15", chain, {shield}, nullptr, 15, 20},
        {"plate, shield: the modifier would pass 21", plate, {shield}, nullptr, 17, 21},
        {"a negative modifier applies", nullptr, {}, nullptr, 7, 7},
        {"exactly 21 keeps the modifier", plate, {}, nullptr, 14, 21},
        {"weapon AC modifier counts", nullptr, {}, staff, 10, 10},
        {"capped at 25", plate, {shield, bracers, bracers}, staff, 10, 25},
    };
    for (const Case& c : cases) {
        TBaseCharacter character;
        character.Dexterity = c.Dexterity;
        if (c.Armour)
            character.Possesions->Armor.push_back(c.Armour);
        character.Possesions->AuxArmor = c.Aux;
        if (c.Weapon)
            character.Possesions->Weapons.push_back(c.Weapon);
        EXPECT_EQ(character.CalculateArmourClass(), c.Expected) << c.Name;
    }
}

// Cloth comes first and is below the base, so the answer is the base of 9. Had the plate counted,
// it would be 19.
TEST_F(CharacterTest, OnlyTheFirstBodyArmourCounts) {
    TArmorItem* cloth = Catalogue.AddArmor("Cloth Armor");
    cloth->AC = 7;
    TArmorItem* plate = Catalogue.AddArmor("Plate");
    plate->AC = 19;
    TBaseCharacter character;
    character.Dexterity = 10;
    character.Possesions->Armor = {cloth, plate};
    EXPECT_EQ(character.CalculateArmourClass(), 9);
}

// Each statistic is capped at 14 until a skill that belongs to it raises the cap, to 18 as the
// primary skill or 16 as the secondary. Two skills for the same statistic do not add up: sorcery
// with ranging gives intelligence 18. Swapping primary and secondary swaps the caps, as rows two
// and three show.
TEST_F(CharacterTest, StatisticCapsFollowTheSkills) {
    struct Case {
        TSkillSet Primary, Secondary;
        int Str, Dex, Int;
    };
    // clang-format off
    const Case cases[] = {
        {sklNone, sklNone, 14, 14, 14},
        {sklHandToHand, sklDefense, 18, 16, 14},
        {sklDefense, sklHandToHand, 16, 18, 14},
        {skRangeWeapons, sklNone, 14, 18, 14},
        {sklSorcery, sklRanging, 14, 14, 18},
        {sklNone, sklTinkering, 14, 14, 16},
        {sklPrayer, sklNone, 14, 14, 18},
        {sklRanging, skRangeWeapons, 14, 16, 18},
    };
    // clang-format on
    for (const Case& c : cases) {
        TBaseCharacter character;
        character.PrimarySkill = c.Primary;
        character.SecondarySkill = c.Secondary;
        EXPECT_EQ(character.GetMaxStrength(), c.Str) << c.Primary << "/" << c.Secondary;
        EXPECT_EQ(character.GetMaxDexterity(), c.Dex) << c.Primary << "/" << c.Secondary;
        EXPECT_EQ(character.GetMaxIntelligence(), c.Int) << c.Primary << "/" << c.Secondary;
    }
}

TEST_F(CharacterTest, NewCharacterDefaults) {
    TBaseCharacter character(true);
    EXPECT_EQ(character.ID, -1);
    EXPECT_EQ(character.HitPoints, 1);
    // Both this and the armour class start at -1, which later tests use to tell a value never
    // worked out from a real one.
    EXPECT_EQ(character.MaxHitPoints, -1);
    EXPECT_EQ(character.ArmourClass, -1);
    EXPECT_EQ(character.MeleeAttack, "Hands");
    EXPECT_EQ(character.HPMin, 1);
    EXPECT_EQ(character.HPMax, 4);
    EXPECT_EQ(character.FProficiency, 1);
    EXPECT_TRUE(character.Visible);
    EXPECT_FALSE(character.Possesions->TreasureChest);
    EXPECT_EQ(character.Possesions->ItemType, ttPersonalEffects);
    EXPECT_FALSE(character.CanCast());
    EXPECT_FALSE(character.HasRangeAttack());
    // The count alone decides whether there is a range attack; no weapon is needed for it.
    character.RangeCount = 1;
    EXPECT_TRUE(character.HasRangeAttack());
}

// --- building from a template

TEST_F(CharacterTest, BuildingRollsInTheFixedOrder) {
    TBaseCharacter& smith = Catalogue.AddCharacterTemplate("Smith");
    // The scripted rolls below sit at the ends of these ranges, such as 9 for hit points from 5 to
    // 9 and 8 for dexterity from 8 to 13, so both limits are shown to be allowed.
    smith.HPMin = 5;
    smith.HPMax = 9;
    smith.DexMin = 8;
    smith.DexMax = 13;
    smith.StrMin = 12;
    smith.StrMax = 15;
    smith.IntMin = 6;
    smith.IntMax = 11;
    smith.StoreType = stArmory;
    smith.LocationType = "Forge";
    smith.Description = "Makes armour.";
    smith.ArmourClass = 7;
    smith.GoldMax = 8;
    // Three kinds of line break separate four lines. The last scripted roll is 3 and counts from
    // 0, so it picks Proud.
    smith.TempermentTraits = "Gruff\r\nCheerful\nShy\rProud";

    // female roll, hit points, dexterity, strength, intelligence, temperament line
    Script({35, 9, 8, 15, 6, 3});
    TBaseCharacter character;
    // A description already present is kept, and the template's text is not taken over it.
    character.Description = "Already described.";
    character.BuildOutCharacterByTemplateTitle("Smith");
    EXPECT_EQ(character.Title, "Smith");
    EXPECT_EQ(character.TemplateTitle, "Smith");
    EXPECT_EQ(character.Description, "Already described.");
    EXPECT_TRUE(character.IsFemale);
    EXPECT_EQ(character.HitPoints, 9);
    // One roll sets both numbers, so a newly built character starts at full health.
    EXPECT_EQ(character.MaxHitPoints, 9);
    EXPECT_EQ(character.Dexterity, 8);
    EXPECT_EQ(character.Strength, 15);
    EXPECT_EQ(character.Intelligence, 6);
    EXPECT_EQ(character.Temperment, "Proud");
    EXPECT_EQ(character.StoreType, stArmory);
    EXPECT_EQ(character.LocationType, "Forge");
    // The template has no casting skill, so the magic points stay at -1 and are not set to 0.
    EXPECT_EQ(character.MagicPoints, -1);
    // Nothing else is copied.
    EXPECT_EQ(character.ArmourClass, -1);
    EXPECT_EQ(character.GoldMax, 0);
}

// A primary casting skill gives twice the intelligence, a secondary one gives it once, and without
// either the points stay at -1. Intelligence 13 thus gives 26 for a sorcerer and 13 for a
// character with prayer as the second skill.
TEST_F(CharacterTest, MagicPointsFollowTheCastingSkill) {
    struct Case {
        TSkillSet Primary, Secondary;
        int Intelligence, Magic;
    };
    // clang-format off
    const Case cases[] = {
        {sklSorcery, sklNone, 11, 22}, {sklSorcery, sklNone, 13, 26}, {sklPrayer, sklNone, 12, 24},
        {sklRanging, sklPrayer, 11, 11}, {sklRanging, sklPrayer, 13, 13}, {sklHandToHand, sklDefense, 13, -1},
    };
    // clang-format on
    for (const Case& c : cases) {
        TBaseCharacter source;
        source.Title = "Wizard";
        source.IntMin = 11;
        source.IntMax = 13;
        source.PrimarySkill = c.Primary;
        source.SecondarySkill = c.Secondary;
        // The order is the same as in the test above: female roll, hit points, dexterity,
        // strength, intelligence. There is no sixth roll because this source has no temperament
        // lines to choose from.
        Script({50, 1, 4, 4, c.Intelligence});
        TBaseCharacter character;
        character.BuildOutCharacter(&source);
        EXPECT_EQ(character.MagicPoints, c.Magic);
        EXPECT_EQ(character.MaxMagicPoints, c.Magic);
    }
}

// The skill tests and the magic point maximum are the one rule that building a
// character, the level awards and the battle prompt's "Magic User" all read.
TEST_F(CharacterTest, SkillTestsAndTheMagicPointMaximum) {
    // The maximum does not ask whether the character can cast: a fighter with intelligence 12
    // still gets 12. Code that wants none for such a character has to test CanCastSpells first, as
    // the -1 left by building shows. With both casting skills the primary one doubles the value,
    // and the secondary adds nothing.
    struct Case {
        TSkillSet Primary, Secondary;
        bool Sorcery, Prayer, Caster;
        int MaxMagic;
    };
    // clang-format off
    const Case cases[] = {
        {sklSorcery, sklNone, true, false, true, 24},       {sklNone, sklSorcery, true, false, true, 12},
        {sklPrayer, sklNone, false, true, true, 24},        {sklRanging, sklPrayer, false, true, true, 12},
        {sklSorcery, sklPrayer, true, true, true, 24},      {sklPrayer, sklSorcery, true, true, true, 24},
        {sklHandToHand, sklDefense, false, false, false, 12}, {sklNone, sklNone, false, false, false, 12},
    };
    // clang-format on
    for (const Case& c : cases) {
        TBaseCharacter character;
        character.PrimarySkill = c.Primary;
        character.SecondarySkill = c.Secondary;
        character.Intelligence = 12;
        EXPECT_EQ(character.HasSorcery(), c.Sorcery) << c.Primary << "/" << c.Secondary;
        EXPECT_EQ(character.HasPrayer(), c.Prayer) << c.Primary << "/" << c.Secondary;
        EXPECT_EQ(character.CanCastSpells(), c.Caster) << c.Primary << "/" << c.Secondary;
        EXPECT_EQ(character.CalculateMaxMagicPoints(), c.MaxMagic) << c.Primary << "/" << c.Secondary;
    }
    // The maximum follows intelligence raised later (a level award), not the roll.
    TBaseCharacter wizard;
    wizard.PrimarySkill = sklSorcery;
    wizard.Intelligence = 15;
    EXPECT_EQ(wizard.CalculateMaxMagicPoints(), 30);
}

TEST_F(CharacterTest, ATitledCharacterOnlyTakesThePictures) {
    TBaseCharacter source;
    source.Title = "Guard";
    // Each picture has its own width, so the widths checked below tell which set of frames the
    // character ended up with.
    source.Frames = {QImage(1, 1, QImage::Format_RGB32), QImage(2, 2, QImage::Format_RGB32)};
    TBaseCharacter character;
    character.Title = "Bob";
    character.Frames = {QImage(3, 3, QImage::Format_RGB32)};
    // A character that already has a title is treated as made. Its name, template title and hit
    // points are left alone, and no roll is scripted because none is expected.
    character.BuildOutCharacter(&source);
    EXPECT_EQ(character.Title, "Bob");
    EXPECT_TRUE(character.TemplateTitle.isEmpty());
    EXPECT_EQ(character.HitPoints, 1);
    ASSERT_EQ(character.Frames.size(), 2);
    EXPECT_EQ(character.Frames[1].width(), 2);

    // A null source changes nothing; the frames taken before are still there.
    character.BuildOutCharacter(nullptr);
    EXPECT_EQ(character.Frames.size(), 2);
}

TEST_F(CharacterTest, TemplateTitlesMatchCaseSensitively) {
    Catalogue.AddCharacterTemplate("Smith");
    TBaseCharacter character;
    // The lower case title finds no template, and the character is left as it was, without a title
    // and with its starting hit point.
    character.BuildOutCharacterByTemplateTitle("smith");
    EXPECT_TRUE(character.Title.isEmpty());
    EXPECT_EQ(character.HitPoints, 1);
}

TEST_F(CharacterTest, AKnownTemperamentIsKept) {
    TBaseCharacter source;
    source.Title = "Bard";
    source.TempermentTraits = "Merry\nSad";
    // Five rolls and no sixth: a temperament already set means that no line is drawn, even though
    // the source offers two.
    Script({90, 1, 4, 4, 4});
    TBaseCharacter character;
    character.Temperment = "Sly";
    character.BuildOutCharacter(&source);
    EXPECT_EQ(character.Temperment, "Sly");
}

// A carriage return with a line feed counts as one break, not two. A break at the very end adds no
// empty line, but an empty line between two others is kept, so the lines after it keep their place
// when one is picked by number.
TEST_F(CharacterTest, TemperamentLinesSplitOnEveryLineBreak) {
    struct Case {
        const char* Text;
        QStringList Lines;
    };
    // clang-format off
    const Case cases[] = {
        {"a\r\nb", {"a", "b"}}, {"a\nb", {"a", "b"}}, {"a\rb", {"a", "b"}},
        {"a\r\n", {"a"}}, {"a\n\nb", {"a", "", "b"}}, {"one", {"one"}}, {"", {}},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(SplitTextLines(c.Text), c.Lines) << c.Text;
}

// --- pictures

TEST_F(CharacterTest, AHitIsShownForFourPicturesThenTheFramesResume) {
    TBaseCharacter character;
    character.Frames = {QImage(1, 1, QImage::Format_RGB32), QImage(2, 2, QImage::Format_RGB32)};
    EXPECT_EQ(character.GetNextImage(false).width(), 1);
    character.HasBeenHit = true;
    // The picture before was taken with false, which had moved the index on. It is set back so
    // that the four hit pictures and the frames after them start from a known place.
    character.FCurrentImageIndex = 0;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(character.GetNextImage(false), Catalogue.AttackImage()) << i;
    // Showing the fourth hit picture clears the flag, so callers need not reset it themselves.
    EXPECT_FALSE(character.HasBeenHit);
    EXPECT_EQ(character.GetNextImage(false).width(), 1);
    // True shows the current frame and stays on it; false shows it and then steps on. The call
    // before stepped to the second frame, this one holds there, and the next shows it again before
    // stepping past the end.
    EXPECT_EQ(character.GetNextImage(true).width(), 2);
    EXPECT_EQ(character.GetNextImage(false).width(), 2);
    // Past the last frame: back to the first without advancing.
    EXPECT_EQ(character.GetNextImage(false).width(), 1);
    EXPECT_EQ(character.GetNextImage(false).width(), 1);

    // With both kinds of hit set at once, the magic picture is the one shown.
    character.HasBeenHitByMagic = true;
    character.HasBeenHit = true;
    EXPECT_EQ(character.GetNextImage(false), Catalogue.AttackMagicImage());

    // A character without frames gives a null picture, so whoever draws it has to allow for that.
    TBaseCharacter bare;
    EXPECT_TRUE(bare.GetNextImage(false).isNull());
}

// --- receiving

TEST_F(CharacterTest, ANewWeaponSendsTheOldOneToTheChest) {
    TWeaponItem* dagger = Catalogue.AddWeapon("Dagger");
    TWeaponItem* sword = Catalogue.AddWeapon("Long Sword");
    dagger->ID = 1;
    sword->ID = 2;
    TContainerOfInventory chest(false);
    TBaseCharacter character;
    // The first weapon needs no chest, because there is nothing to give up for it.
    ASSERT_TRUE(character.OnReceiveWeapon(dagger, nullptr));
    // A weapon already held is refused, and so is a null one. The chest staying empty shows that a
    // refusal moves nothing.
    EXPECT_FALSE(character.OnReceiveWeapon(dagger, &chest));
    EXPECT_FALSE(character.OnReceiveWeapon(nullptr, &chest));
    EXPECT_TRUE(chest.Weapons.empty());

    ASSERT_TRUE(character.OnReceiveWeapon(sword, &chest));
    // The character holds one weapon at a time: the sword takes the dagger's place, and the dagger
    // is in the chest instead of being lost.
    EXPECT_EQ(character.Possesions->Weapons, std::vector<TWeaponItem*>{sword});
    EXPECT_EQ(chest.Weapons, std::vector<TWeaponItem*>{dagger});
}

// Taking something new would push out the old piece, and with a null chest there is nowhere to put
// it. The call then refuses and leaves the old gear in place, for weapons, body armour and
// auxiliary armour alike.
TEST_F(CharacterTest, WithoutAChestNothingWornIsGivenUp) {
    TWeaponItem* dagger = Catalogue.AddWeapon("Dagger");
    TWeaponItem* sword = Catalogue.AddWeapon("Long Sword");
    sword->ID = 2;
    TArmorItem* cloth = Catalogue.AddArmor("Cloth Armor");
    TArmorItem* plate = Catalogue.AddArmor("Plate");
    plate->ID = 6;
    TArmorAuxItem* shield = Catalogue.AddAuxArmor("Shield");
    TArmorAuxItem* tower = Catalogue.AddAuxArmor("Tower Shield");
    tower->ID = 8;
    TBaseCharacter character;
    character.Possesions->Weapons = {dagger};
    character.Possesions->Armor = {cloth};
    character.Possesions->AuxArmor = {shield};
    EXPECT_FALSE(character.OnReceiveWeapon(sword, nullptr));
    EXPECT_FALSE(character.OnReceiveArmor(plate, nullptr));
    EXPECT_FALSE(character.OnReceiveAuxArmor(tower, nullptr));
    EXPECT_EQ(character.Possesions->Weapons, std::vector<TWeaponItem*>{dagger});
    EXPECT_EQ(character.Possesions->Armor, std::vector<TArmorItem*>{cloth});
    EXPECT_EQ(character.Possesions->AuxArmor, std::vector<TArmorAuxItem*>{shield});
}

TEST_F(CharacterTest, ReceivingBodyArmourWorksOutTheArmourClass) {
    TArmorItem* cloth = Catalogue.AddArmor("Cloth Armor");
    cloth->ID = 1;
    cloth->AC = 7;
    TArmorItem* chain = Catalogue.AddArmor("Chain Mail");
    chain->ID = 2;
    chain->AC = 16;
    TContainerOfInventory chest(false);
    TBaseCharacter character;
    // Dexterity 10 has no modifier, so the numbers below come from the armour alone.
    character.Dexterity = 10;
    ASSERT_TRUE(character.OnReceiveArmor(cloth, &chest));
    // The stored armour class is brought up to date by the call itself. Cloth at 7 is below the
    // base, hence 9; the chain mail then lifts it to its own 16.
    EXPECT_EQ(character.ArmourClass, 9);
    ASSERT_TRUE(character.OnReceiveArmor(chain, &chest));
    EXPECT_EQ(character.ArmourClass, 16);
    EXPECT_EQ(chest.Armor, std::vector<TArmorItem*>{cloth});
    // Armour already worn is refused even though a chest is at hand, so the same piece is not
    // swapped with itself.
    EXPECT_FALSE(character.OnReceiveArmor(chain, &chest));
}

TEST_F(CharacterTest, HeavyAuxiliaryArmourReplacesHeavyPiecesOnly) {
    // Each piece has an armour class of 1, so the total simply counts the pieces worn. The minimum
    // strength is what makes a piece light or heavy.
    auto piece = [&](const char* Title, int ID, int MinStrength) {
        TArmorAuxItem* aux = Catalogue.AddAuxArmor(Title);
        aux->ID = ID;
        aux->MinStrength = MinStrength;
        aux->AC = 1;
        return aux;
    };
    TArmorAuxItem* gloves = piece("Gloves", 1, 5);
    TArmorAuxItem* helm = piece("Helm", 2, 3);
    TArmorAuxItem* buckler = piece("Buckler", 3, 6);
    TArmorAuxItem* shield = piece("Shield", 4, 10);
    TContainerOfInventory chest(false);
    TBaseCharacter character;
    character.Dexterity = 10;
    ASSERT_TRUE(character.OnReceiveAuxArmor(gloves, &chest));
    ASSERT_TRUE(character.OnReceiveAuxArmor(helm, &chest));
    ASSERT_TRUE(character.OnReceiveAuxArmor(buckler, &chest));
    EXPECT_TRUE(chest.AuxArmor.empty());
    // Base 9 and three pieces at 1 each. The buckler is the first heavy piece, so it has nothing
    // to replace and joins the two light ones.
    EXPECT_EQ(character.ArmourClass, 12);
    ASSERT_TRUE(character.OnReceiveAuxArmor(shield, &chest));
    // Strength 10 and strength 6 are both heavy, so the shield drives out the buckler. Gloves at 5
    // and helm at 3 are light and stay, and the new piece goes to the end of the list.
    EXPECT_EQ(character.Possesions->AuxArmor, (std::vector<TArmorAuxItem*>{gloves, helm, shield}));
    EXPECT_EQ(chest.AuxArmor, std::vector<TArmorAuxItem*>{buckler});
    EXPECT_FALSE(character.OnReceiveAuxArmor(shield, &chest));
    // A light piece joins without anything given up, even with no chest at hand.
    TArmorAuxItem* ring = piece("Ring", 5, 0);
    EXPECT_TRUE(character.OnReceiveAuxArmor(ring, nullptr));
}

TEST_F(CharacterTest, SpellRules) {
    TSpellItem* missile = Catalogue.AddSpell("Magic Missile");
    missile->ID = 3;
    missile->SpellType = stAttack;
    // The sorcerer's 13 is enough for this spell but falls short of the 14 that Fireball asks for.
    missile->MinIntelligence = 11;
    TSpellItem* fireball = Catalogue.AddSpell("Fireball");
    fireball->ID = 7;
    fireball->SpellType = stAttack;
    fireball->MinIntelligence = 14;
    TSpellItem* heal = Catalogue.AddSpell("Heal");
    heal->ID = 6;
    heal->SpellType = stHeal;

    TBaseCharacter sorcerer;
    sorcerer.PrimarySkill = sklSorcery;
    sorcerer.Intelligence = 13;
    // A null spell is refused without a word: the log is still empty after this call and the next.
    EXPECT_FALSE(sorcerer.OnReceiveSpell(nullptr, nullptr));
    EXPECT_TRUE(sorcerer.OnReceiveSpell(missile, nullptr));
    EXPECT_TRUE(Context.Log.isEmpty());
    EXPECT_FALSE(sorcerer.OnReceiveSpell(missile, nullptr));
    // Taking the message out of the log also removes it, so each later check sees just what its
    // own call wrote.
    EXPECT_EQ(Context.Log.takeLast(), "You already have this spell.");
    EXPECT_FALSE(sorcerer.OnReceiveSpell(fireball, nullptr));
    EXPECT_EQ(Context.Log.takeLast(), "You need more intelligence for this spell.");
    // A healing spell is not for a sorcerer, and this refusal is silent, unlike the two before it.
    EXPECT_FALSE(sorcerer.OnReceiveSpell(heal, nullptr));
    EXPECT_TRUE(Context.Log.isEmpty());
    EXPECT_EQ(sorcerer.Spells, std::vector<TSpellItem*>{missile});

    TBaseCharacter priest;
    priest.PrimarySkill = sklPrayer;
    priest.Intelligence = 18;
    EXPECT_FALSE(priest.OnReceiveSpell(missile, nullptr));
    // Prayer does not open the healing spell here either, nor does high intelligence help: neither
    // spell can be received by this character.
    EXPECT_FALSE(priest.OnReceiveSpell(heal, nullptr));
}

// Healing fills the hit points first, and what is left over goes to a caster's magic, up to its
// maximum. In the first row 20 points heal 10, from 15 to 25, and the other 10 raise magic from 10
// to 20. In the second the same surplus would make 30 and is cut to 22. A fighter's surplus is
// lost.
TEST_F(CharacterTest, PotionSurplusRefreshesACastersMagic) {
    struct Case {
        const char* Title;
        TSkillSet Skill;
        int Potion, HitPoints, MaxHit, Magic, MaxMagic;
        int ExpectedHit, ExpectedMagic;
    };
    const Case cases[] = {
        {"Healing Potion", sklSorcery, 20, 15, 25, 10, 22, 25, 20},
        {"healing potion", sklSorcery, 20, 15, 25, 20, 22, 25, 22},
        {"Healing Potion", sklSorcery, 5, 10, 25, 10, 22, 15, 10},
        {"Healing Potion", sklHandToHand, 20, 15, 25, 10, 22, 25, 10},
        {"Herbal Tea", sklPrayer, 12, 20, 25, 0, 30, 25, 7},
    };
    for (const Case& c : cases) {
        TBaseCharacter character;
        character.PrimarySkill = c.Skill;
        character.HitPoints = c.HitPoints;
        character.MaxHitPoints = c.MaxHit;
        character.MagicPoints = c.Magic;
        character.MaxMagicPoints = c.MaxMagic;
        // Each case starts poisoned, so the check below shows which drinks cure it.
        character.Poisoned = true;
        auto potion = Item(itProvisions, c.Title, c.Potion);
        EXPECT_TRUE(character.OnReceiveInventory(potion, nullptr));
        EXPECT_EQ(potion, nullptr) << "a potion is drunk, not kept";
        EXPECT_EQ(character.HitPoints, c.ExpectedHit) << c.Title << " " << c.Potion;
        EXPECT_EQ(character.MagicPoints, c.ExpectedMagic) << c.Title << " " << c.Potion;
        // The cure depends on the title, compared without regard to case. Herbal Tea heals and
        // refreshes but leaves the poison.
        bool cures = QString(c.Title).toLower() == "healing potion";
        EXPECT_EQ(character.Poisoned, !cures) << c.Title;
        EXPECT_TRUE(character.Possesions->InventoryItems.empty());
    }
}

TEST_F(CharacterTest, InvisibilityPotion) {
    TBaseCharacter character;
    character.HitPoints = 5;
    character.MaxHitPoints = 10;
    // The strength of 20 is there to show that it is ignored: the hit points stay at 5 although
    // there is room for more. What counts is Rounds, which becomes the length of the effect in
    // SpellRounds.
    auto potion = Item(itProvisions, "Invisibility Potion", 20);
    potion->Rounds = 10;
    EXPECT_TRUE(character.OnReceiveInventory(potion, nullptr));
    EXPECT_FALSE(character.Visible);
    EXPECT_EQ(character.SpellRounds, 10);
    EXPECT_EQ(character.HitPoints, 5);
}

TEST_F(CharacterTest, CountedStacksGatherInThePartyChest) {
    struct Case {
        TInventoryType Type;
        const char* StackTitle;
    };
    // clang-format off
    const Case cases[] = {
        {itRation, "Rations"}, {itTorch, "Torches"}, {itLockPick, "Lock Picks"}, {itPowder, "Powder"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each type gets its own context and party, so the first item in each case meets an empty
        // party chest and starts a new stack.
        TFakeGameContext context;
        TParty& party = context.MakeParty();
        TBaseCharacter character;
        // The item's own title is replaced by the stack's fixed title when it is the first of its
        // type.
        auto first = Item(c.Type, "Bundle", 3);
        EXPECT_TRUE(character.OnReceiveInventory(first, nullptr));
        ASSERT_EQ(party.Chest->InventoryItems.size(), 1u);
        EXPECT_EQ(party.Chest->InventoryItems[0]->Title, c.StackTitle);
        auto second = Item(c.Type, "More", 5);
        // The chest passed in is ignored for counted things. They go to the party chest, so this
        // one must stay empty.
        TContainerOfInventory elsewhere(false);
        EXPECT_TRUE(character.OnReceiveInventory(second, &elsewhere));
        EXPECT_EQ(second, nullptr);
        ASSERT_EQ(party.Chest->InventoryItems.size(), 1u);
        // The counts are added in HitPoints, 3 and 5 making 8, and the second item itself is used
        // up.
        EXPECT_EQ(party.Chest->InventoryItems[0]->HitPoints, 8);
        EXPECT_TRUE(elsewhere.InventoryItems.empty());
        EXPECT_TRUE(character.Possesions->InventoryItems.empty());
    }
}

TEST_F(CharacterTest, AStackNeedsAPartyChest) {
    TBaseCharacter character;
    auto rations = Item(itRation, "Rations", 3);
    // No party was made, so there is no stack to join. The call refuses and the rations stay with
    // the caller, who can put them elsewhere.
    EXPECT_FALSE(character.OnReceiveInventory(rations, nullptr));
    EXPECT_NE(rations, nullptr);
}

TEST_F(CharacterTest, QuestItemsAreKeptAndGoldIsRefused) {
    TBaseCharacter character;
    character.Dexterity = 10;
    EXPECT_FALSE(character.HasQuestItems());
    auto gold = Item(itGold, "Gold", 0);
    gold->GoldCoins = 50;
    // Refused gold stays in the caller's hands, coins included, so whoever offers it must credit
    // the coins in another way.
    EXPECT_FALSE(character.OnReceiveInventory(gold, nullptr));
    EXPECT_NE(gold, nullptr);
    // It was -1 before the call, so the armour class is worked out even when the item is refused.
    EXPECT_EQ(character.ArmourClass, 9);
    auto amulet = Item(itQuestItem, "Amulet");
    EXPECT_TRUE(character.OnReceiveInventory(amulet, nullptr));
    EXPECT_EQ(amulet, nullptr);
    ASSERT_EQ(character.Possesions->InventoryItems.size(), 1u);
    EXPECT_TRUE(character.HasQuestItems());
}

// Inventory items have one owner, so dumping has to move them: they reach the party chest in their
// old order and leave the character's list empty. Weapons and armour are catalogue pointers and
// are simply listed in the party chest.
TEST_F(CharacterTest, DumpInventoryLeavesNoItemOwnedTwice) {
    TParty& party = Context.MakeParty();
    TWeaponItem* dagger = Catalogue.AddWeapon("Dagger");
    TArmorItem* cloth = Catalogue.AddArmor("Cloth Armor");
    TArmorAuxItem* shield = Catalogue.AddAuxArmor("Shield");
    TBaseCharacter character;
    character.Possesions->InventoryItems.push_back(Item(itQuestItem, "Amulet"));
    character.Possesions->InventoryItems.push_back(Item(itProvisions, "Healing Potion"));
    character.Possesions->Weapons = {dagger};
    character.Possesions->Armor = {cloth};
    character.Possesions->AuxArmor = {shield};
    character.DumpInventory();
    ASSERT_EQ(party.Chest->InventoryItems.size(), 2u);
    EXPECT_EQ(party.Chest->InventoryItems[0]->Title, "Amulet");
    EXPECT_EQ(party.Chest->InventoryItems[1]->Title, "Healing Potion");
    EXPECT_TRUE(character.Possesions->InventoryItems.empty());
    EXPECT_EQ(party.Chest->Weapons, std::vector<TWeaponItem*>{dagger});
    EXPECT_EQ(party.Chest->Armor, std::vector<TArmorItem*>{cloth});
    EXPECT_EQ(party.Chest->AuxArmor, std::vector<TArmorAuxItem*>{shield});
}

// --- quests and talking

TEST_F(CharacterTest, QuestQuestionsReadTheOpenAdventure) {
    TBaseCharacter character;
    // The tie between a character and the quests is this number; each quest below names 7 in a
    // different role.
    character.ID = 7;
    // With no quests in the context the three questions are all answered with no.
    EXPECT_FALSE(character.HastQuestsToGrant());
    EXPECT_FALSE(character.GameEndsWhenKilled());
    EXPECT_FALSE(character.GetWillJoinParty());

    TQuestFacts grant;
    grant.ID = 100;
    grant.IDOfNPCGivingTheQuest = 7;
    Context.Quests = {grant};
    EXPECT_TRUE(character.HastQuestsToGrant());
    // A quest counts as one to grant until its ID is among those received, so a giver does not
    // offer it twice.
    Context.ReceivedQuests.insert(100);
    EXPECT_FALSE(character.HastQuestsToGrant());

    TQuestFacts slay;
    slay.MonsterToDefeatID = 7;
    slay.EndsGame = true;
    // Ending the game and naming this character as the target is not enough; the quest must also
    // be one for slaying.
    slay.IsSlayQuest = false;
    Context.Quests = {slay};
    EXPECT_FALSE(character.GameEndsWhenKilled());
    Context.Quests[0].IsSlayQuest = true;
    EXPECT_TRUE(character.GameEndsWhenKilled());

    TQuestFacts transfer;
    // Being the person a quest asks for is enough to make the character willing to join.
    transfer.PersonToGetID = 7;
    Context.Quests.push_back(transfer);
    EXPECT_TRUE(character.GetWillJoinParty());

    TBaseCharacter member;
    // The setter is the other way in: it makes the character join without a quest and marks it as
    // an original member.
    member.SetWillJoinParty(true);
    EXPECT_TRUE(member.IsOriginalPartyMember);
    EXPECT_TRUE(member.GetWillJoinParty());
}

// The rules are tried in order. A cow just moos, whatever else is set. A character with a fixed
// answer gives it and does not talk, unless it keeps a store, knows something or can join the
// party. The rest greet and talk.
TEST_F(CharacterTest, TalkRules) {
    struct Case {
        const char* Name;
        QString Title, DefaultConversation, Knowledge;
        TStoreType Store;
        bool JoinsParty;
        bool Talks;
        QString Opening;
    };
    // A fixed answer of blanks counts as none, yet a real one is returned with its blanks, as the
    // third row shows.
    const Case cases[] = {
        {"cow", "Cow", "", "", stNone, false, false, "Mooo."},
        {"cow with lines", "Cow", "Hello", "", stTavern, true, false, "Mooo."},
        {"fixed answer", "Peasant", "  Go away.  ", "", stNone, false, false, "  Go away.  "},
        {"blank fixed answer", "Peasant", "   ", "", stNone, false, true, "Greetings"},
        {"store keeper", "Smith", "Go away.", "", stArmory, false, true, "Greetings"},
        {"knows something", "Sage", "Go away.", "the key", stNone, false, true, "Greetings"},
        {"joins the party", "Ranger", "Go away.", "", stNone, true, true, "Greetings"},
        {"plain", "Guard", "", "", stNone, false, true, "Greetings"},
    };
    for (const Case& c : cases) {
        TBaseCharacter character;
        character.Title = c.Title;
        character.DefaultConversation = c.DefaultConversation;
        character.CampaignKnowledge = c.Knowledge;
        character.StoreType = c.Store;
        character.SetWillJoinParty(c.JoinsParty);
        // A start value that no rule produces, so the check also proves that the opening is
        // written when the character refuses to talk.
        QString opening = "unchanged";
        EXPECT_EQ(character.WillEngageInConversation(opening), c.Talks) << c.Name;
        EXPECT_EQ(opening, c.Opening) << c.Name;
    }
}

} // namespace

namespace {

TEST(CharacterPortrait, TravelsAsPngText) {
    TBaseCharacter character;
    QImage kept(3, 3, QImage::Format_RGB32);
    kept.fill(0x123456);
    // A copy to compare against, since the call may write into the picture it is given.
    QImage picture = kept;
    character.GetImage(picture);
    EXPECT_EQ(picture, kept) << "no portrait leaves the picture alone";

    // The size differs from the first picture and the colour is partly transparent, so the test
    // would notice a result left over from before or a format that drops transparency.
    QImage portrait(5, 4, QImage::Format_ARGB32);
    portrait.fill(0x80FF0000);
    character.SaveImage(portrait);
    EXPECT_TRUE(character.PersonalImageBytes.startsWith("iVBORw0KGgo")) << "PNG file bytes";
    character.GetImage(picture);
    // The picture may come back in another pixel format, so it is converted before comparing;
    // otherwise equal pixels could still differ.
    EXPECT_EQ(picture.convertToFormat(QImage::Format_ARGB32), portrait);

    character.PersonalImageBytes = "bm90IGEgcGljdHVyZQ==";
    // Text that gives no picture raises an error instead of clearing the portrait. The picture
    // passed in keeps what it held, so a caller can catch the error and go on showing it.
    EXPECT_THROW(character.GetImage(picture), EBase64Error);
    EXPECT_EQ(picture.convertToFormat(QImage::Format_ARGB32), portrait);
}

} // namespace
