/*
 * Groups a container's general items into counted rows, makes provision items and keeps the gold
 * counter. The rows only borrow items from the container, whereas the provision items are handed
 * to the caller as owned objects. A chosen quantity is applied to an item after it is made, and
 * coins are added to the gold item that FindOrAddGold returns.
 */
#include "world/chestcontents.h"

#include "world/container.h"
#include "world/inventoryitem.h"

#include <algorithm>
#include <limits>

std::vector<TTreasureRow> GroupTreasure(const TContainerOfInventory* AChest) {
    std::vector<TTreasureRow> rows;
    // A null container gives no rows.
    if (!AChest)
        return rows;
    for (const auto& item : AChest->InventoryItems) {
        auto row =
            std::find_if(rows.begin(), rows.end(), [&](const TTreasureRow& R) { return R.Title == item->Title; });
        if (row == rows.end()) {
            // The row starts at 0 because the addition below counts the first item as well. Its
            // item pointer is borrowed and holds only while the chest keeps that item.
            rows.push_back({item->Title, 0, item.get()});
            // Adding a row may move the vector's storage, so the iterator is taken afresh.
            row = rows.end() - 1;
        }
        row->Quantity += item->ItemType == itGold ? item->GoldCoins : 1;
    }
    // Done after all items are summed, so the factor is applied once: two torch items of 5
    // HitPoints give 2 times 5, or 10.
    for (TTreasureRow& row : rows)
        if (IsCountedStack(row.Representative->ItemType))
            row.Quantity *= row.Representative->HitPoints;
    return rows;
}

std::vector<std::unique_ptr<TInventoryItem>> MakeProvisionItems() {
    struct TProvision {
        const char* Title;
        const char* Description;
        TInventoryType Type;
        int HitPoints;
        int Rounds;
    };
    static const TProvision cProvisions[] = {
        {"Rations", "Hard tack, smoked meat and water rations.", itRation, 20, 1},
        {"Torches", "Torches to light up dark dungeons.", itTorch, 5, 1},
        {"Lock Picks", "Used to try and open locked doors and chests.", itLockPick, 5, 1},
        {"Powder", "Used to try blow up openings to clear a path.", itPowder, 3, 1},
        {"Healing Potion", "A healing potion to restore your health.", itProvisions, 20, 1},
        {"Invisibility Potion", "A invisibility potion for battle.", itProvisions, 20, 10},
    };
    std::vector<std::unique_ptr<TInventoryItem>> items;
    for (const TProvision& p : cProvisions) {
        auto item = std::make_unique<TInventoryItem>();
        item->Title = QString::fromLatin1(p.Title);
        item->Description = QString::fromLatin1(p.Description);
        item->ItemType = p.Type;
        item->HitPoints = p.HitPoints;
        item->Rounds = p.Rounds;
        items.push_back(std::move(item));
    }
    return items;
}

// With quantity 30, rations of 20 HitPoints and 1 round become 30 and 30. An invisibility potion
// with quantity 5 keeps its 20 and 10.
void ApplyProvisionQuantity(TInventoryItem& AItem, int AQuantity) {
    if (AItem.Rounds <= 1)
        AItem.Rounds = AQuantity;
    if (AItem.HitPoints < AQuantity)
        AItem.HitPoints = AQuantity;
}

TInventoryItem& FindOrAddGold(TContainerOfInventory& AChest, TGoldKeeping Keeping) {
    auto& items = AChest.InventoryItems;
    const bool atHead = Keeping == TGoldKeeping::PartyChest;
    const auto isGold = [](const std::unique_ptr<TInventoryItem>& Item) { return Item && Item->ItemType == itGold; };
    // For the party's chest only the front item is looked at, and emptiness is tested before
    // front() is called.
    const auto found = atHead ? (!items.empty() && isGold(items.front()) ? items.begin() : items.end())
                              : std::find_if(items.begin(), items.end(), isGold);
    if (found != items.end())
        return **found;
    auto gold = std::make_unique<TInventoryItem>();
    gold->ItemType = itGold;
    gold->HitPoints = 0;
    gold->GoldCoins = 0;
    gold->Title = QStringLiteral("Gold Coins");
    if (atHead)
        gold->Description = QStringLiteral("Gold Coins");
    // The reference is to the item itself, not to its slot, so it survives later growth of the
    // list for as long as the item exists.
    return **items.insert(atHead ? items.begin() : items.end(), std::move(gold));
}

void AddGoldCoins(TInventoryItem& AGold, int AAmount) {
    // Summed in 64 bits so that the addition cannot overflow: 2147483000 and 1000 make 2147484000,
    // which is then held at 2147483647.
    const qint64 sum = qint64(AGold.GoldCoins) + AAmount;
    constexpr qint64 lowest = std::numeric_limits<int>::min();
    constexpr qint64 highest = std::numeric_limits<int>::max();
    AGold.GoldCoins = int(qBound(lowest, sum, highest));
}
