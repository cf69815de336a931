/*
 * Hands the spell's price field to SalePriceRolledOnce, which writes the rolled price back into
 * it.
 */
#include "world/spellitem.h"

#include "world/saleprice.h"

int TSpellItem::GoldCoins() { return SalePriceRolledOnce(FGoldCoins, GoldMin, GoldMax); }
