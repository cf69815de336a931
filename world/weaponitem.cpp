/*
 * Hands the stored price and its range to the shared roll-once helper.
 */
#include "world/weaponitem.h"

#include "world/saleprice.h"

int TWeaponItem::GetSaleValue() { return SalePriceRolledOnce(FGoldCoins, GoldMin, GoldMax); }
