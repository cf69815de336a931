#pragma once
// What reading an adventure's JSON with the party's play in it changes of the
// party: the people it escorts join it, the members the text says were left in
// a place leave it for the dropped-off party (moved to where they were left),
// and its rations and the deeds are set. A mark taken before the read undoes
// all of that when the read is given up (the text could not be read or played,
// the adventure is refused, or it could not be started), so that the party is
// the one of before, however often that happens.
#include "world/party.h"

#include <QString>

#include <vector>

class TAdventure;
class TBaseCharacter;
class TGMEventManager;

class TPlayStateMark {
public:
    // DroppedOff: the members left behind in places (nullptr: none are kept).
    TPlayStateMark(TParty& Party, TParty* DroppedOff, TGMEventManager* Events);
    // The party (who, in what order, where each stood), the members left
    // behind, the rations and the deeds as they were when the mark was taken.
    // ReadInto: the adventure read since, whose places let go of every member
    // they were given, so that none of them refers to a member it no longer has.
    void Restore(TAdventure* ReadInto = nullptr);

private:
    // A member as the mark found it: which party held it, whether that party
    // owned it, and what the read may change of it.
    struct TKeptMember {
        TBaseCharacter* Character;
        bool Owned;
        int X, Y;
        bool IsOriginalPartyMember;
        int LocationID, CampaignID;
    };
    static std::vector<TKeptMember> Members(const TParty& Party);

    TParty& FParty;
    TParty* FDroppedOff;
    TGMEventManager* FEvents;
    std::vector<TKeptMember> FMembers;
    std::vector<TKeptMember> FDroppedMembers;
    TFoodSecurity FFood;
    QString FDeeds;
};
