#include "play/mapscreen.h"

#include <QPixmap>
#include <QResizeEvent>

#include <algorithm>

TMapScreen::TMapScreen(QWidget* Parent) : TLabelGameScreen(Parent) {
    setObjectName(QStringLiteral("GameScreen"));
    // The frame follows the label's size, never the other way round: a label
    // sized by its picture would grow with every frame drawn to its size.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setMinimumSize(320, 320);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    // Around a map shown smaller than the screen lies the frames' own margin.
    QPalette margin = palette();
    margin.setColor(QPalette::Window, cFrameBackground);
    setPalette(margin);
}

void TMapScreen::ShowFrame(const QImage& Frame) {
    FShownPart = DrawnPart(Frame);
    // The label centres a picture smaller than itself.
    setPixmap(QPixmap::fromImage(FShownPart == Frame.rect() ? Frame : Frame.copy(FShownPart)));
}

QPoint TMapScreen::FramePosition(const QPoint& ScreenPosition) const {
    if (FShownPart.isEmpty())
        return ScreenPosition;
    const QPoint corner((width() - FShownPart.width()) / 2, (height() - FShownPart.height()) / 2);
    return ScreenPosition - corner + FShownPart.topLeft();
}

void TMapScreen::resizeEvent(QResizeEvent* Event) {
    QLabel::resizeEvent(Event);
    if (Event->size() != Event->oldSize())
        emit Resized();
}

QRect DrawnPart(const QImage& Frame) {
    const QImage image = Frame.format() == QImage::Format_ARGB32_Premultiplied || Frame.format() == QImage::Format_RGB32 ||
                                 Frame.format() == QImage::Format_ARGB32
                             ? Frame
                             : Frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb margin = cFrameBackground.rgb();
    const int w = image.width(), h = image.height();
    auto pixel = [&](int X, int Y) { return reinterpret_cast<const QRgb*>(image.constScanLine(Y))[X]; };
    auto rowIsMargin = [&](int Y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(Y));
        return std::all_of(line, line + w, [margin](QRgb P) { return P == margin; });
    };
    int top = 0, bottom = h - 1;
    while (top <= bottom && rowIsMargin(top))
        ++top;
    if (top > bottom)
        return Frame.rect();
    while (rowIsMargin(bottom))
        --bottom;
    auto columnIsMargin = [&](int X) {
        for (int y = top; y <= bottom; ++y)
            if (pixel(X, y) != margin)
                return false;
        return true;
    };
    int left = 0, right = w - 1;
    while (columnIsMargin(left))
        ++left;
    while (columnIsMargin(right))
        --right;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
