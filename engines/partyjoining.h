#pragma once
// A character joining the player's party, the same on every map. Which
// character stands where, and whether it is willing, is each engine's own rule.
class TBaseCharacter;
class TEngineHost;
class TParty;

// Character (willing to join) leaves Former, the party it led (nullptr: none), and
// the dropped-off members, and becomes Party's; the joining is logged, the party
// panel refreshed and the deed recorded at LocationID (-1 for none). A member of
// the player's party from the start comes back as it left, not in custody. Anyone
// else (a character a quest names) comes weak and under watch: hit points of 5 or
// less become 5, the maximum is what it then has, armour class and the three
// statistics become 7, and it is in custody (its own row is not written when the
// party is saved).
void JoinPlayersParty(TEngineHost& Host, TParty& Party, TParty* Former, TBaseCharacter* Character, int LocationID);
