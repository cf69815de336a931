#pragma once
// The tests of how a character or monster stands by its hit points: whether it
// lives at all, and how badly hurt it is (shared by the battle narration, the
// battle prompt and what a conversation partner sees of the party).

// Above 0. Damage is not clamped, so the dead may stand below 0 as well as at it.
inline bool IsAlive(int HitPoints) { return HitPoints > 0; }

// At half its hit points or below. Divided as doubles: whole numbers would call
// everyone below full health bloodied, and a maximum of 0 would trap.
inline bool IsBloodied(int HitPoints, int MaxHitPoints) { return static_cast<double>(HitPoints) / MaxHitPoints <= 0.5; }
