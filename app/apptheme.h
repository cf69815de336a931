#pragma once
// The look of the whole program: the Fusion style with a dark palette, and the
// edges of boxes, fields and buttons drawn light enough to see on it.
#include <QColor>

class QApplication;
class QStyle;

// Base is the style drawn over, Fusion when none is given (a test gives one that
// records what it is asked to draw); the theme takes it over.
void ApplyDarkTheme(QApplication& App, QStyle* Base = nullptr);
// The colour of those edges.
QColor ControlOutlineColor();
