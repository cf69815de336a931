/*
 * Plays a wilderness location in an outdoor engine that exists from construction on, unlike its
 * map, which Init creates. Init takes ownership of the location, builds the map and starts the
 * engine in that order; a null location leaves the engine without a map. Keys other than Escape
 * are passed on to the engine.
 */
#include "creation/testwildernessform.h"

#include "creation/testwindowlayout.h"
#include "engines/outdoorengine.h"
#include "platform/keycodes.h"
#include "world/location.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

TfrmTestWilderness::TfrmTestWilderness(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Test Wilderness"));
    BuildTestWindowLayout(*this, GameScreen, sbMain, StatusPanel);
    FOutDoorEngine = std::make_unique<TOutDoorEngine>(FHost);
}

TfrmTestWilderness::~TfrmTestWilderness() {
    if (FOutDoorEngine)
        FOutDoorEngine->Pause();
}

void TfrmTestWilderness::Init(std::unique_ptr<TLocation> ALocation, const QString& AString) {
    FLocation = std::move(ALocation);
    if (!FLocation)
        return;
    // The answer is stored on the location first, so that it is in place when the map is built.
    FLocation->JSON = AString;
    FOutDoorEngine->MainMap = std::make_unique<TOutDoorMap>();
    FOutDoorEngine->GameScreen = GameScreen;
    FOutDoorEngine->MainMap->BuildMapFromLocation(FLocation.get());
    FOutDoorEngine->Init(FLocation.get(), true);
    FOutDoorEngine->Resize();
}

void TfrmTestWilderness::SetStatusText(const QString& Text) { StatusPanel->setText(Text); }

void TfrmTestWilderness::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape) {
        QDialog::keyPressEvent(Event);
        return;
    }
    // A zero code means the event has no game key and is dropped.
    if (const TKeyCode key = KeyCodeFromEvent(*Event))
        FOutDoorEngine->ProcessKey(key);
}

void TfrmTestWilderness::closeEvent(QCloseEvent* Event) {
    FOutDoorEngine->Pause();
    QDialog::closeEvent(Event);
}
