#pragma once
// What the party does with a place on its way: prays at a shrine, climbs a
// ladder to another floor, opens a sealed place with a seal or key it carries.
#include "platform/types.h"

#include <QPoint>
#include <QString>

#include <optional>
#include <vector>

class TAdventure;
class TLocation;
class TParty;
class TSpellItem;

// Prayed: everyone was healed and the party's level is now the shrine's. Log is
// what the log says (empty when the place is no shrine).
struct TShrinePrayer {
    bool Prayed = false;
    QString Log;
};

// Once a party level, a shrine restores every member's hit and magic points and
// teaches each member who can pray the first spell of moving, guidance, healing
// or dispelling in Catalogue it does not know yet.
TShrinePrayer PrayAtShrine(TLocation& Shrine, TParty& Party, const std::vector<TSpellItem*>& Catalogue);

// Where a ladder leads: the floor (unsealed, and marked as reached by an up or
// down ladder) and, unless it is a dungeon floor, the party's place on the
// wilderness map. No Target: the ladder leads nowhere.
struct TLadderClimb {
    TLocation* Target = nullptr;
    std::optional<QPoint> WildernessPosition;
};
TLadderClimb ClimbLadder(TAdventure& Adventure, const TLocation& From, bool UpLadder);

// A sealed Location opens for every quest item, seal or key of the party chest
// that fits it. How many fitted (each is heard unsealing it); 0 when the place
// was not sealed.
int UnsealWithChest(TLocation& Location, const TParty& Party);
// What the log says when the party stands before a place it cannot open.
QString StillSealedText(const TLocation& Location);

// A place is played as a dungeon when the party steps in from a dungeon
// entrance of the wilderness (PartyTile, the tile it stands on there) or when it
// is a dungeon's floor.
bool EntersAsDungeon(TTerrainType PartyTile, const TLocation& Place);
// The loop a place of that kind is heard with; empty for a dungeon's floor,
// which stops every sound.
QString PlaceLoop(TLocationType Type);
// What the game master tells at the party's first visit of the place.
QString PlaceNarration(const TLocation& Place);
