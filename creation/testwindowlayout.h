#pragma once
// The layout both test windows share: a 550 by 468 game screen centred over a
// status bar with one 500-pixel text panel.
class QDialog;
class QLabel;
class QStatusBar;
class TLabelGameScreen;

void BuildTestWindowLayout(QDialog& Window, TLabelGameScreen*& GameScreen, QStatusBar*& StatusBar, QLabel*& Panel);
