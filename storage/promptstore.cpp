// The location prompt templates.
#include "storage/columnbinding.h"
#include "storage/datamodule.h"
#include "storage/promptitem.h"

#include <nlohmann/json.hpp>

namespace {

// A template's lighting and map picture ride in the row's spare JSON column, so
// a dungeon template keeps them across a reload without a change of schema. A
// row without that text (or with text we cannot read) reads 0 and 0.
TColumnBinding<TPromptItem> LightingAndIconColumn() {
    // Static storage lets both lambdas name the column without capturing it.
    static constexpr const char* cColumn = "JSONAdditionalProperties";
    return {cColumn,
            [](const TPromptItem& p) {
                // The text is built anew from these two fields, for example
                // {"Lighting":1,"Icon":2}, so a further property has to be added to both lambdas.
                nlohmann::ordered_json extra{{"Lighting", p.Lighting}, {"Icon", p.Icon}};
                return std::variant<int, bool, QString>(QString::fromStdString(extra.dump()));
            },
            [](TPromptItem& p, const TRowReader& r) {
                // Cleared first, so that the early return and a skipped key below both leave 0.
                p.Lighting = 0;
                p.Icon = 0;
                // With false as the last argument, malformed text gives a discarded value instead
                // of an exception, and the object test then rejects it.
                const nlohmann::json extra = nlohmann::json::parse(r.Text(cColumn).toStdString(), nullptr, false);
                if (!extra.is_object())
                    return;
                // A key holding 2.5, "2" or true is not an integer and leaves the 0 in place.
                if (const auto it = extra.find("Lighting"); it != extra.end() && it->is_number_integer())
                    p.Lighting = it->get<int>();
                if (const auto it = extra.find("Icon"); it != extra.end() && it->is_number_integer())
                    p.Icon = it->get<int>();
            }};
}

// Location prompt templates. ImageIndex is created and left empty.
const TTableBindings<TPromptItem>& PromptColumns() {
    using P = TPromptItem;
    // Each name must be a column of the Prompts table in storage/schema.cpp; some differ from
    // their field, as GeneralTrait does from Trait. Loading and saving share this list, so an
    // entry added here serves both.
    static const TTableBindings<P> columns{
        TextColumn<P>("Title", &P::Title),
        TextColumn<P>("Prompt", &P::Prompt),
        TextColumn<P>("Category", &P::Category),
        TextColumn<P>("Wilderness", &P::Wilderness),
        TextColumn<P>("Monster", &P::Monster),
        TextColumn<P>("Character", &P::Character),
        IntColumn<P>("Width", &P::Width),
        IntColumn<P>("Height", &P::Height),
        IntColumn<P>("Level", &P::Level),
        BoolColumn<P>("Active", &P::Active),
        TextColumn<P>("PromptTilesJSON", &P::IncludedTiles),
        IntColumn<P>("PreferredTile", &P::PreferredTile),
        TextColumn<P>("IncludedLinksJSON", &P::IncludedLinks),
        TextColumn<P>("GeneralTrait", &P::Trait),
        TextColumn<P>("Description", &P::Description),
        LightingAndIconColumn(),
    };
    return columns;
}

} // namespace

void TdmData::LoadPrompts() {
    std::lock_guard lock(Lock());
    LoadBoundRows(Connection(), "SELECT * FROM Prompts", FPromptItems, PromptColumns());
}

void TdmData::SavePrompt(TPromptItem* APrompt) {
    std::lock_guard lock(Lock());
    SaveBoundRow(WriteConnection(), "Prompts", APrompt, PromptColumns());
}

void TdmData::DeletePrompt(TPromptItem* APrompt) {
    // A template with no row has the ID -1 and needs no statement. Only the row is deleted below;
    // the object and its entry in FPromptItems are not touched here.
    if (!APrompt || APrompt->ID < 0)
        return;
    std::lock_guard lock(Lock());
    DeleteRowByID(WriteConnection(), "Prompts", APrompt->ID);
}

TPromptItem* TdmData::GetPromptByID(int AID) const {
    // Unsaved templates share the ID -1, so a search for it could return an arbitrary one of them.
    if (AID == -1)
        return nullptr;
    return FPromptItems.FindFirst([AID](const TPromptItem& p) { return p.ID == AID; });
}
