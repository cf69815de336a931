/*
 * Implements the fake host's methods that record a call or count posted messages.
 */
#include "tests/support/fakeenginehost.h"

#include "world/basecharacter.h"
#include "world/party.h"

#include <algorithm>

int TFakeEngineHost::CalculatePartyLevel() {
    Calls.append("CalculatePartyLevel");
    return Level;
}

int TFakeEngineHost::PostedCount(QEvent::Type Message) const {
    return static_cast<int>(std::count(Posted.begin(), Posted.end(), Message));
}

// Members are joined as in "A:12,B:7"; a null party still adds an empty entry, so the number of
// saves stays right.
void TFakeEngineHost::SaveParty(TParty* Party) {
    QStringList members;
    if (Party)
        for (TBaseCharacter* member : Party->Characters())
            members << member->Title + ":" + QString::number(member->HitPoints);
    SavedParties << members.join(",");
}
