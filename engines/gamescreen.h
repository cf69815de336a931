#pragma once
// The surface an engine draws on. The engines are game rules and never touch a
// widget: they paint a QImage of the screen's size and hand it over finished. The
// play screen, the adventure editor and the test windows each give their own.
#include <QColor>
#include <QImage>
#include <QSize>

// What an engine's frame shows where no map cell is drawn; a screen larger than
// the map shows its drawn part centred by leaving out this margin.
inline const QColor cFrameBackground(32, 32, 32);

class TGameScreen {
public:
    virtual ~TGameScreen() = default;
    // The drawable size in pixels; an engine sizes its frame and its view from it.
    virtual QSize ScreenSize() const = 0;
    // Shows a finished frame (called on the UI thread).
    virtual void ShowFrame(const QImage& Frame) = 0;
};
