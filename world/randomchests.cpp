// Random treasure chests of a place that was just stocked.
#include "world/location.h"

#include "platform/random.h"
#include "world/container.h"
#include "world/gamecontext.h"
#include "world/treasure.h"

namespace {
std::unique_ptr<TInventoryItem> GoldCoins() {
    auto gold = std::make_unique<TInventoryItem>();
    gold->Title = QStringLiteral("Gold Coins");
    gold->Description = QStringLiteral("Gold Coins");
    gold->ItemType = itGold;
    // Rolled on each call, so every chest gets its own amount.
    gold->GoldCoins = Roll(10, 100);
    gold->MinDamage = 0;
    gold->MaxDamage = 0;
    gold->ArmourClass = 0;
    gold->Rounds = 1;
    return gold;
}

std::unique_ptr<TInventoryItem> Potion(const QString& Title, const QString& Description) {
    auto potion = std::make_unique<TInventoryItem>();
    potion->Title = Title;
    potion->Description = Description;
    potion->ItemType = itProvisions;
    potion->GoldCoins = 15;
    potion->HitPoints = 20;
    return potion;
}
} // namespace

void TLocation::AddRandomChests(int MaxCount) {
    // Zero is treated as 1. The 1 added after the roll means that a roll of 0 still asks for one
    // chest.
    const int most = MaxCount == 0 ? 1 : MaxCount;
    const int count = Roll(0, most) + 1;
    const int partyLevel = GameContext()->CurrentPartyLevel();
    for (int n = 0; n < count; ++n) {
        int x = -1, y = -1;
        GetChestLocation(x, y);
        // The coordinates start at -1, so a negative value means no cell was found. The method
        // then ends, and the chests already added stay.
        if (x < 0 || y < 0)
            return;
        auto chest = std::make_unique<TContainerOfInventory>(true);
        chest->TreasureChest = true;
        chest->LocationID = ID;
        chest->CampaignID = CampaignID;
        chest->X = x;
        chest->Y = y;
        chest->InventoryItems.push_back(GoldCoins());
        if (PercentRoll() <= 30)
            chest->InventoryItems.push_back(
                Potion(QStringLiteral("Healing Potion"), QStringLiteral("A healing potion to restore your health.")));
        // The roll comes first, so it is used up even when the party's level is below 1 and no
        // potion can follow.
        if (PercentRoll() <= 10 && partyLevel >= 1) {
            auto invisibility =
                Potion(QStringLiteral("Invisibility Potion"), QStringLiteral("A invisibility potion for battle."));
            invisibility->Rounds = 10;
            chest->InventoryItems.push_back(std::move(invisibility));
        }
        // Stays false for a party below level 1, which gets no treasure here. It sets the lock's
        // threshold: a roll of 50 locks a chest with treasure (above 25) but leaves one without it
        // open (not above 75).
        bool treasure = false;
        if (partyLevel >= 1)
            treasure = TTreasureBuilder().GenerateTreasure(chest.get(), 10);
        // Treasure is usually guarded by a lock; a chest of gold only now and then.
        chest->Locked = PercentRoll() > (treasure ? 25 : 75);
        Chests.push_back(std::move(chest));
    }
}
