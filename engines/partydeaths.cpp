/*
 * Fixes the order of a burial: record and empty, save once, then remove.
 */
#include "engines/partydeaths.h"

TFallenMembers BuryTheDead(TParty& Party, const QString& Cause, TGMEventManager* Events,
                           const std::function<void()>& SaveParty) {
    if (RecordDeathsAndDumpBelongings(Party, Cause, Events) && SaveParty)
        SaveParty();
    return RemoveDeadMembers(Party);
}
