#pragma once
// A member's level awards: adventure points spent on maximum hit points and the
// three attributes within their caps, and further points bought with the
// party's gold.
#include <QString>

class TBaseCharacter;
class TParty;

// What one point costs in gold.
constexpr int cLevelPointPrice = 50;

// The points the player entered for each attribute.
struct TLevelAwards {
    int HitPoints = 0;
    int Strength = 0;
    int Dexterity = 0;
    int Intelligence = 0;
    int Sum() const { return HitPoints + Strength + Dexterity + Intelligence; }
};

// Applied: the member changed. Message: what the player is told either way.
struct TLevelAwardOutcome {
    bool Applied = false;
    QString Message;
};

// Checks the entries against the member's points and caps (the first fault
// found is the answer and nothing changes), then raises the attributes, works
// out the maximum magic points of a caster again and takes the points spent.
TLevelAwardOutcome ApplyLevelAwards(TBaseCharacter& Member, const TLevelAwards& Awards);

// Points bought for a member: NeedsConfirmation when the party can pay and the
// player has yet to agree to the price; Cost is that price in gold.
struct TPointPurchase {
    enum TState { Refused, NeedsConfirmation, Bought } State = Refused;
    int Cost = 0;
    QString Message; // why it was refused
};

// Points above 0 that the party can pay for need the player's yes (Confirmed);
// with it the member gains them and the party's gold pays.
TPointPurchase BuyLevelPoints(TBaseCharacter& Member, TParty* Party, int Points, bool Confirmed);
