#pragma once
// The look of the whole program: the Fusion style with a dark palette.
class QApplication;

void ApplyDarkTheme(QApplication& App);
