/*
 * Gives the people and chests of one TLocation their map positions. The steps build on each other:
 * parties are split so that members can stand apart, missing trades are taken from templates, the
 * model's reply then matches spot titles to trades, and whatever still has no tile is placed last.
 * A spot without a matching character can get a new NPC drawn from the templates. For characters,
 * a coordinate of -1 is the mark of being unplaced that links these steps.
 */
#include "ai/inhabitantplacement.h"

#include "platform/random.h"
#include "storage/datamodule.h"
#include "storage/jsonprophelper.h"
#include "world/basecharacter.h"
#include "world/cataloguelookup.h"
#include "world/container.h"
#include "world/firstnames.h"
#include "world/location.h"
#include "world/party.h"

#include <vector>

namespace {
// A trade is named in a spot title when the title contains it; a character or
// template without a trade suits no spot.
bool TradeNamedIn(const QString& Trade, const QString& SpotTitle) {
    return !Trade.isEmpty() && SpotTitle.toLower().contains(Trade.toLower());
}
} // namespace

void TInhabitantPlacement::UngroupParties() {
    // The count is taken before the loop, so the single parties appended below are not visited.
    // Parties {A,B,C} and {D} end as {A}, {D}, {B}, {C}.
    const size_t count = FLocation.Parties.size();
    for (size_t p = 0; p < count; ++p) {
        TParty* party = FLocation.Parties[p].get();
        while (party->Characters().size() > 1) {
            TBaseCharacter* member = party->Characters()[1];
            std::unique_ptr<TBaseCharacter> owned = party->Remove(member);
            auto single = std::make_unique<TParty>();
            single->CampaignID = party->CampaignID;
            if (owned)
                single->Add(std::move(owned));
            else
                single->AddReference(member);
            // Appending may move the vector's storage; party points at the
            // party object itself, which stays where it is.
            FLocation.Parties.push_back(std::move(single));
        }
    }
}

void TInhabitantPlacement::ApplyTemplateLocationTypes() {
    const auto dataLock = LockDataModule();
    for (const auto& party : FLocation.Parties)
        for (TBaseCharacter* character : party->Characters()) {
            // A character that has a trade keeps its own store type as well; the two are only
            // taken over together.
            if (!character->LocationType.isEmpty())
                continue;
            const TBaseCharacter* source = Catalogue()->GetCharacterTemplateByTitle(character->TemplateTitle);
            if (!source)
                continue;
            character->LocationType = source->LocationType;
            character->StoreType = source->StoreType;
        }
}

TBaseCharacter* TInhabitantPlacement::FindCharacterForPlace(const QString& PlaceTitle) const {
    for (const auto& party : FLocation.Parties)
        for (TBaseCharacter* character : party->Characters())
            if (TradeNamedIn(character->LocationType, PlaceTitle))
                return character;
    return nullptr;
}

void TInhabitantPlacement::PlaceStoreKeepers(const QString& Reply) { PlaceFromReply(Reply, true); }

void TInhabitantPlacement::PlaceLocationInhabitants(const QString& Reply) { PlaceFromReply(Reply, false); }

bool TInhabitantPlacement::IsOnMap(int X, int Y) const {
    return X >= 0 && Y >= 0 && X < FLocation.MapWidth && Y < FLocation.MapHeight;
}

void TInhabitantPlacement::PlaceFromReply(const QString& Reply, bool StoreKeepersOnly) {
    // New inhabitants are chosen among and built from the NPC templates.
    const auto dataLock = LockDataModule();
    TJSONPropHelper reader;
    reader.JSONInput = Reply;
    reader.Load();
    while (reader.GetNextPropValue(QStringLiteral("title"))) {
        const QString spot = reader.StrValue;
        // A missing x or y becomes -1 and so fails the map check below. On a 25 by 25 map the
        // valid range is 0 to 24.
        int x = reader.GetNextPropValue(QStringLiteral("x")) ? reader.IntValue : -1;
        int y = reader.GetNextPropValue(QStringLiteral("y")) ? reader.IntValue : -1;
        // A spot the model put off the map has no usable position: nobody may
        // stand where the engines cannot draw or reach.
        if (!IsOnMap(x, y)) {
            // Both are reset together: a matching character then counts as unplaced and can get a
            // tile from PlaceUnplacedCharacters, while no new NPC is made for the spot.
            x = -1;
            y = -1;
        }
        // Only the bare word, in upper or lower case, is skipped; a spot titled Old Shrine goes on
        // to the trade match.
        if (spot.compare(QStringLiteral("shrine"), Qt::CaseInsensitive) == 0)
            continue;
        if (TBaseCharacter* character = FindCharacterForPlace(spot)) {
            character->X = x;
            character->Y = y;
            continue;
        }
        if (x >= 0 && y >= 0)
            MakeInhabitant(spot, x, y, StoreKeepersOnly);
    }
    reader.Clear();
}

void TInhabitantPlacement::MakeInhabitant(const QString& SpotTitle, int X, int Y, bool StoreKeepersOnly) {
    // The pointers lead into the catalogue, so the lock taken in PlaceFromReply has to last for
    // this whole call.
    std::vector<const TBaseCharacter*> candidates;
    for (const TBaseCharacter* source : Catalogue()->Characters())
        if (TradeNamedIn(source->LocationType, SpotTitle) && (!StoreKeepersOnly || source->StoreType != stNone))
            candidates.push_back(source);
    if (candidates.empty())
        return;
    const TBaseCharacter* source = candidates[Random(static_cast<int>(candidates.size()))];
    auto npc = std::make_unique<TBaseCharacter>(true);
    npc->BuildOutCharacterByTemplateTitle(source->Title);
    npc->X = X;
    npc->Y = Y;
    npc->TemplateTitle = source->Title;
    // The name depends on IsFemale, so the template is applied first. TemplateTitle keeps the link
    // to the template once Title holds a personal name.
    npc->Title = RandomFirstName(npc->IsFemale);
    npc->LocationID = FLocation.ID;
    npc->CampaignID = FLocation.CampaignID;
    FLocation.AddCharacter(std::move(npc));
}

void TInhabitantPlacement::PlaceUnplacedCharacters() {
    for (const auto& party : FLocation.Parties)
        for (TBaseCharacter* character : party->Characters())
            if (character->X == -1 || character->Y == -1)
                FLocation.GetTownLocation(character->X, character->Y);
}

void TInhabitantPlacement::PlaceChests() {
    // A chest at 0,0 counts as having no tile and is moved; one at 0,5 keeps its position.
    for (const auto& chest : FLocation.Chests)
        if (chest->X <= 0 && chest->Y <= 0)
            FLocation.GetChestLocation(chest->X, chest->Y);
}
