#pragma once
// Things moving between members, the party chest and a source outside the party
// (a chest found on the map, a defeated adversary) under the equipment rules:
// what a member wields or wears is put down into the party chest, body armour
// stays on in battle, the party chest keeps one gold item, and a quest item
// taken is recorded as recovered.
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

class TAdventure;
class TArmorAuxItem;
class TArmorItem;
class TBaseCharacter;
class TContainerOfInventory;
class TGMEventManager;
class TInventoryItem;
class TLocation;
class TWeaponItem;

// One thing a container holds.
using TInventoryThing = std::variant<std::monostate, TInventoryItem*, TWeaponItem*, TArmorItem*, TArmorAuxItem*>;

// Where a transfer happens. Events, Adventure and Location may be missing: a
// quest item is recorded only with an event manager and an open adventure, at
// Location or else at the adventure's wilderness.
struct TTransferScene {
    bool InBattle = false;
    TGMEventManager* Events = nullptr;
    TAdventure* Adventure = nullptr;
    TLocation* Location = nullptr;
};

// Moved: the thing moved. Message: why it did not, where the player is told.
struct TTransferOutcome {
    bool Moved = false;
    QString Message;
};

// True when Container holds Thing itself (not one like it).
bool HoldsThing(const TContainerOfInventory& Container, const TInventoryThing& Thing);

// Moves one thing from Source to Target (what a member puts down goes to
// PartyChest). A general item other than provisions may take every general item
// of Source along; gold or a quest item gathers them all into the party chest.
TTransferOutcome TransferThing(const TInventoryThing& Thing, TContainerOfInventory* Source,
                               TContainerOfInventory* Target, TContainerOfInventory* PartyChest,
                               const TTransferScene& Scene);

// Carries out the ticked things in order from Source to Target, the container
// of TargetMember when that is a member. A general item the rules do not move is
// handed to the member (a potion is drunk on the spot) and goes back to its place
// when refused. Afterwards both members' armour class is worked out again. The
// result is what the player is told, in order.
QStringList TransferThings(const std::vector<TInventoryThing>& Ticked, TContainerOfInventory& Source,
                           TBaseCharacter* SourceMember, TContainerOfInventory& Target, TBaseCharacter* TargetMember,
                           TContainerOfInventory* PartyChest, const TTransferScene& Scene);

// Takes Thing out of Chest. Weapons and armour are the catalogue's: they only
// leave the list; a general item is destroyed.
void RemoveFromChest(TContainerOfInventory& Chest, const TInventoryThing& Thing);
