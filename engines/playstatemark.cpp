/*
 * Records the members, food status and deeds of a party and its dropped-off party, and puts them
 * back on request. The constructor copies the values. Restore first empties both parties into a
 * local pool that keeps owned members alive, then clears the read adventure's places of them, and
 * last refills the parties from the copies.
 */
#include "engines/playstatemark.h"

#include "ai/gmeventmanager.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/location.h"

#include <algorithm>
#include <memory>

TPlayStateMark::TPlayStateMark(TParty& Party, TParty* DroppedOff, TGMEventManager* Events)
    : FParty(Party), FDroppedOff(DroppedOff), FEvents(Events), FMembers(Members(Party)),
      FDroppedMembers(DroppedOff ? Members(*DroppedOff) : std::vector<TKeptMember>()), FFood(Party.FoodStatus),
      FDeeds(Events ? Events->Deeds : QString()) {}

// The list keeps the party's order and holds plain pointers, so the characters must still exist
// when Restore runs.
std::vector<TPlayStateMark::TKeptMember> TPlayStateMark::Members(const TParty& Party) {
    std::vector<TKeptMember> members;
    for (TBaseCharacter* c : Party.Characters())
        members.push_back({c, Party.Owns(c), c->X, c->Y, c->IsOriginalPartyMember, c->LocationID, c->CampaignID});
    return members;
}

void TPlayStateMark::Restore(TAdventure* ReadInto) {
    // Every member either party holds now is taken out, with what they own; the
    // ones of the mark go back where they were, and the ones the read made
    // (escorted people) go with the pool.
    std::vector<std::unique_ptr<TBaseCharacter>> pool;
    std::vector<TBaseCharacter*> handled;
    const auto takeOut = [&](TParty& Party, TBaseCharacter* Member) {
        if (std::unique_ptr<TBaseCharacter> owned = Party.Remove(Member))
            pool.push_back(std::move(owned));
    };
    // The inner loop walks a copy, since taking a member out changes the party's own list.
    for (TParty* party : {&FParty, FDroppedOff})
        if (party)
            for (TBaseCharacter* member : std::vector<TBaseCharacter*>(party->Characters())) {
                handled.push_back(member);
                takeOut(*party, member);
            }
    // A marked member may by now sit only in a place of the read adventure, so the marked ones are
    // looked for there too.
    for (const std::vector<TKeptMember>* kept : {&FMembers, &FDroppedMembers})
        for (const TKeptMember& member : *kept)
            handled.push_back(member.Character);
    if (ReadInto)
        for (const auto& location : ReadInto->Locations)
            for (const auto& party : location->Parties)
                for (TBaseCharacter* member : std::vector<TBaseCharacter*>(party->Characters()))
                    if (std::find(handled.begin(), handled.end(), member) != handled.end())
                        takeOut(*party, member);

    const auto putBack = [&](TParty& Party, const std::vector<TKeptMember>& Kept) {
        for (const TKeptMember& member : Kept) {
            TBaseCharacter* c = member.Character;
            c->X = member.X;
            c->Y = member.Y;
            c->IsOriginalPartyMember = member.IsOriginalPartyMember;
            c->LocationID = member.LocationID;
            c->CampaignID = member.CampaignID;
            // A member owned by the party at 3, 4 and since moved to the dropped-off party at 7, 1
            // is found in the pool, set back to 3, 4 and owned by the party again.
            const auto owned = std::find_if(pool.begin(), pool.end(), [c](const auto& p) { return p.get() == c; });
            if (member.Owned && owned != pool.end()) {
                Party.Add(std::move(*owned));
                pool.erase(owned);
            } else {
                Party.AddReference(c);
            }
        }
    };
    putBack(FParty, FMembers);
    if (FDroppedOff)
        putBack(*FDroppedOff, FDroppedMembers);
    FParty.FoodStatus = FFood;
    if (FEvents)
        FEvents->Deeds = FDeeds;
}
