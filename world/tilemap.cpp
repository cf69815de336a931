#include "world/tilemap.h"

#include "world/cataloguelookup.h"

#include <algorithm>

namespace {
bool IsSeparatorBlank(QChar C) { return C.isSpace(); }

// Walks the items of map text. A run of white space separates two items; a comma
// (with any white space around it) does too, so a second comma in one separator,
// or a comma before the first item, stands for an empty item.
class TMapTextItems {
public:
    explicit TMapTextItems(const QString& AText) : FData(AText.constData()), FEnd(FData + AText.size()) {}

    // False when the text is used up; otherwise the next item, possibly empty.
    bool Next(const QChar*& AStart, const QChar*& AStop) {
        bool sawComma = false;
        while (FPos < FEnd) {
            if (*FPos == QLatin1Char(',')) {
                if (sawComma || !FStarted) {
                    // An empty item: between two commas, or before the first comma.
                    FStarted = true;
                    AStart = AStop = FPos;
                    if (sawComma)
                        return true; // the second comma opens the next separator
                    ++FPos;
                    return true;
                }
                sawComma = true;
                ++FPos;
            } else if (IsSeparatorBlank(*FPos)) {
                ++FPos;
            } else {
                break;
            }
        }
        if (FPos >= FEnd) {
            if (sawComma) {
                // A trailing comma ends the text with an empty item.
                AStart = AStop = FPos;
                return true;
            }
            return false;
        }
        FStarted = true;
        AStart = FPos;
        while (FPos < FEnd && *FPos != QLatin1Char(',') && !IsSeparatorBlank(*FPos))
            ++FPos;
        AStop = FPos;
        return true;
    }

private:
    const QChar* FData;
    const QChar* FEnd;
    const QChar* FPos = FData;
    bool FStarted = false;
};

bool IsWholeNumber(const QString& AItem) {
    int start = (AItem.startsWith(QLatin1Char('-')) || AItem.startsWith(QLatin1Char('+'))) ? 1 : 0;
    if (start >= AItem.size())
        return false;
    for (int i = start; i < AItem.size(); ++i)
        if (AItem[i] < QLatin1Char('0') || AItem[i] > QLatin1Char('9'))
            return false;
    return true;
}

// The whole number an item stands for (a number too large for 32 bits gives -1);
// raises for anything else (an empty item, letters, a fraction).
int ItemToInteger(const QChar* AStart, const QChar* AStop, int AIndex) {
    const QString item(AStart, static_cast<int>(AStop - AStart));
    bool ok = false;
    const int value = item.toInt(&ok);
    if (!ok && IsWholeNumber(item))
        return -1; // too large for a tile code either way: it reads as grass
    if (!ok)
        throw EMapTextError(QStringLiteral("Map text item %1 ('%2') is not a whole number")
                                .arg(AIndex)
                                .arg(item.left(20))
                                .toStdString());
    return value;
}

// Fast path for the common item: one or two ASCII digits.
bool ShortCode(const QChar* AStart, const QChar* AStop, int& ACode) {
    const auto length = AStop - AStart;
    if (length < 1 || length > 2)
        return false;
    int value = 0;
    for (const QChar* c = AStart; c < AStop; ++c) {
        const char16_t u = c->unicode();
        if (u < u'0' || u > u'9')
            return false;
        value = value * 10 + (u - u'0');
    }
    ACode = value;
    return true;
}
} // namespace

const QImage* TerrainImage(TTerrainType ATerrain) { return Catalogue()->TileImage(ATerrain); }

bool WildernessKeepsTile(int Code) {
    return IsValidTerrainCode(Code) && Code != ttWall && Code != ttAlter && Code != ttUpLadder && Code != ttDownLadder;
}

bool IndoorKeepsTile(int Code) { return IsValidTerrainCode(Code) && !IsLocationTile(Code) && Code != ttAlter; }

TLocationType TileToLocationType(std::int64_t Tile) {
    switch (Tile) {
    case ttCastle: return ltCastle;
    case ttTown: return ltTown;
    case ttDungeon: return ltDungeon;
    case ttRuin: return ltRuin;
    case ttShrine: return ltShrine;
    default: return ltUnknown;
    }
}

bool IsLocationTile(std::int64_t Tile) { return TileToLocationType(Tile) != ltUnknown; }

TTerrainType LocationTile(TLocationType AType) {
    switch (AType) {
    case ltCastle: return ttCastle;
    case ltTown: return ttTown;
    case ltDungeon: return ttDungeon;
    case ltRuin: return ttRuin;
    case ltShrine: return ttShrine;
    default: return ttGrass;
    }
}

void TTileGrid::SetSize(int AWidth, int AHeight) {
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (AWidth > MaxMapSide || AHeight > MaxMapSide)
        throw EMapTextError("map size " + std::to_string(AWidth) + " by " + std::to_string(AHeight) +
                            " is larger than " + std::to_string(MaxMapSide) + " tiles a side");
    TheMap.resize(AWidth);
    for (auto& column : TheMap)
        column.resize(AHeight);
    MapSize = QPoint(AWidth, AHeight);
}

void TTileGrid::SetCell(int X, int Y, TTerrainType ATerrain) {
    TheMap[X][Y] = TTerrain{ATerrain, TerrainImage(ATerrain)};
}

void TTileGrid::ReadMapText(const QString& AText, int AWidth, int AHeight, TKeptTiles AKeeps) {
    SetSize(AWidth, AHeight);
    const int width = MapSize.x();
    const int height = MapSize.y();
    if (width == 0 || height == 0)
        return;
    // One picture lookup per kind, not per cell.
    TTerrain cells[TerrainTypeCount];
    for (int code = 0; code < TerrainTypeCount; ++code) {
        const TTerrainType kind = AKeeps(code) ? static_cast<TTerrainType>(code) : ttGrass;
        cells[code] = TTerrain{kind, TerrainImage(kind)};
    }
    TMapTextItems items(AText);
    const QChar* start = nullptr;
    const QChar* stop = nullptr;
    int index = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!items.Next(start, stop))
                return;
            int code = 0;
            if (!ShortCode(start, stop, code))
                code = ItemToInteger(start, stop, index);
            TheMap[x][y] = IsValidTerrainCode(code) ? cells[code] : cells[ttGrass];
            ++index;
        }
}

QString TTileGrid::MapToString() const {
    const int width = std::min<int>(MapSize.x(), static_cast<int>(TheMap.size()));
    QString text;
    text.reserve(std::max(width, 0) * std::max(MapSize.y(), 0) * 3);
    for (int y = 0; y < MapSize.y(); ++y)
        for (int x = 0; x < width; ++x) {
            if (y >= static_cast<int>(TheMap[x].size()))
                continue;
            const int code = TheMap[x][y].TerrainType;
            text.append(QLatin1Char(' '));
            if (code >= 10 || code < 0)
                text.append(QString::number(code));
            else
                text.append(QLatin1Char(static_cast<char>('0' + code)));
        }
    return text;
}

bool CellOnMap(QPoint Cell, QPoint MapSize) {
    return Cell.x() >= 0 && Cell.y() >= 0 && Cell.x() < MapSize.x() && Cell.y() < MapSize.y();
}
