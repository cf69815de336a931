#pragma once

// At half its hit points or below. Divided as doubles: whole numbers would call
// everyone below full health bloodied, and a maximum of 0 would trap.
inline bool IsBloodied(int HitPoints, int MaxHitPoints) {
    return static_cast<double>(HitPoints) / MaxHitPoints <= 0.5;
}
