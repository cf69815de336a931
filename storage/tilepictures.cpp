/*
 * Reads the built-in pictures from the resources compiled into the program and checks that each
 * one is present and has the right size. Construction registers the resources, fills the four
 * lists and then copies the shared pictures out of them, and that order is needed because each
 * step uses the one before. Afterwards GetImageTerrain hands out references to the shared
 * pictures, while Entry gives copies of list entries. A bad picture ends construction with an
 * exception, so no half-filled object is left.
 */
#include "storage/tilepictures.h"

#include <QString>

namespace {

QList<QImage> LoadList(const char* Folder, int Count) {
    QList<QImage> list;
    list.reserve(Count);
    for (int i = 0; i < Count; ++i) {
        // The file number is the list index, padded to three digits: folder "terrain" with index 7
        // gives ":/tiles/terrain/007.png". Numbering starts at 0 and may have no gaps below Count.
        const QString name = QString(":/tiles/%1/%2.png").arg(QLatin1String(Folder)).arg(i, 3, 10, QLatin1Char('0'));
        QImage picture(name);
        // QImage reports a failed load by being null, not by throwing. This test precedes the size
        // test, since a null image has width 0 and would be reported as wrongly sized.
        if (picture.isNull())
            throw ETilePictureError("built-in picture missing: " + name.toStdString());
        if (picture.width() != TTilePictures::PictureSize || picture.height() != TTilePictures::PictureSize)
            throw ETilePictureError("built-in picture is not 32 by 32: " + name.toStdString());
        // Every entry gets the same 32-bit layout with alpha, whatever format its PNG had.
        list.append(picture.convertToFormat(QImage::Format_ARGB32));
    }
    return list;
}

} // namespace

TTilePictures::TTilePictures() {
    // The pictures are compiled into the core library, which is static: without this call
    // the linker may leave the resource data out of the program.
    Q_INIT_RESOURCE(pictures);
    imlTerrain = LoadList("terrain", TerrainCount);
    imlCitizens = LoadList("citizens", CitizenCount);
    ilMonsters = LoadList("monsters", MonsterCount);
    ilBattle = LoadList("battle", BattleCount);
    // Has to come last, as it indexes the filled lists.
    LoadTileImages();
}

void TTilePictures::LoadTileImages() {
    // Each shared picture is a bitmap of its own, not a view of the list entry.
    GrassImage = imlTerrain[0].copy();
    // The fixed indexes run up to 21, the last entry for a TerrainCount of 22.
    ForestImage = imlTerrain[1].copy();
    MountainImage = imlTerrain[2].copy();
    WaterImage = imlTerrain[3].copy();
    CastleImage = imlTerrain[4].copy();
    TownImage = imlTerrain[5].copy();
    DungeonImage = imlTerrain[6].copy();
    WallImage = imlTerrain[7].copy();
    PathImage = imlTerrain[8].copy();
    ChestImage = imlTerrain[9].copy();
    ShrineImage = imlTerrain[10].copy();
    RuinImage = imlTerrain[11].copy();
    AlterImage = imlTerrain[12].copy();
    DeepWaterImage = imlTerrain[13].copy();
    UpLadderImage = imlTerrain[14].copy();
    DownLadderImage = imlTerrain[15].copy();
    VisualMarkerImage = imlTerrain[16].copy();
    SwampImage = imlTerrain[17].copy();
    DesertImage = imlTerrain[18].copy();
    SnowImage = imlTerrain[19].copy();
    ShrubImage = imlTerrain[20].copy();
    HillImage = imlTerrain[21].copy();
    PartyImage = imlCitizens[0].copy();
    AttackImage = ilBattle[0].copy();
    AttackMagicImage = ilBattle[1].copy();
}

const QImage& TTilePictures::GetImageTerrain(TTerrainType ATerrain) const {
    switch (ATerrain) {
    case ttGrass: return GrassImage;
    case ttForest: return ForestImage;
    case ttMountain: return MountainImage;
    case ttWater: return WaterImage;
    case ttCastle: return CastleImage;
    case ttTown: return TownImage;
    case ttDungeon: return DungeonImage;
    case ttWall: return WallImage;
    case ttPath: return PathImage;
    case ttRuin: return RuinImage;
    case ttShrine: return ShrineImage;
    case ttUpLadder: return UpLadderImage;
    case ttDownLadder: return DownLadderImage;
    case ttSwamp: return SwampImage;
    case ttDesert: return DesertImage;
    case ttSnow: return SnowImage;
    case ttHill: return HillImage;
    case ttShrub: return ShrubImage;
    case ttAlter:
    case ttDeepWater: break;
    }
    return GrassImage;
}

QImage TTilePictures::Entry(const QList<QImage>& List, int Index) {
    // With 43 townsfolk, index 42 is the last good one; 43 and -1 both give the null picture.
    if (Index < 0 || Index >= List.size())
        return QImage();
    return List[Index];
}
