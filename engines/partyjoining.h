#pragma once
// The end of a character's joining the player's party, the same on every map:
// the party takes the character over, is shown anew, and the deed is recorded.
// Which former owner gives the character up is each engine's own rule.
#include <QString>
#include <memory>

class TBaseCharacter;
class TEngineHost;
class TParty;

// Party owns Character from now on when Owned holds it (its former owner gave it
// up); otherwise Party only refers to it. The deed, Text, is recorded at
// LocationID (-1 for none) where the host keeps deeds.
void HandOverToPlayersParty(TEngineHost& Host, TParty& Party, TBaseCharacter* Character,
                            std::unique_ptr<TBaseCharacter> Owned, const QString& Text, int LocationID);
