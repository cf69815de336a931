#pragma once
// A general item put into a container, for tests that fill chests.
#include "world/container.h"
#include "world/inventoryitem.h"

#include <memory>

inline TInventoryItem* AddItem(TContainerOfInventory& AChest, const QString& ATitle, TInventoryType AType,
                               int AHitPoints = 0, int AGold = 0) {
    auto item = std::make_unique<TInventoryItem>();
    item->Title = ATitle;
    item->ItemType = AType;
    item->HitPoints = AHitPoints;
    item->GoldCoins = AGold;
    AChest.InventoryItems.push_back(std::move(item));
    return AChest.InventoryItems.back().get();
}
