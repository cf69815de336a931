#pragma once
// Where the main window goes on the screen: its stored size is only a wish. The
// window, with the frame the window manager draws round it, is kept inside the
// screen's available area (less panels and task bars) so that its menu bar and
// its edges stay reachable on a small display such as 1366 by 768.
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// The client geometry for a window that wants Wanted and needs at least Minimum,
// with Frame round it, inside Available: the size clamped to the area, the
// frame centred in it and never above or left of it. A minimum larger than the
// area wins over the area (the window cannot be smaller), keeping the top-left
// corner, and with it the menu bar, on the screen.
QRect FitWindowToArea(const QSize& Wanted, const QSize& Minimum, const QMargins& Frame, const QRect& Available);

// Applies FitWindowToArea to a top-level window on the screen it is on (or the
// primary screen), using the frame it has once shown.
void FitWindowToScreen(QWidget& Window);

// Shows a top-level window for the first time: maximised when Maximized, else
// fitted to the screen. A window manager puts its frame round the window some
// time after it is shown, so the window is fitted again once, when a frame
// first appears while it is in its normal state (at once, or after the player
// restores a window that opened maximised).
void ShowPlacedWindow(QWidget& Window, bool Maximized);
