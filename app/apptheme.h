#pragma once
// The look of the whole program: the Fusion style with a dark palette, and the
// edges of boxes, fields and buttons drawn light enough to see on it.
#include <QColor>

class QApplication;

void ApplyDarkTheme(QApplication& App);
// The colour of those edges.
QColor ControlOutlineColor();
