// The adventure's operations on its wilderness map text.
#include "world/adventure.h"

#include "platform/jsontokens.h"
#include "world/tilemap.h"

#include <map>

namespace {
// Keeps at most a given number of tiles of each place kind, in reading order.
class TPlaceTileCaps {
public:
    TPlaceTileCaps(int MaxCastleCount, int MaxTownCount, int MaxDungeonCount, int MaxShrineCount, int MaxRuneCount)
        : FCaps{{ttCastle, MaxCastleCount},
                {ttTown, MaxTownCount},
                {ttDungeon, MaxDungeonCount},
                {ttShrine, MaxShrineCount},
                {ttRuin, MaxRuneCount}} {}

    // The code to write for the next tile: an excess place tile takes the terrain
    // written just before it, or grass when that was a place too.
    std::int64_t Patch(std::int64_t Code) {
        std::int64_t written = Code;
        if (IsLocationTile(Code)) {
            auto& cap = FCaps.at(static_cast<int>(Code));
            if (FCounts[Code] < cap)
                ++FCounts[Code];
            else
                written = IsLocationTile(FPrevious) ? static_cast<std::int64_t>(ttGrass) : FPrevious;
        }
        FPrevious = written;
        return written;
    }

private:
    std::map<int, int> FCaps;
    std::map<std::int64_t, int> FCounts;
    std::int64_t FPrevious = ttGrass;
};
} // namespace

void TAdventure::FixAndPatchMapTiles(const QString& JSONString, int MaxCastleCount, int MaxTownCount,
                                     int MaxDungeonCount, int MaxShrineCount, int MaxRuneCount) {
    TLocation* wilderness = GetWildernessMap();
    if (JSONString.isEmpty() || !wilderness)
        return;
    wilderness->LocationType = ltWilderness;
    wilderness->JSON = JSONString;
    int width = 0;
    int height = 0;
    GetMapDimensions(JSONString, width, height);
    if (height == 0)
        height = 25;
    if (width == 0)
        width = 25;
    wilderness->MapWidth = width;
    wilderness->MapHeight = height;
    QString mapText;

    TPlaceTileCaps caps(MaxCastleCount, MaxTownCount, MaxDungeonCount, MaxShrineCount, MaxRuneCount);
    TJsonTokenReader reader(JSONString);
    QString key;
    while (reader.Read()) {
        if (reader.TokenType() == TJsonToken::PropertyName)
            key = reader.LowerName();
        else if (reader.TokenType() == TJsonToken::Integer && key == QLatin1String("map")) {
            mapText.append(QLatin1Char(' '));
            mapText.append(QString::number(caps.Patch(reader.IntegerValue())));
        }
    }
    wilderness->SetMapTiles(mapText);
}

int TAdventure::MostFrequentNeighbor(int X, int Y, const QStringList& MapList) const {
    const TLocation* wilderness = GetWildernessMap();
    if (!wilderness)
        return -1;
    const int width = wilderness->MapWidth;
    const int height = wilderness->MapHeight;
    std::map<int, int> counts;
    // In 64 bits: a place at the largest int has its neighbour one beyond it.
    for (qint64 x = qint64(X) - 1; x <= qint64(X) + 1; ++x)
        for (qint64 y = qint64(Y) - 1; y <= qint64(Y) + 1; ++y) {
            if ((x == X && y == Y) || x < 0 || y < 0 || x >= width || y >= height)
                continue;
            const qsizetype index = y * width + x;
            if (index >= MapList.size())
                continue;
            bool ok = false;
            const int code = MapList[index].toInt(&ok);
            if (ok && code != ttGrass)
                ++counts[code];
        }
    // On a tie the lowest code wins: the map iterates in ascending order.
    int best = -1;
    int bestCount = 0;
    for (const auto& [code, count] : counts)
        if (count > bestCount) {
            best = code;
            bestCount = count;
        }
    return best;
}
