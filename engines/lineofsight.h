#pragma once
// The line of sight both map engines share: false beyond Radius on either axis
// (a square); otherwise a Bresenham line from the start to the target, on which
// a cell between them for which Blocks(X, Y) holds cuts the sight. Neither end
// blocks. Which cells block is each engine's own rule and stays with it.
#include <cstdlib>

template <typename BlocksAt>
bool HasLineOfSightWithin(int Radius, int FromX, int FromY, int ToX, int ToY, BlocksAt&& Blocks) {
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
        if ((x != FromX || y != FromY) && Blocks(x, y))
            return false;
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
