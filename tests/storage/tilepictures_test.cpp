/*
 * Checks the picture lists of TTilePictures, the single pictures taken from them, and the lookups
 * by terrain code or index. The tests share one loaded object: they compare its lists with fixed
 * counts, its single pictures with list entries, and the results of its lookups with those
 * members. Pixel content and object identity are checked apart, since a lookup must give the very
 * same object while a single picture must have its own pixel buffer. One test loads the pictures
 * again on the shared object, so it also requires the content to stay equal.
 */
#include "storage/tilepictures.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The pictures are loaded once for the suite and not per test, so a change one test makes to them
// is seen by those that run after it.
class TilePicturesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Pictures = std::make_unique<TTilePictures>(); }
    static void TearDownTestSuite() { Pictures.reset(); }
    static std::unique_ptr<TTilePictures> Pictures;
};
std::unique_ptr<TTilePictures> TilePicturesTest::Pictures;

} // namespace

TEST_F(TilePicturesTest, ListsHoldTheirCountsOf32By32Pictures) {
    const std::vector<std::pair<const QList<QImage>*, int>> lists = {{&Pictures->imlTerrain, 22},
                                                                     {&Pictures->imlCitizens, 43},
                                                                     {&Pictures->ilMonsters, 121},
                                                                     {&Pictures->ilBattle, 2}};
    for (const auto& [list, count] : lists) {
        // ASSERT rather than EXPECT: with a wrong count the loop below would index past the end of
        // a short list.
        ASSERT_EQ(list->size(), count);
        for (int i = 0; i < count; ++i) {
            const QImage& picture = (*list)[i];
            EXPECT_EQ(picture.size(), QSize(32, 32)) << count << " list, entry " << i;
            // No blank entry: every picture shows something.
            bool anything = false;
            // Both loop conditions test the flag, so the search ends at the first pixel that is
            // not fully transparent.
            for (int y = 0; y < 32 && !anything; ++y)
                for (int x = 0; x < 32 && !anything; ++x)
                    anything = qAlpha(picture.pixel(x, y)) > 0;
            EXPECT_TRUE(anything) << count << " list, entry " << i;
        }
    }
}

TEST_F(TilePicturesTest, SharedPicturesAreOwnCopiesOfTheirListEntries) {
    const TTilePictures& p = *Pictures;
    // The second member is a QImage by value, which shares its pixel buffer with the list entry.
    // Its constBits() is therefore the address of the entry's own pixels.
    const std::vector<std::pair<const QImage*, QImage>> shared = {
        {&p.GrassImage, p.imlTerrain[0]},         {&p.ForestImage, p.imlTerrain[1]},
        {&p.MountainImage, p.imlTerrain[2]},      {&p.WaterImage, p.imlTerrain[3]},
        {&p.CastleImage, p.imlTerrain[4]},        {&p.TownImage, p.imlTerrain[5]},
        {&p.DungeonImage, p.imlTerrain[6]},       {&p.WallImage, p.imlTerrain[7]},
        {&p.PathImage, p.imlTerrain[8]},          {&p.ChestImage, p.imlTerrain[9]},
        {&p.ShrineImage, p.imlTerrain[10]},       {&p.RuinImage, p.imlTerrain[11]},
        {&p.AlterImage, p.imlTerrain[12]},        {&p.DeepWaterImage, p.imlTerrain[13]},
        {&p.UpLadderImage, p.imlTerrain[14]},     {&p.DownLadderImage, p.imlTerrain[15]},
        {&p.VisualMarkerImage, p.imlTerrain[16]}, {&p.SwampImage, p.imlTerrain[17]},
        {&p.DesertImage, p.imlTerrain[18]},       {&p.SnowImage, p.imlTerrain[19]},
        {&p.ShrubImage, p.imlTerrain[20]},        {&p.HillImage, p.imlTerrain[21]},
        {&p.PartyImage, p.imlCitizens[0]},        {&p.AttackImage, p.ilBattle[0]},
        {&p.AttackMagicImage, p.ilBattle[1]}};
    for (size_t i = 0; i < shared.size(); ++i) {
        EXPECT_EQ(*shared[i].first, shared[i].second) << "shared picture " << i;
        // Equal content is not enough: a plain QImage assignment would pass the check above yet
        // still share the entry's buffer. constBits() does not detach, so it shows the sharing.
        EXPECT_NE(shared[i].first->constBits(), shared[i].second.constBits()) << "shared picture " << i;
    }
    // The terrain pictures differ from one another, so a swapped index would show.
    for (int a = 0; a < p.imlTerrain.size(); ++a)
        for (int b = a + 1; b < p.imlTerrain.size(); ++b)
            EXPECT_NE(p.imlTerrain[a], p.imlTerrain[b]) << a << " and " << b;
}

TEST_F(TilePicturesTest, GetImageTerrainGivesTheSharedPictureOfEachKind) {
    const TTilePictures& p = *Pictures;
    // ttAlter and ttDeepWater are expected to give the grass picture, although AlterImage and
    // DeepWaterImage exist.
    const std::vector<std::pair<TTerrainType, const QImage*>> expected = {
        {ttGrass, &p.GrassImage},     {ttForest, &p.ForestImage},     {ttMountain, &p.MountainImage},
        {ttWater, &p.WaterImage},     {ttCastle, &p.CastleImage},     {ttTown, &p.TownImage},
        {ttDungeon, &p.DungeonImage}, {ttWall, &p.WallImage},         {ttPath, &p.PathImage},
        {ttRuin, &p.RuinImage},       {ttShrine, &p.ShrineImage},     {ttAlter, &p.GrassImage},
        {ttDeepWater, &p.GrassImage}, {ttUpLadder, &p.UpLadderImage}, {ttDownLadder, &p.DownLadderImage},
        {ttSwamp, &p.SwampImage},     {ttDesert, &p.DesertImage},     {ttSnow, &p.SnowImage},
        {ttHill, &p.HillImage},       {ttShrub, &p.ShrubImage}};
    // A terrain kind added to the enumeration without a row above fails here.
    ASSERT_EQ(static_cast<int>(expected.size()), TerrainTypeCount);
    for (const auto& [kind, picture] : expected) {
        // Addresses are compared, so an equal copy of the picture would not pass.
        EXPECT_EQ(&p.GetImageTerrain(kind), picture) << "terrain code " << kind;
        EXPECT_EQ(&p.GetImageTerrain(kind), &p.GetImageTerrain(kind)) << "terrain code " << kind;
    }
    // The first code past the last kind falls back to grass.
    EXPECT_EQ(&p.GetImageTerrain(static_cast<TTerrainType>(TerrainTypeCount)), &p.GrassImage);
}

TEST_F(TilePicturesTest, ReloadingKeepsTheSharedObjects) {
    const QImage* wall = &Pictures->GetImageTerrain(ttWall);
    // This copy keeps the old pixels whatever the reload puts into the object, so the content can
    // be compared afterwards.
    const QImage before = *wall;
    Pictures->LoadTileImages();
    EXPECT_EQ(&Pictures->GetImageTerrain(ttWall), wall);
    EXPECT_EQ(*wall, before);
}

// Valid indexes run from 0 to count - 1: with 43 citizens and 121 monsters, 42 and 120 are the
// last. An index of -1 or of the count itself must give a null image.
TEST_F(TilePicturesTest, EntriesOutsideAListAreNull) {
    EXPECT_EQ(Pictures->CitizenImage(1), Pictures->imlCitizens[1]);
    EXPECT_EQ(Pictures->MonsterImage(120), Pictures->ilMonsters[120]);
    EXPECT_TRUE(Pictures->CitizenImage(-1).isNull());
    EXPECT_TRUE(Pictures->CitizenImage(43).isNull());
    EXPECT_TRUE(Pictures->MonsterImage(121).isNull());
}
