#include "play/mapscreen.h"

#include <QPixmap>
#include <QResizeEvent>

TMapScreen::TMapScreen(QWidget* Parent) : QLabel(Parent) {
    setObjectName(QStringLiteral("GameScreen"));
    // The frame follows the label's size, never the other way round: a label
    // sized by its picture would grow with every frame drawn to its size.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setMinimumSize(320, 320);
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
}

void TMapScreen::ShowFrame(const QImage& Frame) { setPixmap(QPixmap::fromImage(Frame)); }

void TMapScreen::resizeEvent(QResizeEvent* Event) {
    QLabel::resizeEvent(Event);
    if (Event->size() != Event->oldSize())
        emit Resized();
}
