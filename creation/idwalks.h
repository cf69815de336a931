#pragma once
// The ID rules of the ID checker, without its window. The NPCs, the locations
// and the quest items of an adventure each carry IDs meant to be unique within
// their kind. A walk visits the objects of one kind in a fixed order, which
// decides which of two equal IDs is the repeat: locations in list order; in each
// its parties' members (NPCs); for quest items, the location's chests first and
// then its members' possessions. The adventure's own parties and chests are not
// walked.
#include <QString>

#include <set>
#include <vector>

class TAdventure;
class TLocation;

enum TIDCheckerTypeType { ctNone, ctCharacter, ctLocation, ctInventory };

// One object met by a walk: its ID field (changed in place by a fix) and the
// text the checker lists for it.
struct TIDEntry {
    int* ID = nullptr;
    QString Title;
    TLocation* Location = nullptr; // the location itself, for ctLocation
};

std::vector<TIDEntry> WalkIDs(const TAdventure& AAdventure, TIDCheckerTypeType AKind);

// A listed row: the ID, its text, and whether an object earlier in the walk
// already has that ID.
struct TIDRow {
    int ID = 0;
    QString Title;
    bool Repeat = false;
};

// The rows of a kind, sorted by ID (the walk order among equal IDs); none
// without an adventure or for ctNone.
std::vector<TIDRow> ListIDs(const TAdventure* AAdventure, TIDCheckerTypeType AKind);

// The smallest number of 1 or more not in ASeen, which it joins.
int NextFreeID(std::set<int>& ASeen);

// Makes the IDs of the kind unique: every ID of the kind counts as taken, so an
// object whose ID was already unique keeps it; each repeat takes the next free
// number. The characters, chests and visual markers of a renumbered location
// take its new ID as their location ID. References by ID elsewhere (quests,
// stairs) are left as they are: the first holder of a repeated ID keeps it.
// Returns how many objects were renumbered.
int FixIDs(TAdventure& AAdventure, TIDCheckerTypeType AKind);
