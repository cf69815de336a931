#pragma once
// The party editor's changes that go straight to the database: removing one
// member and clearing the whole party. Each stores the party whole or not at
// all: when the store refuses, the file, the party and its chest are as they
// were, and the failure reaches the caller.
class TBaseCharacter;
class TdmData;
class TParty;

// Removes AMember from AParty and stores the others as fresh rows, then reads the
// party back, so the stored order and identities start again from the ones left.
// Every member object of AParty is then replaced, and the chest's items, weapons
// and armour are the ones read back. When the store fails, AMember is back in
// its place and every member keeps its ID. When only the read back fails, the
// party stays as it was stored (without AMember, with the new IDs).
void DeletePartyMember(TdmData& AData, TParty& AParty, TBaseCharacter* AMember);

// Empties the party and its chest, gold included, in memory only.
void EmptyParty(TParty& AParty);

// The editor's Clear: deletes every stored member and item and stores an empty
// party, then empties AParty as EmptyParty does; a failed store empties nothing.
void ClearParty(TdmData& AData, TParty& AParty);

// The defeat's clearing: the fallen party is gone from the game first, whether
// or not the store can then be cleared (a failure still raises, to be told).
void ClearFallenParty(TdmData& AData, TParty& AParty);

// Replaces AParty's members and chest contents by what the file holds. When the
// read fails, AParty is left as it was and the failure raises.
void ReloadParty(TdmData& AData, TParty& AParty);
