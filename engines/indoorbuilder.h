#pragma once
// The one-time building pass of a place and the small map repairs used on entry.
// The model draws a place as free-form tiles; on the first visit a town gets its
// shops moved onto fixed plots and walled in, a keep gets a great hall, side rooms
// and corridors, and dungeon floors get the ladders that link them. Pure grid work
// on the indoor engine's map: nothing here draws.
#include "world/indoorplace.h"

#include <QPoint>
#include <vector>

class TEngineHost;
class TLocation;

class TIndoorBuilder {
public:
    // Map is the indoor engine's grid; the builder works on it in place.
    TIndoorBuilder(TInDoorPlace& Map, TEngineHost& Host);

    // The place whose map is being worked on (not owned; may be null).
    void SetLocation(TLocation* Location) { FLocation = Location; }
    TLocation* Location() const { return FLocation; }
    // A tool may give the engine a map of its own.
    void SetMap(TInDoorPlace& Map) { FMap = &Map; }

    // Centres of the keep rooms carved in the current pass, in carving order.
    std::vector<QPoint> FRoomCenters;

    // The building pass; nothing once the location is built.
    void BuildOutBuildings();

    // A walled room of Width x Height centred on (X, Y), clipped at the map's edges;
    // with AddDoor one side facing open ground gets a door. Answers the centre
    // clamped into the map. DoorMade (optional) tells whether a door was opened.
    QPoint CarveRoom(TMap& Map, int X, int Y, int Width, int Height, bool AddDoor, bool* DoorMade = nullptr);
    // Opens the nearest wall within 5 cells: left, right, up, then down.
    bool AddDoor(TMap& Map, int X, int Y);
    // Opens the door cell and bores outward through up to MaxLen wall cells.
    bool ForceDoorTunnel(TMap& Map, int DoorX, int DoorY, int DX, int DY, int MaxLen);
    // Joins the rooms of FRoomCenters by a shortest spanning tree of hallways.
    void ConnectBuildings();
    void CreateHallway(QPoint p1, QPoint p2);
    void CreateHorizontalCorridor(int Y, int X1, int X2);
    void CreateVerticalCorridor(int X, int Y1, int Y2);
    bool IsWallTile(int x, int y) const;
    // Closes diagonal gaps and squares the corners of walls.
    void SquareOutCastleCorners();
    // Ladders between the dungeon floors and the links between them.
    void LinkLevels();
    bool FindLadderLocation(TMap& Map, int& X, int& Y);
    bool AddLadder(TMap& Map, int X, int Y, bool Down);

    // --- repairs used on entry (neighbours outside the map are passed over)
    bool IsSurroundedByWater(int X, int Y) const;
    void CreateEscapeRoute(int X, int Y);
    QPoint MakeGrassPyramid();
    QPoint FindRandomStartPosition();
    bool IsDeepWater(int X, int Y) const;

    // Grid helpers shared with the engine.
    int Width() const { return FMap->MapSize.x(); }
    int Height() const { return FMap->MapSize.y(); }
    bool OnMap(int X, int Y) const { return X >= 0 && Y >= 0 && X < Width() && Y < Height(); }
    TTerrainType Tile(int X, int Y) const { return FMap->TheMap[X][Y].TerrainType; }
    // Sets a cell and its shared picture.
    static void SetTile(TMap& Map, int X, int Y, TTerrainType Terrain);
    // Writes the grid back into the location's map text.
    void StoreMap();

private:
    void PlaceShopkeepers(QPoint& TavernCell, QString& TavernRoom, bool& HasTavern, int& N);
    void CarveRooms(bool InTown, bool HasTavern, QPoint TavernCell, const QString& TavernRoom, int N);
    void OpenClosedShop(TMap& Map, int X, int Y, int Width, int Height);
    bool PutLadder(bool Down);

    TInDoorPlace* FMap;
    TEngineHost& FHost;
    TLocation* FLocation = nullptr;
};
