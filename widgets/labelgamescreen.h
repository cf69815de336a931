#pragma once
// A label the engines draw their frames on: the play screen's map and the
// windows that run engines in test mode (the test windows, the adventure editor)
// all show frames this way.
#include "engines/gamescreen.h"

#include <QImage>
#include <QLabel>

class TLabelGameScreen : public QLabel, public TGameScreen {
    Q_OBJECT
public:
    explicit TLabelGameScreen(QWidget* Parent = nullptr);
    QSize ScreenSize() const override { return size(); }
    // Frames show only their map area, in the middle of the screen: a map
    // smaller than the screen would otherwise sit where the camera puts it,
    // against the right or bottom edge.
    void SetMapArea(const QRect& Area) override { FMapArea = Area; }
    void ShowFrame(const QImage& Frame) override;
    // What the screen shows now: the shown part of the last frame.
    const QImage& ShownFrame() const { return FShown; }
    // How many frames the screen was shown since it was made.
    int FramesShown() const { return FFramesShown; }
    // A point of the screen as a point of the last frame shown; a window that
    // turns a mouse position into a map cell goes through it.
    QPoint FramePosition(const QPoint& ScreenPosition) const;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QRect FMapArea;
    // Where the shown part lies in the last frame.
    QRect FShownPart;
    // The screen's own copy of the shown part, reused from frame to frame. The
    // engine paints its next frame while this one waits to be painted, so the
    // pixels are copied; a pixmap made anew (or a frame shared with the engine,
    // which its next fill would copy) would cost two frame-sized allocations a
    // frame.
    QImage FShown;
    int FFramesShown = 0;
};
