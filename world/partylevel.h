#pragma once
// The party's level: the mean level of its living members, halves rounded to
// the even neighbour. Members at zero hit points or below leave the party on
// the way, and every living member's armour class is brought up to date; an
// empty party (or one with no one left alive) is level 0.
class TParty;

int CalculatePartyLevel(TParty& Party);
