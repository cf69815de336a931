#pragma once
// The party's level: the mean level of its living members, halves rounded to
// the even neighbour; 0 when no member is alive. Working it out changes
// nothing: the play takes the dead out of the party and brings the armour
// classes up to date itself before it asks.
class TParty;

int CalculatePartyLevel(const TParty& Party);

// Every living member's armour class worked out again from what it now wears
// and its dexterity: a party just loaded gets its equipment only after its
// classes were first worked out, and level awards raise dexterity.
void UpdateArmourClasses(TParty& Party);
