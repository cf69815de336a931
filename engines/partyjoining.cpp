#include "engines/partyjoining.h"

#include "ai/gmeventmanager.h"
#include "engines/enginehost.h"
#include "world/basecharacter.h"
#include "world/party.h"

#include <memory>

void JoinPlayersParty(TEngineHost& Host, TParty& Party, TParty* Former, TBaseCharacter* Character, int LocationID) {
    const QString text = Character->Title + QStringLiteral(" has joined the party.");
    Host.LogMessage(text);
    if (Character->IsOriginalPartyMember) {
        // The player's own member, left behind and collected again: it is the
        // character the player built, neither a captive nor someone to deliver.
        Character->InCustody = false;
    } else {
        if (Character->HitPoints <= 5)
            Character->HitPoints = 5;
        Character->MaxHitPoints = Character->HitPoints;
        Character->ArmourClass = 7;
        Character->Intelligence = 7;
        Character->Strength = 7;
        Character->Dexterity = 7;
        Character->InCustody = true;
    }
    // Whoever owns the character hands it over, so it is owned once and, when it
    // was dropped off earlier, no longer counted (and fed) with the dropped-off members.
    std::unique_ptr<TBaseCharacter> owned = Former ? Former->Remove(Character) : nullptr;
    if (TParty* dropped = Host.MyDroppedOffParty()) {
        std::unique_ptr<TBaseCharacter> fromDropped = dropped->Remove(Character);
        if (!owned)
            owned = std::move(fromDropped);
    }
    if (owned)
        Party.Add(std::move(owned));
    else
        Party.AddReference(Character);
    Host.UpdateParty();
    if (TGMEventManager* events = Host.GameEvents()) {
        TGMAdventureAction& deed = events->AddAction(atNPSJoinedParty, text);
        deed.LocationID = LocationID;
        deed.NPCID = Character->ID;
    }
}
