#pragma once
// A weapon of the catalogue. Weapons exist once, in the data module's catalogue;
// characters and chests hold references to those objects.
#include "world/equipmentitem.h"

#include <QString>
#include <memory>
#include <vector>

enum TWeaponModifier : int {
    weapModifierNone = 0,
    weapModifierStrength,
    weapModifierDexterity,
    weapModifierIntelligence
};

enum TWeaponHitEffect : int { weapHitEffectNone = 0, weapHitEffectStun };

class TWeaponItem : public TEquipmentItem {
public:
    QString Description;
    int MinDamage = 0;
    int MaxDamage = 0;
    bool TwoHandedWeapon = false;
    int HitModifier = 0;
    int ACModifier = 0;
    int MinStrength = 9;
    TWeaponModifier ModifierType = weapModifierStrength;
    int GoldMin = 10;
    int GoldMax = 20;
    TWeaponHitEffect HitEffect = weapHitEffectNone;
    bool MeleeWeapon = true;
    int Charges = -1; // shots of a range weapon; -1 = not counted
    bool CanCast = false;
    TItemSource WeaponSource = itemSourceCommon;

    // The price, rolled on first reading and kept (see saleprice.h).
    int GetSaleValue();
    int GoldCoins() { return GetSaleValue(); }
    void SetGoldCoins(int Value) { FGoldCoins = Value; }
    // The stored price as it stands, without rolling.
    int StoredGoldCoins() const { return FGoldCoins; }

    // Appends the built-in weapons (new objects, ID -1) with which a new database
    // is seeded.
    static void BuildStandardWeapons(std::vector<std::unique_ptr<TWeaponItem>>& AList);

private:
    int FGoldCoins = 0;
};
