// The location prompt templates.
#include "storage/columnbinding.h"
#include "storage/datamodule.h"
#include "storage/promptitem.h"

namespace {

// Location prompt templates. ImageIndex is created and left empty; Lighting and
// Icon live in memory only.
const TTableBindings<TPromptItem>& PromptColumns() {
    using P = TPromptItem;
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
    SaveBoundRow(Connection(), "Prompts", APrompt, PromptColumns());
}

void TdmData::DeletePrompt(TPromptItem* APrompt) {
    if (!APrompt || APrompt->ID < 0)
        return;
    std::lock_guard lock(Lock());
    DeleteRowByID(Connection(), "Prompts", APrompt->ID);
}

TPromptItem* TdmData::GetPromptByID(int AID) const {
    if (AID == -1)
        return nullptr;
    return FPromptItems.FindFirst([AID](const TPromptItem& p) { return p.ID == AID; });
}
