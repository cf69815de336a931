#pragma once
// "Test Wilderness": plays a wilderness map the model has just built, in a
// wilderness engine of its own running in test mode. The window owns the
// location under test; it frees itself when closed, stopping its engine first.
#include "creation/testenginehost.h"

#include <QDialog>

#include <memory>

class QStatusBar;
class QLabel;
class TLocation;
class TOutDoorEngine;

class TfrmTestWilderness : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTestWilderness(QWidget* Parent = nullptr);
    ~TfrmTestWilderness() override;

    // ALocation is the wilderness read from the model's answer AString.
    void Init(std::unique_ptr<TLocation> ALocation, const QString& AString);
    // The text of the status bar's one panel.
    void SetStatusText(const QString& Text);

    TLabelGameScreen* GameScreen = nullptr;
    QStatusBar* sbMain = nullptr;
    QLabel* StatusPanel = nullptr;
    TOutDoorEngine* Engine() const { return FOutDoorEngine.get(); }
    TLocation* Location() const { return FLocation.get(); }

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    TTestEngineHost FHost;
    // Declared before the engine, so the engine goes first.
    std::unique_ptr<TLocation> FLocation;
    std::unique_ptr<TOutDoorEngine> FOutDoorEngine;
};
