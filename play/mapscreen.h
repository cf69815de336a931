#pragma once
// The map on the play screen: the surface the engines draw their frames on and
// the control whose focus decides whether keys reach the engines.
#include "play/labelgamescreen.h"

class TMapScreen : public TLabelGameScreen {
    Q_OBJECT
public:
    explicit TMapScreen(QWidget* Parent = nullptr);
    // Frames show only their map area, in the middle of the screen: a map
    // smaller than the screen would otherwise sit against one of its edges.
    void SetMapArea(const QRect& Area) override { FMapArea = Area; }
    void ShowFrame(const QImage& Frame) override;
    // A point of the screen as a point of the last frame shown.
    QPoint FramePosition(const QPoint& ScreenPosition) const;

signals:
    // The drawable size changed; the engine of the current mode fits its view.
    void Resized();

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    QRect FMapArea;
    // Where the shown part lies in the last frame.
    QRect FShownPart;
};
