#pragma once
// The test catalogue with the program's own tile pictures on map cells, for
// frames that are looked at and for the drawing benchmarks.
#include "storage/tilepictures.h"
#include "tests/support/fakecatalogue.h"

class TPictureCatalogue : public TFakeCatalogue {
public:
    explicit TPictureCatalogue(const TTilePictures& Pictures) : FPictures(Pictures) {}
    const QImage* TileImage(TTerrainType T) const override {
        switch (T) {
        case ttDeepWater: return &FPictures.DeepWaterImage;
        case ttAlter: return &FPictures.AlterImage;
        default: return &FPictures.GetImageTerrain(T);
        }
    }

private:
    const TTilePictures& FPictures;
};
