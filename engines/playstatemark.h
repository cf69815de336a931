#pragma once
// What reading an adventure's JSON with the party's play in it changes of the
// party: the people it escorts join it, and its rations and the deeds are set.
// A mark taken before the read undoes that when the read is given up (the text
// could not be read, or the adventure is refused), so that a later read does
// not add the escorted people a second time.
#include "world/party.h"

#include <QString>

#include <cstddef>

class TGMEventManager;

class TPlayStateMark {
public:
    TPlayStateMark(TParty& Party, TGMEventManager* Events);
    // The party and the deeds as they were when the mark was taken.
    void Restore();

private:
    TParty& FParty;
    TGMEventManager* FEvents;
    std::size_t FMembers;
    TFoodSecurity FFood;
    QString FDeeds;
};
