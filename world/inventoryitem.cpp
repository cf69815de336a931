#include "world/inventoryitem.h"

#include "platform/jsonwriter.h"
#include "world/jsonfieldtable.h"

namespace {
const TJsonFields<TInventoryItem>& InventoryItemFields() {
    using I = TInventoryItem;
    static const TJsonFields<I> fields{
        JsonTextField<I>("title", &I::Title),
        JsonTextField<I>("description", &I::Description),
        JsonIntField<I>("id", &I::ID),
        JsonOrdinalField<I>("type", &I::ItemType),
        JsonIntField<I>("hp", &I::HitPoints),
        JsonIntField<I>("min damage", &I::MinDamage),
        JsonIntField<I>("max damage", &I::MaxDamage),
        JsonIntField<I>("ac", &I::ArmourClass),
        JsonIntField<I>("value", &I::GoldCoins),
        JsonIntField<I>("rounds", &I::Rounds),
        JsonOrdinalField<I>("modifier type", &I::ModifierType),
        JsonBoolField<I>("wasquestitem", &I::WasQuestItem),
    };
    return fields;
}
} // namespace

void TInventoryItem::SaveToJSON(TJsonTextWriter& Writer) const { WriteJsonFields(Writer, *this, InventoryItemFields()); }

void TInventoryItem::LoadFromJSON(TJsonTokenReader& Reader) {
    ReadJsonMembers(Reader, [&](const QString& name) { return ReadJsonField(Reader, name, *this, InventoryItemFields()); });
}
