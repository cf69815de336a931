/*
 * Builds the starting set of weapons from a table held in code and appends one heap object per row
 * to the caller's list. A row supplies the values that differ between weapons; whatever the table
 * has no column for keeps the default from the class declaration. Rows are copied field by field,
 * so a new column needs a field in the row type, a value in each row and an assignment in the
 * loop.
 */
#include "world/weaponitem.h"

#include <QString>

using namespace Qt::Literals::StringLiterals;

// Entries already in AList stay in place, so a second call adds another nine weapons instead of
// replacing the first nine.
void TWeaponItem::BuildStandardWeapons(std::vector<std::unique_ptr<TWeaponItem>>& AList) {
    // Rows are filled by position, so the field order here must match the order of the values
    // below. Swapping two of the five integers that stand side by side still compiles and silently
    // changes a weapon.
    struct Row {
        QString Title;
        int MinDamage, MaxDamage, GoldMin, GoldMax, MinStrength;
        TWeaponModifier Modifier;
        TWeaponHitEffect Effect;
        bool TwoHanded;
        int ACModifier;
        bool Melee;
        int Charges;
        QString Description;
    };
    // The Dagger row reads as damage 1 to 4, price 1 to 4 and minimum strength 6. Charges is -1 in
    // the melee rows and 20 for the Short Bow, the one row with Melee false.
    const Row rows[] = {
        {u"Dagger"_s, 1, 4, 1, 4, 6, weapModifierStrength, weapHitEffectNone, false, 0, true, -1,
         u"A lightweight, quick-striking weapon ideal for close combat. Its low weight makes it easy to carry without affecting encumbrance, and it’s favored by thieves and sorcerers who need agility or a backup blade."_s},
        {u"Short Sword"_s, 2, 6, 4, 12, 9, weapModifierStrength, weapHitEffectNone, false, 0, true, -1,
         u"A balanced weapon that offers both speed and respectable damage. Light enough to maintain mobility but strong enough for a decisive strike, the short sword is a common choice for rangers, thieves, and fighters who need versatility in battle."_s},
        {u"Mace"_s, 2, 8, 25, 70, 12, weapModifierStrength, weapHitEffectStun, false, 0, true, -1,
         u"A heavy, blunt weapon designed to crush armor and bone. Its powerful blows have a chance to stun enemies, interrupting their attacks and leaving them vulnerable. Favored by paladins and fighters, the mace is deadly in close combat, especially against armored foes."_s},
        {u"Long Sword"_s, 2, 10, 10, 24, 11, weapModifierDexterity, weapHitEffectNone, false, 0, true, -1,
         u"A well-rounded weapon with solid reach and dependable damage output. Its balance of speed and strength makes it a staple for fighters and rangers who want a reliable weapon for most encounters."_s},
        {u"Broad Sword"_s, 2, 12, 25, 70, 12, weapModifierStrength, weapHitEffectNone, false, 0, true, -1,
         u"A heavier, wider blade that delivers punishing strikes. Its extra weight increases damage at the cost of swing speed, making it best suited for strong melee fighters and paladins who can handle the encumbrance."_s},
        {u"War Hammer"_s, 2, 10, 25, 70, 12, weapModifierStrength, weapHitEffectStun, false, 0, true, -1,
         u"A devastating weapon designed for raw stopping power. Its crushing force can stun enemies, turning even a heavily armored foe into an easy target. The war hammer is slow to swing but unmatched in sheer impact, ideal for fighters and paladins in brutal melee battles."_s},
        {u"Quaterstaff"_s, 2, 4, 2, 5, 9, weapModifierDexterity, weapHitEffectNone, true, 1, true, -1,
         u"A simple but versatile two-handed weapon, often used by sorcerers. While its damage is modest, its reach and defensive utility make it a useful tool for keeping enemies at bay. Light enough for long journeys, it also pairs well with magical combat."_s},
        {u"Battle Staff"_s, 3, 6, 15, 20, 11, weapModifierDexterity, weapHitEffectStun, true, 1, true, -1,
         u"A sturdier, combat-focused version of the quarterstaff. It offers greater durability and striking force while retaining reach, making it a strong choice for sorcerers, rangers, or anyone who prefers to fight from just outside an enemy’s swing range."_s},
        {u"Short Bow"_s, 2, 8, 10, 15, 9, weapModifierDexterity, weapHitEffectNone, true, 0, false, 20,
         u"A ranged weapon perfect for striking enemies before they can close in. Its light draw allows for quick, repeated shots, making it effective for rangers and thieves who want to harass foes from a distance before switching to melee weapons."_s},
    };
    for (const Row& row : rows) {
        // A new object per row leaves HitModifier at 0, CanCast false and WeaponSource at
        // itemSourceCommon, so AddOneTreasure passes these weapons over as built here.
        auto weapon = std::make_unique<TWeaponItem>();
        weapon->Title = row.Title;
        weapon->Description = row.Description;
        weapon->MinDamage = row.MinDamage;
        weapon->MaxDamage = row.MaxDamage;
        // Just the price range is set; the stored price stays 0 until GetSaleValue rolls it.
        weapon->GoldMin = row.GoldMin;
        weapon->GoldMax = row.GoldMax;
        weapon->MinStrength = row.MinStrength;
        weapon->ModifierType = row.Modifier;
        weapon->HitEffect = row.Effect;
        weapon->TwoHandedWeapon = row.TwoHanded;
        weapon->ACModifier = row.ACModifier;
        weapon->MeleeWeapon = row.Melee;
        weapon->Charges = row.Charges;
        // Ownership moves into the list, and weapon is null from here on.
        AList.push_back(std::move(weapon));
    }
}
