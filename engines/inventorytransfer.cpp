/*
 * Decides what may leave one container for another and what has to give way first. TransferThings
 * walks the ticked things and hands each one the source still holds to TransferThing, which picks
 * the rule by the kind of thing and by whether the target belongs to a member. Weapons and armour
 * are bare pointers that only change lists, while general items sit in unique_ptr and change owner
 * with the move. A refusal is settled before a list is touched, so a refused thing is still in the
 * source and can be offered to the member in another way.
 */
#include "engines/inventorytransfer.h"

#include "ai/gmeventmanager.h"
#include "world/adventure.h"
#include "world/armorauxitem.h"
#include "world/armoritem.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/location.h"
#include "world/partystatus.h"
#include "world/weaponitem.h"

#include <algorithm>
#include <memory>

namespace {

// Takes the first entry that is Object out of List; false when List does not hold it.
template <typename T>
bool TakeOut(std::vector<T*>& List, T* Object) {
    // Only the first match leaves, so a list that holds the same pointer twice keeps the other
    // entry. The order of the rest stays as it was, which matters because the front entry is the
    // one in use.
    auto at = std::find(List.begin(), List.end(), Object);
    if (at == List.end())
        return false;
    List.erase(at);
    return true;
}

// A member's first piece of a kind goes down into the party chest.
template <typename T>
void PutDownFirst(std::vector<T*>& Worn, std::vector<T*>& ChestList) {
    // With nothing worn there is nothing to put down. Otherwise just the front entry goes, and the
    // next one in the list moves up to the front.
    if (Worn.empty())
        return;
    ChestList.push_back(Worn.front());
    Worn.erase(Worn.begin());
}

// The container's own type tells a member's belongings from a chest; whatever is not
// ttPersonalEffects is handled by the chest rules.
bool IsMember(const TContainerOfInventory& Container) { return Container.ItemType == ttPersonalEffects; }

// Without an event manager or an adventure the record is skipped, but the caller still moves the
// item. When there is neither a location nor a wilderness map, LocationID stays as AddAction left
// it.
void RecordQuestItem(const TInventoryItem& Item, const TTransferScene& Scene) {
    if (!Scene.Events || !Scene.Adventure)
        return;
    TGMAdventureAction& action = Scene.Events->AddAction(atQuestItemRecovered, Item.Title + " " + Item.Description);
    action.ObjectID = Item.ID;
    if (Scene.Location)
        action.LocationID = Scene.Location->ID;
    else if (TLocation* wilderness = Scene.Adventure->GetWildernessMap())
        action.LocationID = wilderness->ID;
}

// Every general item of Source goes to the party chest: gold joins the party's
// gold, quest items are recorded as recovered.
void GatherIntoPartyChest(TContainerOfInventory& Source, TContainerOfInventory& PartyChest,
                          const TTransferScene& Scene) {
    // The list is emptied before the loop, so the loop walks a local vector that no push_back into
    // a container can disturb. The clear() makes the moved-from list certainly empty.
    std::vector<std::unique_ptr<TInventoryItem>> taken = std::move(Source.InventoryItems);
    Source.InventoryItems.clear();
    for (auto& item : taken) {
        if (!item)
            continue;
        if (item->ItemType == itGold) {
            // Only the amount moves on; the gold item itself stays in the local vector and is
            // destroyed with it.
            AddPartyGold(PartyChest, item->GoldCoins);
            continue;
        }
        // Recording has to come before the move below, which leaves this pointer null.
        if (item->ItemType == itQuestItem)
            RecordQuestItem(*item, Scene);
        PartyChest.InventoryItems.push_back(std::move(item));
    }
}

// Every general item of Source moves to Target; gold that lands in the party
// chest joins the party's gold.
void MoveAllGeneral(TContainerOfInventory& Source, TContainerOfInventory& Target, TContainerOfInventory& PartyChest) {
    // Emptying the source first also lets the loop end if Source and Target are the same
    // container. Null entries are dropped on the way.
    std::vector<std::unique_ptr<TInventoryItem>> taken = std::move(Source.InventoryItems);
    Source.InventoryItems.clear();
    for (auto& item : taken) {
        if (!item)
            continue;
        // A second gold item in the party chest would be gold nobody can spend.
        if (item->ItemType == itGold && &Target == &PartyChest)
            AddPartyGold(PartyChest, item->GoldCoins);
        else
            Target.InventoryItems.push_back(std::move(item));
    }
}

} // namespace

bool HoldsThing(const TContainerOfInventory& Container, const TInventoryThing& Thing) {
    auto holds = [](const auto& List, const auto* Object) {
        return std::find(List.begin(), List.end(), Object) != List.end();
    };
    // General items are owned by unique_ptr, so the raw pointers are compared through get(); the
    // other lists hold raw pointers and are searched directly.
    if (auto item = std::get_if<TInventoryItem*>(&Thing))
        return std::any_of(Container.InventoryItems.begin(), Container.InventoryItems.end(),
                           [&](const auto& entry) { return entry.get() == *item; });
    if (auto weapon = std::get_if<TWeaponItem*>(&Thing))
        return holds(Container.Weapons, *weapon);
    if (auto armour = std::get_if<TArmorItem*>(&Thing))
        return holds(Container.Armor, *armour);
    if (auto aux = std::get_if<TArmorAuxItem*>(&Thing))
        return holds(Container.AuxArmor, *aux);
    return false;
}

TTransferOutcome TransferThing(const TInventoryThing& Thing, TContainerOfInventory* Source,
                               TContainerOfInventory* Target, TContainerOfInventory* PartyChest,
                               const TTransferScene& Scene) {
    // The empty outcome means not moved and no message, so a refusal made this way is silent to
    // the player.
    if (std::holds_alternative<std::monostate>(Thing) || !Source || !Target || !PartyChest)
        return {};
    // A thing leaves only the container that holds it, so nothing ends in two places.
    if (!HoldsThing(*Source, Thing))
        return {};
    const bool toMember = IsMember(*Target);

    if (auto weapon = std::get_if<TWeaponItem*>(&Thing)) {
        // The shield check runs before the weapon is taken out, so a refusal changes neither
        // container.
        if (toMember) {
            if ((*weapon)->TwoHandedWeapon &&
                std::any_of(Target->AuxArmor.begin(), Target->AuxArmor.end(),
                            [](const TArmorAuxItem* aux) { return aux && aux->MinStrength >= 10; }))
                return {false,
                        QStringLiteral(
                            "Please remove larger Auxiliary Armor (Shield,etc) first to use a two handed weapon.")};
            TakeOut(Source->Weapons, *weapon);
            // A member with weapons A, B who is given C ends with C, B, and A lies in the party
            // chest. Taking C out of the source first keeps it from being listed twice when the
            // source is that same chest.
            PutDownFirst(Target->Weapons, PartyChest->Weapons);
            // The weapon handed over is the one the member wields.
            Target->Weapons.insert(Target->Weapons.begin(), *weapon);
        } else {
            TakeOut(Source->Weapons, *weapon);
            Target->Weapons.push_back(*weapon);
        }
        return {true, QString()};
    }
    if (auto armour = std::get_if<TArmorItem*>(&Thing)) {
        // This covers both directions: in battle a member can neither put body armour on nor hand
        // it over.
        if (Scene.InBattle)
            return {false, QStringLiteral("Can not change armor in battle.")};
        TakeOut(Source->Armor, *armour);
        if (toMember) {
            PutDownFirst(Target->Armor, PartyChest->Armor);
            Target->Armor.insert(Target->Armor.begin(), *armour);
        } else {
            Target->Armor.push_back(*armour);
        }
        return {true, QString()};
    }
    if (auto aux = std::get_if<TArmorAuxItem*>(&Thing)) {
        if (toMember) {
            // From a minimum strength of 13 a piece counts as large: it is refused while the front
            // weapon is two-handed, and it makes the member put down the first auxiliary piece. A
            // piece of 12 is simply added to those already worn.
            const bool large = (*aux)->MinStrength >= 13;
            if (large && !Target->Weapons.empty() && Target->Weapons.front() &&
                Target->Weapons.front()->TwoHandedWeapon)
                return {};
            TakeOut(Source->AuxArmor, *aux);
            if (large)
                PutDownFirst(Target->AuxArmor, PartyChest->AuxArmor);
        } else {
            TakeOut(Source->AuxArmor, *aux);
        }
        // Auxiliary pieces join at the back, unlike weapons and body armour, so the front one that
        // a large piece pushes out is the one worn longest.
        Target->AuxArmor.push_back(*aux);
        return {true, QString()};
    }

    // The other alternatives have all returned above, so std::get finds the general item and
    // cannot throw.
    TInventoryItem* item = std::get<TInventoryItem*>(Thing);
    switch (item->ItemType) {
    case itGold:
    case itQuestItem:
        // Taken from the party chest itself, the gold and quest items are where
        // they belong already.
        if (Source != PartyChest)
            GatherIntoPartyChest(*Source, *PartyChest, Scene);
        // The target plays no part for gold and quest items. Moved is true even if they stayed
        // where they were, which keeps TransferThings from offering them to the member.
        return {true, QString()};
    case itProvisions:
        // Not moving provisions here is what leads TransferThings to hand them to the member
        // through OnReceiveInventory.
        if (toMember)
            return {};
        MoveAllGeneral(*Source, *Target, *PartyChest);
        return {true, QString()};
    default:
        // A member receives just the item asked for, while a chest receives the source's whole
        // general list. TransferThings then skips the ticked items that went along.
        if (toMember) {
            if (std::unique_ptr<TInventoryItem> taken = Source->TakeOut(item))
                Target->InventoryItems.push_back(std::move(taken));
        } else {
            MoveAllGeneral(*Source, *Target, *PartyChest);
        }
        return {true, QString()};
    }
}

QStringList TransferThings(const std::vector<TInventoryThing>& Ticked, TContainerOfInventory& Source,
                           TBaseCharacter* SourceMember, TContainerOfInventory& Target, TBaseCharacter* TargetMember,
                           TContainerOfInventory* PartyChest, const TTransferScene& Scene) {
    QStringList messages;
    for (const TInventoryThing& thing : Ticked) {
        // An earlier line may have moved this thing along with others already.
        if (!HoldsThing(Source, thing))
            continue;
        const TTransferOutcome outcome = TransferThing(thing, &Source, &Target, PartyChest, Scene);
        if (!outcome.Message.isEmpty())
            messages << outcome.Message;
        if (outcome.Moved)
            continue;
        // Only a general item gets this second chance, and only for a member outside battle. A
        // weapon or piece of armour that was refused stays in the source.
        auto item = std::get_if<TInventoryItem*>(&thing);
        if (!item || !TargetMember || Scene.InBattle)
            continue;
        auto& items = Source.InventoryItems;
        auto at = std::find_if(items.begin(), items.end(), [&](const auto& entry) { return entry.get() == *item; });
        // The place is kept as an index because taking the item out invalidates the iterator. On
        // return it is capped at the list's size, in case the list has become shorter meanwhile.
        const auto position = at - items.begin();
        std::unique_ptr<TInventoryItem> handed = Source.TakeOut(*item);
        // A potion is drunk on the spot; a thing the member will not take goes back.
        if (!TargetMember->OnReceiveInventory(handed, PartyChest) && handed)
            items.insert(items.begin() + std::min<std::ptrdiff_t>(position, std::ptrdiff_t(items.size())),
                         std::move(handed));
    }
    // Armour class is worked out once after the whole list, from the final equipment, and also
    // when nothing moved.
    if (SourceMember)
        SourceMember->ArmourClass = SourceMember->CalculateArmourClass();
    if (TargetMember)
        TargetMember->ArmourClass = TargetMember->CalculateArmourClass();
    return messages;
}

// A thing that Chest does not hold is ignored. For a general item the returned owner is dropped at
// once, and that is what destroys it.
void RemoveFromChest(TContainerOfInventory& Chest, const TInventoryThing& Thing) {
    if (auto weapon = std::get_if<TWeaponItem*>(&Thing))
        TakeOut(Chest.Weapons, *weapon);
    else if (auto armour = std::get_if<TArmorItem*>(&Thing))
        TakeOut(Chest.Armor, *armour);
    else if (auto aux = std::get_if<TArmorAuxItem*>(&Thing))
        TakeOut(Chest.AuxArmor, *aux);
    else if (auto item = std::get_if<TInventoryItem*>(&Thing))
        Chest.TakeOut(*item);
}
