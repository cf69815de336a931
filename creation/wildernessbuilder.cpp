/*
 * Runs one map build from start to end on the adventure it was given: it counts the places, asks
 * the model for a map, repairs the reply into map tiles, stocks the wilderness and then gives the
 * places their cells. The counts gathered first feed both the prompt and the map repair, so the
 * two agree on how many tiles of each kind are wanted. Placement comes last before the save
 * because it walks the finished tiles. FID tells the result and turns to cBuildDone only after the
 * save.
 */
#include "creation/wildernessbuilder.h"

#include "ai/aiagent.h"
#include "ai/locationstocking.h"
#include "creation/creationtexts.h"
#include "creation/debugdump.h"
#include "creation/wildernessplacement.h"
#include "creation/wildernessprompt.h"
#include "platform/random.h"
#include "storage/datamodule.h"
#include "storage/promptitem.h"
#include "world/adventure.h"
#include "world/container.h"
#include "world/party.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>

namespace {

const QString cShrineTitle = QStringLiteral("Shrine");

// The wilderness template: the one the adventure names, else one drawn from the
// active ones. Copied under the data module's lock, as the UI thread may reload
// the list meanwhile.
std::optional<TPromptItem> ChooseWildernessTemplate(const QString& WildernessPrompt) {
    std::optional<TPromptItem> chosen;
    if (!dmData)
        return chosen;
    std::lock_guard guard(dmData->Lock());
    std::vector<const TPromptItem*> candidates;
    for (const TPromptItem* item : dmData->PromptItems())
        if (item->Active && item->Category == QLatin1String("Wilderness")) {
            // Without a name every active wilderness template can be drawn; with one only the
            // first exact title match is kept. A name that matches nothing leaves the optional
            // empty, and the map is then asked for with the default size and legend.
            if (WildernessPrompt.isEmpty())
                candidates.push_back(item);
            else if (item->Title == WildernessPrompt) {
                candidates.push_back(item);
                break;
            }
        }
    if (!candidates.empty())
        chosen = *candidates[static_cast<size_t>(Random(static_cast<int>(candidates.size())))];
    return chosen;
}

} // namespace

int TWildernessBuilderThread::ShrineID(const TAdventure& AAdventure) {
    const int wanted = 222;
    std::set<int> taken;
    qint64 greatest = -1;
    for (const auto& location : AAdventure.Locations) {
        taken.insert(location->ID);
        greatest = std::max<qint64>(greatest, location->ID);
    }
    // With IDs 5 and 340 the shrine gets 222; with 5, 222 and 340 it gets 341.
    return taken.count(wanted) > 0 ? IDAfter(greatest, taken, 1) : wanted;
}

void TWildernessBuilderThread::Execute() {
    FID = cBuildFailed;
    if (!FAdventure) {
        SetStatus(cNoAdventureStatus);
        return;
    }
    SetFailureText(QStringLiteral("Error validating adventure."));
    TAdventure& adventure = *FAdventure;

    TWildernessCounts counts;
    counts.Villages = adventure.GetLocationCount(ltTown);
    counts.Keeps = adventure.GetLocationCount(ltCastle);
    counts.Dungeons = adventure.GetLocationCount(ltDungeon);
    counts.Ruins = adventure.GetLocationCount(ltRuin);
    if (Level > 0) {
        // A resumed step finds the shrine it added before.
        if (adventure.GetLocationCount(ltShrine) == 0) {
            auto shrine = std::make_unique<TLocation>();
            shrine->ID = ShrineID(adventure);
            shrine->SetTitle(cShrineTitle);
            shrine->LocationType = ltShrine;
            adventure.Locations.push_back(std::move(shrine));
        }
        counts.Shrines = 1;
    }
    // Only the numbers asked for rise; no location is added. With three dungeons and MinDungeons
    // at 5, the prompt and the map repair both get 5.
    if (IsDungeonCrawl) {
        counts.Keeps = std::max(counts.Keeps, MinKeeps);
        counts.Dungeons = std::max(counts.Dungeons, MinDungeons);
        counts.Villages = std::max(counts.Villages, MinVillages);
    }

    const std::optional<TPromptItem> chosen = ChooseWildernessTemplate(adventure.WildernessPrompt);
    // Points into chosen, which has to live until the monster preference is read below.
    const TPromptItem* wildernessTemplate = chosen ? &*chosen : nullptr;
    std::unique_ptr<TAiAgent> agent = NewAgent();
    agent->SetUseThinkingModel(!(wildernessTemplate && wildernessTemplate->Trait == QLatin1String("Creative")));
    agent->SetRole(
        QStringLiteral("You are creating a medieval role playing adventure game with castles, towns and dungeons"));
    agent->SetStrictJSON(true);
    const QString reply =
        Ask(*agent, WildernessPromptLines(adventure, wildernessTemplate, counts).join(QLatin1Char('\n')));
    const QString mapJSON = TextLines(reply).join(QLatin1Char('\n')) + QLatin1Char('\n');

    TLocation* wilderness = adventure.GetWildernessMap();
    if (!wilderness) {
        auto created = std::make_unique<TLocation>();
        created->LocationType = ltWilderness;
        wilderness = created.get();
        adventure.Locations.push_back(std::move(created));
    }
    wilderness->MonsterPreference = PreferenceForTile(wildernessTemplate);
    adventure.GetMapDimensions(mapJSON, wilderness->MapWidth, wilderness->MapHeight);
    adventure.FixAndPatchMapTiles(mapJSON, counts.Keeps, counts.Villages, counts.Dungeons, counts.Shrines,
                                  counts.Ruins);
    // -1 marks a place without a cell, which the placement passes look for. Cells left from an
    // earlier run would make a place look settled on a map that has been replaced.
    for (const auto& location : adventure.Locations) {
        location->Stocked = false;
        location->XPos = -1;
        location->YPos = -1;
    }
    TLocationStocking(*wilderness).Stock(&adventure, Level);
    // Other wilderness locations hand their parties and chests over to the main one. The main one
    // is skipped, or it would be emptied of its own.
    for (const auto& location : adventure.Locations) {
        if (location.get() == wilderness || location->LocationType != ltWilderness)
            continue;
        for (const auto& party : location->Parties)
            wilderness->AddParty(party.get(), &adventure);
        location->Parties.clear();
        for (auto& chest : location->Chests)
            wilderness->AddChest(std::move(chest), &adventure);
        location->Chests.clear();
    }

    TWildernessPlacement placement(adventure);
    placement.PlaceLocationsFromJSON(mapJSON);
    placement.PlaceRemainingLocations();
    // Catches places the map had too few tiles for: a third village on a map with two village
    // tiles gets a free cell here. Types without a place tile of their own keep -1.
    for (const auto& location : adventure.Locations)
        if (location->XPos == -1 && IsLocationTile(LocationTile(location->LocationType)) &&
            !placement.PlaceOnFreeCell(*location))
            Fail();

    SaveAdventure();
    WriteDebugDump(QStringLiteral("wilderness.JSON"), adventure.AdventureJSON);
    FID = cBuildDone;
}
