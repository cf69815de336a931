#pragma once
// The worker of the creator's stocking step: every place of the new adventure
// but the wilderness gets its map and inhabitants from the model, one after the
// other, the adversary's own dungeon first. It paces the requests, publishes a
// percentage, saves the adventure after every place (so a resumed build passes
// over the places already stocked), raises the level from dungeon to dungeon in a
// dungeon crawl, and shows a dungeon whose template has a keep or village icon
// with that tile on the wilderness map.
#include "creation/builderthread.h"

#include <QString>

#include <functional>

class TLocation;
class TOutDoorMap;

// "Stocking locations " and the share of Count in Total, at most two decimals
// without trailing zeros in the user's locale, and "%".
QString StockingPercentText(int Count, int Total);

class TStockingThread : public TBuilderThread {
public:
    TStockingThread();

    // The level places are stocked for; grows after every dungeon of a dungeon crawl.
    int Level = 0;
    bool IsDungeonCrawl = false;

    // How a place is stocked: the world model's stocking (tests record the levels).
    // False when the place got no usable map, with the reason in Failure.
    std::function<bool(TLocation& Place, TAdventure& Adventure, int Level, TModelFailure& Failure)> StockPlace;
    // Scales the pauses between requests (1 second before every place, 1.2 at the
    // end); tests shorten them.
    void SetPaceScale(double Scale) { FPaceScale = Scale; }

protected:
    void Execute() override;

private:
    void Pause(int Milliseconds) const;
    void StockAdversaryFirst(const QString& Adversary, TOutDoorMap* Grid);
    void MarkDungeon(const TLocation& Place, TOutDoorMap* Grid) const;

    double FPaceScale = 1.0;
};
