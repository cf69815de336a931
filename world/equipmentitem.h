#pragma once
// Common base of the four item kinds: general items, weapons, body armour and
// auxiliary armour.
#include <QString>

// Where a weapon or armour piece may turn up: in shops and starting kits, or only
// as treasure.
enum TItemSource : int { itemSourceCommon = 0, itemSourceTreasure = 1 };

class TEquipmentItem {
public:
    int ID = -1;
    QString Title;
};
