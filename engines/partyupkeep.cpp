#include "engines/partyupkeep.h"

#include "ai/gmeventmanager.h"
#include "storage/datamodule.h"
#include "world/basecharacter.h"
#include "world/hitpoints.h"
#include "world/party.h"
#include "world/partystatus.h"

#include <QtDebug>

#include <exception>
#include <vector>

TFallenMembers RemoveDeadMembers(TParty& Party, const QString& Cause, TGMEventManager* Events) {
    // Walk a copy: removing a member must not skip the one after it.
    const std::vector<TBaseCharacter*> members = Party.Characters();
    TFallenMembers fallen;
    for (TBaseCharacter* member : members) {
        if (IsAlive(member->HitPoints))
            continue;
        if (Events)
            Events->AddAction(atPlayerKilled, member->Title + Cause);
        member->DumpInventory();
        if (dmData && dmData->IsOpen()) {
            try {
                dmData->SaveParty(&Party);
            } catch (const std::exception& e) {
                qWarning() << "Saving the party after a death:" << e.what();
            }
        }
        fallen.Removed.push_back(member);
        Party.Remove(member);
    }
    fallen.PartyLost = Party.Characters().empty();
    return fallen;
}

TPartyUpkeep UpdatePartyStatus(TParty* Party, bool Consume, int DroppedOffMembers) {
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

QString StarvationText(int Damage) { return QStringLiteral("Lack of food.  Damage: %1").arg(-Damage); }

TFallenMembers Starve(TParty& Party, int Damage, TGMEventManager* Events) {
    for (TBaseCharacter* member : Party.Characters())
        if (IsAlive(member->HitPoints))
            member->HitPoints -= Damage;
    return RemoveDeadMembers(Party, QStringLiteral(" has perished by starvation."), Events);
}
