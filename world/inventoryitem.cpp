/*
 * Stores and restores general items as JSON and answers questions about their kinds. One field
 * table drives both directions, so a key added there is written and read alike. The two functions
 * on kinds use only the enumeration value and need no item.
 */
#include "world/inventoryitem.h"

#include "platform/jsonwriter.h"
#include "world/jsonfieldtable.h"

namespace {
// The table is built once and shared by every item. Enumerations go out as numbers: a stack of
// five torches is written with "type" 4 and "hp" 5, so reordering TInventoryType would change the
// meaning of stored items.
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

void TInventoryItem::SaveToJSON(TJsonTextWriter& Writer) const {
    WriteJsonFields(Writer, *this, InventoryItemFields());
}

// ReadJsonField's answer must be passed on: false makes the walk skip an unknown key or a value of
// the wrong kind whole. A member whose key is absent keeps its value, so a new item without
// "rounds" stays at 1.
void TInventoryItem::LoadFromJSON(TJsonTokenReader& Reader) {
    ReadJsonMembers(Reader,
                    [&](const QString& name) { return ReadJsonField(Reader, name, *this, InventoryItemFields()); });
}

bool IsCountedStack(TInventoryType Type) {
    return Type == itRation || Type == itTorch || Type == itLockPick || Type == itPowder;
}

QString StackDescription(TInventoryType Type) {
    switch (Type) {
    case itRation:
        return QStringLiteral(
            "Rations are essential for survival when traveling between villages. Without them, your party risks "
            "hunger, weakened combat performance, and even starvation on long journeys.");
    case itTorch:
        return QStringLiteral(
            "Torches are essential for exploring dark areas, especially dungeons where visibility is severely "
            "limited. Without a light source, your party can only see a few steps ahead, making it easier for "
            "monsters to catch you off guard.");
    case itLockPick:
        return QStringLiteral(
            "Lock picks are used to open locked chests that you encounter during your adventures. They can reveal "
            "valuable loot, rare equipment, or important quest items. However, each attempt consumes a lock pick.");
    // The only text here with a character outside ASCII, the curly apostrophe, hence the decoding
    // from UTF-8.
    case itPowder:
        return QString::fromUtf8(
            "Powder is a special tool for breaking through otherwise impassable walls, most often found in dungeons "
            "or other indoor locations. It can reveal hidden rooms, create shortcuts, or open escape routes when "
            "you\u2019re trapped.");
    case itGold: return QStringLiteral("Gold coins are used to purchases products and services.");
    // Provisions and quest items end here.
    default: return QString();
    }
}
