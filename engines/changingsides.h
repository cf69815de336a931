#pragma once
// Which side a character in conversation takes. Only a monster whose death
// does not end the game is won over or calmed; any monster may turn on the party.
class TBaseCharacter;

// A monster whose death does not end the game may change sides.
bool MayChangeSides(const TBaseCharacter* Character);
// A gift from the character makes it the party's friend, if it may change sides.
void BefriendAfterGift(TBaseCharacter* Character);
// The party talked the adversary out of attacking: neutral and wary, if it may
// change sides.
void ConvertToNeutral(TBaseCharacter* Character);
// The character ends the conversation on its side: a monster turns hostile.
void TurnHostile(TBaseCharacter* Character);
