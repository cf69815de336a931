// Start-up, keys, the tick, the lookups and moving places apart. The view is drawn
// in outdoorview.cpp, the step in outdoorstep.cpp, the actions in
// outdooractions.cpp, resting and spells in outdoorrest.cpp.
#include "engines/outdoorengine.h"

#include "engines/enginehost.h"
#include "engines/gamescreen.h"
#include "platform/windowmessages.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/hitpoints.h"
#include "world/location.h"
#include "world/monstercharacter.h"
#include "world/party.h"

using namespace OutDoorEngine;

// Prepares a wilderness for play and then runs it from two sources: a 100 ms timer that animates
// and draws, and keys that choose an action or make a step. Init must come before either has
// anything to work on, and it needs MainMap built already, since the start cell and the repairs
// come from it. It gives each character on the map its own party, because the lookups see only a
// party's first member. FLocation holds the characters, chests and places' map text, MainMap the
// terrain, and both must agree when a place is moved.
TOutDoorEngine::TOutDoorEngine(TEngineHost& Host) : FHost(Host) {
    FTimer.setInterval(100);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { FTickGuard.Run(&FHost, [this] { GameTimerTimer(); }); });
}

// PlaySleepAnimation keeps its own share of this flag, so it can still read it after the engine is
// gone and return without touching a member.
TOutDoorEngine::~TOutDoorEngine() { *FAlive = false; }

// Binds a location and resets the state of play. A null location only unbinds the old one. Test
// mode stops after the parties are split: places are not moved, the grid is not repaired and
// Initialized is left as it was.
void TOutDoorEngine::Init(TLocation* ALocation, bool InTestMode) {
    FInSLeep = false;
    FLightIncrements = 0;
    // Slain parties are kept when the same location is bound again, because their leaders may
    // still be referred to; only a change of location frees them.
    if (ALocation != FLocation)
        FRemovedParties.clear();
    FLocation = ALocation;
    if (!ALocation)
        return;
    FRoundCount = 0;
    FDrawDamageRounds = 0;
    FMountainPush = 0;
    SelectedPos = QPoint(-1, -1);
    FDrawDamage = false;
    FInTestMode = InTestMode;
    FSpecialMode = smMove;
    PlayerPos = MainMap ? QPoint(MainMap->MapSize.x() / 2, MainMap->MapSize.y() / 2) : QPoint(0, 0);
    SplitParties();
    if (InTestMode) {
        FTimer.start();
        FPaused = false;
        Resize();
        return;
    }
    // May throw ENoFreeLocationCell. It runs before Initialized is set and before the timer is
    // started here, so a failed start does not look like a finished one.
    AdjustLocations();
    Initialized = true;
    // Overrides the centre of the map chosen above, so the party comes back to the cell where the
    // battle began. A negative x means that no such cell is recorded.
    if (FPointBeforeBattle.x() >= 0)
        PlayerPos = FPointBeforeBattle;
    // Runs after AdjustLocations, which writes the grid into the location's map text. The deep
    // water set here is therefore not part of the text stored just before.
    RepairGrid();
    // Resize draws the first frame. An owner that moves the party after Init
    // binds the screen afterwards and draws once with its own Resize.
    Resize();
    FTimer.start();
    FPaused = false;
}

// Leaves every party on the map with at most one character. GetCharacter, Replace and the tick
// look only at the first member, so anyone further back could not be met, attacked or removed.
void TOutDoorEngine::SplitParties() {
    auto& parties = FLocation->Parties;
    // The count is taken before the loop, so the parties appended below are not visited; they hold
    // a single member and need no splitting.
    const size_t count = parties.size();
    for (size_t i = 0; i < count; ++i) {
        TParty* party = parties[i].get();
        while (party->Characters().size() >= 2) {
            // Index 1 is taken each time, which keeps the leader: A, B, C loses B, then C, and A
            // remains.
            TBaseCharacter* member = party->Characters()[1];
            // Ownership goes along if the party had it; otherwise the new party refers to the same
            // character.
            std::unique_ptr<TBaseCharacter> owned = party->Remove(member);
            auto single = std::make_unique<TParty>();
            if (owned)
                single->Add(std::move(owned));
            else
                single->AddReference(member);
            FLocation->GetChestLocation(member->X, member->Y);
            parties.push_back(std::move(single));
            party = parties[i].get();
        }
    }
}

// Marks enclosed water as deep and turns place tiles with no location behind them into grass.
// Without an active adventure there is nothing to compare with, so the place tiles are left alone.
void TOutDoorEngine::RepairGrid() {
    if (!MainMap)
        return;
    TAdventure* adventure = FHost.ActiveAdventure();
    const TOutDoorSight sight(*MainMap);
    for (int y = 0; y < MainMap->MapSize.y(); ++y)
        for (int x = 0; x < MainMap->MapSize.x(); ++x) {
            const TTerrainType terrain = MainMap->TheMap[x][y].TerrainType;
            if (terrain == ttWater && sight.IsSurroundedByWater(x, y))
                MainMap->SetCell(x, y, ttDeepWater);
            else if ((terrain == ttCastle || terrain == ttTown || terrain == ttDungeon || terrain == ttRuin) &&
                     adventure && !adventure->GetLocationAtXY(x, y))
                MainMap->SetCell(x, y, ttGrass);
        }
}

void TOutDoorEngine::Pause() {
    FTimer.stop();
    // Besides blocking keys, the flag ends a running rest animation early and keeps Rest from
    // starting the timer again.
    FPaused = true;
}

void TOutDoorEngine::Resume() {
    FTimer.start();
    FPaused = false;
    Resize();
}

// Without a screen nothing changes. The frame is rebuilt only when the size differs, and the
// camera is centred before drawing because CenterCamera itself draws nothing.
void TOutDoorEngine::Resize() {
    if (!GameScreen)
        return;
    const QSize size = GameScreen->ScreenSize();
    if (size.isEmpty())
        FFrame = QImage();
    else if (FFrame.size() != size)
        FFrame = QImage(size, QImage::Format_ARGB32_Premultiplied);
    // Only whole cells count: a screen of 800 by 600 gives 25 by 18, as 600 / 32 is 18.75 and the
    // remainder is dropped.
    ViewportSize = QPoint(size.width() / 32, size.height() / 32);
    CenterCamera();
    DrawMap();
}

// A letter only stores the pending action; the following arrow key or space carries it out through
// ProcessMove. A second letter replaces the first. Keys are ignored during a pause and during the
// rest animation, which lets other events through.
void TOutDoorEngine::ProcessKey(TKeyCode Key) {
    if (FPaused || FInSLeep)
        return;
    switch (Key) {
    case VK_RETURN: {
        TAdventure* adventure = FHost.ActiveAdventure();
        if (!adventure || FInTestMode || !FLocation || !MainMap || !PlayerOnMap())
            return;
        const TTerrainType terrain = MainMap->TheMap[PlayerPos.x()][PlayerPos.y()].TerrainType;
        if (terrain != ttCastle && terrain != ttTown && terrain != ttDungeon && terrain != ttRuin &&
            terrain != ttShrine)
            return;
        if (TLocation* place = adventure->GetLocationAtXY(PlayerPos.x(), PlayerPos.y())) {
            // The place has to be set before the message is posted, because the owner reads it
            // when it handles the message.
            FHost.SetNextLocation(place);
            FHost.PostWindowMessage(WM_ENTER_LOCATION);
        } else {
            // A place tile that leads nowhere becomes grass, so it does not invite the player
            // again.
            MainMap->SetCell(PlayerPos.x(), PlayerPos.y(), ttGrass);
        }
        return;
    }
    case KeyOfChar('C'): FSpecialMode = smCast; return;
    case KeyOfChar('J'): FSpecialMode = smJoin; return;
    case KeyOfChar('T'):
        FSpecialMode = smStartConversation;
        FHost.LogMessage(QStringLiteral("Use the arrow keys to select who you want to start a conversation with."));
        return;
    case KeyOfChar('M'): FSpecialMode = smReplace; return;
    case KeyOfChar('A'): FSpecialMode = smAttack; return;
    case KeyOfChar('S'): FSpecialMode = smSearch; return;
    case KeyOfChar('G'): FSpecialMode = smGet; return;
    case KeyOfChar('R'): FSpecialMode = smRest; return;
    case KeyOfChar('D'): FSpecialMode = smDropPartyOff; return;
    case KeyOfChar('P'): FSpecialMode = smUnlock; return;
    case KeyOfChar('L'): FSpecialMode = smLook; return;
    case VK_SPACE: ProcessMove(0, 0); return;
    case VK_LEFT: ProcessMove(-1, 0); return;
    case VK_UP: ProcessMove(0, -1); return;
    case VK_RIGHT: ProcessMove(1, 0); return;
    case VK_DOWN: ProcessMove(0, 1); return;
    default: return;
    }
}

void TOutDoorEngine::GameTimerTimer() {
    if (!FLocation)
        return;
    auto& parties = FLocation->Parties;
    for (size_t i = 0; i < parties.size();) {
        const auto& members = parties[i]->Characters();
        if (!members.empty()) {
            TBaseCharacter* leader = members.front();
            if (dynamic_cast<TMonsterCharacter*>(leader) && !IsAlive(leader->HitPoints)) {
                // The party is moved to the kept list before its slot is erased, so its leader
                // stays alive for those still pointing to it. The index is not advanced, because
                // the next party slides into this slot.
                FRemovedParties.push_back(std::move(parties[i]));
                parties.erase(parties.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // Wraps round to the first picture: with 4 frames, index 3 is followed by 0. The check
            // also prevents a division by zero.
            if (!leader->Frames.isEmpty())
                leader->CurrentFrameIndex = (leader->CurrentFrameIndex + 1) % leader->Frames.size();
        }
        ++i;
    }
    DrawMap();
}

// Hidden chests are returned too, so callers that must not give one away have to test IsVisible.
// The location keeps ownership.
TContainerOfInventory* TOutDoorEngine::GetChest(int X, int Y) const {
    if (!FLocation)
        return nullptr;
    for (const auto& chest : FLocation->Chests)
        if (chest->X == X && chest->Y == Y)
            return chest.get();
    return nullptr;
}

TVisualMarker* TOutDoorEngine::GetVisualMarker(int X, int Y) const {
    if (!FLocation)
        return nullptr;
    for (const auto& marker : FLocation->VisualMarkers)
        if (marker->X == X && marker->Y == Y)
            return marker.get();
    return nullptr;
}

TBaseCharacter* TOutDoorEngine::GetCharacter(int X, int Y) const {
    if (!FLocation)
        return nullptr;
    for (const auto& party : FLocation->Parties) {
        if (party->Characters().empty())
            continue;
        TBaseCharacter* leader = party->Characters().front();
        if (leader->X == X && leader->Y == Y)
            return leader;
    }
    return nullptr;
}

namespace {
// HasTile is false for a type without a picture of its own; the grass returned then is only a
// filler and must not be written to the map.
TTerrainType PlaceTile(TLocationType Type, bool& HasTile) {
    HasTile = true;
    switch (Type) {
    case ltTown: return ttTown;
    case ltCastle: return ttCastle;
    case ltDungeon: return ttDungeon;
    case ltRuin: return ttRuin;
    case ltShrine: return ttShrine;
    default: HasTile = false; return ttGrass;
    }
}
} // namespace

// The first place in the list keeps a shared cell and later ones give way. With places on (3,4),
// (3,4) and (4,4) on a wide map, the second goes to (4,4) and the third, finding that taken, to
// (5,4).
bool TOutDoorEngine::AdjustLocations() {
    TAdventure* adventure = FHost.ActiveAdventure();
    if (!FLocation || !adventure)
        return false;
    const int width = FLocation->MapWidth;
    const int height = FLocation->MapHeight;
    std::set<std::pair<int, int>> taken;
    bool moved = false;
    for (const auto& place : adventure->Locations) {
        if (place->LocationType == ltWilderness)
            continue;
        int x = place->XPos;
        int y = place->YPos;
        // A place off the map (a model's or an imported file's position) is left
        // where it is: walking from there would write cells that do not exist.
        if (x < 0 || y < 0 || x >= width || y >= height)
            continue;
        if (taken.count({x, y})) {
            FindFreeLocationCell(x, y, taken, width, height);
            place->XPos = x;
            place->YPos = y;
            bool hasTile = false;
            const TTerrainType tile = PlaceTile(place->LocationType, hasTile);
            // The limits above come from the location's stored size, while the grid has its own,
            // so the cell is checked against the grid before it is written.
            if (hasTile && MainMap && x < MainMap->MapSize.x() && y < MainMap->MapSize.y())
                MainMap->SetCell(x, y, tile);
            moved = true;
        }
        taken.insert({x, y});
    }
    if (moved) {
        // The map text is renewed before the adventure is stored, so the new positions and their
        // tiles are saved together, once for all moves.
        if (MainMap)
            FLocation->SetMapTiles(MainMap->MapToString());
        FHost.StoreAdventure(adventure);
    }
    return moved;
}

// Changes X and Y to a free cell near the start if the walk finds one. On a 3 by 2 map from (1,0),
// with (1,0), (2,0), (2,1) and (1,1) taken, it walks through all four, would step back onto (2,1),
// and then scans from the bottom right to (0,1).
void TOutDoorEngine::FindFreeLocationCell(int& X, int& Y, const std::set<std::pair<int, int>>& Taken, int W,
                                          int H) const {
    // East along the row, then down the last column. The walk would go back and
    // forth for ever once it reaches a taken corner; a step onto a cell it has
    // already passed ends it, and the first free cell from the bottom right is taken.
    std::set<std::pair<int, int>> visited{{X, Y}};
    while (Taken.count({X, Y})) {
        int nextX = X;
        int nextY = Y;
        if (X + 1 < W)
            ++nextX;
        else if (Y + 1 < H)
            ++nextY;
        else if (X - 1 >= 0)
            --nextX;
        else if (Y - 1 >= 0)
            --nextY;
        // The first test covers a map of a single cell, where no step is possible and the walk
        // would stand still.
        if ((nextX == X && nextY == Y) || visited.count({nextX, nextY})) {
            for (int y = H - 1; y >= 0; --y)
                for (int x = W - 1; x >= 0; --x)
                    if (!Taken.count({x, y})) {
                        X = x;
                        Y = y;
                        return;
                    }
            throw ENoFreeLocationCell();
        }
        X = nextX;
        Y = nextY;
        visited.insert({X, Y});
    }
}
