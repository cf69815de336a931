#pragma once
// Body armour and auxiliary armour (shields) of the catalogue. Both kinds carry the
// same facts; they live in different catalogues and are worn in different slots.
#include "world/equipmentitem.h"

#include <QString>
#include <memory>
#include <vector>

class TArmorPiece : public TEquipmentItem {
public:
    QString Description;
    int AC = 0;
    int GoldMin = 10;
    int GoldMax = 20;
    TItemSource ArmorSource = itemSourceCommon;
    int MinStrength = 10;
    bool AllowRangeAttack = false; // the wearer may still use a range weapon

    // The price, rolled on first reading and kept (see saleprice.h).
    int GetSaleValue();
    int GoldCoins() { return GetSaleValue(); }
    void SetGoldCoins(int Value) { FGoldCoins = Value; }
    int StoredGoldCoins() const { return FGoldCoins; }

private:
    int FGoldCoins = 0;
};

class TArmorItem : public TArmorPiece {
public:
    // Appends the built-in body armours (new objects, ID -1).
    static void BuildStandardArmor(std::vector<std::unique_ptr<TArmorItem>>& AList);
};
