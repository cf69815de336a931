#pragma once
// A location's map text read into cells for searching. The text stays the
// stored and shown form; the finders (and the engines) search these cells, which
// a location rebuilds only when its text or size changes (TLocation::Cells).
//
// How the text becomes cells is decided here alone: items are separated by
// commas and runs of white space, and empty items are dropped (one would shift
// every later tile). An item is classed by its first character, so "1" also
// stands for the codes 10 to 19.
#include <QString>
#include <QStringList>

#include <vector>

class TMapCells {
public:
    TMapCells() = default;
    TMapCells(const QString& AText, int AWidth, int AHeight);

    // The items of the text, as many as it holds.
    const QStringList& Codes() const { return FCodes; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // How many items stand on the map: a model reply may hold more than its size
    // says (rows longer than the first), and a tile found among the extra ones
    // would lie below the last row.
    int Count() const { return FCount; }

    // Whether cell K (0 <= K < Count(), map order) has an item whose first
    // character is one of Digits.
    bool CountsAs(qint64 K, const char* Digits) const;
    // Cell K as (column, row).
    int Column(qint64 K) const { return static_cast<int>(K % FWidth); }
    int Row(qint64 K) const { return static_cast<int>(K / FWidth); }

private:
    int FWidth = 0;
    int FHeight = 0;
    QStringList FCodes;
    int FCount = 0;
    // The first character of each item on the map, 0 when it is not ASCII.
    std::vector<char> FLeads;
};

// The items of map text, split as above.
QStringList SplitMapCodes(const QString& AText);
