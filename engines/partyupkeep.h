#pragma once
// What the road does to the party between steps: the members who fell stay
// behind, a meal is eaten from the party chest, and hunger wounds everyone who
// still stands. Each rule changes the party and returns what the party sheet
// then shows.
#include <QString>

#include <algorithm>
#include <vector>

class TBaseCharacter;
class TGMEventManager;
class TParty;

// The members who left the party for good.
struct TFallenMembers {
    // Their addresses only, to tell who they were: the members are gone.
    std::vector<const TBaseCharacter*> Removed;
    // Nobody is left.
    bool PartyLost = false;
    bool WasRemoved(const TBaseCharacter* Member) const {
        return std::find(Removed.begin(), Removed.end(), Member) != Removed.end();
    }
};

// Takes every member with no hit points left out of Party: the death is recorded
// as a deed (Cause follows the member's title), the member's belongings go to
// the party chest, and the party is saved with the dead member still in it, so
// the member stays behind when the party is loaded again.
TFallenMembers RemoveDeadMembers(TParty& Party, const QString& Cause, TGMEventManager* Events);

// The party's load and food, after a meal when Consume is set.
struct TPartyUpkeep {
    QString EncumbranceLabel;
    bool Poisoned = false;
    // The meal found a ration item, so the status bar's count changed.
    bool RationsEaten = false;
    // "Well Feed", "Malnourished", ...
    QString FoodStatus;
    // Hunger's damage to each living member (0: none).
    int StarvationDamage = 0;
};

// The party's encumbrance and food status; with Consume, the party eats a meal
// first (the members dropped off elsewhere eat one ration each too). Without a
// party, only the encumbrance of an empty load.
TPartyUpkeep UpdatePartyStatus(TParty* Party, bool Consume, int DroppedOffMembers);

// What the log says of hunger's damage.
QString StarvationText(int Damage);

// Each living member loses Damage hit points; those it kills perish by
// starvation.
TFallenMembers Starve(TParty& Party, int Damage, TGMEventManager* Events);
