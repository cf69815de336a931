#pragma once
// Members the player adds to the party in the party editor: rolled from an NPC
// template that may join a party, named, given the starting kit, and paid for
// with starting gold in the party chest.
#include <QString>

class TBaseCharacter;
class TParty;

// The party editor refuses a sixth member.
constexpr int cMaxPartyMembers = 5;
inline const QString cPartyFullMessage = QStringLiteral("A maximum of 5 characters are allowed in a party.");

// Rolls a member from ATemplate, appends it to AParty (ID -1 until the party is
// stored) and raises the party's gold by 10 to 39 (AddPartyGold: a chest whose
// first general item is not gold gets a gold item at its head). The kit comes from the catalogues in force:
// every weapon titled "Dagger", every armour titled "Cloth Armor", and for a
// caster "Teleport" (sorcery only) and "Unseal".
TBaseCharacter* AddNewPartyMember(TParty& AParty, const TBaseCharacter& ATemplate);
