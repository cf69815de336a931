#include "storage/promptitem.h"

#include "storage/datamodule.h"

#include <nlohmann/json.hpp>

namespace {

const char* const cDefaultTileLegend = "grass=0,forest=1,mountain=2,water=3, wall=7, cobblestone=8";

struct TTileLegendPiece {
    const char* Item;
    const char* Piece;
};
// The numbers are the terrain tile codes; the path tile is called cobblestone.
const TTileLegendPiece cTileLegend[] = {
    {"grass", ",grass=0"}, {"forest", ",forest=1"}, {"mountain", ",mountain=2"}, {"water", ",water=3"},
    {"wall", ",wall=7"},   {"swamp", ",swamp=15"},  {"desert", ",desert=16"},    {"snow", ",snow=17"},
    {"hill", ",hill=18"},  {"shrub", ",shrub=19"},  {"path", ",cobblestone=8"}};

// The links as written by the prompt editor's links dialog; nothing when the
// text is empty or not a JSON array.
nlohmann::json LinkArray(const QString& AIncludedLinks) {
    if (AIncludedLinks.isEmpty())
        return nlohmann::json::array();
    nlohmann::json links = nlohmann::json::parse(AIncludedLinks.toStdString(), nullptr, false);
    return links.is_array() ? links : nlohmann::json::array();
}

// The template a link names; an element without "ID" raises the library's error.
TPromptItem* LinkedPrompt(const nlohmann::json& ALink) {
    const int id = ALink.at("ID").get<int>();
    return dmData ? dmData->GetPromptByID(id) : nullptr;
}

} // namespace

QString TPromptItem::GetPreferredTileByTitle() const {
    switch (PreferredTile) {
    case 0: return QStringLiteral("Grass");
    case 1: return QStringLiteral("Forest");
    case 2: return QStringLiteral("Mountain");
    case 3: return QStringLiteral("Water");
    default: return QStringLiteral("None");
    }
}

// Text that is not a JSON array of tiles (the editor never writes such) offers the
// default legend, so the model still learns the usual codes.
QString TPromptItem::GetIncludedTiles() const {
    if (IncludedTiles.isEmpty())
        return QString::fromLatin1(cDefaultTileLegend);
    const nlohmann::json tiles = nlohmann::json::parse(IncludedTiles.toStdString(), nullptr, false);
    if (!tiles.is_array())
        return QString::fromLatin1(cDefaultTileLegend);
    QString legend;
    for (const nlohmann::json& tile : tiles) {
        const QString item = QString::fromStdString(tile.at("Item").get<std::string>()).toLower();
        if (!tile.at("Checked").get<bool>())
            continue;
        for (const TTileLegendPiece& piece : cTileLegend)
            if (item == QLatin1String(piece.Item)) {
                legend += QLatin1String(piece.Piece);
                break;
            }
    }
    if (legend.startsWith(QLatin1Char(',')))
        legend.remove(0, 1);
    return legend;
}

void TPromptItem::GetLinkedPrompts(std::vector<TPromptItem*>* AList, const QString& ACategory) const {
    if (!AList)
        return;
    for (const nlohmann::json& link : LinkArray(IncludedLinks)) {
        TPromptItem* linked = LinkedPrompt(link);
        if (linked && (ACategory.isEmpty() || linked->Category == ACategory))
            AList->push_back(linked);
    }
}

void TPromptItem::InformOnCountsAndName(QStringList* AStringList) const {
    if (!AStringList)
        return;
    AStringList->append(QStringLiteral("The wilderness is described as ") + Description);
    const nlohmann::json links = LinkArray(IncludedLinks);
    if (links.empty())
        return;
    AStringList->append(QStringLiteral("The following locations are included:"));
    for (const nlohmann::json& link : links) {
        const TPromptItem* place = LinkedPrompt(link);
        if (!place)
            continue;
        AStringList->append(QStringLiteral(" A ") + place->Category + QStringLiteral(" described as ") + place->Title +
                            QStringLiteral(" ") + place->Description);
        if (!LinkArray(place->IncludedLinks).empty())
            place->InformOnDungeonFloorCountsAndLevels(AStringList);
    }
}

// The count line counts every link, also one whose template has gone.
void TPromptItem::InformOnDungeonFloorCountsAndLevels(QStringList* AStringList) const {
    if (!AStringList)
        return;
    const nlohmann::json links = LinkArray(IncludedLinks);
    if (links.empty())
        return;
    AStringList->append(QStringLiteral("This dungeon has %1 floors described as:").arg(links.size()));
    for (const nlohmann::json& link : links)
        if (const TPromptItem* floor = LinkedPrompt(link))
            AStringList->append(QStringLiteral("A dungeon floor described as ") + floor->Description);
}
