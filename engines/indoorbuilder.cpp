/*
 * Gives a place its buildings and ladders in a single pass, and offers small tile repairs for the
 * moment of entry. BuildOutBuildings branches on the kind of location: a town gets its shopkeepers
 * onto plots and then rooms around them, a castle gets a hall and side rooms whose centres collect
 * in FRoomCenters and are joined by corridors, and a dungeon goes to LinkLevels. The steps share
 * the grid behind FMap, change it in place through SetTile, and hand it to the location with
 * StoreMap afterwards. SetLocation has to come before the pass, which does nothing without a
 * location.
 */
#include "engines/indoorbuilder.h"

#include "engines/enginehost.h"
#include "engines/outdoorsight.h"
#include "platform/random.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/location.h"
#include "world/party.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// The grid is indexed column first, Map[x][y], so the outer size is the width.
int MapWidth(const TMap& Map) { return static_cast<int>(Map.size()); }
// Height is read from the first column, which takes the grid to be rectangular. An empty grid
// gives 0, and Inside then refuses every cell.
int MapHeight(const TMap& Map) { return Map.empty() ? 0 : static_cast<int>(Map[0].size()); }
bool Inside(const TMap& Map, int X, int Y) { return X >= 0 && Y >= 0 && X < MapWidth(Map) && Y < MapHeight(Map); }

TBaseCharacter* Leader(const TParty& Party) {
    return Party.Characters().empty() ? nullptr : Party.Characters().front();
}

int CeilOf(double Value) { return static_cast<int>(std::ceil(Value)); }

// Room sizes of the shops: the small size while the town has few buildings.
int ShopRoomSize(TStoreType Store, int N) {
    // N counts the shop buildings of the town. Few buildings leave space for larger rooms: a
    // tavern is 11 cells wide with N = 3 and 9 with N = 4.
    switch (Store) {
    case stArmory: return N <= 4 ? 5 : 4;
    case stHealer: return N <= 4 ? 7 : 5;
    case stTavern: return N <= 3 ? 11 : 9;
    case stMagic: return N <= 3 ? 6 : 4;
    default: return 4;
    }
}

// The four sides of a room: door cell and the cell outside it, for a room of
// Width x Height whose upper left cell is (Left, Top).
struct TRoomSide {
    // Door is a cell of the room's own wall ring, Outside the cell just beyond it, and Outward the
    // unit step from the first to the second, which a tunnel follows.
    QPoint Door;
    QPoint Outside;
    QPoint Outward;
};
std::vector<TRoomSide> RoomSides(int Left, int Top, int Width, int Height) {
    // CarveRoom takes Left as X - Width / 2, so adding the same integer half gives X back: doors
    // line up with the cell the room was centred on, for odd and even sizes alike.
    const int midX = Left + Width / 2, midY = Top + Height / 2;
    return {
        {{midX, Top}, {midX, Top - 1}, {0, -1}},                  // top
        {{midX, Top + Height - 1}, {midX, Top + Height}, {0, 1}}, // bottom
        {{Left, midY}, {Left - 1, midY}, {-1, 0}},                // left
        {{Left + Width - 1, midY}, {Left + Width, midY}, {1, 0}}, // right
    };
}
} // namespace

TIndoorBuilder::TIndoorBuilder(TInDoorPlace& Map, TEngineHost& Host) : FMap(&Map), FHost(Host) {}

// Type and picture are replaced together, so the drawn map cannot drift from the rules. The cell
// is not range-checked here; callers test Inside or OnMap first.
void TIndoorBuilder::SetTile(TMap& Map, int X, int Y, TTerrainType Terrain) {
    Map[X][Y] = TTerrain{Terrain, TerrainImage(Terrain)};
}

void TIndoorBuilder::StoreMap() {
    if (FLocation)
        FLocation->SetMapTiles(FMap->MapToString());
}

// --- the pass

void TIndoorBuilder::BuildOutBuildings() {
    // Built makes the pass a one-time matter. A second run would move the shopkeepers and carve
    // over the map again.
    if (!FLocation || FLocation->Built)
        return;
    switch (FLocation->LocationType) {
    case ltDungeon:
    case ltDungeonFloor:
        LinkLevels();
        FLocation->Built = true;
        return;
    case ltTown:
    case ltCastle: {
        // With repairs switched off the place still counts as built, but its tiles and keepers
        // stay as they came.
        if (!FHost.RepairBuildings()) {
            FLocation->Built = true;
            return;
        }
        const bool inTown = FLocation->LocationType == ltTown;
        FRoomCenters.clear();
        QPoint tavernCell;
        QString tavernRoom;
        bool hasTavern = false;
        int n = 0;
        // This has to run before CarveRooms, which carves around the keepers' new cells and needs
        // the final n to choose the shop sizes. A castle skips it and goes on with n = 0 and no
        // tavern.
        if (inTown)
            PlaceShopkeepers(tavernCell, tavernRoom, hasTavern, n);
        CarveRooms(inTown, hasTavern, tavernCell, tavernRoom, n);
        // Only castle rooms enter FRoomCenters, so a town skips the corridors altogether.
        if (!FRoomCenters.empty()) {
            // Corners are squared twice: once for the bare rooms, and again because the hallways
            // lay new walls that leave new gaps. The door comes last, so that no later step walls
            // it up.
            SquareOutCastleCorners();
            ConnectBuildings();
            SquareOutCastleCorners();
            // The ring of an 11-cell hall lies 5 cells from its centre and that of a 5-cell room 2
            // cells, both within AddDoor's reach of 5.
            AddDoor(FMap->TheMap, FRoomCenters.back().x(), FRoomCenters.back().y());
        }
        FLocation->Built = true;
        FLocation->ReLocateTheBull();
        StoreMap();
        return;
    }
    default: return;
    }
}

// Writes the new cells into the leaders' X and Y. Taverns are handled in a pass of their own, so
// the centre plot is gone before the other shops pick theirs, whatever the order of the parties.
void TIndoorBuilder::PlaceShopkeepers(QPoint& TavernCell, QString& TavernRoom, bool& HasTavern, int& N) {
    const double W = Width(), H = Height();
    // On a map only a few cells wide a plot or a drawn cell can lie off the map.
    auto intoMap = [this](int X, int Y) {
        return QPoint(std::clamp(X, 0, std::max(Width() - 1, 0)), std::clamp(Y, 0, std::max(Height() - 1, 0)));
    };
    // Four plots at the quarter points and one in the middle. A 40 x 40 map gives (10, 10), (30,
    // 10), (10, 30), (30, 30) and (20, 20); fractions round up, so a width of 25 gives columns 7,
    // 19 and 13.
    const std::vector<QPoint> plots = {
        intoMap(CeilOf(W / 2 - W / 4), CeilOf(H / 2 - H / 4)),
        intoMap(CeilOf(W / 2 + W / 4), CeilOf(H / 2 - H / 4)),
        intoMap(CeilOf(W / 2 - W / 4), CeilOf(H / 2 + H / 4)),
        intoMap(CeilOf(W / 2 + W / 4), CeilOf(H / 2 + H / 4)),
        intoMap(CeilOf(W / 2), CeilOf(H / 2)),
    };
    std::vector<bool> taken(plots.size(), false);
    // The centre is the last entry, so in a town without a tavern it is the last plot handed out.
    const int centre = 4;
    for (const auto& party : FLocation->Parties) {
        TBaseCharacter* leader = Leader(*party);
        if (!leader || leader->StoreType != stTavern)
            continue;
        // Only the first tavern keeper claims the plot, names the tavern room and raises N.
        // Further ones are put on the same cell and share the building.
        if (!HasTavern) {
            HasTavern = true;
            taken[centre] = true;
            ++N;
            TavernCell = plots[centre];
            TavernRoom = leader->LocationType;
        }
        leader->X = TavernCell.x();
        leader->Y = TavernCell.y();
    }
    for (const auto& party : FLocation->Parties) {
        TBaseCharacter* leader = Leader(*party);
        if (!leader || leader->StoreType == stNone || leader->StoreType == stTavern)
            continue;
        ++N;
        // Plots go out in list order. Once they are used up, a random cell is drawn instead, and
        // such buildings may overlap others.
        auto plot = std::find(taken.begin(), taken.end(), false);
        QPoint cell;
        if (plot != taken.end()) {
            *plot = true;
            cell = plots[plot - taken.begin()];
        } else {
            // Drawn in a statement of its own: the order in which two calls in one argument list
            // run is not fixed, and x should take the first draw.
            const int x = RandomRange(2, Width() - 4);
            cell = intoMap(x, RandomRange(2, Height() - 4));
        }
        leader->X = cell.x();
        leader->Y = cell.y();
    }
}

// One walk over the parties, which carves as it goes, so a later room overwrites the tiles of an
// earlier one where they meet.
void TIndoorBuilder::CarveRooms(bool InTown, bool HasTavern, QPoint TavernCell, const QString& TavernRoom, int N) {
    TMap& map = FMap->TheMap;
    bool hallCarved = false;
    QPoint previousRoom;
    // Offsets near the tavern never land on its row or column.
    auto nearTavern = [](int Tavern) {
        // An offset of 0 is turned into 2: with the tavern at column 20 the guest lands on 22.
        const int offset = RandomRange(-3, 3);
        return offset == 0 ? Tavern + 2 : Tavern + offset;
    };
    for (const auto& party : FLocation->Parties) {
        TBaseCharacter* leader = Leader(*party);
        if (!leader || (leader->LocationType.isEmpty() && leader->StoreType == stNone))
            continue;
        // Working copies: the room may be shifted before it is carved, and the leader follows only
        // afterwards.
        int a = leader->X, b = leader->Y;
        if (leader->StoreType == stNone) {
            if (InTown) {
                // Townsfolk who share the tavern's room name are gathered around it. Other folk
                // without a shop keep their cells, and neither group gets a room.
                if (HasTavern && leader->LocationType == TavernRoom) {
                    leader->X = nearTavern(TavernCell.x());
                    leader->Y = nearTavern(TavernCell.y());
                }
                continue;
            }
            QPoint centre;
            if (!hallCarved) {
                // Pulls the hall back from the right and bottom edges. On a map 30 wide, a = 25
                // becomes 18 and the hall covers columns 13 to 23. A map under 12 cells gives a
                // negative value, which CarveRoom clips.
                if (a + 11 >= Width())
                    a = Width() - 12;
                if (b + 11 >= Height())
                    b = Height() - 12;
                centre = CarveRoom(map, a, b, 11, 11, false);
                hallCarved = true;
            } else {
                // A side room closer than 11 cells to the room before it is pushed 6 cells away on
                // both axes. With the previous room at (20, 20), a wish for (22, 19) becomes (28,
                // 13). Earlier rooms are not compared.
                const double dx = a - previousRoom.x(), dy = b - previousRoom.y();
                if (std::sqrt(dx * dx + dy * dy) <= 11) {
                    a = a < previousRoom.x() ? a - 6 : a + 6;
                    b = b < previousRoom.y() ? b - 6 : b + 6;
                }
                centre = CarveRoom(map, a, b, 5, 5, false);
            }
            // The clamped centre is used from here on, so the leader and the corridor ends lie on
            // the map even if the room was clipped.
            previousRoom = centre;
            leader->X = centre.x();
            leader->Y = centre.y();
            FRoomCenters.push_back(centre);
            continue;
        }
        const int size = ShopRoomSize(leader->StoreType, N);
        bool doorMade = false;
        CarveRoom(map, a, b, size, size, true, &doorMade);
        if (!doorMade)
            OpenClosedShop(map, a, b, size, size);
    }
}

// A shop whose every side faces a wall, water, a mountain or the edge would wall
// its keeper in: bore a door and a tunnel through the walls beyond it.
void TIndoorBuilder::OpenClosedShop(TMap& Map, int X, int Y, int Width, int Height) {
    // The same corner formula as in CarveRoom; a different rounding would bore beside the room's
    // wall.
    const int left = X - Width / 2, top = Y - Height / 2;
    // Takes the first side, in the order top, bottom, left, right, whose door and outside cells
    // are both on the map.
    for (const TRoomSide& side : RoomSides(left, top, Width, Height))
        if (Inside(Map, side.Outside.x(), side.Outside.y()) && Inside(Map, side.Door.x(), side.Door.y())) {
            ForceDoorTunnel(Map, side.Door.x(), side.Door.y(), side.Outward.x(), side.Outward.y(), 16);
            return;
        }
}

QPoint TIndoorBuilder::CarveRoom(TMap& Map, int X, int Y, int Width, int Height, bool AddDoor, bool* DoorMade) {
    // With X = 10 a width of 5 covers columns 8 to 12, and a width of 4 covers 8 to 11, one cell
    // less on the right.
    const int left = X - Width / 2, top = Y - Height / 2;
    for (int x = left; x < left + Width; ++x)
        for (int y = top; y < top + Height; ++y) {
            if (!Inside(Map, x, y))
                continue;
            // The outermost cells become wall and the rest path, whatever terrain was there
            // before.
            const bool ring = x == left || y == top || x == left + Width - 1 || y == top + Height - 1;
            SetTile(Map, x, y, ring ? ttWall : ttPath);
        }
    bool door = false;
    if (AddDoor) {
        std::vector<TRoomSide> sides = RoomSides(left, top, Width, Height);
        // Sides are drawn at random without putting them back, so the loop ends after four tries
        // at most.
        while (!sides.empty() && !door) {
            const int pick = Random(static_cast<int>(sides.size()));
            // A copy, because the erase on the next line would leave a reference pointing at
            // another side or past the end.
            const TRoomSide side = sides[pick];
            sides.erase(sides.begin() + pick);
            if (!Inside(Map, side.Outside.x(), side.Outside.y()))
                continue;
            const TTerrainType outside = Map[side.Outside.x()][side.Outside.y()].TerrainType;
            // A door onto these would lead nowhere. If no side passes, DoorMade reports false and
            // CarveRooms bores a tunnel instead.
            if (outside == ttMountain || outside == ttWater || outside == ttWall)
                continue;
            if (Inside(Map, side.Door.x(), side.Door.y()))
                SetTile(Map, side.Door.x(), side.Door.y(), ttPath);
            door = true;
        }
    }
    if (DoorMade)
        *DoorMade = door;
    // The inner max keeps the upper bound at 0 or more; std::clamp is undefined when the upper
    // bound is below the lower one, as it would be on an empty grid.
    return QPoint(std::clamp(X, 0, std::max(MapWidth(Map) - 1, 0)), std::clamp(Y, 0, std::max(MapHeight(Map) - 1, 0)));
}

bool TIndoorBuilder::AddDoor(TMap& Map, int X, int Y) {
    // The direction counts before the distance: a wall 5 cells to the left is opened even if one
    // stands right next to the cell on the other side.
    const QPoint directions[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const QPoint& d : directions)
        for (int i = 1; i <= 5; ++i) {
            const int x = X + d.x() * i, y = Y + d.y() * i;
            if (Inside(Map, x, y) && Map[x][y].TerrainType == ttWall) {
                SetTile(Map, x, y, ttPath);
                return true;
            }
        }
    return false;
}

bool TIndoorBuilder::ForceDoorTunnel(TMap& Map, int DoorX, int DoorY, int DX, int DY, int MaxLen) {
    if (!Inside(Map, DoorX, DoorY))
        return false;
    SetTile(Map, DoorX, DoorY, ttPath);
    for (int i = 1; i <= MaxLen; ++i) {
        const int x = DoorX + DX * i, y = DoorY + DY * i;
        // Stops at the first cell that is not wall, so water and mountains are not bored through.
        // Three walls beyond the door make a tunnel of three cells.
        if (!Inside(Map, x, y) || Map[x][y].TerrainType != ttWall)
            break;
        SetTile(Map, x, y, ttPath);
    }
    return true;
}

// --- corridors

void TIndoorBuilder::ConnectBuildings() {
    // Without this test begin() + 1 below would step past the end of an empty list.
    if (FRoomCenters.empty())
        return;
    std::vector<QPoint> open(FRoomCenters.begin() + 1, FRoomCenters.end());
    std::vector<QPoint> joined = {FRoomCenters.front()};
    // Each round joins the open room nearest to the rooms already connected, so n rooms get n - 1
    // hallways and none stays cut off from the network.
    while (!open.empty()) {
        int best = -1, bestJoined = 0, bestOpen = 0;
        for (int j = 0; j < static_cast<int>(joined.size()); ++j)
            for (int o = 0; o < static_cast<int>(open.size()); ++o) {
                // Steps along the axes, not the straight line, because a hallway runs as an L and
                // this is its length.
                const int distance = std::abs(joined[j].x() - open[o].x()) + std::abs(joined[j].y() - open[o].y());
                // The strict comparison keeps the first pair found among equals; best = -1 stands
                // for no pair yet.
                if (best < 0 || distance < best) {
                    best = distance;
                    bestJoined = j;
                    bestOpen = o;
                }
            }
        // Copied before erase and push_back, which move the elements of both lists.
        const QPoint from = joined[bestJoined], to = open[bestOpen];
        CreateHallway(from, to);
        open.erase(open.begin() + bestOpen);
        joined.push_back(to);
    }
}

// The bend lies at (p2.x, p1.y): from (5, 5) to (12, 9) it runs along row 5 to column 12, then
// down that column to row 9. The column comes second, so it cuts through the side wall the row has
// just laid below the bend.
void TIndoorBuilder::CreateHallway(QPoint p1, QPoint p2) {
    CreateHorizontalCorridor(p1.y(), std::min(p1.x(), p2.x()), std::max(p1.x(), p2.x()));
    CreateVerticalCorridor(p2.x(), std::min(p1.y(), p2.y()), std::max(p1.y(), p2.y()));
}

void TIndoorBuilder::CreateHorizontalCorridor(int Y, int X1, int X2) {
    TMap& map = FMap->TheMap;
    if (X1 > X2)
        std::swap(X1, X2);
    // Existing path is spared, so a new corridor does not close rooms or corridors it passes. Its
    // own floor does replace wall, which is how it breaks into a room.
    auto wallUnlessPath = [&](int x, int y) {
        if (OnMap(x, y) && Tile(x, y) != ttPath)
            SetTile(map, x, y, ttWall);
    };
    for (int x = X1; x <= X2; ++x) {
        if (!OnMap(x, Y))
            continue;
        SetTile(map, x, Y, ttPath);
        wallUnlessPath(x, Y - 1);
        wallUnlessPath(x, Y + 1);
    }
}

void TIndoorBuilder::CreateVerticalCorridor(int X, int Y1, int Y2) {
    TMap& map = FMap->TheMap;
    auto wallUnlessPath = [&](int x, int y) {
        if (OnMap(x, y) && Tile(x, y) != ttPath)
            SetTile(map, x, y, ttWall);
    };
    for (int y = std::min(Y1, Y2); y <= std::max(Y1, Y2); ++y) {
        if (!OnMap(X, y))
            continue;
        SetTile(map, X, y, ttPath);
        wallUnlessPath(X - 1, y);
        wallUnlessPath(X + 1, y);
    }
}

// A cell off the map counts as no wall, which lets SquareOutCastleCorners probe beyond the edge.
bool TIndoorBuilder::IsWallTile(int x, int y) const { return OnMap(x, y) && Tile(x, y) == ttWall; }

void TIndoorBuilder::SquareOutCastleCorners() {
    TMap& map = FMap->TheMap;
    auto wallUnlessPath = [&](int x, int y) {
        if (OnMap(x, y) && Tile(x, y) != ttPath)
            SetTile(map, x, y, ttWall);
    };
    // Looks at 2 x 2 blocks and stops one cell short of the far edges so the block fits. The grid
    // changes during the scan, so a wall set here is seen by the blocks that follow.
    for (int i = 0; i <= Height() - 2; ++i)
        for (int j = 0; j <= Width() - 2; ++j) {
            // a and b are the upper pair, c and e the lower one.
            const bool a = IsWallTile(j, i), b = IsWallTile(j + 1, i), c = IsWallTile(j, i + 1),
                       e = IsWallTile(j + 1, i + 1);
            if (!a && b && c && e) {
                // Three walls meet around an empty corner. It is filled when a wall runs on from
                // it to the left or upwards, so that a line of wall closes; the cases below mirror
                // this.
                if (IsWallTile(j - 1, i) || IsWallTile(j, i - 1))
                    wallUnlessPath(j, i);
            } else if (a && !b && c && e) {
                if (IsWallTile(j + 2, i) || IsWallTile(j + 1, i - 1))
                    wallUnlessPath(j + 1, i);
            } else if (a && b && !c && e) {
                wallUnlessPath(j, i + 1);
            } else if (a && b && c && !e) {
                if (IsWallTile(j + 1, i + 2) || IsWallTile(j + 2, i + 1))
                    wallUnlessPath(j + 1, i + 1);
            } else if (a && !b && !c && e) {
                // Two walls touching only at their corners leave a diagonal gap; both free cells
                // are filled unless they are path.
                wallUnlessPath(j + 1, i);
                wallUnlessPath(j, i + 1);
            } else if (!a && b && c && !e) {
                wallUnlessPath(j, i);
                wallUnlessPath(j + 1, i + 1);
            }
        }
}

// --- ladders

bool TIndoorBuilder::PutLadder(bool Down) {
    int x = 0, y = 0;
    // The answer can be ignored, as the search ends with some cell in each case.
    FindLadderLocation(FMap->TheMap, x, y);
    return AddLadder(FMap->TheMap, x, y, Down);
}

void TIndoorBuilder::LinkLevels() {
    if (!FLocation || !FLocation->IsDungeon())
        return;
    TAdventure* adventure = FHost.ActiveAdventure();
    TLocation* here = FLocation;
    bool placed = false;
    // Stair IDs below 0 mean no link. The other floor's link back is filled in only when it is
    // still -1, so an existing link is kept.
    if (here->DownStairsID >= 0 && adventure)
        if (TLocation* below = adventure->GetLocationByID(here->DownStairsID)) {
            placed = PutLadder(true);
            if (below->UpStairsID == -1)
                below->UpStairsID = here->ID;
        }
    if (here->UpStairsID >= 0 && adventure)
        if (TLocation* above = adventure->GetLocationByID(here->UpStairsID)) {
            // PutLadder stands first in the expression; with placed first, the short circuit would
            // skip the up ladder whenever a down ladder was set.
            placed = PutLadder(false) || placed;
            if (above->DownStairsID == -1)
                above->DownStairsID = here->ID;
        }
    // No link of its own led anywhere, so the other locations are searched for one that points
    // here. A dungeon floor looks only for floors above it, a dungeon in both directions.
    if (!placed) {
        if (here->LocationType == ltDungeonFloor) {
            if (adventure)
                for (const auto& other : adventure->Locations) {
                    if (other.get() == here || other->DownStairsID != here->ID)
                        continue;
                    PutLadder(false);
                    if (here->UpStairsID == -1)
                        here->UpStairsID = other->ID;
                }
        } else {
            if (!adventure) {
                here->Built = true;
                StoreMap();
                return;
            }
            for (const auto& other : adventure->Locations) {
                if (other.get() == here)
                    continue;
                if (other->DownStairsID == here->ID) {
                    PutLadder(false);
                    if (here->UpStairsID == -1)
                        here->UpStairsID = other->ID;
                } else if (other->UpStairsID == here->ID) {
                    PutLadder(true);
                    if (here->DownStairsID == -1)
                        here->DownStairsID = other->ID;
                }
            }
        }
    }
    here->Built = true;
    StoreMap();
}

bool TIndoorBuilder::FindLadderLocation(TMap& Map, int& X, int& Y) {
    const int W = MapWidth(Map), H = MapHeight(Map);
    auto open = [&](int x, int y) {
        const TTerrainType t = Map[x][y].TerrainType;
        return t == ttGrass || t == ttPath;
    };
    // Tries for an open cell in the outer quarters of both axes, which means near a corner: at
    // width 40, x below 10 or from 30 on.
    for (int attempt = 0; attempt < 51; ++attempt) {
        const int x = Random(W), y = Random(H);
        if (!Inside(Map, x, y) || !open(x, y))
            continue;
        const bool cornerX = x < W / 4 || x >= W - W / 4;
        const bool cornerY = y < H / 4 || y >= H - H / 4;
        if (cornerX && cornerY) {
            X = x;
            Y = y;
            return true;
        }
    }
    // No luck with the draws: take the first open cell, column by column.
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y)
            if (open(x, y)) {
                X = x;
                Y = y;
                return true;
            }
    // Nothing open at all. A random cell will do, since AddLadder replaces its tile.
    X = Random(W);
    Y = Random(H);
    return true;
}

bool TIndoorBuilder::AddLadder(TMap& Map, int X, int Y, bool Down) {
    if (Inside(Map, X, Y))
        SetTile(Map, X, Y, Down ? ttDownLadder : ttUpLadder);
    // Holds the ladder set last. A floor with two ladders is sorted out on arrival, when the
    // engine looks for the matching one again.
    if (FLocation)
        FLocation->LadderPos = QPoint(X, Y);
    return true;
}

// --- repairs

bool TIndoorBuilder::IsSurroundedByWater(int X, int Y) const {
    const QPoint neighbours[] = {{X - 1, Y}, {X + 1, Y}, {X, Y - 1}, {X, Y + 1}};
    for (const QPoint& n : neighbours)
        if (OnMap(n.x(), n.y()) && Tile(n.x(), n.y()) != ttWater)
            return false;
    return true;
}

// Opens just one blocked neighbour, the first in the order left, right, up, down, and changes
// nothing if none is blocked.
void TIndoorBuilder::CreateEscapeRoute(int X, int Y) {
    const QPoint neighbours[] = {{X - 1, Y}, {X + 1, Y}, {X, Y - 1}, {X, Y + 1}};
    for (const QPoint& n : neighbours) {
        if (!OnMap(n.x(), n.y()))
            continue;
        const TTerrainType t = Tile(n.x(), n.y());
        if (t == ttMountain || t == ttWater || t == ttWall) {
            SetTile(FMap->TheMap, n.x(), n.y(), ttPath);
            return;
        }
    }
}

QPoint TIndoorBuilder::MakeGrassPyramid() {
    const int W = Width(), H = Height();
    TMap& map = FMap->TheMap;
    // The bottom row turns to grass except for walls, path included; the two rows above spare path
    // as well.
    for (int x = 0; x < W; ++x)
        if (Tile(x, H - 1) != ttWall)
            SetTile(map, x, H - 1, ttGrass);
    for (int row = 1; row <= 2; ++row) {
        const int y = H - 1 - row;
        if (y < 0)
            break;
        // One cell narrower on both sides per row: at width 10, columns 1 to 8 and then 2 to 7.
        for (int x = row; x <= W - 1 - row; ++x)
            if (Tile(x, y) != ttWall && Tile(x, y) != ttPath)
                SetTile(map, x, y, ttGrass);
    }
    // This cell may still be wall, or off a very narrow map. The engine's Init clamps it and looks
    // along the row for open ground.
    return QPoint(2, H - 1);
}

// Picks with equal chance among the grass and forest cells, or falls back to the middle of the
// bottom row whatever its terrain.
QPoint TIndoorBuilder::FindRandomStartPosition() {
    std::vector<QPoint> cells;
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x)
            if (Tile(x, y) == ttGrass || Tile(x, y) == ttForest)
                cells.emplace_back(x, y);
    if (cells.empty())
        return QPoint(Width() / 2, Height() - 1);
    return cells[Random(static_cast<int>(cells.size()))];
}

// Asks the wilderness rule of TOutDoorSight, not the method of the same name in this class.
bool TIndoorBuilder::IsDeepWater(int X, int Y) const { return TOutDoorSight(*FMap).IsSurroundedByWater(X, Y); }
