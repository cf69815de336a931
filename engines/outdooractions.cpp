// The pending actions of the wilderness step: each is carried out on the target
// cell next to the party, and either ends the step or goes on with the move.
#include "engines/enginehost.h"
#include "engines/outdoorengine.h"
#include "engines/partyjoining.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/hitpoints.h"
#include "world/location.h"
#include "world/monstercharacter.h"
#include "world/party.h"

#include <algorithm>

using namespace OutDoorEngine;

namespace {
// Carries out one chosen action on a target cell and answers whether the step is finished (End) or
// the party still walks on (Move). The lookups GetCharacter and GetChest tell what stands on the
// cell. FHost supplies the party, the selected character and the message log, and FSpecialMode
// goes back to smMove once an action is used up. Some actions prepare others: Search makes a chest
// visible, which Unlock and Get demand, and DropPartyOff leaves a member behind whom Join accepts
// again.
const char* const NoCharactersThere = "There are no characters in that location.  Try to move closer.";

// An empty result means the terrain has no name to report, and Look then logs nothing. That holds
// for ttDeepWater, which RepairGrid puts in place of enclosed water.
QString TerrainName(TTerrainType Terrain) {
    switch (Terrain) {
    case ttGrass: return QStringLiteral("Grass");
    case ttForest: return QStringLiteral("Forest");
    case ttMountain: return QStringLiteral("Mountain");
    case ttWater: return QStringLiteral("Water");
    case ttPath: return QStringLiteral("Road");
    case ttSwamp: return QStringLiteral("Swamp");
    case ttDesert: return QStringLiteral("Desert");
    case ttSnow: return QStringLiteral("Snow");
    case ttHill: return QStringLiteral("Hill");
    case ttShrub: return QStringLiteral("Shrub");
    default: return QString();
    }
}
} // namespace

// Asks the character on the cell whether it will talk and hands over to the host only if it
// agrees. Its answer in Log is shown either way. With nobody on the cell the party is told so and
// simply walks on.
TOutDoorEngine::TStepGoesOn TOutDoorEngine::StartConversation(QPoint Target, QString& Log) {
    if (!FLocation) {
        FHost.LogMessage(NoCharactersThere);
        FSpecialMode = smMove;
        return TStepGoesOn::Move;
    }
    if (FLocation->Parties.empty()) {
        FHost.LogMessage(QStringLiteral("No party members in this location."));
        return TStepGoesOn::End;
    }
    if (TBaseCharacter* leader = GetCharacter(Target.x(), Target.y())) {
        const bool talks = leader->WillEngageInConversation(Log);
        FSpecialMode = smMove;
        FHost.LogMessage(Log);
        if (talks)
            FHost.StartConversation(leader, Log);
        return TStepGoesOn::End;
    }
    FHost.LogMessage(NoCharactersThere);
    FSpecialMode = smMove;
    return TStepGoesOn::Move;
}

// Recruits the character on the cell. An empty cell lets the move go on, while a refusal ends the
// step, because the cell is occupied.
TOutDoorEngine::TStepGoesOn TOutDoorEngine::Join(QPoint Target) {
    if (FInTestMode)
        return TStepGoesOn::End;
    TBaseCharacter* leader = GetCharacter(Target.x(), Target.y());
    TParty* party = FHost.MyParty();
    FSpecialMode = smMove;
    if (!leader || !party) {
        FHost.LogMessage(QStringLiteral("Can not join."));
        return TStepGoesOn::Move;
    }
    if (!leader->GetWillJoinParty()) {
        FHost.LogMessage(QStringLiteral("No thanks."));
        return TStepGoesOn::End;
    }
    TAdventure* adventure = FHost.ActiveAdventure();
    TLocation* wilderness = adventure ? adventure->GetWildernessMap() : nullptr;
    // FLocation needs no check here: GetCharacter returns a leader only when a location is bound.
    // The ID falls back to -1 when there is no active adventure or it has no wilderness map.
    JoinPlayersParty(FHost, *party, FLocation->PartyLedBy(leader), leader, wilderness ? wilderness->ID : -1);
    return TStepGoesOn::End;
}

TOutDoorEngine::TStepGoesOn TOutDoorEngine::Attack(QPoint Target) {
    if (FInTestMode)
        return TStepGoesOn::End;
    // Parties without members do not count, so a map holding only empty parties is treated like an
    // empty one and the key press becomes an ordinary move.
    const bool anyone = FLocation && std::any_of(FLocation->Parties.begin(), FLocation->Parties.end(),
                                                 [](const auto& Party) { return !Party->Characters().empty(); });
    if (!anyone)
        return TStepGoesOn::Move;
    FSpecialMode = smMove;
    // The cast also yields null for an empty cell, so nobody there and somebody who is no monster
    // both end in the same message below.
    if (auto* monster = dynamic_cast<TMonsterCharacter*>(GetCharacter(Target.x(), Target.y()))) {
        FHost.LogMessage(QStringLiteral("Let the battle begin."));
        StartBattle(monster);
        return TStepGoesOn::End;
    }
    FHost.LogMessage(QStringLiteral("You can only attack monsters."));
    return TStepGoesOn::End;
}

// Reports one thing about the cell, in a fixed order: marker, character, place, then plain
// terrain. An earlier hit hides the later ones, so a marker on a town's cell is described instead
// of the town.
TOutDoorEngine::TStepGoesOn TOutDoorEngine::Look(QPoint Target) {
    FSpecialMode = smMove;
    // This check has to come before TheMap is indexed further down, since the target may lie
    // beyond the edge when the party stands at the border.
    if (!OnMap(Target.x(), Target.y()))
        return TStepGoesOn::End;
    if (TVisualMarker* marker = GetVisualMarker(Target.x(), Target.y())) {
        FHost.LogMessage(marker->Description);
        return TStepGoesOn::End;
    }
    if (TBaseCharacter* leader = GetCharacter(Target.x(), Target.y())) {
        // An empty PastConversation means the party has not spoken with this character yet, so its
        // role is not given away.
        FHost.LogMessage(leader->PastConversation.isEmpty() ? QStringLiteral("Unknown character")
                                                            : leader->GetRole(false));
        return TStepGoesOn::End;
    }
    const TTerrainType terrain = MainMap->TheMap[Target.x()][Target.y()].TerrainType;
    if (terrain == ttCastle || terrain == ttTown || terrain == ttDungeon || terrain == ttRuin || terrain == ttShrine) {
        FHost.LogMessage(QStringLiteral("Unknown"));
        TAdventure* adventure = FHost.ActiveAdventure();
        if (FLocation && adventure)
            for (const auto& place : adventure->Locations)
                if (place->XPos == Target.x() && place->YPos == Target.y())
                    FHost.LogMessage(place->Title());
        return TStepGoesOn::End;
    }
    const QString name = TerrainName(terrain);
    if (!name.isEmpty())
        FHost.LogMessage(name);
    return TStepGoesOn::End;
}

// Swaps places with whoever leads a party on the target cell. With the party on (5,5) and the
// target (6,5), the leader is put on (5,5) and the returned Move then takes the party to (6,5). An
// empty target is just a move.
TOutDoorEngine::TStepGoesOn TOutDoorEngine::Replace(QPoint Target) {
    FSpecialMode = smMove;
    if (FLocation)
        for (const auto& party : FLocation->Parties) {
            if (party->Characters().empty())
                continue;
            TBaseCharacter* leader = party->Characters().front();
            if (leader->X != Target.x() || leader->Y != Target.y())
                continue;
            // An evil monster with no CampaignKnowledge does not give way; the step ends and both
            // sides stay where they are.
            if (dynamic_cast<TMonsterCharacter*>(leader) && leader->Alignment == altEvil &&
                leader->CampaignKnowledge.isEmpty())
                return TStepGoesOn::End;
            leader->X = PlayerPos.x();
            leader->Y = PlayerPos.y();
        }
    return TStepGoesOn::Move;
}

// Splits the selected member off into a party of its own on the target cell. Nothing happens
// unless at least two members are present, so the player's party never becomes empty and front()
// below stays valid.
TOutDoorEngine::TStepGoesOn TOutDoorEngine::DropPartyOff(QPoint Target) {
    FSpecialMode = smMove;
    TParty* party = FHost.MyParty();
    if (!FLocation || !OnMap(Target.x(), Target.y()) || !party || party->Characters().size() <= 1)
        return TStepGoesOn::End;
    TBaseCharacter* member = FHost.SelectedCharacter();
    const auto& members = party->Characters();
    // The selected character may be dead or not belong to this party, so both are checked before
    // anything is changed.
    if (!member || !IsAlive(member->HitPoints) || std::find(members.begin(), members.end(), member) == members.end())
        return TStepGoesOn::End;
    auto alone = std::make_unique<TParty>();
    member->X = Target.x();
    member->Y = Target.y();
    // Join asks GetWillJoinParty, so this lets the player pick the member up again later.
    member->SetWillJoinParty(true);
    // Remove hands back ownership if the party held it. A null result means the party only
    // referred to the member, and the new party then refers to it as well instead of owning it.
    std::unique_ptr<TBaseCharacter> owned = party->Remove(member);
    if (owned)
        alone->Add(std::move(owned));
    else
        alone->AddReference(member);
    if (TParty* droppedOff = FHost.MyDroppedOffParty())
        droppedOff->AddReference(member);
    FLocation->Parties.push_back(std::move(alone));
    FHost.UpdateParty();
    // The selected character has just left, so the display is switched to one who is still in the
    // party.
    FHost.UpdateCharacter(party->Characters().front());
    return TStepGoesOn::End;
}

// Rests if the waiting time has run out. Alive is the caller's variable: set to false, it says
// that the engine was destroyed during the rest and that no member may be touched any more.
TOutDoorEngine::TStepGoesOn TOutDoorEngine::RestHere(QPoint Target, QString& Log, bool& Alive) {
    FSpecialMode = smMove;
    if (FRestRoundCount > 0) {
        FHost.LogMessage(QStringLiteral("To early to rest."));
        return TStepGoesOn::End;
    }
    // Set before Rest because the engine may be gone afterwards. A rest refused for lack of
    // rations therefore starts the wait again too.
    FRestRoundCount = 21;
    if (!Rest(Log, Target.x(), Target.y())) {
        Alive = false;
        return TStepGoesOn::End;
    }
    TParty* party = FHost.MyParty();
    if (party && party->Poisoned())
        party->CurePoison(Log, 20);
    FHost.LogMessage(Log);
    return TStepGoesOn::End;
}

// Looks for a chest first and for food second. Finding a chest gives the monsters a move and ends
// the step; finding nothing at all lets the party walk on to the cell.
TOutDoorEngine::TStepGoesOn TOutDoorEngine::Search(QPoint Target, QString& Log) {
    FSpecialMode = smMove;
    if (TContainerOfInventory* chest = GetChest(Target.x(), Target.y())) {
        chest->IsVisible = true;
        FHost.LogMessage(QStringLiteral("Chest found."));
        MoveCharacters();
        return TStepGoesOn::End;
    }
    if (FForageCount <= 0) {
        // The count restarts with the attempt, not with its success, so a failed forage has to
        // wait just as long. While it is above zero no roll is made and the search reports nothing
        // found.
        FForageCount = 10;
        if (Forage(Log, Target.x(), Target.y())) {
            FHost.LogMessage(Log);
            FRoundCount = 0;
            return TStepGoesOn::End;
        }
    }
    FHost.LogMessage(QStringLiteral("Nothing found."));
    return TStepGoesOn::Move;
}

// Lets the selected living character try the lock. No chest, or a visible one that is already
// open, leaves an ordinary move.
TOutDoorEngine::TStepGoesOn TOutDoorEngine::Unlock(QPoint Target) {
    TBaseCharacter* member = FHost.SelectedCharacter();
    if (!member || !IsAlive(member->HitPoints)) {
        FSpecialMode = smMove;
        FHost.LogMessage(QStringLiteral("Please select a character to attempt"));
        return TStepGoesOn::End;
    }
    TContainerOfInventory* chest = GetChest(Target.x(), Target.y());
    if (!chest || (chest->IsVisible && !chest->Locked))
        return TStepGoesOn::Move;
    FSpecialMode = smMove;
    // A chest not yet found ends the step without a message; Search has to make it visible before
    // its lock can be tried.
    if (!chest->IsVisible)
        return TStepGoesOn::End;
    // Each character gets one failed try per chest. After A and B have failed the text is ";A;B";
    // skipping empty parts drops the piece before the first semicolon, and comparing whole parts
    // keeps "Al" from matching "Alan".
    if (chest->UnlockattempstBy.split(';', Qt::SkipEmptyParts).contains(member->Title)) {
        FHost.LogMessage(QStringLiteral("This character already attempted and failed to unlock the chest."));
        return TStepGoesOn::End;
    }
    if (member->UnLockChest(chest)) {
        chest->Locked = false;
        FHost.LogMessage(QStringLiteral("Chest is Unlocked."));
    } else {
        FHost.LogMessage(QStringLiteral("Unlock attempt failed."));
        chest->UnlockattempstBy += ";" + member->Title;
    }
    return TStepGoesOn::End;
}

// Empties a visible, unlocked chest through the host and removes it from the map once nothing is
// left in it.
TOutDoorEngine::TStepGoesOn TOutDoorEngine::Get(QPoint Target) {
    FSpecialMode = smMove;
    TContainerOfInventory* chest = GetChest(Target.x(), Target.y());
    if (!chest || !chest->IsVisible)
        return TStepGoesOn::End;
    if (chest->Locked) {
        FHost.LogMessage(QStringLiteral("Chest is locked."));
        return TStepGoesOn::End;
    }
    FHost.TransferFromChest(chest);
    auto& chests = FLocation->Chests;
    // The chest is looked up again by address after the transfer, without reading through the old
    // pointer. Erasing the entry destroys the chest, so it must not be used after that; one with
    // items left stays on the map.
    auto held = std::find_if(chests.begin(), chests.end(), [chest](const auto& Held) { return Held.get() == chest; });
    if (held != chests.end() && (*held)->IsEmpty())
        chests.erase(held);
    return TStepGoesOn::End;
}
