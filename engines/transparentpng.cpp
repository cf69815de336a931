/*
 * Turns one colour of a picture see-through and caches pictures converted for drawing. Sprite and
 * Tile share the Cached lookup but keep separate hashes, since the same source picture gives a
 * different result in each.
 */
#include "engines/transparentpng.h"

QImage MakeTransparentPNG(const QImage& Picture, QColor Transparent) {
    if (Picture.isNull())
        return QImage();
    QImage Result = Picture.convertToFormat(QImage::Format_ARGB32);
    // Alpha is masked off on both sides, so only red, green and blue are compared and any alpha
    // the picture had is replaced. With a black key, 0x000000 stays 0x00000000 while 0x010101
    // becomes 0xFF010101.
    const QRgb Key = Transparent.rgb() & 0x00FFFFFF;
    for (int Y = 0; Y < Result.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Result.scanLine(Y));
        for (int X = 0; X < Result.width(); ++X) {
            const QRgb Colour = Line[X] & 0x00FFFFFF;
            Line[X] = Colour | (Colour == Key ? 0u : 0xFF000000u);
        }
    }
    return Result;
}

namespace {
// A picture changed since gets a new key, so a stale copy is never found.
template <class Make>
const QImage& Cached(QHash<qint64, QImage>& ACache, const QImage& APicture, Make AMake) {
    const qint64 key = APicture.cacheKey();
    auto found = ACache.constFind(key);
    if (found != ACache.constEnd())
        return *found;
    // Emptying the hash bounds its memory. The reference returned points into the hash, so a later
    // call that clears or inserts may invalidate it; draw with it or copy it first.
    if (ACache.size() > 512)
        ACache.clear();
    return *ACache.insert(key, AMake(APicture));
}

bool IsOpaque(const QImage& Picture) {
    if (!Picture.hasAlphaChannel())
        return true;
    // One 32-bit layout lets the loop read the alpha of any source format.
    const QImage straight = Picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < straight.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        for (int x = 0; x < straight.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}
} // namespace

const QImage& TFramePictures::Sprite(const QImage& Picture) {
    return Cached(FSprites, Picture, [](const QImage& P) {
        return MakeTransparentPNG(P).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    });
}

const QImage& TFramePictures::Tile(const QImage& Picture) {
    return Cached(FTiles, Picture, [](const QImage& P) {
        // A tile whose alpha channel is 255 throughout also becomes RGB32, since IsOpaque looks at
        // the pixels and not just the format.
        return P.convertToFormat(IsOpaque(P) ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    });
}
