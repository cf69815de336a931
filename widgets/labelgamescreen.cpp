#include "widgets/labelgamescreen.h"

#include <QPaintEvent>
#include <QPainter>

#include <cstring>

TLabelGameScreen::TLabelGameScreen(QWidget* Parent) : QLabel(Parent) {
    setAutoFillBackground(true);
    // Around a map shown smaller than the screen lies the frames' own margin.
    QPalette margin = palette();
    margin.setColor(QPalette::Window, cFrameBackground);
    setPalette(margin);
}

void TLabelGameScreen::ShowFrame(const QImage& Frame) {
    ++FFramesShown;
    const QRect part = FMapArea & Frame.rect();
    FShownPart = part.isEmpty() ? Frame.rect() : part;
    // Opaque pixels: every engine fills its frame before it draws, so the copy
    // may drop the alpha channel, and painting it is a plain copy as well.
    if (FShown.size() != FShownPart.size())
        FShown = QImage(FShownPart.size(), QImage::Format_RGB32);
    if (FShown.isNull())
        return;
    const bool sameBits = Frame.format() == QImage::Format_ARGB32_Premultiplied ||
                          Frame.format() == QImage::Format_RGB32 || Frame.format() == QImage::Format_ARGB32;
    if (sameBits) {
        const qsizetype rowBytes = qsizetype(FShownPart.width()) * 4;
        for (int y = 0; y < FShownPart.height(); ++y)
            std::memcpy(FShown.scanLine(y),
                        Frame.constScanLine(FShownPart.top() + y) + qsizetype(FShownPart.left()) * 4, rowBytes);
    } else {
        FShown.fill(cFrameBackground);
        QPainter painter(&FShown);
        painter.drawImage(QPoint(0, 0), Frame, FShownPart);
    }
    update();
}

void TLabelGameScreen::paintEvent(QPaintEvent* Event) {
    // The background is filled by the widget (autoFillBackground); the frame
    // lies in the middle, where FramePosition counts on it.
    if (FShown.isNull())
        return;
    QPainter painter(this);
    painter.setClipRegion(Event->region());
    painter.drawImage(QPoint((width() - FShown.width()) / 2, (height() - FShown.height()) / 2), FShown);
}

QPoint TLabelGameScreen::FramePosition(const QPoint& ScreenPosition) const {
    if (FShownPart.isEmpty())
        return ScreenPosition;
    const QPoint corner((width() - FShownPart.width()) / 2, (height() - FShownPart.height()) / 2);
    return ScreenPosition - corner + FShownPart.topLeft();
}
