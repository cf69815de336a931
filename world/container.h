#pragma once
// A container of inventory: a chest on a map, a character's personal effects, a
// party's shared chest or a monster party's loot. It owns its general items; its
// weapon and armour lists refer to the shared catalogue objects.
#include "world/armorauxitem.h"
#include "world/armoritem.h"
#include "world/inventoryitem.h"
#include "world/weaponitem.h"

#include <QString>
#include <memory>
#include <vector>

class TJsonTokenReader;
class TJsonTextWriter;

enum TContainersOfIventoryType : int { ttChest = 0, ttPersonalEffects = 1 };

class TContainerOfInventory {
public:
    explicit TContainerOfInventory(bool TreasureChest);
    TContainerOfInventory(const TContainerOfInventory&) = delete;
    TContainerOfInventory& operator=(const TContainerOfInventory&) = delete;

    int ID = -1;
    int CampaignID = -1;
    int LocationID = 0;
    int FMapID = -1; // kept for the stored form's sake; nothing reads it
    int PartyID = -1;
    std::vector<std::unique_ptr<TInventoryItem>> InventoryItems;
    std::vector<TWeaponItem*> Weapons;
    std::vector<TArmorItem*> Armor;
    std::vector<TArmorAuxItem*> AuxArmor;
    TContainersOfIventoryType ItemType = ttChest;
    int X = 0;
    int Y = 0;
    bool IsVisible = true;
    bool Locked = false;
    // Titles of the characters whose lock-pick attempt failed, each after a ";".
    QString UnlockattempstBy;
    // Only a treasure chest holds (and writes) weapons and armour.
    bool TreasureChest;

    // Writes the members into an object the caller has opened and closes.
    void SaveToJSON(TJsonTextWriter& Writer) const;
    // Called just after the object's opening brace; reads through its closing brace.
    // Weapon and armour titles resolve to the catalogue objects by exact title.
    void LoadFromJSON(TJsonTokenReader& Reader);

    // The contents as JSON members, shared with the characters' forms: "inventory"
    // (only when there are general items), then, WithEquipment, "weapons", "armor"
    // and "aux armor" as arrays of titles (each only when not empty).
    void SaveContentsToJSON(TJsonTextWriter& Writer, bool WithEquipment) const;
    // Reads one of those four members, the reader standing on its value; the list
    // is replaced. False for any other key or a value that is not an array.
    bool LoadContentFromJSON(TJsonTokenReader& Reader, const QString& Name);

    // Holds no general item, weapon, armour or auxiliary armour.
    bool IsEmpty() const { return InventoryItems.empty() && Weapons.empty() && Armor.empty() && AuxArmor.empty(); }

    // Moves the general items, and between two treasure chests also the weapons and
    // armour, to the end of AChest's lists. Nothing happens for a null AChest.
    void TransferContentsToAnotherChest(TContainerOfInventory* AChest);

    // Takes Item out of the general items and hands it over; empty when the
    // container does not hold it.
    std::unique_ptr<TInventoryItem> TakeOut(const TInventoryItem* Item);
};
