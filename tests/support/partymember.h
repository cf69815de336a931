#pragma once
// A plain party member for party tests: its level follows Strength (14 is
// level 2, 16 level 3), HitPoints 0 or below is a dead one.
#include "world/basecharacter.h"

#include <QString>

#include <memory>

inline std::unique_ptr<TBaseCharacter> PartyMember(const QString& Title, int Strength, int HitPoints) {
    auto c = std::make_unique<TBaseCharacter>();
    c->Title = Title;
    c->Strength = Strength;
    c->Dexterity = 10;
    c->Intelligence = 10;
    c->HitPoints = HitPoints;
    return c;
}
