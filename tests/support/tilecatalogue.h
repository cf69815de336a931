#pragma once
// The fake catalogue with the program's real tile pictures, so the grids that
// tests and benchmarks build refer to drawable tiles.
#include "storage/tilepictures.h"
#include "tests/support/fakecatalogue.h"

// The built-in pictures, loaded once per program.
inline const TTilePictures& TestPictures() {
    static const TTilePictures pictures;
    return pictures;
}

class TTileCatalogue : public TFakeCatalogue {
public:
    const QImage* TileImage(TTerrainType ATerrain) const override {
        if (ATerrain == ttDeepWater)
            return &TestPictures().DeepWaterImage;
        return &TestPictures().GetImageTerrain(ATerrain);
    }
};
