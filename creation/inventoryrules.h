#pragma once
// The rules of the chest contents editor that need no window: how the general
// items of a container are counted on its "Treasure" tab, the provision items
// offered by the item picker, and how a chosen quantity applies to them.
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class TContainerOfInventory;
class TInventoryItem;

// One row of the "Treasure" tab: every general item of one title (letter case
// counts), counted as gold coins for gold and as one each otherwise; rations,
// torches, lock picks and powder count their uses (the sum times the first
// item's HitPoints). The first item met with the title stands for them all.
struct TTreasureRow {
    QString Title;
    qint64 Quantity = 0;
    TInventoryItem* Representative = nullptr;
};

// The rows in the order their titles first appear; none for a nil container.
std::vector<TTreasureRow> GroupTreasure(const TContainerOfInventory* AChest);

// The six provision items, new objects each call: rations, torches, lock picks,
// powder, healing and invisibility potions.
std::vector<std::unique_ptr<TInventoryItem>> MakeProvisionItems();

// A provision chosen with a quantity: a count of 1 or less takes the quantity,
// and so do HitPoints that are below it.
void ApplyProvisionQuantity(TInventoryItem& AItem, int AQuantity);

// The first gold item of the container; when there is none, a new "Gold Coins"
// item of 0 coins is appended and returned.
TInventoryItem* FindOrAddGold(TContainerOfInventory& AChest);

// Adds coins (a negative amount takes them away); the amount stays within the
// range of the item's counter rather than wrapping round.
void AddGoldCoins(TInventoryItem& AGold, int AAmount);
