#pragma once
#include <QString>

class TParty;

// At half its hit points or below. Divided as doubles: whole numbers would call
// everyone below full health bloodied, and a maximum of 0 would trap.
inline bool IsBloodied(int HitPoints, int MaxHitPoints) {
    return static_cast<double>(HitPoints) / MaxHitPoints <= 0.5;
}

// How the party came out of a battle, as the narration tells it: each living
// member poisoned or bloodied, each fallen one perished; empty when nobody is
// worth a word.
QString PartyBattleStatusText(const TParty& Party);
