#include "world/inventoryitem.h"

#include "platform/jsonwriter.h"
#include "world/jsonfields.h"

void TInventoryItem::SaveToJSON(TJsonTextWriter& Writer) const {
    Writer.Write("title", Title);
    Writer.Write("description", Description);
    Writer.Write("id", ID);
    Writer.Write("type", static_cast<int>(ItemType));
    Writer.Write("hp", HitPoints);
    Writer.Write("min damage", MinDamage);
    Writer.Write("max damage", MaxDamage);
    Writer.Write("ac", ArmourClass);
    Writer.Write("value", GoldCoins);
    Writer.Write("rounds", Rounds);
    Writer.Write("modifier type", static_cast<int>(ModifierType));
    Writer.Write("wasquestitem", WasQuestItem);
}

void TInventoryItem::LoadFromJSON(TJsonTokenReader& Reader) {
    ReadJsonMembers(Reader, [&](const QString& name) {
        if (name == "title") return TakeJsonString(Reader, Title);
        if (name == "description") return TakeJsonString(Reader, Description);
        if (name == "id") return TakeJsonInt(Reader, ID);
        if (name == "type") return TakeJsonOrdinal(Reader, ItemType);
        if (name == "hp") return TakeJsonInt(Reader, HitPoints);
        if (name == "min damage") return TakeJsonInt(Reader, MinDamage);
        if (name == "max damage") return TakeJsonInt(Reader, MaxDamage);
        if (name == "ac") return TakeJsonInt(Reader, ArmourClass);
        if (name == "value") return TakeJsonInt(Reader, GoldCoins);
        if (name == "rounds") return TakeJsonInt(Reader, Rounds);
        if (name == "modifier type") return TakeJsonOrdinal(Reader, ModifierType);
        if (name == "wasquestitem") return TakeJsonBool(Reader, WasQuestItem);
        return false;
    });
}
