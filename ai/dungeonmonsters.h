#pragma once
// Filling a freshly drawn dungeon with monster characters: one for each spot the
// model named, as many as the party's level allows, led by the adventure's
// adversary when the dungeon was made for it.
#include <QString>

class TLocation;
class TBaseLocation;

// Places the monsters and returns how many it placed. ACampaign is the adventure
// the dungeon belongs to (nil: none, so no adversary leads); AMonster is the
// title of the adversary the dungeon's template was made for.
int PopulateDungeon(TLocation& ALocation, const QString& Reply, const QString& AMonster,
                    const TBaseLocation* ACampaign);
