/*
 * Builds a small complete game around one indoor engine, so that a test can lay out a place, press
 * keys and look at the outcome. A picture in strings becomes map text in the location through
 * SetMap, and Enter then builds the engine's grid from that text and starts the engine. Dump and
 * Joined go the other way, from a grid back to text that can be compared. The world object holds
 * the fakes, the place and the engine, tied together by plain pointers to its own members, so it
 * must stay where it was built for as long as it is used.
 */
#pragma once
// Small places for the indoor engine's tests, drawn as text: one character per
// cell, one string per row.
//   . grass  f forest  ^ mountain  ~ water  # wall  _ path  D deep water
//   U up ladder  d down ladder  A altar  s swamp  h hill  x desert
#include "engines/indoorengine.h"
#include "tests/support/fakecatalogue.h"
#include "tests/support/fakeenginehost.h"
#include "tests/support/fakegamecontext.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/location.h"
#include "world/monstercharacter.h"
#include "world/party.h"

#include <QStringList>
#include <memory>
#include <string>
#include <vector>

namespace indoortest {

// Characters without a case of their own, '.' included, become grass, so a mistyped picture still
// gives a map.
inline TTerrainType TileOfChar(char C) {
    switch (C) {
    case 'f': return ttForest;
    case '^': return ttMountain;
    case '~': return ttWater;
    case '#': return ttWall;
    case '_': return ttPath;
    case 'D': return ttDeepWater;
    case 'U': return ttUpLadder;
    case 'd': return ttDownLadder;
    case 'A': return ttAlter;
    case 's': return ttSwamp;
    case 'h': return ttHill;
    case 'x': return ttDesert;
    default: return ttGrass;
    }
}

// Undoes TileOfChar for the tiles in the legend. Other terrain comes out as '?', which TileOfChar
// would read back as grass.
inline char CharOfTile(TTerrainType T) {
    switch (T) {
    case ttForest: return 'f';
    case ttMountain: return '^';
    case ttWater: return '~';
    case ttWall: return '#';
    case ttPath: return '_';
    case ttDeepWater: return 'D';
    case ttUpLadder: return 'U';
    case ttDownLadder: return 'd';
    case ttAlter: return 'A';
    case ttSwamp: return 's';
    case ttHill: return 'h';
    case ttDesert: return 'x';
    case ttGrass: return '.';
    default: return '?';
    }
}

// Map text of the picture, as a location stores it.
inline void SetMap(TLocation& Location, const std::vector<std::string>& Rows) {
    Location.MapHeight = static_cast<int>(Rows.size());
    // The width is taken from the first row alone and the text below has no row breaks, so all
    // rows must have the same length. No rows at all gives a 0 x 0 map.
    Location.MapWidth = Rows.empty() ? 0 : static_cast<int>(Rows[0].size());
    QString text;
    // Tiles go row by row, left to right, each as a space and its enum number: "#." gives the
    // number of ttWall, then that of ttGrass.
    for (const std::string& row : Rows)
        for (char c : row)
            text += " " + QString::number(static_cast<int>(TileOfChar(c)));
    Location.SetMapTiles(text);
}

// A grid W x H of one tile.
inline std::vector<std::string> Filled(int W, int H, char C) { return std::vector<std::string>(H, std::string(W, C)); }

inline std::vector<std::string> Dump(const TTileGrid& Grid) {
    std::vector<std::string> rows;
    // TheMap is indexed column first, so y runs in the outer loop to give one string per row, the
    // same layout SetMap takes.
    for (int y = 0; y < Grid.MapSize.y(); ++y) {
        std::string row;
        for (int x = 0; x < Grid.MapSize.x(); ++x)
            row += CharOfTile(Grid.TheMap[x][y].TerrainType);
        rows.push_back(row);
    }
    return rows;
}

// The last row ends in a line break too, so a text compared with this one needs it as well.
inline std::string Joined(const std::vector<std::string>& Rows) {
    std::string text;
    for (const std::string& row : Rows)
        text += row + "\n";
    return text;
}

// Everything an engine needs, with a place to play in.
struct TIndoorWorld {
    TFakeCatalogue Catalogue;
    TFakeGameContext Context;
    TFakeEngineHost Host;
    TFakeGameScreen Screen{QSize(320, 320)};
    TLocation Place;
    // Members are built in the order they are declared, so Host must stand above the engine that
    // is given it.
    TIndoorEngine Engine{Host};

    TIndoorWorld() {
        TParty& party = Context.MakeParty();
        auto hero = std::make_unique<TBaseCharacter>(false);
        hero->Title = "Hero";
        hero->HitPoints = hero->MaxHitPoints = 20;
        hero->Dexterity = 12;
        party.Add(std::move(hero));
        Host.Party = &party;
        Host.Location = &Place;
        Host.Selected = party.Characters().front();
        Context.Location = &Place;
        Engine.GameScreen = &Screen;
    }

    // Builds the map and enters the place.
    void Enter(TLocationType Type, const std::vector<std::string>& Rows, bool TestMode = false, int Lighting = 2) {
        Place.LocationType = Type;
        Place.Lighting = Lighting;
        // Size and tile text have to be in Place before the grid is built from them, and the grid
        // is ready before Init runs.
        SetMap(Place, Rows);
        Engine.MainMap.BuildMapFromLocation(&Place);
        Engine.Init(&Place, false, TestMode);
    }

    TParty& AddPartyOf(std::vector<std::unique_ptr<TBaseCharacter>> Members) {
        auto party = std::make_unique<TParty>();
        for (auto& member : Members)
            party->Add(std::move(member));
        Place.Parties.push_back(std::move(party));
        return *Place.Parties.back();
    }

    TBaseCharacter* AddPerson(const QString& Title, int X, int Y) {
        auto person = std::make_unique<TBaseCharacter>(false);
        person->Title = Title;
        person->X = X;
        person->Y = Y;
        person->HitPoints = 10;
        return Place.AddCharacter(std::move(person));
    }

    TMonsterCharacter* AddMonster(const QString& Title, int X, int Y, TCharacterAlignment Alignment = altEvil) {
        auto monster = std::make_unique<TMonsterCharacter>();
        monster->Title = Title;
        monster->X = X;
        monster->Y = Y;
        monster->HitPoints = 10;
        monster->Alignment = Alignment;
        // The cast relies on AddCharacter handing back the object it was just given.
        return static_cast<TMonsterCharacter*>(Place.AddCharacter(std::move(monster)));
    }

    TContainerOfInventory* AddChest(int X, int Y) {
        Place.Chests.push_back(std::make_unique<TContainerOfInventory>(true));
        Place.Chests.back()->X = X;
        Place.Chests.back()->Y = Y;
        return Place.Chests.back().get();
    }

    void AddPartyItem(TInventoryType Type, int Uses) {
        auto item = std::make_unique<TInventoryItem>();
        item->ItemType = Type;
        // An item's remaining uses are kept in its HitPoints.
        item->HitPoints = Uses;
        Context.Party->Chest->InventoryItems.push_back(std::move(item));
    }

    void Keys(const std::vector<TKeyCode>& Codes) {
        for (TKeyCode code : Codes)
            Engine.ProcessKey(code);
    }
};

} // namespace indoortest
