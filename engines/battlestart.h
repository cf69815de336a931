#pragma once
// The ground a battle is fought on: the field takes the look of the place where
// the party met the monster.
#include "engines/playengine.h"
#include "world/battlemap.h"

#include <QPoint>
#include <QString>

class TAdventure;
class TParty;

// Whether a battle asked for begins: not while one is fought (one step may ask
// twice), not without an open adventure, not for a party with nobody alive.
bool BattleMayStart(TMapMode Mode, const TAdventure* Adventure, const TParty& Party);
// The loop a battle is fought to: its own for an adversary that is a boss.
QString BattleLoop(bool IsBoss);

// What the battle field is made of.
struct TBattleTerrain {
    TTerrainType Terrain = ttForest;
    TTerrainType Floor = ttPath;
    TTerrainType Wall = ttWall;
    bool InDungeon = false;
};

// Inside a place (Place set): its walls are the tile the party stands on and its
// floor the tile beside it (west, or east at the map's western edge); a floor of
// open ground gives a forest field, any other floor a corridor. In the
// wilderness (no Place): a forest field.
TBattleTerrain BattleTerrain(const TTileGrid* Place, QPoint PlayerPos);

// A freshly generated battle field for that terrain.
TBattleMap MakeBattleMap(const TTileGrid* Place, QPoint PlayerPos);
