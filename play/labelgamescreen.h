#pragma once
// A label the engines draw their frames on: the play screen's map and the
// windows that run engines in test mode (the test windows, the adventure editor)
// all show frames this way.
#include "engines/gamescreen.h"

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
    // A point of the screen as a point of the last frame shown; a window that
    // turns a mouse position into a map cell goes through it.
    QPoint FramePosition(const QPoint& ScreenPosition) const;

private:
    QRect FMapArea;
    // Where the shown part lies in the last frame.
    QRect FShownPart;
};
