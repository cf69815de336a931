/*
 * Works out what the party carries and eats. WorkOutPartyLoad adds up weight, slots and strength;
 * GetRationUsageStatus grades such figures into an encumbrance level whose RationCount is the
 * number of rations per head, and EatMeal takes a count of that kind from the chest and moves the
 * food status. Rations and gold are both items in the chest's general list, but rations are
 * searched for anywhere in it while gold is read only from its head. The two functions for a new
 * adventure reset the party's health and food.
 */
#include "world/partystatus.h"

#include "world/basecharacter.h"
#include "world/chestcontents.h"
#include "world/container.h"
#include "world/hitpoints.h"
#include "world/party.h"
#include "world/inventoryitem.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

// Weight points and whether a heavy slot is taken, by the item's minimum
// strength: 14 or more, 13, 12, 11, 10, 9, 8, below 8.
struct TShare {
    // Fractional, because the lightest auxiliary armour weighs only 0.2.
    double Points;
    bool Slot;
};
using TShareRow = std::array<TShare, 8>;

const TShareRow WornArmor{
    {{20, true}, {15, true}, {15, true}, {15, true}, {10, true}, {10, true}, {10, true}, {1, false}}};
const TShareRow ChestArmor{
    {{20, true}, {15, true}, {15, true}, {15, true}, {10, true}, {10, true}, {10, true}, {5, false}}};
const TShareRow AnyAuxArmor{
    {{10, true}, {10, true}, {5, true}, {1, false}, {1, false}, {1, false}, {1, false}, {0.2, false}}};
const TShareRow WornWeapon{
    {{10, true}, {10, true}, {5, true}, {5, true}, {5, true}, {2, true}, {1, false}, {1, false}}};
const TShareRow ChestWeapon{
    {{10, true}, {10, true}, {5, true}, {5, true}, {5, true}, {2, true}, {2, false}, {2, false}}};

const TShare& ShareFor(const TShareRow& Row, int MinStrength) {
    if (MinStrength >= 14)
        return Row[0];
    if (MinStrength < 8)
        return Row[7];
    // Only 8 to 13 get here, so the index runs from 6 down to 1: a strength of 13 gives row 1, and
    // 8 gives row 6. The tables must keep eight entries in falling order of strength.
    return Row[size_t(14 - MinStrength)];
}

void AddShare(TPartyLoad& Load, const TShareRow& Row, int MinStrength) {
    const TShare& share = ShareFor(Row, MinStrength);
    Load.Weight += share.Points;
    if (share.Slot)
        ++Load.UsedSlots;
}

double GeneralItemWeight(const TInventoryItem& Item) {
    // For rations, torches, lock picks and powder HitPoints serves as the amount: 4 units of
    // powder weigh 20, and 15 gold coins weigh 7.5. Provisions and quest items weigh 1 whatever
    // their HitPoints.
    switch (Item.ItemType) {
    case itGold: return Item.GoldCoins / 2.0;
    case itRation:
    case itTorch: return Item.HitPoints;
    case itLockPick: return Item.HitPoints / 2.0;
    case itPowder: return Item.HitPoints * 5.0;
    case itProvisions:
    case itQuestItem: return 1;
    }
    return 0;
}

} // namespace

TRationStatus GetRationUsageStatus(int Strength, double CarriedWeight, double SlotPercentage) {
    static const QString labels[] = {QStringLiteral("Unencumbered"), QStringLiteral("Lightly Encumbered"),
                                     QStringLiteral("Heavily Encumbered"), QStringLiteral("Overburdened")};
    const double capacity = Strength * 10.0;
    // A party with no living member has a strength of 0, which would otherwise be divided by
    // below.
    if (capacity <= 0)
        return TRationStatus{3, labels[3], 100};
    TRationStatus status;
    status.LoadPercent = CarriedWeight / capacity * 100.0;
    // The limits belong to the lower level: exactly 50 percent is still level 1, and exactly 100
    // is level 3.
    const int weightLevel = status.LoadPercent <= 50    ? 1
                            : status.LoadPercent <= 75  ? 2
                            : status.LoadPercent <= 100 ? 3
                                                        : 4;
    // This is a fraction, not a percentage: 0.5 is level 1, 0.75 is level 2, and 1 is level 4.
    const int slotLevel = SlotPercentage >= 1 ? 4 : SlotPercentage > 0.75 ? 3 : SlotPercentage > 0.5 ? 2 : 1;
    // The worse of the two counts. Strength 40 carrying 220 has a load of 55 percent, level 2, but
    // with 0.8 of the slots used the result is 3, "Heavily Encumbered".
    status.RationCount = std::max(weightLevel, slotLevel);
    status.EncumbranceLabel = labels[status.RationCount - 1];
    return status;
}

// The fallback of 1.0 covers full and overfilled slots, and also avoids dividing by zero when
// nobody is alive.
double TPartyLoad::SlotPercentage() const { return UsedSlots < Slots ? double(UsedSlots) / Slots : 1.0; }

TPartyLoad WorkOutPartyLoad(const TParty& Party) {
    TPartyLoad load;
    for (const TBaseCharacter* member : Party.Characters()) {
        // The dead add neither slots nor strength, and what they still wear is not weighed.
        if (!IsAlive(member->HitPoints))
            continue;
        load.Slots += 6;
        load.Strength += member->Strength;
        ++load.Living;
        if (const TContainerOfInventory* worn = member->Possesions.get()) {
            // Only the armour put on first is worn; a second one is not carried.
            if (!worn->Armor.empty() && worn->Armor.front())
                AddShare(load, WornArmor, worn->Armor.front()->MinStrength);
            for (const TArmorAuxItem* aux : worn->AuxArmor)
                if (aux)
                    AddShare(load, AnyAuxArmor, aux->MinStrength);
            for (const TWeaponItem* weapon : worn->Weapons)
                if (weapon)
                    AddShare(load, WornWeapon, weapon->MinStrength);
        }
    }
    // The chest adds weight and used slots but no room, so two living members have 12 slots for
    // their own gear and the chest together. General items take no slot.
    if (const TContainerOfInventory* chest = Party.Chest.get()) {
        for (const TArmorItem* armor : chest->Armor)
            if (armor)
                AddShare(load, ChestArmor, armor->MinStrength);
        for (const TArmorAuxItem* aux : chest->AuxArmor)
            if (aux)
                AddShare(load, AnyAuxArmor, aux->MinStrength);
        for (const TWeaponItem* weapon : chest->Weapons)
            if (weapon)
                AddShare(load, ChestWeapon, weapon->MinStrength);
        for (const auto& item : chest->InventoryItems)
            if (item)
                load.Weight += GeneralItemWeight(*item);
    }
    return load;
}

TInventoryItem* RationItem(const TParty& Party) {
    if (!Party.Chest)
        return nullptr;
    // Only the first ration item is found, so a second one is neither eaten nor shown. The chest
    // still owns the result, which is valid until that item is removed.
    for (const auto& item : Party.Chest->InventoryItems)
        if (item && item->ItemType == itRation)
            return item.get();
    return nullptr;
}

void PrepareForNewAdventure(TParty& Party) {
    // There is no test for being alive, so members at zero hit points are restored too.
    for (TBaseCharacter* member : Party.Characters()) {
        member->HitPoints = member->MaxHitPoints;
        member->MagicPoints = member->MaxMagicPoints;
        member->Poisoned = false;
    }
    if (Party.Chest)
        std::erase_if(Party.Chest->InventoryItems,
                      [](const std::unique_ptr<TInventoryItem>& Item) { return Item->ItemType == itQuestItem; });
}

void ProvisionForNewAdventure(TParty& Party) {
    Party.FoodStatus = fsWellFeed;
    if (!Party.Chest)
        return;
    if (TInventoryItem* rations = RationItem(Party)) {
        // Tops up but never takes away: 12 rations become 30, while 45 stay 45.
        rations->HitPoints = std::max(rations->HitPoints, 30);
        return;
    }
    auto rations = std::make_unique<TInventoryItem>();
    rations->Title = QStringLiteral("Rations");
    rations->ItemType = itRation;
    rations->HitPoints = 20;
    Party.Chest->InventoryItems.push_back(std::move(rations));
}

QString RationsText(const TParty& Party) {
    const TInventoryItem* rations = RationItem(Party);
    return QStringLiteral("Rations: ") + QString::number(rations ? rations->HitPoints : 0);
}

int PartyGold(const TParty& Party) {
    if (!Party.Chest || Party.Chest->InventoryItems.empty())
        return 0;
    // Gold further down the list counts as none, which is why it has to be kept at the head.
    const TInventoryItem* first = Party.Chest->InventoryItems.front().get();
    return first && first->ItemType == itGold ? first->GoldCoins : 0;
}

void AddPartyGold(TContainerOfInventory& PartyChest, int Amount) {
    AddGoldCoins(FindOrAddGold(PartyChest, TGoldKeeping::PartyChest), Amount);
}

TMealResult EatMeal(TParty& Party, int LivingMembers, int RationCount, int DroppedOffMembers) {
    TMealResult meal;
    if (TInventoryItem* rations = RationItem(Party)) {
        meal.HasRations = true;
        // Those dropped off eat one ration each whatever the load. Four living members at 2 each
        // and one dropped off need 9: 20 rations leave 11, and 5 leave 0 rather than a debt.
        rations->HitPoints = std::max(0, rations->HitPoints - LivingMembers * RationCount - DroppedOffMembers);
        meal.RationsLeft = rations->HitPoints;
    }
    // What is left decides, not what was eaten, so a meal that uses up the last ration already
    // worsens the status. A meal with rations left brings even a starving party back to sustained
    // at once.
    if (meal.RationsLeft > 0)
        Party.FoodStatus = fsSustained;
    else if (Party.FoodStatus < fsStarving)
        Party.FoodStatus = TFoodSecurity(Party.FoodStatus + 1);
    // Uses the status just changed, so the meal that makes the party malnourished already costs 1.
    // The damage is only reported here; the caller has to apply it.
    meal.Damage = Party.FoodStatus == fsMalnourished ? 1 : Party.FoodStatus == fsStarving ? 2 : 0;
    return meal;
}

QString FoodStatusTitle(TFoodSecurity Status) {
    switch (Status) {
    case fsWellFeed: return QStringLiteral("Well Feed");
    case fsSustained: return QStringLiteral("Sustained");
    case fsHungry: return QStringLiteral("Hungry");
    case fsMalnourished: return QStringLiteral("Malnourished");
    case fsStarving: return QStringLiteral("Starving");
    }
    // Reached only by a number outside the enumeration, such as a stored value that matches no
    // status.
    return QString();
}
