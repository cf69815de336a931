#pragma once
// What a container's general items come to: how they are counted by title (the
// chest contents editor's "Treasure" tab), the provision items an author may put
// in, how a chosen quantity applies to them, and where a container keeps its gold.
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

// Where a container keeps its gold, and where a new gold item goes when it has
// none. Both make the new item "Gold Coins" of 0 coins.
enum class TGoldKeeping {
    // The party's chest: its gold is its first general item and nothing else, so
    // a chest headed by anything but gold gets a new gold item (described "Gold
    // Coins") at its head; gold handed to the party is never lost behind other
    // things, and the party's gold is read from the head alone.
    PartyChest,
    // A chest an author fills: the first gold item wherever it stands; without
    // one, a new item (no description) is appended after what is there.
    AuthoredChest,
};

// The container's gold item by Keeping, made first when there is none.
TInventoryItem& FindOrAddGold(TContainerOfInventory& AChest, TGoldKeeping Keeping);

// Adds coins (a negative amount takes them away); the amount stays within the
// range of the item's counter rather than wrapping round.
void AddGoldCoins(TInventoryItem& AGold, int AAmount);
