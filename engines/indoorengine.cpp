/*
 * Runs play inside a place, from entry and keys to light, monsters and drawing. Init lets
 * TIndoorBuilder finish the tiles in MainMap, which must be loaded before, then settles the party,
 * chests and people. ProcessKey turns a letter into FSpecialMode, and the next arrow or Space goes
 * through MovePlayer to the handler of that mode. An ordinary turn ends in Finish, which moves the
 * camera and the monsters and draws. Between keys a timer clears slain monsters and redraws, so
 * DrawMap must cope with whatever state a handler leaves. Battles, messages and leaving go through
 * FHost.
 */
#include "engines/indoorengine.h"

#include "engines/enginehost.h"
#include "engines/gamescreen.h"
#include "engines/lineofsight.h"
#include "engines/outdoorsight.h"
#include "engines/partyjoining.h"
#include "engines/transparentpng.h"
#include "platform/windowmessages.h"
#include "storage/datamodule.h"
#include "storage/tilepictures.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/hitpoints.h"
#include "world/location.h"
#include "world/monster.h"
#include "world/monstercharacter.h"
#include "world/party.h"
#include "world/spellitem.h"
#include "world/visualmarker.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace IndoorEngine;

namespace {
constexpr int TileSize = 32;

// Swamp, hill, mountain and water are absent because StepMove lets the party in only after
// repeated pushes. What neither list names, such as walls, the altar and deep water, stays closed.
bool IsWalkable(TTerrainType T) {
    switch (T) {
    case ttGrass:
    case ttForest:
    case ttPath:
    case ttUpLadder:
    case ttDownLadder:
    case ttDesert:
    case ttSnow:
    case ttShrub: return true;
    default: return false;
    }
}

// Ladders are kept free of monsters, so one cannot stand where the party has to arrive.
bool IsMonsterWalkable(TTerrainType T) { return IsWalkable(T) && T != ttUpLadder && T != ttDownLadder; }

// Narrower than not walkable: a swamp or a hill may serve as a starting cell.
bool BlocksStart(TTerrainType T) { return T == ttMountain || T == ttWater || T == ttWall; }

TBaseCharacter* Leader(const TParty& Party) {
    return Party.Characters().empty() ? nullptr : Party.Characters().front();
}

// Answers null for a null character, for people and for monsters that are not evil.
TMonsterCharacter* AsEvilMonster(TBaseCharacter* Character) {
    auto* monster = dynamic_cast<TMonsterCharacter*>(Character);
    return monster && monster->Alignment == altEvil ? monster : nullptr;
}

int Sign(int Value) { return (Value > 0) - (Value < 0); }

QString StoreText(TStoreType Store) {
    switch (Store) {
    case stArmory: return QStringLiteral("Smith Owner");
    case stHealer: return QStringLiteral("Healer");
    case stTavern: return QStringLiteral("Tavern Owner");
    case stMagic: return QStringLiteral("Magic Shop Owner");
    case stProvisions: return QStringLiteral("Provisions Shop Owner");
    case stTinkerer: return QStringLiteral("Guild Shop Owner");
    default: return QStringLiteral("Unknown character");
    }
}

// Ladders, the altar and deep water have no word. The empty text tells Look to add nothing.
QString TileText(TTerrainType T) {
    switch (T) {
    case ttGrass: return QStringLiteral("Grass");
    case ttForest: return QStringLiteral("Forest");
    case ttMountain: return QStringLiteral("Mountain");
    case ttWater: return QStringLiteral("Water");
    case ttWall: return QStringLiteral("Wall");
    case ttPath: return QStringLiteral("Path");
    case ttSwamp: return QStringLiteral("Swamp");
    case ttDesert: return QStringLiteral("Desert");
    case ttSnow: return QStringLiteral("Snow");
    case ttHill: return QStringLiteral("Hill");
    case ttShrub: return QStringLiteral("Shrub");
    default: return QString();
    }
}

// The direction words of a reveal line: south/north, then east/west.
QString Directions(int X, int Y, QPoint Player) {
    // Rows grow southwards, and each word brings its own leading blank. From (5, 5) the cell (8,
    // 2) gives " north east"; the party's own cell gives an empty text.
    QString text;
    if (Y > Player.y())
        text += QStringLiteral(" south");
    else if (Y < Player.y())
        text += QStringLiteral(" north");
    if (X > Player.x())
        text += QStringLiteral(" east");
    else if (X < Player.x())
        text += QStringLiteral(" west");
    return text;
}
} // namespace

TIndoorEngine::TIndoorEngine(TEngineHost& Host)
    : FHost(Host), GameTimer(std::make_unique<QTimer>()), FBuilder(MainMap, Host) {
    GameTimer->setInterval(250);
    // The timer is both sender and context, so the connection with its captured this ends with the
    // timer the engine owns. Ticks begin only when Init or Resume starts it.
    QObject::connect(GameTimer.get(), &QTimer::timeout, GameTimer.get(),
                     [this] { FTickGuard.Run(&FHost, [this] { GameTimerTick(); }); });
}

TIndoorEngine::~TIndoorEngine() = default;

// A picture set given to the engine wins over the data module's. With neither the answer is null,
// and DrawMap then leaves the sprites out.
const TTilePictures* TIndoorEngine::Sprites() const {
    if (FSprites)
        return FSprites;
    return dmData ? &dmData->Pictures() : nullptr;
}

bool TIndoorEngine::OnMap(int X, int Y) const {
    return X >= 0 && Y >= 0 && X < MainMap.MapSize.x() && Y < MainMap.MapSize.y();
}

// No range check: ask OnMap first, as the grid is indexed directly.
TTerrainType TIndoorEngine::TileAt(int X, int Y) const { return MainMap.TheMap[X][Y].TerrainType; }

// --- entering a place

void TIndoorEngine::Init(TLocation* ALocation, bool /*InDungeon*/, bool InTestMode) {
    // The leftovers of the previous place go first, so they are cleared even when no location is
    // given.
    FMountainPush = 0;
    FWaterPush = 0;
    FDrawDamageRounds = 0;
    FDrawDamage = false;
    FInDungeon = false;
    FInTestMode = InTestMode;
    FLocation = ALocation;
    FBuilder.SetMap(MainMap);
    FBuilder.SetLocation(ALocation);
    if (!ALocation)
        return;
    FTimeLightSpellCast = 0;
    FTorchIncrements = 0;
    // Test mode counts as outdoors, which gives it full light and keeps torches from burning.
    FInDungeon = ALocation->IsDungeon() && !InTestMode;
    // A map without cells ends the entry before the timer starts; the clamps and tile reads below
    // need at least one cell.
    const int W = MainMap.MapSize.x(), H = MainMap.MapSize.y();
    if (W < 1 || H < 1)
        return;

    // Comes before anything that reads tiles, because the pass may put walls, rooms and ladders
    // where the party, chests or people would go.
    FBuilder.BuildOutBuildings();
    ALocation->Built = true;
    Initialized = true;

    GameTimer->setInterval(250);
    GameTimer->start();
    FPaused = false;

    // The entrance is the middle of the bottom row: (20, 29) on a 40 x 30 map. If it is blocked, a
    // grass apron is laid, except in dungeons, whose rock stays as it is.
    PlayerPos = QPoint(W / 2, H - 1);
    if (BlocksStart(TileAt(PlayerPos.x(), PlayerPos.y())) && !ALocation->IsDungeon())
        PlayerPos = FBuilder.MakeGrassPyramid();

    // Set before PlaceChests, so a chest on this cell is sent elsewhere.
    if (ALocation->LocationType == ltShrine)
        TIndoorBuilder::SetTile(MainMap.TheMap, W / 2, H / 2, ttAlter);

    PlaceChests();

    // StartBattle left the party's cell here, and a negative x means no battle came before. It
    // overrides the entrance, and the end of Init clears it so the next entry starts normally.
    if (FPointBeforeBattle.x() >= 0)
        PlayerPos = FPointBeforeBattle;
    // A stored position may lie outside a map that has since shrunk.
    PlayerPos = QPoint(std::clamp(PlayerPos.x(), 0, W - 1), std::clamp(PlayerPos.y(), 0, H - 1));

    if (BlocksStart(TileAt(PlayerPos.x(), PlayerPos.y()))) {
        bool found = false;
        // Looks along the row only, outwards in pairs: from column 20 it tries 19, 21, 18, 22 and
        // so on.
        for (int i = 1; i <= W - 1 && !found; ++i)
            for (int x : {PlayerPos.x() - i, PlayerPos.x() + i})
                if (OnMap(x, PlayerPos.y()) && !BlocksStart(TileAt(x, PlayerPos.y()))) {
                    PlayerPos.setX(x);
                    found = true;
                    break;
                }
        // With the whole row blocked the cell itself becomes grass and is stored. A dungeon floor
        // is left alone here, as the party may yet be moved to a ladder.
        if (!found && ALocation->LocationType != ltDungeonFloor) {
            TIndoorBuilder::SetTile(MainMap.TheMap, PlayerPos.x(), PlayerPos.y(), ttGrass);
            FBuilder.StoreMap();
        }
    }

    // Parties are split first, so that the followers, leaders now, are also moved out of water and
    // walls.
    if (ALocation->LocationType != ltDungeon) {
        PutPartiesApart();
        NudgeLeaders();
    }

    // Has to follow NudgeLeaders: its tests ask for ttWater, and people standing in cells already
    // turned to ttDeepWater would be passed over.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (TileAt(x, y) == ttWater && FBuilder.IsDeepWater(x, y))
                TIndoorBuilder::SetTile(MainMap.TheMap, x, y, ttDeepWater);

    // Comes after the other choices of a starting cell, so an arrival by ladder overrides them.
    ArriveByLadder();

    // Needs the final PlayerPos, as it centres the camera on it and draws the first frame.
    Resize();
    FSpecialMode = smMove;
    FPointBeforeBattle = QPoint(-1, -1);
}

void TIndoorEngine::PlaceChests() {
    const int W = MainMap.MapSize.x(), H = MainMap.MapSize.y();
    for (const auto& chest : FLocation->Chests) {
        // Clamped before the tile is read, since a stored chest may lie off the map.
        chest->X = std::clamp(chest->X, 0, W - 1);
        chest->Y = std::clamp(chest->Y, 0, H - 1);
        const TTerrainType t = TileAt(chest->X, chest->Y);
        if (t == ttGrass || t == ttForest || t == ttPath)
            continue;
        // The chest sits on ground the party could not search, so the location offers another
        // cell. That is clamped too before it is used.
        int x = 0, y = 0;
        FLocation->GetChestLocation(x, y);
        chest->X = std::clamp(x, 0, W - 1);
        chest->Y = std::clamp(y, 0, H - 1);
    }
}

void TIndoorEngine::PutPartiesApart() {
    // Taken before the loop, because new parties are appended during it. They have one member each
    // and need no visit.
    const size_t count = FLocation->Parties.size();
    for (size_t p = 0; p < count; ++p) {
        // The party object is held, not its slot: push_back below may move the slots, but not the
        // party they point to.
        TParty* party = FLocation->Parties[p].get();
        if (party->Characters().size() < 2)
            continue;
        // A copy of the list, since Remove changes the original while the loop runs. The first
        // member stays behind as leader.
        const std::vector<TBaseCharacter*> followers(party->Characters().begin() + 1, party->Characters().end());
        for (TBaseCharacter* follower : followers) {
            // A party may own a member or only refer to it. An owned one moves over with its
            // ownership; otherwise the new party gets a reference, so ownership stays where it
            // was.
            std::unique_ptr<TBaseCharacter> owned = party->Remove(follower);
            auto single = std::make_unique<TParty>();
            if (owned)
                single->Add(std::move(owned));
            else
                single->AddReference(follower);
            FLocation->GetChestLocation(follower->X, follower->Y);
            FLocation->Parties.push_back(std::move(single));
        }
    }
}

void TIndoorEngine::NudgeLeaders() {
    for (const auto& party : FLocation->Parties) {
        TBaseCharacter* leader = Leader(*party);
        if (!leader || !OnMap(leader->X, leader->Y))
            continue;
        auto wet = [this](int x, int y) { return TileAt(x, y) == ttWater || TileAt(x, y) == ttWall; };
        // Moves to the first free neighbour, in the order left, right, up, down. If none is free
        // the leader stays put, and the test below may open a cell beside it.
        if (wet(leader->X, leader->Y)) {
            const QPoint options[] = {{leader->X - 1, leader->Y},
                                      {leader->X + 1, leader->Y},
                                      {leader->X, leader->Y - 1},
                                      {leader->X, leader->Y + 1}};
            for (const QPoint& cell : options)
                if (OnMap(cell.x(), cell.y()) && !wet(cell.x(), cell.y())) {
                    leader->X = cell.x();
                    leader->Y = cell.y();
                    break;
                }
        }
        if (FBuilder.IsSurroundedByWater(leader->X, leader->Y))
            FBuilder.CreateEscapeRoute(leader->X, leader->Y);
    }
}

void TIndoorEngine::ArriveByLadder() {
    if (!FLocation->UseUpLadder && !FLocation->UseDownLadder)
        return;
    // Climbing up leads to the upper floor's down ladder, and going down to the lower floor's up
    // ladder.
    const TTerrainType ladder = FLocation->UseUpLadder ? ttDownLadder : ttUpLadder;
    for (int y = 0; y < MainMap.MapSize.y(); ++y)
        for (int x = 0; x < MainMap.MapSize.x(); ++x)
            if (TileAt(x, y) == ladder) {
                FLocation->LadderPos = QPoint(x, y);
                // Ends only the current row. Of several matching ladders the leftmost one in the
                // lowest row that has one is used; with none, the LadderPos already stored
                // decides.
                break;
            }
    PlayerPos = FLocation->LadderPos;
    // Both flags are used up here, so the next entry by another way does not land on the ladder.
    FLocation->UseUpLadder = false;
    FLocation->UseDownLadder = false;
}

// FPaused also makes ProcessKey ignore keys and breaks off a running rest effect.
void TIndoorEngine::Pause() {
    GameTimer->stop();
    FPaused = true;
}

void TIndoorEngine::Resume() {
    GameTimer->start();
    FPaused = false;
}

void TIndoorEngine::Resize() {
    if (GameScreen) {
        const QSize size = GameScreen->ScreenSize();
        // Whole cells only: 800 x 600 pixels give 25 x 18 cells, and the 24 pixels left at the
        // bottom stay background. Without a screen the last viewport is kept.
        ViewportSize = QPoint(size.width() / TileSize, size.height() / TileSize);
    }
    CenterCamera();
    DrawMap(false);
}

// --- the timer and keys

void TIndoorEngine::GameTimerTick() {
    if (FLocation) {
        auto& parties = FLocation->Parties;
        // p advances only when nothing was erased, because the next party slides into the freed
        // slot.
        for (size_t p = 0; p < parties.size();) {
            TBaseCharacter* leader = Leader(*parties[p]);
            if (leader && dynamic_cast<TMonsterCharacter*>(leader) && !IsAlive(leader->HitPoints)) {
                // Moved aside and not destroyed, so a pointer to the monster, such as the one
                // handed over for the battle, stays valid.
                FRemovedParties.push_back(std::move(parties[p]));
                parties.erase(parties.begin() + static_cast<std::ptrdiff_t>(p));
            } else {
                ++p;
            }
        }
    }
    DrawMap(false);
}

void TIndoorEngine::ProcessKey(TKeyCode Key) {
    if (FPaused)
        return;
    // Each accepted key takes one from the light spell, mode letters included. When it is spent
    // the value swings between 0 and -1, and both count as dark since the tests ask for more than
    // 0.
    if (FLightIncrements < 0)
        FLightIncrements = 0;
    else
        --FLightIncrements;
    // A letter only chooses the mode. The arrow that follows names the neighbouring cell it
    // applies to, and Space names the party's own cell.
    switch (Key) {
    case KeyOfChar('T'):
        FSpecialMode = smStartConversation;
        FHost.LogMessage(QStringLiteral("Use the arrow keys to select who you want to start a conversation with."));
        break;
    case KeyOfChar('C'): FSpecialMode = smCast; break;
    case KeyOfChar('M'): FSpecialMode = smReplace; break;
    case KeyOfChar('A'): FSpecialMode = smAttack; break;
    case KeyOfChar('J'): FSpecialMode = smJoin; break;
    case KeyOfChar('L'): FSpecialMode = smLook; break;
    case KeyOfChar('G'): FSpecialMode = smGet; break;
    case KeyOfChar('S'): FSpecialMode = smSearch; break;
    case KeyOfChar('U'): FSpecialMode = smUse; break;
    case KeyOfChar('X'): FSpecialMode = smBlowUp; break;
    case KeyOfChar('P'): FSpecialMode = smUnlock; break;
    case VK_SPACE: MovePlayer(0, 0); break;
    case VK_LEFT: MovePlayer(-1, 0); break;
    case VK_UP: MovePlayer(0, -1); break;
    case VK_RIGHT: MovePlayer(1, 0); break;
    case VK_DOWN: MovePlayer(0, 1); break;
    default: break;
    }
}

// --- light, camera and sight

int TIndoorEngine::LightRadius() const {
    // 50 stands for full light: outside dungeons and in test mode neither torch nor Lighting
    // matters.
    if (FInTestMode || !FInDungeon || !FLocation)
        return 50;
    switch (FLocation->Lighting) {
    // The darkest level: 5 cells with a burning torch, otherwise only the neighbouring ones.
    case 0: return FTorchIncrements > 0 ? 5 : 1;
    case 1: return 5;
    default: return 50;
    }
}

void TIndoorEngine::CenterCamera() {
    // Half a viewport to the left and above, then held at the map's edges. With 25 columns on a
    // 40-wide map a party at x = 20 gives camera 8, and one at x = 35 gives 23, pulled back to 15.
    CameraPos = PlayerPos - QPoint(ViewportSize.x() / 2, ViewportSize.y() / 2);
    CameraPos.setX(std::max(CameraPos.x(), 0));
    CameraPos.setY(std::max(CameraPos.y(), 0));
    // Applied after the clamp to 0, so a map smaller than the view gets a negative camera: 10
    // columns in a view of 25 give -15, and the map is drawn from screen column 15 on.
    if (MainMap.MapSize.x() < ViewportSize.x() + CameraPos.x())
        CameraPos.setX(MainMap.MapSize.x() - ViewportSize.x());
    if (MainMap.MapSize.y() < ViewportSize.y() + CameraPos.y())
        CameraPos.setY(MainMap.MapSize.y() - ViewportSize.y());
}

// Decides in steps that mostly narrow V, the plain distance test. The order matters: an enclosed
// forest and the path rule return at once and skip the tests after them.
bool TIndoorEngine::IsTileVisible(int X, int Y, int Radius) const {
    if (FInTestMode || FLightIncrements > 0)
        return true;
    if (!OnMap(PlayerPos.x(), PlayerPos.y()))
        return false;
    // Distance is counted in steps along the axes, so a radius of 5 lights a diamond: (3, 2) away
    // is in, (3, 3) is not.
    const int D = std::abs(X - PlayerPos.x()) + std::abs(Y - PlayerPos.y());
    bool V = D <= Radius;
    const TTerrainType T = OnMap(X, Y) ? TileAt(X, Y) : ttGrass;
    const TTerrainType P = TileAt(PlayerPos.x(), PlayerPos.y());
    // Deep among trees the party sees only 3 cells, however bright the place is.
    if (P == ttForest && V && IsPlayerEnclosed())
        return D <= 3;
    if (V && IsHiddenByTerrain(X, Y))
        return false;
    // Forest and mountain cells hide behind their neighbours as in the wilderness.
    const TOutDoorSight sight(MainMap);
    if (V && T == ttForest)
        V = sight.HasOpenNeighbour(X, Y);
    // From a mountain only directly neighbouring mountains show; from elsewhere a mountain needs a
    // neighbour that is not one.
    if (V && T == ttMountain)
        V = P == ttMountain ? D <= 1 : sight.HasNonMountainNeighbour(X, Y);
    // Path is judged by line of sight alone, whatever V says, so corridors behind walls stay dark
    // even in full light. The radius still goes along into that test.
    if (T == ttPath)
        return HasLineOfSight(Radius, PlayerPos.x(), PlayerPos.y(), X, Y);
    // Dungeons below full light ask for a free line to the remaining cells too.
    if (V && FInDungeon && FLocation && FLocation->Lighting < 2)
        return HasLineOfSight(Radius, PlayerPos.x(), PlayerPos.y(), X, Y);
    return V;
}

namespace {
// The neighbourhood the terrain tests look at: all eight directions but the upper left.
constexpr int Neighbourhood[7][2] = {{0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
bool Encloses(TTerrainType T) { return T == ttForest || T == ttMountain || T == ttWall || T == ttPath; }
} // namespace

// Hidden means more than 4 forests among the seven neighbours, at most one path and no open
// ground. Five forests, a wall and a path hide the cell; four forests and three walls do not. In a
// map corner at most three neighbours exist, so nothing there is hidden by this rule.
bool TIndoorEngine::IsHiddenByTerrain(int X, int Y) const {
    int paths = 0, forests = 0;
    for (const auto& d : Neighbourhood) {
        const int x = X + d[0], y = Y + d[1];
        if (!OnMap(x, y))
            continue;
        const TTerrainType t = TileAt(x, y);
        if (!Encloses(t))
            return false;
        if (t == ttPath && ++paths > 1)
            return false;
        if (t == ttForest)
            ++forests;
    }
    return forests > 4;
}

// Like IsHiddenByTerrain but without a count of forests: walls and mountains close the party in
// just as well, and a single path cell is still allowed.
bool TIndoorEngine::IsPlayerEnclosed() const {
    int paths = 0;
    for (const auto& d : Neighbourhood) {
        const int x = PlayerPos.x() + d[0], y = PlayerPos.y() + d[1];
        if (!OnMap(x, y))
            continue;
        const TTerrainType t = TileAt(x, y);
        if (!Encloses(t))
            return false;
        if (t == ttPath)
            ++paths;
    }
    return paths <= 1;
}

bool TIndoorEngine::HasLineOfSight(int Radius, int FromX, int FromY, int ToX, int ToY) const {
    if (FLightIncrements > 0)
        return true;
    // Mountains and walls block; a cell off the map does not.
    return HasLineOfSightWithin(Radius, FromX, FromY, ToX, ToY, [this](int X, int Y) {
        if (!OnMap(X, Y))
            return false;
        const TTerrainType t = TileAt(X, Y);
        return t == ttMountain || t == ttWall;
    });
}

// Stricter than the tile test on mountains: the peak may be in view while whatever stands on it
// needs a free line.
bool TIndoorEngine::IsSpriteVisible(int X, int Y, int Radius) const {
    if (!IsTileVisible(X, Y, Radius))
        return false;
    if (OnMap(X, Y) && TileAt(X, Y) == ttMountain)
        return HasLineOfSight(Radius, PlayerPos.x(), PlayerPos.y(), X, Y);
    return true;
}

// --- drawing

void TIndoorEngine::DrawMap(bool RespectCharacterIndex) {
    if (!FLocation || !GameScreen)
        return;
    const QSize size = GameScreen->ScreenSize();
    if (size.isEmpty())
        return;
    // The screen keeps the last frame it was shown: painting over it would first
    // copy the whole of it, a fresh image costs less.
    if (FFrame.size() != size || !FFrame.isDetached())
        FFrame = QImage(size, QImage::Format_ARGB32_Premultiplied);
    FFrame.fill(cFrameBackground);
    QPainter painter(&FFrame);
    const int R = LightRadius();
    for (int i = 0; i < ViewportSize.x(); ++i)
        for (int j = 0; j < ViewportSize.y(); ++j) {
            const int x = CameraPos.x() + i, y = CameraPos.y() + j;
            // Off the map the background colour stays, which keeps the margin apart from unseen
            // cells in black.
            if (!OnMap(x, y))
                continue;
            if (IsTileVisible(x, y, R)) {
                if (const QImage* tile = MainMap.TheMap[x][y].Image)
                    painter.drawImage(i * TileSize, j * TileSize, FPictures.Tile(*tile));
            } else {
                painter.fillRect(i * TileSize, j * TileSize, TileSize, TileSize, Qt::black);
            }
        }
    const TTilePictures* sprites = Sprites();
    // Takes a member of the picture set and answers its transparent form, or a null image without
    // a set; each use below tests for that.
    auto transparent = [&](const QImage TTilePictures::*Picture) {
        return sprites ? FPictures.Sprite(sprites->*Picture) : QImage();
    };
    const QImage marker = transparent(&TTilePictures::VisualMarkerImage);
    const QImage chestImage = transparent(&TTilePictures::ChestImage);
    // Map cell to frame pixel: with the camera at column 8, cell 12 starts at pixel 128. Cells
    // outside the view give positions outside the frame, which the painter clips.
    auto at = [&](int X, int Y) { return QPoint((X - CameraPos.x()) * TileSize, (Y - CameraPos.y()) * TileSize); };

    for (const auto& visual : FLocation->VisualMarkers)
        if (IsSpriteVisible(visual->X, visual->Y, R) && !marker.isNull())
            painter.drawImage(at(visual->X, visual->Y), marker);
    for (const auto& chest : FLocation->Chests) {
        if (!IsSpriteVisible(chest->X, chest->Y, R))
            continue;
        if (chest->IsVisible) {
            if (!chestImage.isNull())
                painter.drawImage(at(chest->X, chest->Y), chestImage);
        } else {
            // An unfound chest shows as one white pixel in the middle of its cell, a hint for an
            // attentive player. The pixel is set on the image directly, without the painter's
            // clipping, so its place is tested first.
            const QPoint dot = at(chest->X, chest->Y) + QPoint(TileSize / 2, TileSize / 2);
            if (FFrame.rect().contains(dot))
                FFrame.setPixelColor(dot, Qt::white);
        }
    }
    for (const auto& party : FLocation->Parties)
        for (TBaseCharacter* character : party->Characters()) {
            if (!IsAlive(character->HitPoints))
                continue;
            // (0, 0) stands for a character not yet placed, who gets a cell from the location the
            // first time it is drawn.
            if (character->X == 0 && character->Y == 0)
                FLocation->GetChestLocation(character->X, character->Y);
            if (!IsSpriteVisible(character->X, character->Y, R))
                continue;
            const QImage picture = character->GetNextImage(RespectCharacterIndex);
            if (!picture.isNull())
                painter.drawImage(at(character->X, character->Y), FPictures.Sprite(picture));
        }
    if (FInTestMode && SelectedPos.x() >= 0 && SelectedPos.y() >= 0) {
        painter.setPen(QColor(0, 255, 255));
        painter.setBrush(Qt::NoBrush);
        const QPoint corner = at(SelectedPos.x(), SelectedPos.y());
        // One less than the cell, because a pen outline covers one pixel more than the given width
        // and would run into the next cell.
        painter.drawRect(corner.x(), corner.y(), TileSize - 1, TileSize - 1);
    }
    const QPoint screenCell = PlayerPos - CameraPos;
    if (screenCell.x() >= 0 && screenCell.y() >= 0 && screenCell.x() < ViewportSize.x() &&
        screenCell.y() < ViewportSize.y()) {
        QImage figure;
        if (FDrawDamage) {
            figure = transparent(&TTilePictures::AttackImage);
            // The attack picture stays for three frames: the count goes 1, 2, 3, and 3 ends it and
            // resets it for the next blow. Timer frames count as well as key frames.
            if (++FDrawDamageRounds > 2) {
                FDrawDamage = false;
                FDrawDamageRounds = 0;
            }
        } else {
            figure = transparent(&TTilePictures::PartyImage);
        }
        if (!figure.isNull())
            painter.drawImage(at(PlayerPos.x(), PlayerPos.y()), figure);
    }
    // The painter must let go before the image is handed over. If the screen keeps a shared copy,
    // the detached test above makes the next frame a new image.
    painter.end();
    // Sent before the frame it describes, so a screen that crops to the map already has the right
    // area.
    GameScreen->SetMapArea(MapAreaInFrame(FFrame.size(), MainMap.MapSize, CameraPos, ViewportSize, TileSize));
    GameScreen->ShowFrame(FFrame);
}

void TIndoorEngine::DoRestEffect() {
    if (!GameScreen || FFrame.isNull())
        return;
    // A deep copy: handling events between the frames may let the timer redraw FFrame, and the
    // effect must go on from one unchanged picture.
    const QImage snapshot = FFrame.copy();
    const int width = snapshot.width(), height = snapshot.height();
    // Half the diagonal is the farthest a point can lie from its nearest corner, 500 for 800 x
    // 600. It sets the scale for the thresholds.
    const double r = std::sqrt(double(width) * width + double(height) * height) / 2;
    const QPoint corners[] = {{0, 0}, {width, 0}, {0, height}, {width, height}};
    auto frame = [&](int k) {
        // Cells at least this far from their nearest corner turn black. For r = 500, k = 40 gives
        // 500 and leaves practically all of the picture, k = 20 gives 250 and blacks out the
        // middle, and k = 0 covers everything.
        const double threshold = r * k / 40;
        QImage picture = snapshot.copy();
        QPainter painter(&picture);
        for (int i = 0; i <= width / TileSize; ++i)
            for (int j = 0; j <= height / TileSize; ++j) {
                double m = 1e300;
                for (const QPoint& c : corners)
                    m = std::min(m, std::hypot(double(i * TileSize - c.x()), double(j * TileSize - c.y())));
                if (threshold <= m)
                    painter.fillRect(i * TileSize, j * TileSize, TileSize, TileSize, Qt::black);
            }
        painter.end();
        GameScreen->ShowFrame(picture);
    };
    auto pause = [&](int Ms) {
        // A hook given by the caller takes the place of event handling. Without it waiting events
        // run so the frame can appear, but user input is held back until the effect is over.
        if (RestBetweenFrames)
            RestBetweenFrames();
        else
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (Ms > 0)
            QThread::msleep(static_cast<unsigned long>(Ms));
        // Asked anew after each wait, since the events just handled may have paused the engine or
        // taken the screen away.
        return !FPaused && GameScreen;
    };
    // Darkness spreads from the middle to the corners, then the second loop runs the same 41 steps
    // backwards.
    for (int k = 40; k >= 0; --k) {
        frame(k);
        if (!pause(RestFrameDelayMs))
            return;
    }
    for (int k = 0; k <= 40; ++k) {
        frame(k);
        if (!pause(RestFrameDelayMs))
            return;
    }
    if (RestEndDelayMs > 0)
        QThread::msleep(static_cast<unsigned long>(RestEndDelayMs));
}

void TIndoorEngine::RevealLocations() {
    if (!FLocation)
        return;
    QStringList lines;
    for (const auto& party : FLocation->Parties)
        for (TBaseCharacter* character : party->Characters()) {
            auto* monster = dynamic_cast<TMonsterCharacter*>(character);
            if (!monster)
                continue;
            // Only monsters whose template title is in the catalogue are listed, under the
            // catalogue's name. Chests below are listed whether found or not.
            const TMonster* known = Catalogue()->GetMonsterByTitle(monster->TemplateTitle);
            if (known)
                lines << QStringLiteral("A ") + known->Title + QStringLiteral(" located ") +
                             Directions(monster->X, monster->Y, PlayerPos);
        }
    for (const auto& chest : FLocation->Chests)
        lines << QStringLiteral("A chest located ") + Directions(chest->X, chest->Y, PlayerPos);
    if (lines.isEmpty())
        lines << QStringLiteral("Nothing revealed.");
    FHost.LogMessage(lines.join(QStringLiteral("\r\n")));
}

// --- lookups

TContainerOfInventory* TIndoorEngine::GetChest(int X, int Y) const {
    // The chest still belongs to the location; the pointer is good until Get removes the emptied
    // chest.
    if (FLocation)
        for (const auto& chest : FLocation->Chests)
            if (chest->X == X && chest->Y == Y)
                return chest.get();
    return nullptr;
}

TVisualMarker* TIndoorEngine::GetVisualMarker(int X, int Y) const {
    return FLocation ? FLocation->GetMarkerAt(X, Y) : nullptr;
}

TBaseCharacter* TIndoorEngine::GetCharacter(int X, int Y) const {
    TParty* party = PartyAt(QPoint(X, Y));
    return party ? Leader(*party) : nullptr;
}

// Only leaders take up a cell, and their health is not asked: a slain monster still blocks the way
// until the timer removes its party.
TParty* TIndoorEngine::PartyAt(QPoint Cell) const {
    if (!FLocation)
        return nullptr;
    for (const auto& party : FLocation->Parties) {
        TBaseCharacter* leader = Leader(*party);
        if (leader && leader->X == Cell.x() && leader->Y == Cell.y())
            return party.get();
    }
    return nullptr;
}

// --- a key's worth of play

void TIndoorEngine::MovePlayer(int DX, int DY) {
    // The facing, not the distance: a Teleport jump must not multiply the next one.
    FDX = Sign(DX);
    // Space sets both to 0, and Teleport then has no direction to jump in. An arrow pressed in
    // another mode, casting included, turns the party too.
    FDY = Sign(DY);
    const QPoint from = PlayerPos;
    const QPoint target = PlayerPos + QPoint(DX, DY);
    // Each handler resets the mode and decides whether the key costs a turn, so several of them
    // return without Finish and the monsters stand still.
    switch (FSpecialMode) {
    case smStartConversation: Talk(target); return;
    case smJoin: Join(target); return;
    case smAttack: Attack(target); return;
    case smUse: Use(target); return;
    case smSearch: Search(target); return;
    case smBlowUp: BlowUp(target); return;
    case smUnlock: Unlock(target); return;
    case smGet: Get(target); return;
    case smLook: Look(target); return;
    case smReplace: Replace(target); return;
    case smCast: FHost.CastSpell(nullptr); return;
    case smMove: StepMove(target, from); return;
    }
    Finish();
}

// The camera goes first, because the frame drawn at the end uses it. Monsters move before the
// drawing, so the player sees them where they now stand.
void TIndoorEngine::Finish() {
    CenterCamera();
    MoveCharacters();
    // Flips once a turn, so that the character pictures are asked for with true and false in
    // alternation.
    FLastMoveRespect = !FLastMoveRespect;
    DrawMap(FLastMoveRespect);
    UpdateStatusBar();
}

void TIndoorEngine::UpdateStatusBar() {
    const QString position = QString::number(PlayerPos.x()) + "," + QString::number(PlayerPos.y());
    FHost.SetStatusText(0, FHost.EditorOpen() ? QStringLiteral("Map Location: ") + position : position);
}

// Works out the new cell, then lets the torch burn and ends the turn. A blocked step costs a turn
// as well.
void TIndoorEngine::StepMove(QPoint Target, QPoint From) {
    if (!OnMap(Target.x(), Target.y())) {
        if (!FInTestMode) {
            // Leaving is the key's one hand-over: no monster pass may follow it.
            FHost.PostWindowMessage(WM_RETURN_TO_WILDERNESS);
            return;
        }
    } else {
        const TTerrainType t = TileAt(Target.x(), Target.y());
        if (FInTestMode || IsWalkable(t)) {
            PlayerPos = Target;
            FMountainPush = 0;
        } else if (t == ttSwamp || t == ttHill || t == ttMountain || t == ttWater) {
            // Rough ground gives way at the third push: the first two only count up, the next one
            // enters. A step onto walkable ground resets the count, while a push against a wall
            // leaves it as it was.
            if (FMountainPush >= 2) {
                PlayerPos = Target;
                FMountainPush = 0;
            } else {
                ++FMountainPush;
                if (t == ttSwamp)
                    if (TParty* party = FHost.MyParty())
                        party->CheckForSwampPoison();
            }
        }
        // Checked after the move, so it covers walkable and rough ground alike: an occupied cell
        // sends the party back.
        if (PartyAt(Target))
            PlayerPos = From;
    }
    // Before Finish, so that a torch lit on this step already brightens the frame drawn for it.
    SpendTorch();
    Finish();
}

void TIndoorEngine::SpendTorch() {
    if (!FInDungeon || !FLocation || FLocation->Lighting != 0)
        return;
    if (FTorchIncrements == 0)
        if (TParty* party = FHost.MyParty())
            for (const auto& item : party->Chest->InventoryItems)
                if (item->ItemType == itTorch && item->HitPoints > 0) {
                    --item->HitPoints;
                    // The step that lights the torch counts too: 100 is set here and the lines
                    // below make it 99 at once.
                    FTorchIncrements = 100;
                    FHost.LogMessage(QStringLiteral("Torch used."));
                }
    if (FTorchIncrements > 0)
        --FTorchIncrements;
}

void TIndoorEngine::Talk(QPoint Target) {
    const QString nobody = QStringLiteral("There are no characters in that location.  Try to move closer.");
    if (!FLocation) {
        FHost.LogMessage(nobody);
        FSpecialMode = smMove;
        Finish();
        return;
    }
    if (FLocation->Parties.empty()) {
        FHost.LogMessage(QStringLiteral("No party members in this location."));
        return;
    }
    if (TBaseCharacter* someone = GetCharacter(Target.x(), Target.y())) {
        QString line;
        const bool talks = someone->WillEngageInConversation(line);
        // The mode is reset before the host opens the conversation, so arrows pressed later move
        // the party again. No turn passes, which keeps monsters from acting during the talk.
        FSpecialMode = smMove;
        FHost.LogMessage(line);
        if (talks)
            FHost.StartConversation(someone, line);
        return;
    }
    FHost.LogMessage(nobody);
    FSpecialMode = smMove;
    Finish();
}

void TIndoorEngine::Join(QPoint Target) {
    FSpecialMode = smMove;
    TParty* party = PartyAt(Target);
    TBaseCharacter* someone = party ? Leader(*party) : nullptr;
    TParty* myParty = FHost.MyParty();
    if (!someone || !myParty) {
        FHost.LogMessage(QStringLiteral("Can not join."));
        Finish();
        return;
    }
    // A refusal costs no turn, unlike a join aimed at an empty cell.
    if (!someone->GetWillJoinParty()) {
        FHost.LogMessage(QStringLiteral("No thanks."));
        return;
    }
    // The ID of the location ahead goes along, or -1 when there is none.
    JoinPlayersParty(FHost, *myParty, party, someone, FHost.NextLocation() ? FHost.NextLocation()->ID : -1);
}

void TIndoorEngine::Attack(QPoint Target) {
    if (FInTestMode)
        return;
    if (!FLocation) {
        Finish();
        return;
    }
    const bool anyLeader = std::any_of(FLocation->Parties.begin(), FLocation->Parties.end(),
                                       [](const auto& party) { return Leader(*party) != nullptr; });
    if (!anyLeader) {
        Finish();
        return;
    }
    FSpecialMode = smMove;
    TBaseCharacter* someone = GetCharacter(Target.x(), Target.y());
    // The cast of a null pointer gives null, so an empty cell and a townsman end in the same
    // message.
    if (dynamic_cast<TMonsterCharacter*>(someone)) {
        FHost.LogMessage(QStringLiteral("Let the battle begin."));
        // No Finish on this way: a monster pass could start a second battle on top of the one just
        // asked for.
        StartBattle(someone);
        return;
    }
    FHost.LogMessage(QStringLiteral("You can only attack monsters."));
}

void TIndoorEngine::StartBattle(TBaseCharacter* Monster) {
    // Remembered for Init, which puts the party back on this cell when the place is entered after
    // the battle.
    FPointBeforeBattle = PlayerPos;
    // The static cast relies on the callers: both Attack and MoveCharacters have tested the type
    // with a dynamic cast.
    FHost.SetBattleMonster(static_cast<TMonsterCharacter*>(Monster));
    FHost.PostWindowMessage(WM_START_BATTLE);
}

void TIndoorEngine::Use(QPoint Target) {
    FSpecialMode = smMove;
    if (!OnMap(Target.x(), Target.y()))
        return;
    switch (TileAt(Target.x(), Target.y())) {
    case ttAlter: FHost.UseAlter(FLocation); break;
    // The flag tells the host the direction: true for up, false for down.
    case ttUpLadder: FHost.UseLadder(FLocation, true); break;
    case ttDownLadder: FHost.UseLadder(FLocation, false); break;
    default: break;
    }
}

void TIndoorEngine::Search(QPoint Target) {
    FSpecialMode = smMove;
    if (TContainerOfInventory* chest = GetChest(Target.x(), Target.y())) {
        chest->IsVisible = true;
        FHost.LogMessage(QStringLiteral("Chest found."));
        // Monsters still get their move, but the camera has not changed; the found chest appears
        // with the timer's next frame.
        MoveCharacters();
        return;
    }
    FHost.LogMessage(QStringLiteral("Nothing found."));
    Finish();
}

void TIndoorEngine::BlowUp(QPoint Target) {
    FSpecialMode = smMove;
    const bool onMap = OnMap(Target.x(), Target.y());
    if (onMap && TileAt(Target.x(), Target.y()) == ttWater) {
        FHost.LogMessage(QStringLiteral("Can not do this to water."));
        return;
    }
    TBaseCharacter* member = FHost.SelectedCharacter();
    if (!member || !IsAlive(member->HitPoints)) {
        FHost.LogMessage(QStringLiteral("Please select a character to attempt"));
        return;
    }
    TParty* party = FHost.MyParty();
    // Only asks whether there is an item with powder left. The attempt itself is the character's
    // business in BlowUpObstacle.
    const bool hasPowder =
        party && std::any_of(party->Chest->InventoryItems.begin(), party->Chest->InventoryItems.end(),
                             [](const auto& item) { return item->ItemType == itPowder && item->HitPoints > 0; });
    if (!hasPowder) {
        FHost.LogMessage(QStringLiteral("No powder in inventory to use."));
        return;
    }
    QString message;
    if (member->BlowUpObstacle(message)) {
        if (onMap) {
            TIndoorBuilder::SetTile(MainMap.TheMap, Target.x(), Target.y(), ttGrass);
            // Stored at once, so the cleared cell is still open when the place is loaded again.
            FBuilder.StoreMap();
        }
        FHost.LogMessage(QStringLiteral("Obstacle cleared"));
        return;
    }
    // The attempt failed: the next frames show the attack picture over the party, and the
    // character may have died of it.
    FDrawDamage = true;
    FHost.LogMessage(message);
    if (IsAlive(member->HitPoints))
        return;
    // Stored while still a member, so the party's stored rows know it died.
    FHost.SaveParty(party);
    // The fallen member is kept in FFallen when the party owned it, because other code may still
    // hold a pointer to it. The null update after it then gives the host no character in its
    // place.
    if (std::unique_ptr<TBaseCharacter> fallen = party->Remove(member))
        FFallen.push_back(std::move(fallen));
    FHost.UpdateCharacter(nullptr);
    FHost.UpdateParty();
    // With the last member gone the host is told of a defeat, although no battle was going on.
    if (party->Characters().empty())
        FHost.EndBattle(false);
}

void TIndoorEngine::Unlock(QPoint Target) {
    TBaseCharacter* member = FHost.SelectedCharacter();
    if (!member || !IsAlive(member->HitPoints)) {
        FSpecialMode = smMove;
        FHost.LogMessage(QStringLiteral("Please select a character to attempt"));
        return;
    }
    TContainerOfInventory* chest = GetChest(Target.x(), Target.y());
    // Nothing here to unlock, so the key passes as an ordinary turn.
    if (!chest || (chest->IsVisible && !chest->Locked)) {
        Finish();
        return;
    }
    FSpecialMode = smMove;
    // A hidden chest gives no message, so the attempt does not betray it; Search has to find it
    // first.
    if (!chest->IsVisible)
        return;
    // The names are split at the semicolons and compared whole, so a failure by "Alan" does not
    // bar "Al". A character gets one failed try per chest.
    if (chest->UnlockattempstBy.split(';').contains(member->Title)) {
        FHost.LogMessage(QStringLiteral("This character already attempted and failed to unlock the chest."));
        return;
    }
    if (member->UnLockChest(chest)) {
        chest->Locked = false;
        FHost.LogMessage(QStringLiteral("Chest is Unlocked."));
    } else {
        FHost.LogMessage(QStringLiteral("Unlock attempt failed."));
        chest->UnlockattempstBy += QStringLiteral(";") + member->Title;
    }
}

void TIndoorEngine::Get(QPoint Target) {
    FSpecialMode = smMove;
    TContainerOfInventory* chest = GetChest(Target.x(), Target.y());
    if (!chest || !chest->IsVisible)
        return;
    if (chest->Locked) {
        FHost.LogMessage(QStringLiteral("Chest is locked."));
        return;
    }
    FHost.TransferFromChest(chest);
    if (chest->IsEmpty()) {
        auto& chests = FLocation->Chests;
        // Emptied chests leave the map, and the erase destroys the chest, so the pointer must not
        // be used below. The search is sure to succeed, as GetChest found the chest in this same
        // list.
        chests.erase(std::find_if(chests.begin(), chests.end(), [chest](const auto& c) { return c.get() == chest; }));
    }
    FHost.UpdateParty();
}

void TIndoorEngine::Look(QPoint Target) {
    FSpecialMode = smMove;
    // A marker hides the rest: its description is the whole answer, even if someone stands on the
    // cell.
    if (TVisualMarker* marker = GetVisualMarker(Target.x(), Target.y())) {
        FHost.LogMessage(marker->Description);
        return;
    }
    FHost.LogMessage(QStringLiteral("Unknown"));
    if (TBaseCharacter* someone = GetCharacter(Target.x(), Target.y())) {
        // Someone not yet spoken to is named by trade only; after a conversation the role is told.
        FHost.LogMessage(someone->PastConversation.isEmpty() ? StoreText(someone->StoreType) : someone->GetRole(false));
        return;
    }
    if (OnMap(Target.x(), Target.y())) {
        const QString text = TileText(TileAt(Target.x(), Target.y()));
        if (!text.isEmpty())
            FHost.LogMessage(text);
    }
}

void TIndoorEngine::Replace(QPoint Target) {
    FSpecialMode = smMove;
    TBaseCharacter* someone = GetCharacter(Target.x(), Target.y());
    if (!someone) {
        Finish();
        return;
    }
    // An evil monster does not let itself be moved, and the try costs no turn.
    if (AsEvilMonster(someone))
        return;
    // Only the other one moves, onto the party's cell. The party stays until the next arrow, which
    // can then enter the cell just vacated; this gets it past people in narrow corridors.
    someone->X = PlayerPos.x();
    someone->Y = PlayerPos.y();
}

// --- spells

void TIndoorEngine::CastSpell(TSpellItem* ASpell, TBaseCharacter* ACharacter, TBaseCharacter* ATarget) {
    // Reset first, because MovePlayer below acts by mode: still in smCast it would ask the host
    // for a spell again instead of passing the turn.
    FSpecialMode = smMove;
    if (!ASpell || !ACharacter) {
        MovePlayer(0, 0);
        return;
    }
    // Both shortages are reported if both apply, and the failed cast still costs a turn.
    if (ACharacter->MagicPoints < ASpell->MagicPoints || ACharacter->Intelligence < ASpell->MinIntelligence) {
        if (ACharacter->MagicPoints < ASpell->MagicPoints)
            FHost.LogMessage(QStringLiteral("Not enough magic points"));
        if (ACharacter->Intelligence < ASpell->MinIntelligence)
            FHost.LogMessage(QStringLiteral("Not enought intelligence points"));
        MovePlayer(0, 0);
        return;
    }
    const QString& title = ASpell->Title;
    if (title == QLatin1String("Teleport")) {
        if (ASpell->Rounds < 1)
            return;
        TParty* party = FHost.MyParty();
        const int members = party ? static_cast<int>(party->Characters().size()) : 0;
        // The price grows with distance and company: 3 points, 4 cells and 2 members make 24. The
        // test above covered only the basic price.
        const int cost = ASpell->MagicPoints * ASpell->Rounds * members;
        if (ACharacter->MagicPoints < cost) {
            FHost.LogMessage(QStringLiteral("Not enough magic points"));
            MovePlayer(0, 0);
            return;
        }
        FHost.PlaySoundItem(QStringLiteral("Teleport"), false);
        // Only the landing cell matters; what lies between is jumped over. StepMove judges it like
        // a normal step, so a wall keeps the party in place, a cell off the map leaves the place,
        // and the points are spent either way.
        MovePlayer(ASpell->Rounds * FDX, ASpell->Rounds * FDY);
        ACharacter->MagicPoints -= cost;
        // The chosen distance holds for one jump; the next starts from 1 again.
        ASpell->Rounds = 1;
    } else if (title == QLatin1String("Escape")) {
        FHost.PlaySoundItem(QStringLiteral("Teleport"), false);
        ACharacter->MagicPoints -= ASpell->MagicPoints;
        FHost.EscapeBattle();
    } else if (title == QLatin1String("Reveal")) {
        FHost.PlaySoundItem(QStringLiteral("Heal"), false);
        ACharacter->MagicPoints -= ASpell->MagicPoints;
        RevealLocations();
    } else if (title == QLatin1String("Heal")) {
        FHost.PlaySoundItem(QStringLiteral("Heal"), false);
        if (TParty* party = FHost.MyParty())
            for (TBaseCharacter* member : party->Characters()) {
                member->MagicPoints = member->MaxMagicPoints;
                member->HitPoints = member->MaxHitPoints;
            }
        // Paid after the refill: the loop has set the caster to the maximum too, so paying first
        // would make the spell free.
        ACharacter->MagicPoints -= ASpell->MagicPoints;
        MovePlayer(0, 0);
    } else if (title == QLatin1String("Light")) {
        // One light spell per visit, since only Init sets the count back to 0.
        if (FTimeLightSpellCast > 0) {
            FHost.LogMessage(QStringLiteral("Light spell already used."));
            MovePlayer(0, 0);
            return;
        }
        FHost.PlaySoundItem(QStringLiteral("magicattack"), false);
        MovePlayer(0, 0);
        // Set after the move, so the spell's own turn is still drawn dark and the timer shows the
        // light. ProcessKey takes one off before a key is handled, so 10 rounds light the turns of
        // the next nine keys.
        FLightIncrements = ASpell->Rounds;
        ++FTimeLightSpellCast;
    } else if (title == QLatin1String("Unseal")) {
        FHost.PlaySoundItem(QStringLiteral("Unseal"), false);
        MovePlayer(0, 0);
    } else {
        // Other spells need a target; without one only the turn passes.
        if (ATarget)
            ACharacter->Cast(ATarget, ASpell);
        MovePlayer(0, 0);
    }
}

// --- monsters

void TIndoorEngine::MoveCharacters() {
    if (!FLocation || FInTestMode)
        return;
    for (const auto& party : FLocation->Parties) {
        TBaseCharacter* leader = Leader(*party);
        auto* monster = dynamic_cast<TMonsterCharacter*>(leader);
        // A slain leader lies where it fell until the timer clears it away.
        if (!monster || !IsAlive(monster->HitPoints))
            continue;
        // The way to the party; its signs give the step and its sizes the distance.
        const int dx = PlayerPos.x() - monster->X, dy = PlayerPos.y() - monster->Y;
        // Diagonal neighbours count as well. The pass ends here, so the remaining monsters neither
        // move nor start a battle of their own in this turn.
        if (FInDungeon && monster->Alignment == altEvil && std::abs(dx) <= 1 && std::abs(dy) <= 1) {
            StartBattle(monster);
            return;
        }
        // Outside dungeons, and for monsters that are not evil, nobody moves in this pass.
        if (!FInDungeon || monster->Alignment != altEvil)
            continue;
        if (monster->IsBoss)
            return;
        if (!MonsterCanSeePlayer(QPoint(monster->X, monster->Y)))
            continue;
        if (monster->MovementType == charMTFixed)
            continue;
        // A lair monster leaves its place only when the party is within 2 cells on both axes.
        if (monster->MovementType == charMTLair && (std::abs(dx) > 2 || std::abs(dy) > 2))
            continue;
        // One step per turn, diagonal if both differences count. If the terrain forbids that cell
        // the monster waits and does not look for a way round.
        const int x = monster->X + Sign(dx), y = monster->Y + Sign(dy);
        if (OnMap(x, y) && IsMonsterWalkable(TileAt(x, y))) {
            monster->X = x;
            monster->Y = y;
        }
    }
}

bool TIndoorEngine::MonsterCanSeePlayer(QPoint MonsterPos) const {
    const int dx = PlayerPos.x() - MonsterPos.x(), dy = PlayerPos.y() - MonsterPos.y();
    // Up to 10 steps away nothing hides the party, not even a wall.
    if (std::abs(dx) + std::abs(dy) <= 10)
        return true;
    // Farther off a monster sees only along its own row or column. This also guarantees that the
    // walk below meets the party's cell exactly and ends.
    if (dx != 0 && dy != 0)
        return false;
    const int sx = Sign(dx), sy = Sign(dy);
    for (int x = MonsterPos.x() + sx, y = MonsterPos.y() + sy; x != PlayerPos.x() || y != PlayerPos.y();
         x += sx, y += sy)
        if (OnMap(x, y) && TileAt(x, y) == ttMountain)
            return false;
    return true;
}
