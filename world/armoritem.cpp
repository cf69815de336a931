/*
 * Prices a piece of armour through SalePriceRolledOnce, working on the stored FGoldCoins.
 */
#include "world/armoritem.h"

#include "world/saleprice.h"

int TArmorPiece::GetSaleValue() { return SalePriceRolledOnce(FGoldCoins, GoldMin, GoldMax); }
