/*
 * Both functions skip the dead, who neither weigh on the average nor get a new armour class.
 */
#include "world/partylevel.h"

#include "world/basecharacter.h"
#include "world/hitpoints.h"
#include "world/party.h"

#include <cmath>

int CalculatePartyLevel(const TParty& Party) {
    int sum = 0;
    int living = 0;
    for (const TBaseCharacter* member : Party.Characters()) {
        if (!IsAlive(member->HitPoints))
            continue;
        sum += member->GetLevel();
        ++living;
    }
    // Leaves before a division by zero. Otherwise levels 2 and 3 average 2.5 and give 2, while 3
    // and 4 average 3.5 and give 4.
    if (living == 0)
        return 0;
    // Halves go to the even neighbour under the default rounding mode.
    return static_cast<int>(std::nearbyint(static_cast<double>(sum) / static_cast<double>(living)));
}

void UpdateArmourClasses(TParty& Party) {
    for (TBaseCharacter* member : Party.Characters())
        if (IsAlive(member->HitPoints))
            member->ArmourClass = member->CalculateArmourClass();
}
