#include "play/inventorytexts.h"

#include "world/armoritem.h"
#include "world/weaponitem.h"

QString StackDescription(TInventoryType Type) {
    switch (Type) {
    case itRation:
        return QStringLiteral(
            "Rations are essential for survival when traveling between villages. Without them, your party risks "
            "hunger, weakened combat performance, and even starvation on long journeys.");
    case itTorch:
        return QStringLiteral(
            "Torches are essential for exploring dark areas, especially dungeons where visibility is severely "
            "limited. Without a light source, your party can only see a few steps ahead, making it easier for "
            "monsters to catch you off guard.");
    case itLockPick:
        return QStringLiteral(
            "Lock picks are used to open locked chests that you encounter during your adventures. They can reveal "
            "valuable loot, rare equipment, or important quest items. However, each attempt consumes a lock pick.");
    case itPowder:
        return QString::fromUtf8(
            "Powder is a special tool for breaking through otherwise impassable walls, most often found in dungeons "
            "or other indoor locations. It can reveal hidden rooms, create shortcuts, or open escape routes when "
            "you\u2019re trapped.");
    case itGold:
        return QStringLiteral("Gold coins are used to purchases products and services.");
    default:
        return QString();
    }
}

QString ItemDescription(const TInventoryItem& Item) {
    const QString fixed = StackDescription(Item.ItemType);
    return fixed.isEmpty() ? Item.Description : fixed;
}

QString WeaponDescription(const TWeaponItem& Weapon, bool WithRounds) {
    QString text = Weapon.Description + " Minimum Strength Needed:" + QString::number(Weapon.MinStrength);
    if (WithRounds && !Weapon.MeleeWeapon)
        text += " Rounds Left: " + QString::number(Weapon.Charges);
    return text;
}

QString ArmourDescription(const TArmorPiece& Armour) {
    return Armour.Description + " Minimum Strength Needed:" + QString::number(Armour.MinStrength);
}
