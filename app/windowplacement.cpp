#include "app/windowplacement.h"

#include <QEvent>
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

namespace {

QMargins FrameOf(const QWidget& Window) {
    const QRect Client = Window.geometry();
    const QRect Outer = Window.frameGeometry();
    return QMargins(Client.left() - Outer.left(), Client.top() - Outer.top(), Outer.right() - Client.right(),
                    Outer.bottom() - Client.bottom());
}

// Fits its window again while the window manager's frame sticks out of the
// screen, and goes once the framed window lies inside it. Without a window
// manager no frame ever comes, and it stays idle. A window manager that keeps
// moving the window back is given up on after a few tries.
class TFrameWatcher : public QObject {
public:
    explicit TFrameWatcher(QWidget& Window) : QObject(&Window), FWindow(Window) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // A change of state comes before the window manager has set the
        // geometry that goes with it: the move and resize that follow count.
        if (Watched != &FWindow || (Event->type() != QEvent::Move && Event->type() != QEvent::Resize))
            return false;
        if (FWindow.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
            return false;
        if (FrameOf(FWindow).isNull())
            return false;
        const QScreen* Screen = FWindow.screen() ? FWindow.screen() : QGuiApplication::primaryScreen();
        if (!Screen || Screen->availableGeometry().contains(FWindow.frameGeometry()) || ++FTries > 3) {
            FWindow.removeEventFilter(this);
            deleteLater();
            return false;
        }
        FitWindowToScreen(FWindow);
        return false;
    }

private:
    QWidget& FWindow;
    int FTries = 0;
};

} // namespace

void ShowPlacedWindow(QWidget& Window, bool Maximized) {
    FitWindowToScreen(Window);
    Window.installEventFilter(new TFrameWatcher(Window));
    if (Maximized)
        Window.showMaximized();
    else
        Window.show();
}

void FitWindowToScreen(QWidget& Window) {
    const QScreen* Screen = Window.screen() ? Window.screen() : QGuiApplication::primaryScreen();
    if (!Screen)
        return;
    const QMargins Frame = FrameOf(Window);
    const QRect Fitted = FitWindowToArea(Window.size(), Window.minimumSizeHint().expandedTo(Window.minimumSize()),
                                         Frame, Screen->availableGeometry());
    Window.resize(Fitted.size());
    // move() places the frame's corner for a top-level window.
    Window.move(Fitted.topLeft() - QPoint(Frame.left(), Frame.top()));
}
