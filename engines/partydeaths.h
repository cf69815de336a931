#pragma once
// The death of party members outside battle (poison, hunger), as one step:
// their deeds, their belongings left to the party chest, the party stored with
// them still in it, and only then their leaving the party. The play session
// buries the player's party with it when a step of the walk kills.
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
