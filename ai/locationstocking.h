#pragma once
// Stocking a place with the model: asking for its tile map and named spots,
// reading the reply into the location, and placing its people, monsters and
// chests. Each request is one blocking call of the model client, so stocking runs
// on the worker threads of adventure creation and of the prompt editor's test.
//
// A build succeeds only when the reply holds a usable map; otherwise (no answer,
// "ERROR", "CHAT ERROR", text that is not JSON, a reply without map rows) the
// place keeps its old state, stays unstocked so it can be stocked again, and is
// offered the kind's fallback title.
#include "ai/mapprompts.h"
#include "ai/modelfailure.h"

#include <QString>

#include <chrono>

class TLocation;
class TBaseLocation;

class TLocationStocking {
public:
    explicit TLocationStocking(TLocation& ALocation) : FLocation(ALocation) {}

    // Stocks the place by its kind with the prompt template that suits it, then
    // places its people and chests. Adventure is the adventure the place belongs
    // to (the one being built, during creation); without a wilderness in it
    // nothing is asked. Level goes to the wilderness stocking only. True when the
    // place is stocked, or when its kind has nothing to build; False when the
    // build brought no usable map. A stocked place returns True at once.
    bool Stock(TBaseLocation* Adventure, int Level);

    // Why the last build brought no usable map: the model client's reason for a
    // failed request, or a reply that is not the map asked for (kind None when the
    // place was stocked or had nothing to build). Callers show it under their own
    // text.
    const TModelFailure& LastFailure() const { return FFailure; }
    // How long each model request may take (0: the model client's own limit).
    void SetChatTimeout(std::chrono::milliseconds Value) { FChatTimeout = Value; }

    // The builders; each returns the model's reply ("ERROR" when the request
    // failed; empty for a place already stocked). Prompt and Tiles come from a
    // prompt template (empty: the kind's defaults); ACampaign is the adventure
    // being built (nil for the prompt editor's test); ModelTrait "Creative" keeps
    // the request off the thinking model, and "Both" has ruins and shrines
    // double-checked. They serve dungeon floors too.
    QString StockTown(const QString& Prompt, const QString& Tiles, int Width, int Height, TBaseLocation* ACampaign,
                      const QString& ModelTrait);
    QString StockCastle(const QString& Prompt, const QString& Tiles, int Width, int Height, TBaseLocation* ACampaign,
                        const QString& ModelTrait);
    QString StockRuin(const QString& Prompt, const QString& Tiles, int Width, int Height, TBaseLocation* ACampaign,
                      const QString& ModelTrait);
    QString StockShrine(const QString& Prompt, const QString& Tiles, int Width, int Height, TBaseLocation* ACampaign,
                        const QString& ModelTrait);
    // AMonster: the adversary the dungeon's template was made for (empty: none).
    QString StockDungeon(const QString& Prompt, const QString& Tiles, int Width, int Height, TBaseLocation* ACampaign,
                         const QString& AMonster, const QString& ModelTrait);

private:
    QString Build(TMapPlaceKind AKind, const QString& Prompt, const QString& Tiles, int Width, int Height,
                  TBaseLocation* ACampaign, const QString& AMonster, const QString& ModelTrait);

    TLocation& FLocation;
    TModelFailure FFailure;
    std::chrono::milliseconds FChatTimeout{0};
};
