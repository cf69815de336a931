#pragma once
// The descriptions the transfer dialog and the shop show for things that carry
// none of their own (the counted stacks and gold) and the strength note of
// weapons and armour.
#include "world/inventoryitem.h"

#include <QString>

class TArmorPiece;
class TWeaponItem;

// The item's fixed text, or its own description where it has no fixed one.
QString ItemDescription(const TInventoryItem& Item);
// Description + " Minimum Strength Needed:" + the strength; WithRounds adds the
// shots left of a range weapon.
QString WeaponDescription(const TWeaponItem& Weapon, bool WithRounds);
QString ArmourDescription(const TArmorPiece& Armour);
