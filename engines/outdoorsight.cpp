/*
 * Answers sight questions from the terrain codes of a grid. The line of sight leaves the walk to
 * HasLineOfSightWithin and supplies only the rule for what blocks it. The neighbour tests run
 * through ForNeighbours, which passes over cells off the grid and ends as soon as its visitor
 * returns false; AnyNeighbour turns that into a yes or no. No result is kept between calls, so an
 * answer reflects the grid as it stands.
 */
#include "engines/outdoorsight.h"

#include "engines/lineofsight.h"

namespace {

// The eight neighbours, the upper-left diagonal first so the tests that leave it
// out can start at 1.
constexpr int NeighbourDX[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int NeighbourDY[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

template <typename Visit>
void ForNeighbours(const TOutDoorSight& Sight, int X, int Y, int First, Visit&& Visitor) {
    for (int n = First; n < 8; ++n) {
        const int code = Sight.Code(X + NeighbourDX[n], Y + NeighbourDY[n]);
        if (code >= 0 && !Visitor(code))
            return;
    }
}

bool IsForestOrMountain(int Code) { return Code == ttForest || Code == ttMountain; }

// Some neighbour for which Test holds.
template <typename Test>
bool AnyNeighbour(const TOutDoorSight& Sight, int X, int Y, Test&& Holds) {
    bool found = false;
    // The visitor stops at the first match, so a later neighbour cannot overwrite found with
    // false.
    ForNeighbours(Sight, X, Y, 0, [&](int Code) {
        found = Holds(Code);
        return !found;
    });
    return found;
}

} // namespace

bool TOutDoorSight::HasLineOfSight(int Radius, int FromX, int FromY, int ToX, int ToY) const {
    return HasLineOfSightWithin(Radius, FromX, FromY, ToX, ToY, [this](int X, int Y) {
        const int code = Code(X, Y);
        return code == ttMountain || code == ttDungeon;
    });
}

bool TOutDoorSight::IsHiddenByTerrain(int X, int Y) const {
    bool allCover = true;
    int forestOrMountain = 0;
    ForNeighbours(*this, X, Y, 1, [&](int Code) {
        if (Code != ttForest && Code != ttMountain && Code != ttDungeon) {
            allCover = false;
            return false;
        }
        if (IsForestOrMountain(Code))
            ++forestOrMountain;
        return true;
    });
    // At most seven cells are counted: four forests and three dungeons hide the cell, three
    // forests and four dungeons do not. At the corner (0, 0) just three of them are on the grid,
    // so that cell is never hidden.
    return allCover && forestOrMountain > 3;
}

bool TOutDoorSight::IsEnclosed(int X, int Y) const {
    // Stays true when no neighbour is on the grid.
    bool enclosed = true;
    ForNeighbours(*this, X, Y, 1, [&](int Code) {
        enclosed = IsForestOrMountain(Code);
        return enclosed;
    });
    return enclosed;
}

bool TOutDoorSight::HasClearNeighbour(int X, int Y) const {
    return AnyNeighbour(*this, X, Y, [](int Code) {
        return Code != ttForest && Code != ttMountain && Code != ttTown && Code != ttCastle;
    });
}

bool TOutDoorSight::HasOpenNeighbour(int X, int Y) const {
    return AnyNeighbour(*this, X, Y, [](int Code) { return Code != ttForest && Code != ttTown && Code != ttCastle; });
}

bool TOutDoorSight::HasNonMountainNeighbour(int X, int Y) const {
    return AnyNeighbour(*this, X, Y, [](int Code) { return Code != ttMountain; });
}

bool TOutDoorSight::IsSurroundedByWater(int X, int Y) const {
    return !AnyNeighbour(*this, X, Y, [](int Code) { return Code != ttWater && Code != ttDeepWater; });
}
