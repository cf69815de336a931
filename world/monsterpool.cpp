/*
 * Keeps monster templates in one list for even draws and files the rated ones a second time under
 * their rarity. Both choosers take their wish from RarityRoll, but ChooseByRarity looks in the
 * rarity lists while ChooseForSpot filters the whole pool by spot and reads Rarity from each
 * template. The pool holds plain pointers and deletes nothing, so the templates must outlive it.
 * PlaceMonsterCharacter then turns a template into a character that the location owns.
 */
#include "world/monsterpool.h"

#include "platform/random.h"
#include "world/location.h"
#include "world/monstercharacter.h"

#include <algorithm>

void TMonsterPool::Add(TMonster* ATemplate) {
    if (ATemplate)
        FPool.push_back(ATemplate);
}

void TMonsterPool::AddRated(TMonster* ATemplate) {
    if (!ATemplate)
        return;
    FPool.push_back(ATemplate);
    // The clamp keeps the index inside the three lists: a Rarity of 5 is filed under 2, a negative
    // one under 0.
    const int rarity = std::clamp(static_cast<int>(ATemplate->Rarity), 0, 2);
    FByRarity[rarity].push_back(ATemplate);
}

TMosterRarity TMonsterPool::RarityRoll() {
    const int roll = PercentRoll();
    if (roll >= 92)
        return mrLegendary;
    if (roll >= 65)
        return mrRare;
    return mrCommon;
}

TMonster* TMonsterPool::AnyOf(const std::vector<TMonster*>& List) const {
    if (List.empty())
        return nullptr;
    return List[Random(static_cast<int>(List.size()))];
}

TMonster* TMonsterPool::ChooseByRarity() const {
    if (FPool.empty())
        return nullptr;
    for (int rarity = RarityRoll(); rarity >= mrCommon; --rarity)
        if (!FByRarity[rarity].empty())
            return AnyOf(FByRarity[rarity]);
    // Reached when no rated template is as low as the roll asked: a common roll over only
    // legendary ones still yields one of them.
    return AnyOf(FPool);
}

TMonster* TMonsterPool::ChooseForSpot(const QString& SpotTitle) const {
    std::vector<TMonster*> dwellers;
    for (TMonster* candidate : FPool)
        if (candidate->LocationType == SpotTitle)
            dwellers.push_back(candidate);
    if (dwellers.empty())
        return AnyOf(FPool);
    auto firstOf = [&dwellers](TMosterRarity Rarity) -> TMonster* {
        auto found = std::find_if(dwellers.begin(), dwellers.end(),
                                  [Rarity](const TMonster* Candidate) { return Candidate->Rarity == Rarity; });
        return found == dwellers.end() ? nullptr : *found;
    };
    TMonster* chosen = nullptr;
    const TMosterRarity asked = RarityRoll();
    // A missing legendary goes straight to common here, without trying rare as ChooseByRarity
    // does.
    if (asked != mrCommon)
        chosen = firstOf(asked);
    if (!chosen)
        chosen = firstOf(mrCommon);
    if (!chosen)
        chosen = AnyOf(dwellers);
    return chosen;
}

TMonsterCharacter* PlaceMonsterCharacter(TLocation& ALocation, const TMonster& ATemplate, int X, int Y) {
    auto monster = std::make_unique<TMonsterCharacter>();
    monster->TemplateTitle = ATemplate.Title;
    // BuildMonster takes no argument, so the template's title must be set before it runs.
    monster->BuildMonster();
    monster->X = X;
    monster->Y = Y;
    monster->StartX = X;
    monster->StartY = Y;
    monster->LocationID = ALocation.ID;
    monster->CampaignID = ALocation.CampaignID;
    return static_cast<TMonsterCharacter*>(ALocation.AddCharacter(std::move(monster)));
}
