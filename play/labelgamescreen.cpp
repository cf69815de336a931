#include "play/labelgamescreen.h"

#include <QPixmap>

TLabelGameScreen::TLabelGameScreen(QWidget* Parent) : QLabel(Parent) { setAlignment(Qt::AlignCenter); }

void TLabelGameScreen::ShowFrame(const QImage& Frame) { setPixmap(QPixmap::fromImage(Frame)); }
