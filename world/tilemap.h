#pragma once
// Tile grids and their map text. A location keeps its grid as map text (decimal
// tile codes, row by row); the engines and editors work on a TMap built from it
// and write it back with MapToString. Each grid kind keeps only the tiles that
// belong on it; every other code reads as grass.
#include "platform/types.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

// Raised when map text holds an item that is not a whole number.
class EMapTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One grid cell. Image refers to a shared tile picture of the catalogue and is
// never owned; it is null for a cell that map text never reached.
struct TTerrain {
    TTerrainType TerrainType = ttGrass;
    const QImage* Image = nullptr;
};

// Indexed [x][y], column first; (0, 0) is the upper left corner.
using TMap = std::vector<std::vector<TTerrain>>;

// The shared picture of a tile code (the catalogue's; may be null).
const QImage* TerrainImage(TTerrainType ATerrain);

// Which tile codes a grid kind keeps when it reads map text.
using TKeptTiles = bool (*)(int Code);
bool WildernessKeepsTile(int Code);
bool IndoorKeepsTile(int Code);

// The place kind a tile of the wilderness stands for (keep, village, dungeon,
// ruin, shrine); ltUnknown for every other code.
TLocationType TileToLocationType(std::int64_t Tile);
bool IsLocationTile(std::int64_t Tile);
// The tile that shows a place kind on the wilderness; ttGrass for kinds without one.
TTerrainType LocationTile(TLocationType AType);
// Whether Cell lies on a map of MapSize (X = width, Y = height).
bool CellOnMap(QPoint Cell, QPoint MapSize);

// What the grid kinds share: the cells, their size, and both directions of the
// map text.
class TTileGrid {
public:
    TMap TheMap;
    // X = width, Y = height.
    QPoint MapSize;

    // The largest side a grid may have. Sizes come from the model's replies and
    // from imported files; a wild value must give a clear error, not exhaust memory.
    static constexpr int MaxMapSide = 1024;

    // Resizes to AWidth x AHeight (negative counts as 0); cells inside both the
    // old and the new size keep their values, new cells are grass without a picture.
    // A side beyond MaxMapSide raises EMapTextError and leaves the grid as it was.
    void SetSize(int AWidth, int AHeight);
    // Sets one cell to a code and its picture.
    void SetCell(int X, int Y, TTerrainType ATerrain);

    // Reads the codes of AText, row by row, into the grid (sized first to
    // AWidth x AHeight): a code AKeeps refuses, and any number outside the tile
    // codes, becomes grass. Text shorter than the grid leaves the remaining cells
    // as they were; codes beyond the grid are not read. An item that is not a
    // whole number raises EMapTextError, the cells before it keeping their codes.
    void ReadMapText(const QString& AText, int AWidth, int AHeight, TKeptTiles AKeeps);

    // A blank and the decimal code of every cell, row by row from the top.
    QString MapToString() const;
};
