/*
 * Applies the rules of death, food and hunger to a party and hands back what the caller shows or
 * logs. Deaths take two calls, recording first and removal second, so that the caller can save in
 * between. UpdatePartyStatus only reports hunger's damage; Starve is what takes it off.
 */
#include "engines/partyupkeep.h"

#include "ai/gmeventmanager.h"
#include "world/basecharacter.h"
#include "world/hitpoints.h"
#include "world/party.h"
#include "world/partylevel.h"
#include "world/partystatus.h"

#include <vector>

bool RecordDeathsAndDumpBelongings(TParty& Party, const QString& Cause, TGMEventManager* Events) {
    bool anyDead = false;
    for (TBaseCharacter* member : Party.Characters()) {
        if (IsAlive(member->HitPoints))
            continue;
        if (Events)
            Events->AddAction(atPlayerKilled, member->Title + Cause);
        member->DumpInventory();
        anyDead = true;
    }
    return anyDead;
}

TFallenMembers RemoveDeadMembers(TParty& Party) {
    // Walk a copy: removing a member must not skip the one after it.
    const std::vector<TBaseCharacter*> members = Party.Characters();
    TFallenMembers fallen;
    for (TBaseCharacter* member : members) {
        if (IsAlive(member->HitPoints))
            continue;
        // Noted before Remove, whose discarded result frees a member the party owned; afterwards
        // the address is good for comparing only.
        fallen.Removed.push_back(member);
        Party.Remove(member);
    }
    fallen.PartyLost = Party.Characters().empty();
    return fallen;
}

int RemoveDeadAndCalculatePartyLevel(TParty& Party) {
    RemoveDeadMembers(Party);
    UpdateArmourClasses(Party);
    return CalculatePartyLevel(Party);
}

TPartyUpkeep UpdatePartyStatus(TParty* Party, bool Consume, int DroppedOffMembers) {
    // Load and ration use are worked out before the meal, so the label describes the party as it
    // sat down to eat.
    const TPartyLoad load = Party ? WorkOutPartyLoad(*Party) : TPartyLoad();
    const TRationStatus status = GetRationUsageStatus(load.Strength, load.Weight, load.SlotPercentage());
    TPartyUpkeep upkeep;
    upkeep.EncumbranceLabel = status.EncumbranceLabel;
    if (!Party)
        return upkeep;
    upkeep.Poisoned = Party->Poisoned();
    if (Consume) {
        const TMealResult meal = EatMeal(*Party, load.Living, status.RationCount, DroppedOffMembers);
        upkeep.RationsEaten = meal.HasRations;
        upkeep.StarvationDamage = meal.Damage > 0 ? meal.Damage : 0;
    }
    upkeep.FoodStatus = FoodStatusTitle(Party->FoodStatus);
    return upkeep;
}

// The sign is turned for display: a Damage of 3 reads "Damage: -3".
QString StarvationText(int Damage) { return QStringLiteral("Lack of food.  Damage: %1").arg(-Damage); }

// Hit points may go below zero: 2 less a Damage of 5 leaves -3.
void Starve(TParty& Party, int Damage) {
    for (TBaseCharacter* member : Party.Characters())
        if (IsAlive(member->HitPoints))
            member->HitPoints -= Damage;
}

QString StarvationCause() { return QStringLiteral(" has perished by starvation."); }
