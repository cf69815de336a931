/*
 * Both entry points narrow a list of template pointers step by step and draw at random from the
 * narrowest list that is not empty, so equal arguments may give different IDs. GetBestPrompt
 * gathers the candidates and, for a dungeon with an adversary, passes them to GetBestDungeonPrompt
 * before making its own draw.
 */
#include "storage/promptchoice.h"

#include "platform/random.h"
#include "storage/datamodule.h"
#include "storage/promptitem.h"
#include "world/adventure.h"
#include "world/location.h"

#include <QStringList>

namespace {
QStringList CategoriesOf(TLocationType AType) {
    switch (AType) {
    case ltTown: return {QStringLiteral("Village"), QStringLiteral("Town")};
    case ltCastle: return {QStringLiteral("Keep"), QStringLiteral("Castle")};
    case ltDungeon: return {QStringLiteral("Dungeon")};
    case ltRuin: return {QStringLiteral("Ruin")};
    case ltShrine: return {QStringLiteral("Shrine")};
    case ltDungeonFloor: return {QStringLiteral("Dungeon Floor")};
    default: return {};
    }
}

TPromptItem* AnyOf(const std::vector<TPromptItem*>& AList) {
    return AList.empty() ? nullptr : AList[Random(static_cast<int>(AList.size()))];
}

// The -1 works one way only: a TileID of -1 accepts every template, but a template whose
// PreferredTile is -1 is refused for a TileID of 2.
bool ForTile(const TPromptItem& APrompt, int TileID) { return TileID == -1 || APrompt.PreferredTile == TileID; }
} // namespace

int GetBestDungeonPrompt(int TileID, const QString& Monster, const std::vector<TPromptItem*>& StartingPrompt) {
    if (Monster.isEmpty() || StartingPrompt.empty())
        return -1;
    std::vector<TPromptItem*> matches;
    std::vector<TPromptItem*> tileMatches;
    for (TPromptItem* prompt : StartingPrompt) {
        if (!prompt->Active || prompt->Category != QLatin1String("Dungeon") || prompt->Monster != Monster)
            continue;
        matches.push_back(prompt);
        if (prompt->PreferredTile == TileID)
            tileMatches.push_back(prompt);
    }
    // With matches preferring tiles 1, 2 and 2, a TileID of 2 draws between the last two, while 3
    // draws among all three.
    if (TPromptItem* chosen = AnyOf(tileMatches.empty() ? matches : tileMatches))
        return chosen->ID;
    return -1;
}

int GetBestPrompt(const TLocation& ALocation, const TBaseLocation* Adventure, int TileID) {
    const QStringList categories = CategoriesOf(ALocation.LocationType);
    if (categories.isEmpty() || !dmData)
        return -1;
    const auto* adventure = dynamic_cast<const TAdventure*>(Adventure);
    const std::vector<TPromptItem*>& all = dmData->PromptItems();

    const TPromptItem* wilderness = nullptr;
    if (adventure && !adventure->WildernessPrompt.isEmpty())
        for (const TPromptItem* prompt : all)
            if (prompt->Active && prompt->Category == QLatin1String("Wilderness") &&
                prompt->Title == adventure->WildernessPrompt) {
                wilderness = prompt;
                break;
            }

    std::vector<TPromptItem*> candidates;
    std::vector<TPromptItem*> preferred;
    if (wilderness) {
        std::vector<TPromptItem*> linked;
        // The empty category asks for links of every kind, since a town or castle accepts two
        // categories; the filter below checks them.
        wilderness->GetLinkedPrompts(&linked, QString());
        // An inactive template is never to be chosen, linked or not.
        for (TPromptItem* prompt : linked)
            if (prompt->Active && categories.contains(prompt->Category))
                candidates.push_back(prompt);
    }
    if (!candidates.empty()) {
        // Title and tile must both match at first. Failing that the title is dropped, and if no
        // tile fits either, the final draw uses all candidates.
        for (TPromptItem* prompt : candidates)
            if (prompt->Title == ALocation.Title() && prompt->PreferredTile == TileID)
                preferred.push_back(prompt);
        if (preferred.empty())
            for (TPromptItem* prompt : candidates)
                if (ForTile(*prompt, TileID))
                    preferred.push_back(prompt);
    } else {
        // Without usable links the terrain is a strict condition, so candidates may stay empty.
        for (TPromptItem* prompt : all)
            if (prompt->Active && categories.contains(prompt->Category) && ForTile(*prompt, TileID))
                candidates.push_back(prompt);
    }

    if (ALocation.LocationType == ltDungeon && adventure && !adventure->AdvesaryPrompt.isEmpty()) {
        // The search gets candidates, not preferred, so a template for the adversary wins over one
        // named like the place. All templates are searched only when there are no candidates.
        const int forAdversary =
            GetBestDungeonPrompt(TileID, adventure->AdvesaryPrompt, candidates.empty() ? all : candidates);
        if (forAdversary != -1)
            return forAdversary;
    }
    if (TPromptItem* chosen = AnyOf(preferred.empty() ? candidates : preferred))
        return chosen->ID;
    return -1;
}
