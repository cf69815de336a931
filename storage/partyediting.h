#pragma once
// The party editor's changes that go straight to the database: removing one
// member and clearing the whole party.
class TBaseCharacter;
class TdmData;
class TParty;

// Removes AMember from AParty and stores the others as fresh rows, then reads the
// party back, so the stored order and identities start again from the ones left.
// The chest's items, weapons and armour are read back from the rows just written
// (emptied first: the reader appends, and would double them). Every member
// object of AParty is replaced.
void DeletePartyMember(TdmData& AData, TParty& AParty, TBaseCharacter* AMember);

// Deletes every stored member and item and empties the party and its chest,
// gold included.
void ClearParty(TdmData& AData, TParty& AParty);
