/*
 * Puts a real engine on fake surroundings, so that a test can drive it by keys or direct calls and
 * read the outcome from the grid, the party and what the host recorded. SetUp wires the engine to
 * the host and gives the wilderness a small default map. A test then draws its own map, adds
 * places, characters and items, and calls Start, which builds the grid from the map text as it is
 * at that moment. Keys and looks at the grid come after Start, since there is no grid before it.
 */
#pragma once
// A small wilderness for the wilderness engine's tests: a map drawn as rows of
// letters, an adventure holding it, the player's party, a recording host and a
// screen, and the engine on them. Rolls are scripted (TScriptedRandomTest).
#include "engines/outdoorengine.h"
#include "tests/support/adventurefixture.h"
#include "tests/support/fakecatalogue.h"
#include "tests/support/fakeenginehost.h"
#include "tests/support/scriptedrandom.h"
#include "tests/support/picturecatalogue.h"
#include "world/container.h"
#include "world/location.h"
#include "world/monstercharacter.h"
#include "world/party.h"

#include <initializer_list>
#include <ostream>
#include <memory>

// Readable failures on texts.
inline void PrintTo(const QString& Text, std::ostream* Out) { *Out << '"' << Text.toStdString() << '"'; }

// Reaches the engine's counters, which only the step changes in play.
class TOutDoorEngineProbe {
public:
    // The counters come back as references, so a test can set them as well as read them, as when
    // the rest counter is put back to 0 before a second rest.
    static int& RoundCount(TOutDoorEngine& E) { return E.FRoundCount; }
    static int& PoisonRoundCount(TOutDoorEngine& E) { return E.FPoisonRoundCount; }
    static int& RestRoundCount(TOutDoorEngine& E) { return E.FRestRoundCount; }
    static int& ForageCount(TOutDoorEngine& E) { return E.FForageCount; }
    static int& MountainPush(TOutDoorEngine& E) { return E.FMountainPush; }
    static int& LightIncrements(TOutDoorEngine& E) { return E.FLightIncrements; }
    static bool& DrawDamage(TOutDoorEngine& E) { return E.FDrawDamage; }
    // Log is an output: the engine writes its report into the caller's string, and the tests also
    // check when an old text is cleared or kept.
    static bool Forage(TOutDoorEngine& E, QString& Log, int X, int Y) { return E.Forage(Log, X, Y); }
    static bool Rest(TOutDoorEngine& E, QString& Log, int X, int Y) { return E.Rest(Log, X, Y); }
};

// The built-in pictures, loaded once for every test.
inline const TTilePictures& TestPictures() {
    // Built on the first call and kept until the program ends. As the function is inline, test
    // files that include this header share the one object.
    static const TTilePictures pictures;
    return pictures;
}

// Letters of the map rows.
inline TTerrainType TerrainOfLetter(char Letter) {
    // Case matters: D is a dungeon but d deep water, H a hill but h a shrine, R a ruin but r
    // shrub.
    switch (Letter) {
    case 'F': return ttForest;
    case 'M': return ttMountain;
    case 'W': return ttWater;
    case 'd': return ttDeepWater;
    case 'C': return ttCastle;
    case 'T': return ttTown;
    case 'D': return ttDungeon;
    case 'R': return ttRuin;
    case 'h': return ttShrine;
    case 'P': return ttPath;
    case 'S': return ttSwamp;
    case 'H': return ttHill;
    case 'r': return ttShrub;
    case 'e': return ttDesert;
    case 'n': return ttSnow;
    // Takes the dot and also any letter not listed, so a mistyped letter becomes grass without an
    // error.
    default: return ttGrass;
    }
}

// Members are destroyed in reverse order, so Engine, declared last, goes first, while the host,
// screen, parties and adventure it was given still exist. Keep it last.
class TWildernessTest : public TScriptedRandomTest {
protected:
    TPictureCatalogue Catalogue{TestPictures()};
    TFakeEngineHost Host;
    TFakeGameScreen Screen{QSize(320, 320)};
    TAdventure Adventure;
    // Points into Adventure, which holds the location; set in SetUp and not to be deleted here.
    TLocation* Wilderness = nullptr;
    TParty Party;
    TParty DroppedOff;
    std::unique_ptr<TOutDoorEngine> Engine;

    void SetUp() override {
        TScriptedRandomTest::SetUp();
        Wilderness = &AddLocation(Adventure, 0, ltWilderness);
        Host.Party = &Party;
        Host.DroppedOffParty = &DroppedOff;
        Host.Adventure = &Adventure;
        Engine = std::make_unique<TOutDoorEngine>(Host);
        // Both delays are zero so that a rest in a test runs through its animation without
        // waiting.
        Engine->SleepFrameDelay = 0;
        Engine->SleepEndDelay = 0;
        // Needs Wilderness, so it comes last. Tests that draw no map of their own run on these
        // five grass cells.
        SetMap({"....."});
    }

    // Rows of letters, top row first; '.' is grass.
    void SetMap(std::initializer_list<const char*> Rows) {
        QString text;
        int width = 0;
        int height = 0;
        for (const char* row : Rows) {
            // Width ends up as the length of the last row, so the rows must be equally long: rows
            // of 4 and 3 letters would give 7 tiles for a map of 3 by 2.
            width = static_cast<int>(qstrlen(row));
            for (int x = 0; x < width; ++x)
                text += " " + QString::number(TerrainOfLetter(row[x]));
            ++height;
        }
        Wilderness->MapWidth = width;
        Wilderness->MapHeight = height;
        Wilderness->SetMapTiles(text);
    }
    // A grass map of that size.
    void SetGrass(int Width, int Height) {
        Wilderness->MapWidth = Width;
        Wilderness->MapHeight = Height;
        // The text holds one space and number per cell, so 5 by 4 gives 20 tiles.
        Wilderness->SetMapTiles(QString(" 0").repeated(Width * Height));
    }

    // Builds the grid and binds the wilderness; the party stands at (X, Y).
    void Start(int X, int Y, bool TestMode = false) {
        // The grid must exist before Init, which repairs it and stamps moved places on it.
        Engine->MainMap = std::make_unique<TOutDoorMap>();
        Engine->MainMap->BuildMapFromLocation(Wilderness);
        Engine->GameScreen = &Screen;
        Engine->Init(Wilderness, TestMode);
        // Comes after Init, which may place the party itself, so that X and Y have the last word.
        Engine->PlayerPos = QPoint(X, Y);
        Engine->Resize();
    }

    // Starts at 10 of 20 hit points, which leaves room for a heal to show, and without magic
    // points, so a caster must be given some.
    TBaseCharacter* AddMember(const QString& Title, int HitPoints = 10) {
        auto member = std::make_unique<TBaseCharacter>();
        member->Title = Title;
        member->HitPoints = HitPoints;
        member->MaxHitPoints = 20;
        member->MagicPoints = 0;
        member->MaxMagicPoints = 0;
        return Party.Add(std::move(member));
    }
    TInventoryItem* AddRations(int Count) {
        auto item = std::make_unique<TInventoryItem>();
        item->Title = "Rations";
        item->ItemType = itRation;
        // The number of rations is kept in the item's hit points: eight rations are one item with
        // 8, not eight items.
        item->HitPoints = Count;
        Party.Chest->InventoryItems.push_back(std::move(item));
        return Party.Chest->InventoryItems.back().get();
    }

    TBaseCharacter* AddNPC(int X, int Y, const QString& Title = "Hermit") {
        auto npc = std::make_unique<TBaseCharacter>(true);
        npc->Title = Title;
        npc->X = X;
        npc->Y = Y;
        return Wilderness->AddCharacter(std::move(npc));
    }
    TMonsterCharacter* AddMonster(int X, int Y, TCharacterMovementType Movement = charMTNormal) {
        auto monster = std::make_unique<TMonsterCharacter>();
        monster->Title = "Wolf";
        monster->HitPoints = 8;
        monster->X = X;
        monster->Y = Y;
        monster->MovementType = Movement;
        // The cast is sound because the object handed over was made as a TMonsterCharacter just
        // above.
        return static_cast<TMonsterCharacter*>(Wilderness->AddCharacter(std::move(monster)));
    }
    TContainerOfInventory* AddChest(int X, int Y, bool Visible = true, bool Locked = false) {
        auto chest = std::make_unique<TContainerOfInventory>(true);
        chest->X = X;
        chest->Y = Y;
        chest->IsVisible = Visible;
        chest->Locked = Locked;
        Wilderness->Chests.push_back(std::move(chest));
        return Wilderness->Chests.back().get();
    }

    void Press(TKeyCode Key, int Times = 1) {
        for (int i = 0; i < Times; ++i)
            Engine->ProcessKey(Key);
    }
    // A character literal such as 'A' picks this overload and is turned into a key code first; the
    // one above passes its code on unchanged.
    void Press(char Letter) { Engine->ProcessKey(KeyOfChar(Letter)); }

    // Column first, then row, unlike the rows given to SetMap. Needs a grid from Start and
    // coordinates inside the map.
    TTerrainType CellAt(int X, int Y) const { return Engine->MainMap->TheMap[X][Y].TerrainType; }
    // Matches a whole status entry, not a part of one.
    bool StatusHas(const QString& Text) const { return Host.Status.contains(Text); }
};
