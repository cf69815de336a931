#include "engines/partyjoining.h"

#include "ai/gmeventmanager.h"
#include "engines/enginehost.h"
#include "world/basecharacter.h"
#include "world/party.h"

void HandOverToPlayersParty(TEngineHost& Host, TParty& Party, TBaseCharacter* Character,
                            std::unique_ptr<TBaseCharacter> Owned, const QString& Text, int LocationID) {
    if (Owned)
        Party.Add(std::move(Owned));
    else
        Party.AddReference(Character);
    Host.UpdateParty();
    if (TGMEventManager* events = Host.GameEvents()) {
        TGMAdventureAction& deed = events->AddAction(atNPSJoinedParty, Text);
        deed.LocationID = LocationID;
        deed.NPCID = Character->ID;
    }
}
