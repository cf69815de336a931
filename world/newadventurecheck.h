#pragma once
// Whether the catalogue can stock a new adventure: the model's adventure needs
// monsters to place, NPC templates to people its places, and at least one
// adversary the party may meet at the chosen level.
#include <QString>

class TCatalogueLookup;

// What the catalogue lacks for an adventure of Level, as the message the author
// is shown (the first lack found: monsters, then NPCs, then an adversary whose
// MinLevel is Level or lower); "" when nothing is missing. A catalogue shared
// between threads is read under its lock by the caller.
QString MissingForNewAdventure(const TCatalogueLookup& Catalogue, int Level);
