/*
 * Stocks a dungeon from the model's reply. The reply is read twice, first to count its titles and
 * so settle the number of monsters, then to take each spot's title and coordinates. In between, a
 * pool of templates is built from the catalogue, around the adversary's kind if there is one, and
 * by party level if there is none or too few match. The placements draw from that pool, with the
 * adversary going first.
 */
#include "ai/dungeonmonsters.h"

#include "storage/datamodule.h"
#include "storage/jsonprophelper.h"
#include "world/adventure.h"
#include "world/cataloguelookup.h"
#include "world/gamecontext.h"
#include "world/location.h"
#include "world/monstercharacter.h"
#include "world/monsterpool.h"
#include "world/party.h"

namespace {
int CountSpots(const QString& Reply) {
    TJSONPropHelper reader;
    reader.JSONInput = Reply;
    reader.Load();
    int count = 0;
    while (reader.GetNextPropValue(QStringLiteral("Title")))
        ++count;
    reader.Clear();
    return count;
}

bool HoldsMonsterOf(const TLocation& ALocation, const QString& TemplateTitle) {
    for (const auto& party : ALocation.Parties)
        for (const TBaseCharacter* character : party->Characters())
            if (dynamic_cast<const TMonsterCharacter*>(character) && character->TemplateTitle == TemplateTitle)
                return true;
    return false;
}
} // namespace

int PopulateDungeon(TLocation& ALocation, const QString& Reply, const QString& AMonster,
                    const TBaseLocation* ACampaign) {
    // The pool holds catalogue templates until the last monster is built from
    // them: a reload must wait until then.
    const auto dataLock = LockDataModule();
    const int level = GameContext()->CurrentPartyLevel();
    if (level < 0)
        return 0;
    int wanted = CountSpots(Reply);
    // At level 3, five titles give 3 monsters, two give 2 and none gives 3; at level 0 the next
    // step makes it 1.
    if (wanted == 0 || wanted > level)
        wanted = level;
    if (wanted == 0)
        wanted = 1;

    const auto* adventure = dynamic_cast<const TAdventure*>(ACampaign);
    const TMonster* boss =
        adventure && !adventure->AdvesaryPrompt.isEmpty() ? Catalogue()->GetMonsterByTitle(AMonster) : nullptr;
    const std::vector<TMonster*> templates = Catalogue()->Monsters();
    TMonsterPool pool;
    if (boss && !boss->PartyType.isEmpty())
        for (TMonster* candidate : templates)
            if (candidate->MonsterType == boss->PartyType && candidate->InDungeons)
                pool.Add(candidate);
    // With an adversary and 4 wanted, three others are needed, so a pool of two is topped up by
    // level.
    if (!boss || pool.Count() < wanted - 1)
        for (TMonster* candidate : templates)
            if (candidate->InDungeons && candidate->MinLevel <= level &&
                !(candidate->IsAdvesary && candidate->MinLevel == level))
                pool.AddRated(candidate);
    // The adversary lives once: a dungeon stocked again keeps the one it has.
    if (boss && HoldsMonsterOf(ALocation, boss->Title))
        boss = nullptr;
    // The adversary is dropped only after the pool was built around its kind, so a dungeon stocked
    // again keeps its theme.
    if (pool.IsEmpty() && !boss)
        return 0;

    TJSONPropHelper reader;
    reader.JSONInput = Reply;
    reader.Load();
    QString spot;
    int placed = 0;
    // Parties already there count too: with 3 wanted and 3 present, nothing is placed.
    while (static_cast<int>(ALocation.Parties.size()) < wanted) {
        // When no further title is found, spot keeps the last one, and the remaining monsters are
        // still chosen to suit it.
        if (reader.GetNextPropValue(QStringLiteral("Title")))
            spot = reader.StrValue;
        const TMonster* chosen = boss;
        boss = nullptr;
        if (!chosen)
            chosen = spot.isEmpty() ? pool.ChooseByRarity() : pool.ChooseForSpot(spot);
        if (!chosen)
            break;
        // A missing coordinate becomes -1, which fails the map test, so the location picks the
        // place, as it does when the spot is occupied.
        int x = reader.GetNextPropValue(QStringLiteral("X")) ? reader.IntValue : -1;
        int y = reader.GetNextPropValue(QStringLiteral("Y")) ? reader.IntValue : -1;
        const bool onMap = x >= 0 && y >= 0 && x < ALocation.MapWidth && y < ALocation.MapHeight;
        if (!onMap || ALocation.GetCharacterAtCoordinates(x, y))
            ALocation.GetMonsterLocation(x, y);
        PlaceMonsterCharacter(ALocation, *chosen, x, y);
        ++placed;
    }
    reader.Clear();
    return placed;
}
