/*
 * Pins the built-in weapons, armour and spells that static builder functions put into a list owned
 * by the caller: the titles in order, then sample facts of single items. The armour builder
 * appends to what the list holds, while the spell builder replaces it. Items are picked by
 * position, so a change of order in a builder also changes which item the later checks look at.
 * Builders set price bounds only; the price itself is rolled when GoldCoins is first asked.
 */
#include "world/armorauxitem.h"
#include "world/spellitem.h"
#include "world/weaponitem.h"

#include "platform/random.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(StandardEquipment, WeaponsInOrderWithTheirFacts) {
    std::vector<std::unique_ptr<TWeaponItem>> list;
    TWeaponItem::BuildStandardWeapons(list);
    QStringList titles;
    for (const auto& w : list) {
        titles << w->Title;
        EXPECT_EQ(w->ID, -1);
        EXPECT_FALSE(w->CanCast);
        EXPECT_EQ(w->WeaponSource, itemSourceCommon);
        // StoredGoldCoins looks at the price without rolling one. GoldCoins would draw and store a
        // number here, and so hide whether the builder had left the price open.
        EXPECT_EQ(w->StoredGoldCoins(), 0);
    }
    EXPECT_EQ(titles, (QStringList{"Dagger", "Short Sword", "Mace", "Long Sword", "Broad Sword", "War Hammer",
                                   "Quaterstaff", "Battle Staff", "Short Bow"}));
    const TWeaponItem& staff = *list[7];
    EXPECT_EQ(staff.MinDamage, 3);
    EXPECT_EQ(staff.MaxDamage, 6);
    EXPECT_EQ(staff.GoldMin, 15);
    EXPECT_EQ(staff.GoldMax, 20);
    EXPECT_EQ(staff.MinStrength, 11);
    EXPECT_EQ(staff.ModifierType, weapModifierDexterity);
    EXPECT_EQ(staff.HitEffect, weapHitEffectStun);
    EXPECT_TRUE(staff.TwoHandedWeapon);
    EXPECT_EQ(staff.ACModifier, 1);
    const TWeaponItem& bow = *list[8];
    EXPECT_FALSE(bow.MeleeWeapon);
    EXPECT_EQ(bow.Charges, 20);
    // The u prefix and the _s suffix give a QString made from UTF-16, so the curly apostrophe is
    // compared as a single character.
    EXPECT_EQ(list[0]->Description,
              u"A lightweight, quick-striking weapon ideal for close combat. Its low weight makes it easy to carry "
              u"without affecting encumbrance, and it’s favored by thieves and sorcerers who need agility or a "
              u"backup blade."_s);
}

TEST(StandardEquipment, BuildersAppendToWhatIsThere) {
    std::vector<std::unique_ptr<TArmorItem>> armor;
    // This blank suit keeps index 0 and the six built-in ones follow at 1 to 6, which puts Chain
    // Mail at 4 and Splint at 5.
    armor.push_back(std::make_unique<TArmorItem>());
    TArmorItem::BuildStandardArmor(armor);
    ASSERT_EQ(armor.size(), 7u);
    QStringList titles;
    for (size_t i = 1; i < armor.size(); ++i)
        titles << armor[i]->Title;
    EXPECT_EQ(titles, (QStringList{"Cloth Armor", "Leather Armor", "Ring Mail", "Chain Mail", "Splint", "Plate"}));
    const TArmorItem& splint = *armor[5];
    EXPECT_EQ(splint.AC, 18);
    EXPECT_EQ(splint.GoldMin, 90);
    EXPECT_EQ(splint.GoldMax, 200);
    EXPECT_EQ(splint.MinStrength, 14);
    EXPECT_FALSE(splint.AllowRangeAttack);
    EXPECT_TRUE(armor[4]->AllowRangeAttack);
    EXPECT_TRUE(
        splint.Description.endsWith(u"reduced mobility—typically front-line warriors expecting prolonged combat."_s));
    // This description ends without a full stop, and adding one would make endsWith fail.
    EXPECT_TRUE(armor[4]->Description.endsWith(u"chain mail can turn aside many attacks"_s));

    std::vector<std::unique_ptr<TArmorAuxItem>> aux;
    TArmorAuxItem::BuildStandardAuxArmor(aux);
    ASSERT_EQ(aux.size(), 1u);
    EXPECT_EQ(aux[0]->Title, "Shield");
    EXPECT_EQ(aux[0]->AC, 2);
    EXPECT_EQ(aux[0]->GoldMin, 5);
    EXPECT_EQ(aux[0]->GoldMax, 10);
    EXPECT_EQ(aux[0]->MinStrength, 10);
    EXPECT_FALSE(aux[0]->AllowRangeAttack);
}

TEST(StandardEquipment, SpellsReplaceTheListWithTheFifteenBuiltIns) {
    std::vector<std::unique_ptr<TSpellItem>> list;
    // Unlike the armour list, this one must lose its earlier entry: appending would give 16 spells
    // and shift every index used below.
    list.push_back(std::make_unique<TSpellItem>());
    TSpellItem::BuildStandardSpells(list);
    ASSERT_EQ(list.size(), 15u);
    QStringList titles;
    for (const auto& s : list)
        titles << s->Title;
    EXPECT_EQ(titles,
              (QStringList{"Teleport", "Unseal", "Magic Missile", "Light", "Reveal", "Heal", "Fireball",
                           "Lightnig Bolt", "Chaos", "Dispel Undead", "Hide", "Shield", "Smite", "Escape", "Charm"}));
    const TSpellItem& light = *list[3];
    EXPECT_EQ(light.SpellType, stGuidance);
    EXPECT_EQ(light.Level, 1);
    EXPECT_EQ(light.MinIntelligence, 11);
    EXPECT_EQ(light.MagicPoints, 6);
    EXPECT_EQ(light.Rounds, 40);
    EXPECT_EQ(light.GoldMin, 5);
    EXPECT_EQ(light.GoldMax, 15);
    EXPECT_EQ(list[14]->SpellType, stMove);
    EXPECT_EQ(list[12]->MinDamage, 10);
    EXPECT_EQ(list[12]->MaxDamage, 25);
    EXPECT_EQ(list[4]->Description,
              u"Reveals general locations of key items including towns, keeps, dungeons and chests.  When used "
              u"outdoors the surrounding landscape becomes clearer."_s);
    // These are Heal, Dispel Undead, Shield and Smite. GoldCoins rolls when no price is stored, so
    // a 0 from it shows that the spell is free and not merely unpriced.
    for (int free : {5, 9, 11, 12})
        EXPECT_EQ(list[free]->GoldCoins(), 0) << list[free]->Title.toStdString();
}

TEST(StandardEquipment, TeleportCostsOneToFourAndKeepsItsPrice) {
    std::vector<std::unique_ptr<TSpellItem>> list;
    TSpellItem::BuildStandardSpells(list);
    TRandomService::Instance().Seed(3);
    for (int i = 0; i < 200; ++i) {
        // The copy is essential: list[0] is never asked for its price, so each copy starts without
        // one and rolls afresh. With a reference, the first price would be kept and all 200 rounds
        // would test the same number.
        TSpellItem teleport = *list[0];
        int price = teleport.GoldCoins();
        ASSERT_GE(price, 1);
        ASSERT_LE(price, 4);
        ASSERT_EQ(teleport.GoldCoins(), price);
    }
}
