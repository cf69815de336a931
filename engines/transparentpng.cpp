#include "engines/transparentpng.h"

QImage MakeTransparentPNG(const QImage& Picture, QColor Transparent) {
    if (Picture.isNull())
        return QImage();
    QImage Result = Picture.convertToFormat(QImage::Format_ARGB32);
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
