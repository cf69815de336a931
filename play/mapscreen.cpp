#include "play/mapscreen.h"

#include <QPixmap>
#include <QResizeEvent>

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
    const QRect part = FMapArea & Frame.rect();
    FShownPart = part.isEmpty() ? Frame.rect() : part;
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
