// Grids read from map text refer to the data module's shared tile pictures.
#include "tests/storage/storagefixture.h"
#include "world/outdoormap.h"

namespace {
class MapTilesTest : public StorageTest {};
} // namespace

TEST_F(MapTilesTest, CellsReferToTheSharedPictureOfTheirTile) {
    auto module = NewModule();
    // ReadMapText is given no module, so the catalogue must be set before the map is read.
    SetCatalogue(module.get());
    TOutDoorMap map;
    // TheMap is indexed by column first: [3][0] is the fourth number, 12, which is deep water.
    map.ReadMapText(" 0 1 3 12 7", 5, 1, WildernessKeepsTile);
    const TTilePictures& p = module->Pictures();
    EXPECT_EQ(map.TheMap[0][0].Image, &p.GrassImage);
    EXPECT_EQ(map.TheMap[1][0].Image, &p.ForestImage);
    EXPECT_EQ(map.TheMap[2][0].Image, &p.WaterImage);
    EXPECT_EQ(map.TheMap[3][0].Image, &p.DeepWaterImage);
    EXPECT_EQ(map.TheMap[4][0].Image, &p.GrassImage) << "a wall in the wilderness is grass";
    // Reset before the module goes away, so that the global does not point to a destroyed object.
    SetCatalogue(nullptr);
}
