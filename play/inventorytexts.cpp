/*
 * Builds each text from the item's current fields, so it must be fetched again after they change.
 */
#include "play/inventorytexts.h"

#include "world/armoritem.h"
#include "world/weaponitem.h"

QString ItemDescription(const TInventoryItem& Item) {
    const QString fixed = StackDescription(Item.ItemType);
    return fixed.isEmpty() ? Item.Description : fixed;
}

QString WeaponDescription(const TWeaponItem& Weapon, bool WithRounds) {
    // A range weapon described as "Bow" with strength 9 and 12 charges gives "Bow Minimum Strength
    // Needed:9 Rounds Left: 12".
    QString text = Weapon.Description + " Minimum Strength Needed:" + QString::number(Weapon.MinStrength);
    if (WithRounds && !Weapon.MeleeWeapon)
        text += " Rounds Left: " + QString::number(Weapon.Charges);
    return text;
}

QString ArmourDescription(const TArmorPiece& Armour) {
    return Armour.Description + " Minimum Strength Needed:" + QString::number(Armour.MinStrength);
}
