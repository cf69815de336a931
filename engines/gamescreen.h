#pragma once
// The surface an engine draws on. The engines are game rules and never touch a
// widget: they paint a QImage of the screen's size and hand it over finished. The
// play screen, the adventure editor and the test windows each give their own.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

// What an engine's frame shows where no map cell is drawn.
inline const QColor cFrameBackground(32, 32, 32);

// The part of a frame of FrameSize pixels that shows a map of MapCells cells,
// drawn Viewport cells wide and high from the Camera cell on, Tile pixels a cell.
inline QRect MapAreaInFrame(QSize FrameSize, QPoint MapCells, QPoint Camera, QPoint Viewport, int Tile) {
    const QRect map(-Camera * Tile, QSize(MapCells.x(), MapCells.y()) * Tile);
    const QRect view(0, 0, Viewport.x() * Tile, Viewport.y() * Tile);
    return map & view & QRect(QPoint(0, 0), FrameSize);
}

class TGameScreen {
public:
    virtual ~TGameScreen() = default;
    // The drawable size in pixels; an engine sizes its frame and its view from it.
    virtual QSize ScreenSize() const = 0;
    // Shows a finished frame (called on the UI thread).
    virtual void ShowFrame(const QImage& Frame) = 0;
    // The part of the coming frames that shows the map (the rest is margin of
    // cFrameBackground), given by an engine with every map it draws; empty when
    // no map is drawn. A screen larger than the map may show only that part.
    // Frames drawn over the whole screen (the picture of a rest) keep the part
    // given last.
    virtual void SetMapArea(const QRect& /*Area*/) {}
};
