#include "engines/playstatemark.h"

#include "ai/gmeventmanager.h"
#include "world/basecharacter.h"

TPlayStateMark::TPlayStateMark(TParty& Party, TGMEventManager* Events)
    : FParty(Party), FEvents(Events), FMembers(Party.Characters().size()), FFood(Party.FoodStatus),
      FDeeds(Events ? Events->Deeds : QString()) {}

void TPlayStateMark::Restore() {
    // The read only adds members, at the end.
    while (FParty.Characters().size() > FMembers)
        FParty.Remove(FParty.Characters().back());
    FParty.FoodStatus = FFood;
    if (FEvents)
        FEvents->Deeds = FDeeds;
}
