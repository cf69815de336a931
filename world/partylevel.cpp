#include "world/partylevel.h"

#include "world/basecharacter.h"
#include "world/hitpoints.h"
#include "world/party.h"

#include <cmath>
#include <vector>

int CalculatePartyLevel(TParty& Party) {
    // Walk a copy: removing a member must not skip the one after it.
    const std::vector<TBaseCharacter*> members = Party.Characters();
    if (members.empty())
        return 0;
    int sum = 0;
    for (TBaseCharacter* member : members) {
        if (IsAlive(member->HitPoints)) {
            member->ArmourClass = member->CalculateArmourClass();
            sum += member->GetLevel();
        } else {
            Party.Remove(member);
        }
    }
    const size_t left = Party.Characters().size();
    if (left == 0)
        return 0;
    // Halves go to the even neighbour under the default rounding mode.
    return static_cast<int>(std::nearbyint(static_cast<double>(sum) / static_cast<double>(left)));
}
