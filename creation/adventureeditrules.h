#pragma once
// The adventure editor's rules that need no window: which cell a mouse point
// names and what a click there selects, the sheets' title-to-ID rule, the tile
// names of the cell sheet, the expansion dialog's terrain names, and the name an
// export is written under. How a map grows is the world's (world/mapgrowth.h),
// and so are the export files' forms (world/adventurefile.h).
#include "platform/types.h"

#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace AdventureEdit {

// Map cells are drawn 32 pixels square.
inline constexpr int CellPixels = 32;

// The map cell under a point of the view whose top-left cell is Camera.
QPoint CellAt(QPoint Mouse, QPoint Camera);

// What a click on a cell selects, in this order: a character over a marker over
// a chest; an empty cell gets the cell sheet (and the pen).
enum class TCellPick { Character, Marker, Chest, Cell };
TCellPick PickAtCell(bool HasCharacter, bool HasMarker, bool HasChest);

// A title chosen in a sheet's list turned back into an ID: "None" and the empty
// text give -1, the first entry with that title gives its ID, and a title that
// is in none of Entries leaves Current.
int IDForTitle(const QString& Title, const QList<QPair<QString, int>>& Entries, int Current);

// The cell sheet's name of a tile code ("" outside the codes), and the code of a
// name the sheet may save (-1 for "None", "Alter", "Deep Water" and unknown text).
QString TileName(int Code);
int TileCodeForSheet(const QString& Name);
// The "Tile" list of a cell: place tiles offer only place tiles; ladders only
// indoors.
QStringList TileChoices(int Code, bool Indoors);

// --- map expansion
// The terrain of the dimensions dialog's text; unknown text fills with water.
TTerrainType ExpansionTerrain(const QString& Name);

// --- export files
// The name an export is written under: a name typed without an extension gets
// Extension, because the import tells an adventure file from a JSON file by its
// extension alone.
QString ExportFileName(const QString& Chosen, const QString& Extension);

} // namespace AdventureEdit
