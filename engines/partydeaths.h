#pragma once
// The death of party members outside battle (poison, hunger), as one step: the
// play session takes it for the player's party, and the play screen's test host
// takes it for a party of its own.
#include "engines/partyupkeep.h"

#include <QString>

#include <functional>

class TGMEventManager;
class TParty;

// Every member of Party with no hit points left dies of Cause (what follows its
// title in the deed): its death is recorded in Events (none kept when nullptr)
// and its belongings go to the party chest. Then, when anyone died, SaveParty
// stores the party once, while the dead are still members, so that their stored
// rows say they died and they stay behind when the party is loaded again; only
// then do they leave the party.
TFallenMembers BuryTheDead(TParty& Party, const QString& Cause, TGMEventManager* Events,
                           const std::function<void()>& SaveParty);
