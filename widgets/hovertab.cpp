/*
 * Builds a caption with a bar beneath it and turns mouse events on the caption into hover shading
 * and clicks. The label's palette holds the hover colour all the time; entering or leaving only
 * switches whether it is painted. Select and UnSelect work on the bar, whose hidden flag
 * IsSelected reads back, while Hide takes away both parts and Show returns just the caption.
 */
#include "widgets/hovertab.h"

#include "widgets/hovertablabel.h"

#include <QFontMetrics>
#include <QFrame>
#include <QMouseEvent>

namespace {

const QColor HoverLight(240, 240, 240);
const QColor BarCreated(0, 120, 212);
const QColor BarSelected(53, 160, 242);

void SetColors(QWidget* Widget, const QColor& Background, const QColor& Text) {
    QPalette palette = Widget->palette();
    palette.setColor(QPalette::Window, Background);
    palette.setColor(QPalette::WindowText, Text);
    Widget->setPalette(palette);
}

void SetBarColor(QFrame* Bar, const QColor& Color) {
    QPalette palette = Bar->palette();
    palette.setColor(QPalette::Window, Color);
    Bar->setPalette(palette);
}

} // namespace

void THoverLabel::enterEvent(QEnterEvent* Event) {
    setAutoFillBackground(true);
    update();
    QLabel::enterEvent(Event);
}

void THoverLabel::leaveEvent(QEvent* Event) {
    setAutoFillBackground(false);
    update();
    QLabel::leaveEvent(Event);
}

void THoverLabel::mouseReleaseEvent(QMouseEvent* Event) {
    // A release counts as a click only inside the caption, so dragging off before letting go
    // cancels it.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(Event);
}

THoverTab::THoverTab(QWidget* AParent, int X, const QString& Caption) {
    FLabel = new THoverLabel(Caption, AParent);
    FLabel->setAlignment(Qt::AlignCenter);
    FLabel->setAutoFillBackground(false);
    SetColors(FLabel, HoverLight, Qt::black);

    FUnderlineShape = new QFrame(AParent);
    FUnderlineShape->setFrameShape(QFrame::NoFrame);
    FUnderlineShape->setAutoFillBackground(true);
    FRootColor = FUnderlineShape->palette().color(QPalette::Window);
    SetBarColor(FUnderlineShape, BarCreated);

    // The 16 extra pixels leave 8 on either side of the centred text: a caption 40 wide gives 56.
    // The bar covers rows 24 to 26 of the caption's 6 to 27 and, made later, lies on top.
    int width = QFontMetrics(FLabel->font()).horizontalAdvance(Caption) + 16;
    FLabel->setGeometry(X, 6, width, 22);
    FUnderlineShape->setGeometry(X, 24, width, 3);
    FLabel->show();
    FUnderlineShape->show();
}

void THoverTab::Select() {
    SetBarColor(FUnderlineShape, BarSelected);
    FUnderlineShape->show();
    FSelected = true;
}

void THoverTab::UnSelect() {
    FUnderlineShape->hide();
    FSelected = false;
}

void THoverTab::Show() { FLabel->show(); }

void THoverTab::Hide() {
    FLabel->hide();
    FUnderlineShape->hide();
}

void THoverTab::SetDarkMode() {
    FDarkMode = true;
    SetColors(FLabel, Qt::black, Qt::white);
}

bool THoverTab::IsSelected() const { return !FUnderlineShape->isHidden(); }

bool THoverTab::IsVisible() const { return !FLabel->isHidden(); }
