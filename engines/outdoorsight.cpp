#include "engines/outdoorsight.h"

#include <cstdlib>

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
    ForNeighbours(Sight, X, Y, 0, [&](int Code) {
        found = Holds(Code);
        return !found;
    });
    return found;
}

} // namespace

bool TOutDoorSight::HasLineOfSight(int Radius, int FromX, int FromY, int ToX, int ToY) const {
    const int dx = std::abs(ToX - FromX);
    const int dy = std::abs(ToY - FromY);
    if (dx > Radius || dy > Radius)
        return false;
    const int sx = FromX < ToX ? 1 : -1;
    const int sy = FromY < ToY ? 1 : -1;
    int err = dx - dy;
    int x = FromX;
    int y = FromY;
    while (x != ToX || y != ToY) {
        if (x != FromX || y != FromY) {
            const int code = Code(x, y);
            if (code == ttMountain || code == ttDungeon)
                return false;
        }
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
    return true;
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
    return allCover && forestOrMountain > 3;
}

bool TOutDoorSight::IsEnclosed(int X, int Y) const {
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
    return AnyNeighbour(*this, X, Y,
                        [](int Code) { return Code != ttForest && Code != ttTown && Code != ttCastle; });
}

bool TOutDoorSight::HasNonMountainNeighbour(int X, int Y) const {
    return AnyNeighbour(*this, X, Y, [](int Code) { return Code != ttMountain; });
}

bool TOutDoorSight::IsSurroundedByWater(int X, int Y) const {
    return !AnyNeighbour(*this, X, Y, [](int Code) { return Code != ttWater && Code != ttDeepWater; });
}
