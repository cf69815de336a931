/*
 * Turns an unstocked place into one with a map, people and chests. Stock clears old positions,
 * picks a prompt template by kind and surrounding terrain, and sends the place to the builder of
 * its kind; the builders for towns, castles, ruins, shrines and dungeons all end in Build, which
 * asks the model and reads the reply. The reply travels back to Stock because the spots named in
 * it decide where people stand. FLocation.Stocked is the sign of success between the two, and
 * FFailure holds the reason when a build brings no map. The data lock is taken only around
 * catalogue and template work, not during Build's model request.
 */
#include "ai/locationstocking.h"

#include "ai/aiagent.h"
#include "ai/dungeonmonsters.h"
#include "ai/inhabitantplacement.h"
#include "ai/wildernessstocking.h"
#include "platform/jsontokens.h"
#include "platform/random.h"
#include "storage/datamodule.h"
#include "storage/jsonprophelper.h"
#include "storage/promptchoice.h"
#include "storage/promptitem.h"
#include "world/adventure.h"
#include "world/location.h"
#include "world/party.h"

#include <exception>

bool TLocationStocking::Stock(TBaseLocation* Adventure, int Level) {
    FFailure = TModelFailure();
    if (FLocation.Stocked)
        return true;
    TInhabitantPlacement placement(FLocation);
    placement.UngroupParties();
    // Positions are set to -1 because that is how PlaceUnplacedCharacters recognises who still
    // needs a tile on the new map.
    for (const auto& party : FLocation.Parties)
        for (TBaseCharacter* character : party->Characters()) {
            character->X = -1;
            character->Y = -1;
        }
    // A null or other kind of place gives no adventure and therefore no wilderness, which ends the
    // stocking below without a request.
    auto* adventure = dynamic_cast<TAdventure*>(Adventure);
    const TLocation* wilderness = adventure ? adventure->GetWildernessMap() : nullptr;
    if (!wilderness)
        return true;

    // The terrain around the place picks the template; a floor lies under any.
    int tile = -1;
    if (FLocation.LocationType != ltDungeonFloor) {
        tile = adventure->MostFrequentNeighbor(FLocation.XPos, FLocation.YPos, wilderness->MapCodes());
        // No usable neighbour counts as tile 0, so that -1 reaches GetBestPrompt for dungeon
        // floors only.
        if (tile == -1)
            tile = 0;
    }
    // These defaults stay in force when no template is found or the data module is absent: empty
    // texts make the prompt builder use its own lines, on a 25 by 25 map.
    QString prompt, tiles, monster, trait;
    int width = 25, height = 25;
    bool fromTemplate = false;
    int icon = 0, lighting = 0;
    {
        // The template is copied out: the model request below runs without the lock.
        const auto dataLock = LockDataModule();
        if (const TPromptItem* chosen =
                dmData ? dmData->GetPromptByID(GetBestPrompt(FLocation, Adventure, tile)) : nullptr) {
            prompt = chosen->Prompt;
            tiles = chosen->GetIncludedTiles();
            height = chosen->Height;
            width = chosen->Width;
            monster = chosen->Monster;
            trait = chosen->Trait;
            fromTemplate = true;
            icon = chosen->Icon;
            lighting = chosen->Lighting;
        }
    }

    QString reply;
    bool built = true;
    switch (FLocation.LocationType) {
    case ltTown: reply = StockTown(prompt, tiles, width, height, Adventure, trait); break;
    case ltCastle: reply = StockCastle(prompt, tiles, width, height, Adventure, trait); break;
    case ltDungeon:
    case ltDungeonFloor:
        reply = StockDungeon(prompt, tiles, width, height, Adventure, monster, trait);
        // Set after the build, so the template's values win over what the reply brought. Without a
        // template the prompt asks the model for Icon and Lighting, and the zeros held here must
        // not replace its answer.
        if (fromTemplate) {
            FLocation.Icon = icon;
            FLocation.Lighting = lighting;
        }
        break;
    case ltRuin: reply = StockRuin(prompt, tiles, width, height, Adventure, trait); break;
    case ltShrine: reply = StockShrine(prompt, tiles, width, height, Adventure, trait); break;
    // This branch leaves reply empty and reports its failure through the pointer; the check of
    // Stocked below serves it like the others.
    case ltWilderness: StockWilderness(FLocation, Adventure, Level, &FFailure); break;
    // A kind without a builder is no failure, so the check of Stocked is skipped for it.
    default: built = false; break;
    }
    if (built && !FLocation.Stocked)
        return false;
    // Nobody is placed on a map without cells.
    if (!FLocation.HasUsableMap())
        return true;

    // Trades come first, since a character without one matches no spot. In a town the store
    // keepers' pass precedes the general one, so a spot is first offered to templates that run a
    // store.
    placement.ApplyTemplateLocationTypes();
    if (FLocation.LocationType == ltTown)
        placement.PlaceStoreKeepers(reply);
    if (FLocation.LocationType == ltTown || FLocation.LocationType == ltCastle)
        placement.PlaceLocationInhabitants(reply);
    // Runs after the reply has been used, to catch those whom no spot suited and those whose spot
    // lay off the map.
    placement.PlaceUnplacedCharacters();
    placement.PlaceChests();
    return true;
}

QString TLocationStocking::StockTown(const QString& Prompt, const QString& Tiles, int Width, int Height,
                                     TBaseLocation* ACampaign, const QString& ModelTrait) {
    return Build(TMapPlaceKind::Town, Prompt, Tiles, Width, Height, ACampaign, QString(), ModelTrait);
}

QString TLocationStocking::StockCastle(const QString& Prompt, const QString& Tiles, int Width, int Height,
                                       TBaseLocation* ACampaign, const QString& ModelTrait) {
    return Build(TMapPlaceKind::Castle, Prompt, Tiles, Width, Height, ACampaign, QString(), ModelTrait);
}

QString TLocationStocking::StockRuin(const QString& Prompt, const QString& Tiles, int Width, int Height,
                                     TBaseLocation* ACampaign, const QString& ModelTrait) {
    return Build(TMapPlaceKind::Ruin, Prompt, Tiles, Width, Height, ACampaign, QString(), ModelTrait);
}

QString TLocationStocking::StockShrine(const QString& Prompt, const QString& Tiles, int Width, int Height,
                                       TBaseLocation* ACampaign, const QString& ModelTrait) {
    return Build(TMapPlaceKind::Shrine, Prompt, Tiles, Width, Height, ACampaign, QString(), ModelTrait);
}

QString TLocationStocking::StockDungeon(const QString& Prompt, const QString& Tiles, int Width, int Height,
                                        TBaseLocation* ACampaign, const QString& AMonster, const QString& ModelTrait) {
    return Build(TMapPlaceKind::Dungeon, Prompt, Tiles, Width, Height, ACampaign, AMonster, ModelTrait);
}

QString TLocationStocking::Build(TMapPlaceKind AKind, const QString& Prompt, const QString& Tiles, int Width,
                                 int Height, TBaseLocation* ACampaign, const QString& AMonster,
                                 const QString& ModelTrait) {
    const bool dungeon = AKind == TMapPlaceKind::Dungeon;
    // Reset here as well as in Stock, because the public builders can be called directly.
    FFailure = TModelFailure();
    // Places above ground lie in daylight, even once stocked.
    if (!dungeon)
        FLocation.Lighting = 2;
    if (FLocation.Stocked)
        return QString();

    const TMapPlaceTexts& texts = MapPlaceTexts(AKind);
    TAiAgent agent(true);
    if (FChatTimeout.count() > 0)
        agent.SetChatTimeout(FChatTimeout);
    agent.SetStrictJSON(true);
    agent.SetUseThinkingModel(ModelTrait != QLatin1String("Creative"));
    // Matters for the Creative trait only, as the others already use the thinking model: a roll of
    // 51 switches it on, a roll of 50 does not.
    if (dungeon && PercentRoll() > 50)
        agent.SetUseThinkingModel(true);
    agent.SetTitle(texts.AgentTitle);
    agent.SetRole(texts.Role);

    TMapPromptInput input;
    input.Prompt = Prompt;
    input.Tiles = Tiles;
    input.Width = Width;
    input.Height = Height;
    input.Title = FLocation.Title();
    input.Description = FLocation.Description();
    // The store line is used only by the default town text, so it is not worked out when a
    // template brings its own prompt.
    if (AKind == TMapPlaceKind::Town && Prompt.isEmpty())
        input.StoreLine = TownStoreLine(FLocation, ACampaign);
    agent.SetPrompt(JoinPromptLines(MapPromptLines(AKind, input)));

    QString reply;
    bool requestFailed = false;
    try {
        agent.SubmitPrompt();
        reply = agent.Response();
        // The second answer replaces the first. If this second request throws, the first map is
        // given up too and the whole build counts as failed.
        if (ModelTrait == QLatin1String("Both") && (AKind == TMapPlaceKind::Ruin || AKind == TMapPlaceKind::Shrine)) {
            agent.SetUseThinkingModel(true);
            agent.SetPrompt(JoinPromptLines(MapDoubleCheckLines()));
            agent.SubmitPrompt();
            reply = agent.Response();
        }
    } catch (const std::exception&) {
        // No answer at all (no connection, time-out, a body that is not a reply).
        requestFailed = true;
        // The agent's own reason is preferred; the exception is the fallback and can only be read
        // inside this handler.
        FFailure = agent.LastFailure().IsFailed() ? agent.LastFailure() : TModelFailure::FromCurrentException();
    }
    // From here on the reply is read into the place, and a dungeon's monsters and
    // chests come from the catalogues.
    const auto dataLock = LockDataModule();
    if (requestFailed) {
        // A town has no title for this case and keeps its name. The place's JSON is left alone,
        // unlike after a reply without a map.
        if (!texts.FailedRequestTitle.isEmpty())
            FLocation.SetTitle(texts.FailedRequestTitle);
        return TAiAgent::cError;
    }

    // A reply is tried on a scratch place first, so one without a usable map
    // changes nothing of the place but the reply it keeps.
    const QString mapText = TJSONPropHelper::StripBackticks(reply);
    bool mapRead = false;
    if (reply != TAiAgent::cError) {
        // Only a JSON error is taken as "no map"; another exception type would leave Build.
        try {
            mapRead = TLocation().BuildMapFromJSON(mapText);
        } catch (const EJsonError&) {
            // "CHAT ERROR" or another answer that is not JSON: no map.
        }
    }
    if (!mapRead) {
        // A service error or an empty reply has the client's reason; any other
        // reply is not the map asked for.
        FFailure = TAiAgent::IsFailure(reply) && agent.LastFailure().IsFailed() ? agent.LastFailure()
                                                                                : TModelFailure::NotJson();
        FLocation.JSON = reply;
        FLocation.SetTitle(texts.NoMapTitle);
        return reply;
    }
    // The same text that passed on the scratch place is now read into the real one, and Stocked is
    // set only afterwards, so a place is not marked stocked before its map is read.
    FLocation.BuildMapFromJSON(mapText);
    FLocation.Stocked = true;
    // PopulateDungeon runs before the chests are added, because its result is the argument of
    // AddRandomChests.
    if (dungeon)
        FLocation.AddRandomChests(PopulateDungeon(FLocation, FLocation.JSON, AMonster, ACampaign));
    return reply;
}
