/*
 * Stores a container's contents, reads them back and moves them between containers. General items
 * are owned and written out as full objects, while weapons and armour are pointers to catalogue
 * entries, written as titles and looked up again on loading. The contents have their own save and
 * load methods, which characters call directly for their possessions. A container adds its lock,
 * position and visibility around the same methods.
 */
#include "world/container.h"

#include "platform/jsonwriter.h"
#include "world/cataloguelookup.h"
#include "world/jsonfields.h"

#include <algorithm>

namespace {
template <typename T>
void WriteTitles(TJsonTextWriter& Writer, const char* Key, const std::vector<T*>& Entries) {
    // An empty list writes no key, and reading a form without the key leaves the target list as it
    // was.
    if (Entries.empty())
        return;
    Writer.WritePropertyName(Key);
    Writer.WriteStartArray();
    for (const T* entry : Entries)
        Writer.WriteValue(entry->Title);
    Writer.WriteEndArray();
}

// Replaces Target with the catalogue entries named by the array of titles the
// reader stands on.
template <typename T, typename TResolve>
bool ReadTitles(TJsonTokenReader& Reader, std::vector<T*>& Target, TResolve Resolve) {
    // Checked before clearing, so a value that is not an array leaves the old entries in place.
    if (Reader.TokenType() != TJsonToken::StartArray)
        return false;
    Target.clear();
    ReadJsonElements(Reader, [&] {
        QString title;
        if (!TakeJsonString(Reader, title))
            return false;
        // A title may name several entries, and each is added; one that resolves to none adds
        // nothing.
        for (T* entry : Resolve(title))
            Target.push_back(entry);
        return true;
    });
    return true;
}

// Appends after what To already holds. From and To must be different lists, since growing the list
// being walked would invalidate the loop.
template <typename T>
void MoveAll(std::vector<T>& From, std::vector<T>& To) {
    for (T& entry : From)
        To.push_back(std::move(entry));
    From.clear();
}
} // namespace

TContainerOfInventory::TContainerOfInventory(bool TreasureChest) : TreasureChest(TreasureChest) {}

void TContainerOfInventory::SaveToJSON(TJsonTextWriter& Writer) const {
    Writer.Write("unlockattemptsby", UnlockattempstBy);
    Writer.Write("locked", Locked);
    Writer.Write("x", X);
    Writer.Write("y", Y);
    Writer.Write("visible", IsVisible);
    Writer.Write("treasure chest", TreasureChest);
    // Equipment is written only for a treasure chest; for other containers the weapon and armour
    // lists stay out of the output.
    SaveContentsToJSON(Writer, TreasureChest);
}

void TContainerOfInventory::SaveContentsToJSON(TJsonTextWriter& Writer, bool WithEquipment) const {
    if (!InventoryItems.empty()) {
        Writer.WritePropertyName("inventory");
        Writer.WriteStartArray();
        for (const auto& item : InventoryItems) {
            Writer.WriteStartObject();
            item->SaveToJSON(Writer);
            Writer.WriteEndObject();
        }
        Writer.WriteEndArray();
    }
    // Characters pass true here, so their equipment is saved without regard to the TreasureChest
    // flag.
    if (WithEquipment) {
        WriteTitles(Writer, "weapons", Weapons);
        WriteTitles(Writer, "armor", Armor);
        WriteTitles(Writer, "aux armor", AuxArmor);
    }
}

void TContainerOfInventory::LoadFromJSON(TJsonTokenReader& Reader) {
    // Keys may come in any order, and a field whose key is missing keeps its present value.
    ReadJsonMembers(Reader, [&](const QString& name) {
        if (name == "x")
            return TakeJsonInt(Reader, X);
        if (name == "y")
            return TakeJsonInt(Reader, Y);
        if (name == "unlockattemptsby")
            return TakeJsonString(Reader, UnlockattempstBy);
        if (name == "visible")
            return TakeJsonBool(Reader, IsVisible);
        if (name == "treasure chest")
            return TakeJsonBool(Reader, TreasureChest);
        if (name == "locked")
            return TakeJsonBool(Reader, Locked);
        if (LoadContentFromJSON(Reader, name))
            return true;
        // "inventorycount" of older forms and every unknown key are skipped.
        return false;
    });
}

bool TContainerOfInventory::LoadContentFromJSON(TJsonTokenReader& Reader, const QString& name) {
    const TCatalogueLookup* catalogue = Catalogue();
    if (name == "inventory") {
        if (Reader.TokenType() != TJsonToken::StartArray)
            return false;
        // The list in the file replaces the present items, which are destroyed here; pointers to
        // them must not be kept across a load.
        InventoryItems.clear();
        ReadJsonElements(Reader, [&] {
            // An element that is not an object is refused, and the elements around it are still
            // offered in turn.
            if (Reader.TokenType() != TJsonToken::StartObject)
                return false;
            auto item = std::make_unique<TInventoryItem>();
            item->LoadFromJSON(Reader);
            InventoryItems.push_back(std::move(item));
            return true;
        });
        return true;
    }
    // Equipment is accepted whenever its key is present, even if the container is not marked as a
    // treasure chest.
    if (name == "weapons")
        return ReadTitles(Reader, Weapons, [&](const QString& t) { return catalogue->WeaponsTitled(t); });
    if (name == "armor")
        return ReadTitles(Reader, Armor, [&](const QString& t) { return catalogue->ArmorTitled(t); });
    if (name == "aux armor")
        return ReadTitles(Reader, AuxArmor, [&](const QString& t) { return catalogue->AuxArmorTitled(t); });
    return false;
}

void TContainerOfInventory::TransferContentsToAnotherChest(TContainerOfInventory* AChest) {
    // Moving a container into itself would append to the list being walked, so that case ends here
    // together with a null target.
    if (!AChest || AChest == this)
        return;
    MoveAll(InventoryItems, AChest->InventoryItems);
    // Equipment moves only between two treasure chests. Otherwise it stays in the source, while
    // the general items have already gone over.
    if (TreasureChest && AChest->TreasureChest) {
        MoveAll(Weapons, AChest->Weapons);
        MoveAll(Armor, AChest->Armor);
        MoveAll(AuxArmor, AChest->AuxArmor);
    }
}

// Finds the item by its address, not its title, so one of several equal items can be picked. The
// caller becomes the owner; an item that is not here gives null and changes nothing.
std::unique_ptr<TInventoryItem> TContainerOfInventory::TakeOut(const TInventoryItem* Item) {
    auto at = std::find_if(InventoryItems.begin(), InventoryItems.end(),
                           [Item](const auto& entry) { return entry.get() == Item; });
    if (at == InventoryItems.end())
        return nullptr;
    // Ownership is taken before the slot is erased, as erasing it first would destroy the item.
    std::unique_ptr<TInventoryItem> taken = std::move(*at);
    InventoryItems.erase(at);
    return taken;
}
