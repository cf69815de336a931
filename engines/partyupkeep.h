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

// Every member of Party with no hit points left: its death is recorded as a
// deed (Cause follows the member's title) and its belongings go to the party
// chest. The dead stay in the party: the caller stores it now, so that their
// stored rows say they died and they stay behind when the party is loaded
// again, and then takes them out with RemoveDeadMembers. True when anyone died.
bool RecordDeathsAndDumpBelongings(TParty& Party, const QString& Cause, TGMEventManager* Events);

// Takes every member with no hit points left out of Party (the members the
// party owns are freed), and nothing else: no deed, no belongings moved,
// nothing stored.
TFallenMembers RemoveDeadMembers(TParty& Party);

// The party's level as the play works it out: the dead leave the party first
// (RemoveDeadMembers), the living get their armour class worked out again
// (UpdateArmourClasses), then CalculatePartyLevel (world/partylevel.h).
int RemoveDeadAndCalculatePartyLevel(TParty& Party);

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

// Each living member loses Damage hit points. Those it kills are dead members
// like any other (RecordDeathsAndDumpBelongings, with StarvationCause).
void Starve(TParty& Party, int Damage);
// What follows the title in the deed of a member hunger killed.
QString StarvationCause();
