#include "play/labelgamescreen.h"

#include <QPixmap>

TLabelGameScreen::TLabelGameScreen(QWidget* Parent) : QLabel(Parent) {
    // FramePosition counts on the picture being centred.
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    // Around a map shown smaller than the screen lies the frames' own margin.
    QPalette margin = palette();
    margin.setColor(QPalette::Window, cFrameBackground);
    setPalette(margin);
}

void TLabelGameScreen::ShowFrame(const QImage& Frame) {
    const QRect part = FMapArea & Frame.rect();
    FShownPart = part.isEmpty() ? Frame.rect() : part;
    setPixmap(QPixmap::fromImage(FShownPart == Frame.rect() ? Frame : Frame.copy(FShownPart)));
}

QPoint TLabelGameScreen::FramePosition(const QPoint& ScreenPosition) const {
    if (FShownPart.isEmpty())
        return ScreenPosition;
    const QPoint corner((width() - FShownPart.width()) / 2, (height() - FShownPart.height()) / 2);
    return ScreenPosition - corner + FShownPart.topLeft();
}
