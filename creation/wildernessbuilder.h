#pragma once
// The worker of the creator's location step: it has the model draw the
// wilderness map with the adventure's villages, keeps, dungeons, ruins and shrine
// on it, makes the reply the adventure's wilderness, stocks the wilderness and
// gives every other place its cell on the map, then saves the adventure. (The
// prompt editor has a wilderness worker of its own; this one serves the creator.)
#include "creation/builderthread.h"

class TWildernessBuilderThread : public TBuilderThread {
public:
    TWildernessBuilderThread() = default;

    // The party level: above 0 a shrine is added, and the wilderness is stocked for it.
    int Level = 0;
    // A dungeon crawl asks for at least these many places of each kind.
    bool IsDungeonCrawl = false;
    int MinDungeons = 0;
    int MinVillages = 0;
    int MinKeeps = 0;

    // The ID a new shrine takes: 222, or one past the greatest location ID when
    // another place has 222 already (past the largest int, the lowest free one).
    static int ShrineID(const TAdventure& AAdventure);

protected:
    void Execute() override;
};
