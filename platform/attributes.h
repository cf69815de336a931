#pragma once
#include <cmath>

// Bonus of an attribute score: (S - 10) / 2 rounded to the nearest whole number,
// halves to the even neighbour (7 gives -2, 9 to 11 give 0, 13 gives 2, 17 gives 4).
inline int AttributeModifier(int Score) {
    double half = (Score - 10) / 2.0;
    double lower = std::floor(half);
    double diff = half - lower;
    if (diff > 0.5)
        return static_cast<int>(lower) + 1;
    if (diff < 0.5)
        return static_cast<int>(lower);
    long long l = static_cast<long long>(lower);
    return static_cast<int>((l % 2 == 0) ? l : l + 1);
}
