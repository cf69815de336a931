#pragma once
// Stand-ins for the parts of the game the main window owns but that are not
// built yet: the three play engines and the hosted pages of the campaign
// creation and editing tools. Each keeps the shape the main window drives, so
// start-up, the pages and closing run as they will once the real ones replace
// them here.
#include "engines/playengine.h"
#include "play/hostedpage.h"

#include <QString>

// An engine slot with no engine in it: always paused, never ticks.
class TIdleEngine : public TPlayEngineSeam {
public:
    explicit TIdleEngine(QString Name) : FName(std::move(Name)) {}
    void Pause() override { ++FPauseCount; }
    bool Paused() const override { return true; }
    const QString& Name() const { return FName; }
    int PauseCount() const { return FPauseCount; }

private:
    QString FName;
    int FPauseCount = 0;
};

// The place of an editor page of the creation tools that is not built yet: it
// says so plainly instead of showing an empty screen.
class TPendingPage : public THostedPage {
    Q_OBJECT
public:
    TPendingPage(const QString& Title, QWidget* Parent = nullptr);
    const QString& Title() const { return FTitle; }

private:
    QString FTitle;
};
