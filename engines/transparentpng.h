#pragma once
#include <QColor>
#include <QHash>
#include <QImage>

// A copy of Picture with an alpha channel: pixels of exactly Transparent's colour get
// alpha 0, every other pixel alpha 255. The engines pass black, so black pixels of
// sprites and markers let the tile below show through.
QImage MakeTransparentPNG(const QImage& Picture, QColor Transparent = QColor(0, 0, 0));

// The pictures an engine draws a frame from, in the form that is cheapest to
// draw, by the picture they were made from: each is made once, not for every
// cell or sprite of every frame. The pictures are kept with straight alpha
// (Format_ARGB32), which the painter would convert pixel by pixel at every draw.
class TFramePictures {
public:
    // A sprite made transparent (black see-through, MakeTransparentPNG),
    // premultiplied as the frames are.
    const QImage& Sprite(const QImage& Picture);
    // A tile as it is: opaque ones without an alpha channel (drawn as a plain
    // copy), the others premultiplied.
    const QImage& Tile(const QImage& Picture);

private:
    QHash<qint64, QImage> FSprites;
    QHash<qint64, QImage> FTiles;
};
