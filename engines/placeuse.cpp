/*
 * Works out what a shrine, a ladder or a seal does, and which words and sounds belong to a place.
 * The functions change the location and party they are given and return the outcome; logging,
 * drawing and playing are left to the caller. Shrines depend on the party level, which is worked
 * out through RemoveDeadAndCalculatePartyLevel, so praying can also shrink the party.
 */
#include "engines/placeuse.h"

#include "engines/partyupkeep.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/location.h"
#include "world/party.h"
#include "world/spellitem.h"

#include <algorithm>

namespace {

bool IsPrayerSpell(TSpellType Type) {
    return Type == stMove || Type == stGuidance || Type == stHeal || Type == stDispel;
}

// Only a coarse filter that spares other items the check; ValidateSeal decides whether the item
// fits. The title is lowered first, so "Rusty KEY" passes.
bool IsSealCandidate(const TInventoryItem& Item) {
    const QString title = Item.Title.toLower();
    return Item.ItemType == itQuestItem || title.contains(QStringLiteral("seal")) ||
           title.contains(QStringLiteral("key"));
}

} // namespace

TShrinePrayer PrayAtShrine(TLocation& Shrine, TParty& Party, const std::vector<TSpellItem*>& Catalogue) {
    TShrinePrayer prayer;
    if (Shrine.LocationType != ltShrine)
        return prayer;
    // The dead leave the party here even when the prayer is then refused. With LevelUsed 3, a
    // party of level 3 is turned away, while one of level 4 may pray.
    if (Shrine.LevelUsed >= RemoveDeadAndCalculatePartyLevel(Party)) {
        prayer.Log = QStringLiteral("You have already gained knowledge at this shrine.  Try to gain more levels.");
        return prayer;
    }
    prayer.Log = QStringLiteral("Praying at the shrine gives everyone knowledge on the principles of wisdom") +
                 QStringLiteral(" and healing for all.");
    for (TBaseCharacter* member : Party.Characters()) {
        member->HitPoints = member->MaxHitPoints;
        member->MagicPoints = member->MaxMagicPoints;
        if (!member->HasPrayer())
            continue;
        for (TSpellItem* spell : Catalogue) {
            if (!IsPrayerSpell(spell->SpellType))
                continue;
            const bool known = std::any_of(member->Spells.begin(), member->Spells.end(),
                                           [spell](TSpellItem* Known) { return Known->ID == spell->ID; });
            if (known)
                continue;
            member->Spells.push_back(spell);
            prayer.Log += QStringLiteral(", ") + member->Title + QStringLiteral(" knowledge of the spell \"") +
                          spell->Title + QStringLiteral("\" ");
            // One new spell per member and prayer: the order of Catalogue decides which, and a
            // member who knows the first suitable spell gets the next unknown one.
            break;
        }
    }
    // Worked out again after the healing and teaching, so that the next visit is measured against
    // the party as it leaves.
    Shrine.LevelUsed = RemoveDeadAndCalculatePartyLevel(Party);
    prayer.Prayed = true;
    return prayer;
}

TLadderClimb ClimbLadder(TAdventure& Adventure, const TLocation& From, bool UpLadder) {
    TLadderClimb climb;
    const int targetID = UpLadder ? From.UpStairsID : From.DownStairsID;
    // A negative ID is not looked up. Without a target the function returns before any location is
    // changed.
    TLocation* target = targetID >= 0 ? Adventure.GetLocationByID(targetID) : nullptr;
    if (!target)
        return climb;
    target->IsSealed = false;
    if (UpLadder)
        target->UseUpLadder = true;
    else
        target->UseDownLadder = true;
    climb.Target = target;
    if (target->LocationType != ltDungeonFloor)
        climb.WildernessPosition = QPoint(target->XPos, target->YPos);
    return climb;
}

int UnsealWithChest(TLocation& Location, const TParty& Party) {
    int fitted = 0;
    if (!Location.IsSealed || !Party.Chest)
        return fitted;
    // The walk goes on after the first fit because the caller needs the count: two fitting items
    // return 2, though the first already opened the place. The items are not taken out of the
    // chest here.
    for (const auto& item : Party.Chest->InventoryItems)
        if (IsSealCandidate(*item) && TAdventure::ValidateSeal(item.get(), &Location)) {
            ++fitted;
            Location.IsSealed = false;
        }
    return fitted;
}

QString StillSealedText(const TLocation& Location) {
    return Location.Title() + QStringLiteral(" is locked and can not be entered without a seal.");
}

// Either condition is enough, so a dungeon floor counts whatever tile the party stands on.
bool EntersAsDungeon(TTerrainType PartyTile, const TLocation& Place) {
    return PartyTile == ttDungeon || Place.LocationType == ltDungeonFloor;
}

QString PlaceLoop(TLocationType Type) {
    switch (Type) {
    case ltTown: return QStringLiteral("Town");
    case ltCastle: return QStringLiteral("Castle");
    case ltDungeon: return QStringLiteral("Dungeon");
    case ltRuin: return QStringLiteral("Ruin");
    case ltShrine: return QStringLiteral("Shrine");
    default: return QString();
    }
}

QString PlaceNarration(const TLocation& Place) {
    if (Place.LocationType == ltTown)
        return Place.Title() + QStringLiteral(" This is a very small village described as: ") + Place.Description();
    if (Place.LocationType == ltCastle)
        return Place.Title() + QStringLiteral(" This is a small keep described as: ") + Place.Description();
    return Place.Title() + QStringLiteral(" ") + Place.Description();
}
