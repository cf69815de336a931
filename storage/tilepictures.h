#pragma once
// The program's built-in 32 by 32 pictures: four picture lists delivered with the program
// (tiles, townsfolk, monster frames, battle effects) and the shared pictures that maps and
// battles draw, copied out of the lists once. Code takes list pictures by index, so the
// order of each list binds. Pictures are QImages, never pixmaps: game rules read them off
// the UI thread.
#include "platform/types.h"

#include <QImage>
#include <QList>
#include <stdexcept>

// Raised when the pictures compiled into the program are missing or malformed.
class ETilePictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TTilePictures {
public:
    static constexpr int TerrainCount = 22;
    static constexpr int CitizenCount = 43;
    static constexpr int MonsterCount = 121;
    static constexpr int BattleCount = 2;
    static constexpr int PictureSize = 32;

    // Loads the four lists and fills the shared pictures; raises ETilePictureError when a
    // picture is missing or not 32 by 32.
    TTilePictures();
    TTilePictures(const TTilePictures&) = delete;
    TTilePictures& operator=(const TTilePictures&) = delete;

    // Tile pictures: 0 grass, 1 forest, 2 mountain, 3 water, 4 castle, 5 town, 6 dungeon
    // entrance, 7 brick wall, 8 brick floor (path), 9 chest, 10 shrine, 11 ruin, 12 altar,
    // 13 deep water, 14 ladder up, 15 ladder down, 16 visual-marker eye, 17 swamp,
    // 18 desert, 19 snow, 20 shrub, 21 hill.
    QList<QImage> imlTerrain;
    // Townsfolk; entry 0 is the party's figure, the NPC templates take pairs of walk steps.
    QList<QImage> imlCitizens;
    // Monster animation frames, taken by index by the built-in monster templates.
    QList<QImage> ilMonsters;
    // 0 attack flash, 1 magic sphere.
    QList<QImage> ilBattle;

    // The shared pictures. Map cells, characters and monsters refer to these objects and
    // never change them; they are made once, before any other thread runs, and only read.
    QImage GrassImage, ForestImage, MountainImage, WaterImage, DeepWaterImage, CastleImage, TownImage, DungeonImage,
        WallImage, PathImage, ShrineImage, RuinImage, AlterImage, UpLadderImage, DownLadderImage, SwampImage,
        ChestImage, VisualMarkerImage, HillImage, DesertImage, SnowImage, ShrubImage, PartyImage, AttackImage,
        AttackMagicImage;

    // Copies the shared pictures out of the lists (again, when called again: the objects
    // stay the same, so references to them stay good).
    void LoadTileImages();

    // The shared picture of a tile kind; the same object on every call. The altar and deep
    // water have no entry of their own here and give the grass (map builders set their
    // pictures themselves); a code outside the enumeration gives the grass too.
    const QImage& GetImageTerrain(TTerrainType ATerrain) const;

    // A copy of one list entry; a null picture for an index outside the list.
    QImage CitizenImage(int Index) const { return Entry(imlCitizens, Index); }
    QImage MonsterImage(int Index) const { return Entry(ilMonsters, Index); }

private:
    static QImage Entry(const QList<QImage>& List, int Index);
};
