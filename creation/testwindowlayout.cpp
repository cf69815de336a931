/*
 * Builds the widgets of a test window and hands them back through its reference parameters.
 */
#include "creation/testwindowlayout.h"

#include "creation/testenginehost.h"

#include <QDialog>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

void BuildTestWindowLayout(QDialog& Window, TLabelGameScreen*& GameScreen, QStatusBar*& StatusBar, QLabel*& Panel) {
    // Qt deletes the window after an accepted close, so it must be created with new.
    Window.setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(&Window);
    layout->setContentsMargins(0, 0, 0, 0);
    GameScreen = new TLabelGameScreen(&Window);
    GameScreen->setFixedSize(550, 468);
    auto* row = new QHBoxLayout;
    // Equal stretches around the fixed-size screen keep it centred when the window grows.
    row->addStretch(1);
    row->addWidget(GameScreen);
    row->addStretch(1);
    layout->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    StatusBar = new QStatusBar(&Window);
    StatusBar->setSizeGripEnabled(false);
    Panel = new QLabel(StatusBar);
    Panel->setFixedWidth(500);
    StatusBar->addWidget(Panel);
    layout->addWidget(StatusBar);
    Window.resize(580, 520);
}
