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

// Empties the party and its chest, gold included, in memory only.
void EmptyParty(TParty& AParty);

// Empties the party as EmptyParty does, then deletes every stored member and
// item. The party is empty also when the store raises.
void ClearParty(TdmData& AData, TParty& AParty);
