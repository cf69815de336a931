#pragma once
#include <QColor>
#include <QImage>

// A copy of Picture with an alpha channel: pixels of exactly Transparent's colour get
// alpha 0, every other pixel alpha 255. The engines pass black, so black pixels of
// sprites and markers let the tile below show through.
QImage MakeTransparentPNG(const QImage& Picture, QColor Transparent = QColor(0, 0, 0));
