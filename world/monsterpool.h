#pragma once
// The monster templates a place may be stocked with, and the choice among them
// by rarity: a percentage roll of 92 or more asks for a legendary monster, 65 to
// 91 for a rare one, anything lower for a common one.
#include "world/monster.h"

#include <QString>
#include <array>
#include <vector>

class TMonsterPool {
public:
    // A template that may be chosen, but only at random from the whole pool.
    void Add(TMonster* ATemplate);
    // A template that may also be chosen by its rarity.
    void AddRated(TMonster* ATemplate);
    bool IsEmpty() const { return FPool.empty(); }
    int Count() const { return static_cast<int>(FPool.size()); }

    static TMosterRarity RarityRoll();

    // A random template of the rarity a roll asks for, falling to the next lower
    // rarity that has one, then to any template of the pool; nil for an empty pool.
    TMonster* ChooseByRarity() const;
    // The template for a spot the model named: among the templates living in
    // such spots (LocationType equal to the spot title), the first of the rarity
    // a roll asks for, else the first common one, else a random one of them;
    // without such templates a random one of the pool; nil for an empty pool.
    TMonster* ChooseForSpot(const QString& SpotTitle) const;

private:
    TMonster* AnyOf(const std::vector<TMonster*>& List) const;

    std::vector<TMonster*> FPool;
    std::array<std::vector<TMonster*>, 3> FByRarity;
};

class TLocation;
class TMonsterCharacter;

// A new monster character of the template standing at (X, Y), which is also where
// it starts, appended to the location in a party of its own.
TMonsterCharacter* PlaceMonsterCharacter(TLocation& ALocation, const TMonster& ATemplate, int X, int Y);
