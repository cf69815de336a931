#pragma once
// The one test of how badly hurt a character or monster is, shared by the battle
// narration, the battle prompt and what a conversation partner sees of the party.

// At half its hit points or below. Divided as doubles: whole numbers would call
// everyone below full health bloodied, and a maximum of 0 would trap.
inline bool IsBloodied(int HitPoints, int MaxHitPoints) {
    return static_cast<double>(HitPoints) / MaxHitPoints <= 0.5;
}
