#pragma once
// The survival rules of a party on the road: how heavily it is loaded, how many
// rations a meal costs, how hunger grows into starvation damage. The play screen
// shows the results and removes the members who die of them.
#include "world/party.h"

#include <QString>

class TContainerOfInventory;
class TInventoryItem;

// The encumbrance of a party and what one member eats at a meal.
struct TRationStatus {
    int RationCount = 1; // 1 to 4
    QString EncumbranceLabel;
    double LoadPercent = 0;
};

// Strength: the summed strength of the living members; CarriedWeight: the load in
// weight points; SlotPercentage: the share of heavy slots in use (0 to 1).
TRationStatus GetRationUsageStatus(int Strength, double CarriedWeight, double SlotPercentage);

// What the living members wear and the party chest holds, in weight points and
// heavy slots. Members' own general items and the dead's belongings weigh nothing.
struct TPartyLoad {
    int Living = 0;
    int Strength = 0;
    double Weight = 0;
    int Slots = 0; // 6 per living member
    int UsedSlots = 0;
    // Used slots over available ones; 1 when all (or more) are used or none exist.
    double SlotPercentage() const;
};
TPartyLoad WorkOutPartyLoad(const TParty& Party);

// The first ration item of the party chest, or nullptr.
TInventoryItem* RationItem(const TParty& Party);
// A party that already has members, before a new adventure is built for it:
// every member healed (hit points and magic points to their maximum, poison
// gone) and every quest item of the old adventure taken out of the chest.
void PrepareForNewAdventure(TParty& Party);
// A party setting out on a new adventure: well fed, its ration item raised to at
// least 30, or a new item "Rations" of 20 when the chest has none.
void ProvisionForNewAdventure(TParty& Party);
// What the status bar says of the party's rations: the count of its ration item
// ("Rations: 0" without one). Shown after everything that eats or finds rations,
// so the bar never tells more than the chest holds.
QString RationsText(const TParty& Party);
// The party's gold: the first general item of the chest when it is gold, else 0.
int PartyGold(const TParty& Party);
// Adds Amount (negative: takes it away) to the party's gold, kept as
// TGoldKeeping::PartyChest says (world/chestcontents.h): a chest whose first
// general item is not gold, or that has none, gets a gold item at its head first.
void AddPartyGold(TContainerOfInventory& PartyChest, int Amount);

// One meal: each living member eats RationCount rations and each dropped-off
// member one from the ration item (never below 0); rations left make the party
// sustained, none (or no ration item) worsen its food status one step. The
// result is the starvation damage each living member takes: 1 when the party is
// now malnourished, 2 when starving, else 0.
struct TMealResult {
    bool HasRations = false; // a ration item was found
    int RationsLeft = 0;
    int Damage = 0;
};
TMealResult EatMeal(TParty& Party, int LivingMembers, int RationCount, int DroppedOffMembers);

// The food status as the party sheet's label shows it ("Well Feed", ...).
QString FoodStatusTitle(TFoodSecurity Status);
