#include "play/mapscreen.h"

#include <QResizeEvent>

TMapScreen::TMapScreen(QWidget* Parent) : TLabelGameScreen(Parent) {
    setObjectName(QStringLiteral("GameScreen"));
    // The frame follows the label's size, never the other way round: a label
    // sized by its picture would grow with every frame drawn to its size.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setMinimumSize(320, 320);
    setFocusPolicy(Qt::StrongFocus);
}

void TMapScreen::resizeEvent(QResizeEvent* Event) {
    QLabel::resizeEvent(Event);
    if (Event->size() != Event->oldSize())
        emit Resized();
}
