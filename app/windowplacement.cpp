#include "app/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect FitWindowToArea(const QSize& Wanted, const QSize& Minimum, const QMargins& Frame, const QRect& Available) {
    const int Room = std::max(0, Available.width() - Frame.left() - Frame.right());
    const int HeightRoom = std::max(0, Available.height() - Frame.top() - Frame.bottom());
    const QSize Size(std::max(Minimum.width(), std::min(Wanted.width(), Room)),
                     std::max(Minimum.height(), std::min(Wanted.height(), HeightRoom)));
    QRect Outer(QPoint(0, 0), Size.grownBy(Frame));
    Outer.moveCenter(Available.center());
    // A frame larger than the area starts at its top-left corner.
    Outer.moveLeft(std::max(Outer.left(), Available.left()));
    Outer.moveTop(std::max(Outer.top(), Available.top()));
    return Outer.marginsRemoved(Frame);
}

void FitWindowToScreen(QWidget& Window) {
    const QScreen* Screen = Window.screen() ? Window.screen() : QGuiApplication::primaryScreen();
    if (!Screen)
        return;
    const QRect Client = Window.geometry();
    const QRect Outer = Window.frameGeometry();
    const QMargins Frame(Client.left() - Outer.left(), Client.top() - Outer.top(), Outer.right() - Client.right(),
                         Outer.bottom() - Client.bottom());
    const QRect Fitted =
        FitWindowToArea(Window.size(), Window.minimumSizeHint().expandedTo(Window.minimumSize()), Frame,
                        Screen->availableGeometry());
    Window.resize(Fitted.size());
    // move() places the frame's corner for a top-level window.
    Window.move(Fitted.topLeft() - QPoint(Frame.left(), Frame.top()));
}
