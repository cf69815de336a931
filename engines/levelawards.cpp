/*
 * Spends adventure points on attributes and sells further points for the party's gold. Both
 * functions check everything before they write, so a refusal leaves member and party as they were.
 * Bought points land in AdventurePoints, from which ApplyLevelAwards later pays.
 */
#include "engines/levelawards.h"

#include "world/basecharacter.h"
#include "world/party.h"
#include "world/partystatus.h"

#include <climits>

TLevelAwardOutcome ApplyLevelAwards(TBaseCharacter& Member, const TLevelAwards& Awards) {
    if (Member.AdventurePoints <= 0)
        return {false, QStringLiteral("This player does not have any points to award.")};
    struct TCheck {
        int Entered;
        bool OverCap;
        const char* Message;
    };
    // The order of the rows decides which fault is reported first. With 18 maximum hit points, 2
    // more reach 20 and pass, while 3 more make 21 and are refused.
    const TCheck checks[] = {
        {Awards.HitPoints, Member.MaxHitPoints + Awards.HitPoints > 20,
         "You have reached the maximum number of hit points."},
        {Awards.Intelligence, Member.Intelligence + Awards.Intelligence > Member.GetMaxIntelligence(),
         "You have reached the maximum number for intelligence."},
        {Awards.Dexterity, Member.Dexterity + Awards.Dexterity > Member.GetMaxDexterity(),
         "You have reached the maximum number for dexterity."},
        {Awards.Strength, Member.Strength + Awards.Strength > Member.GetMaxStrength(),
         "You have reached the maximum number for strength."},
    };
    for (const TCheck& check : checks) {
        if (check.Entered < 0)
            return {false, QStringLiteral("You can not have negative values")};
        // An entry of 0 skips the cap, so a member already above one cap can still raise the other
        // attributes.
        if (check.Entered >= 1 && check.OverCap)
            return {false, QString::fromLatin1(check.Message)};
    }
    const int sum = Awards.Sum();
    if (sum > Member.AdventurePoints)
        return {false, QStringLiteral("You have gone over the points allocated.")};
    Member.MaxHitPoints += Awards.HitPoints;
    Member.Intelligence += Awards.Intelligence;
    Member.Dexterity += Awards.Dexterity;
    Member.Strength += Awards.Strength;
    // Comes after the raises so that the calculation sees the new attributes.
    if (Member.CanCastSpells())
        Member.MaxMagicPoints = Member.CalculateMaxMagicPoints();
    Member.AdventurePoints -= sum;
    return {true, QStringLiteral("This player has been updated.")};
}

TPointPurchase BuyLevelPoints(TBaseCharacter& Member, TParty* Party, int Points, bool Confirmed) {
    TPointPurchase purchase;
    // Zero buys nothing, and a negative purchase would sell points for gold.
    if (Points <= 0) {
        purchase.Message = QStringLiteral("Please enter a number of points above 0.");
        return purchase;
    }
    // Without a gold item the party has no gold; no party's gold reaches a price
    // beyond the largest whole number.
    const bool priceless = Points > INT_MAX / cLevelPointPrice;
    // 42949672 points cost 2147483600, which still fits an int; one more would overflow, so the
    // multiplication is skipped and INT_MAX stands in as the cost.
    purchase.Cost = priceless ? INT_MAX : Points * cLevelPointPrice;
    // The order matters: a missing party ends the test before PartyGold would dereference it.
    if (!Party || priceless || PartyGold(*Party) < purchase.Cost) {
        purchase.Message = QStringLiteral("Each point cost 50 GP.  You do not have enough gold.");
        return purchase;
    }
    // Nothing has changed yet, so the caller can show Cost, ask, and call again with Confirmed;
    // the gold is then checked afresh.
    if (!Confirmed) {
        purchase.State = TPointPurchase::NeedsConfirmation;
        return purchase;
    }
    Member.AdventurePoints += Points;
    AddPartyGold(*Party->Chest, -purchase.Cost);
    purchase.State = TPointPurchase::Bought;
    return purchase;
}
