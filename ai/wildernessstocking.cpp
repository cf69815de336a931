/*
 * Prepares a wilderness once: it obtains a map if there are no tiles, adjusts the parties already
 * there, then adds monsters up to a number set by the level. The Stocked flag guards the whole run
 * and is set only at the end, so a run that stops for want of a usable map can be repeated. The
 * data lock is taken after the model request, so it isn't held during that wait.
 */
#include "ai/wildernessstocking.h"

#include "ai/inhabitantplacement.h"
#include "ai/modelfailure.h"
#include "ai/wildernessmaprequest.h"
#include "platform/random.h"
#include "storage/datamodule.h"
#include "world/adventure.h"
#include "world/cataloguelookup.h"
#include "world/location.h"
#include "world/monsterpool.h"
#include "world/party.h"

#include <exception>

namespace {
bool SuitsWilderness(const TMonster& ATemplate, const TLocation& AWilderness, int Level) {
    if (!ATemplate.InWilderness || ATemplate.MinLevel > Level)
        return false;
    // An adversary has to be strictly below the level: at level 3 an ordinary monster with
    // MinLevel 3 passes, an adversary needs 2 or less.
    if (ATemplate.IsAdvesary && ATemplate.MinLevel == Level)
        return false;
    // wpNone on either side means no preference and matches anything.
    return AWilderness.MonsterPreference == wpNone || ATemplate.WildernessPreferance == wpNone ||
           ATemplate.WildernessPreferance == AWilderness.MonsterPreference;
}
} // namespace

void StockWilderness(TLocation& ALocation, TBaseLocation* Adventure, int Level, TModelFailure* Failure) {
    if (ALocation.Stocked)
        return;
    TModelFailure why;
    const bool asked = ALocation.MapTiles().isEmpty();
    if (asked) {
        try {
            GenerateDMMap(ALocation, &why);
        } catch (const std::exception&) {
            // No map came: the wilderness stays unstocked and is tried again.
            if (!why.IsFailed())
                why = TModelFailure::FromCurrentException();
        }
    }
    if (!ALocation.HasUsableMap()) {
        // The caller's failure is written only if a map was requested in this call. A reply that
        // arrived without a recorded failure but gave no usable map is reported as NotJson.
        if (Failure && asked)
            *Failure = why.IsFailed() ? why : TModelFailure::NotJson();
        return;
    }
    // Only now, past the map request: the monster templates are read from here on.
    const auto dataLock = LockDataModule();

    // Null when no adventure is given or it is another kind of location; then nobody is hidden and
    // the quest list is empty.
    auto* adventure = dynamic_cast<TAdventure*>(Adventure);
    const std::vector<TQuestFacts> quests = adventure ? adventure->QuestFacts() : std::vector<TQuestFacts>();
    for (const auto& party : ALocation.Parties)
        for (TBaseCharacter* character : party->Characters()) {
            if (adventure)
                adventure->HideCharacter(character);
            if (character->GameEndsWhenKilled(quests))
                character->MovementType = charMTLair;
        }
    TInhabitantPlacement(ALocation).UngroupParties();

    // Level 0 wants one party on a roll of 51 or less, otherwise none.
    int wanted = Level;
    if (Level == 0 && PercentRoll() <= 51)
        wanted = 1;

    TMonsterPool pool;
    for (TMonster* candidate : Catalogue()->Monsters())
        if (SuitsWilderness(*candidate, ALocation, Level))
            pool.AddRated(candidate);
    // An empty pool has nothing to choose from. Parties already present count towards the target,
    // and the loop ends only because placing a monster adds to Parties.
    if (!pool.IsEmpty())
        while (static_cast<int>(ALocation.Parties.size()) < wanted) {
            const TMonster* chosen = pool.ChooseByRarity();
            int x = 0, y = 0;
            ALocation.GetChestLocation(x, y);
            PlaceMonsterCharacter(ALocation, *chosen, x, y);
        }
    // Set even if no monster suited, so the search isn't repeated on the next call.
    ALocation.Stocked = true;
}
