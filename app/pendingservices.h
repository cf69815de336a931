#pragma once
// Stand-ins for the parts of the game the main window owns but that are not
// built yet: the three play engines. Each keeps the shape the main window
// drives, so start-up and closing run as they will once the real ones replace
// them here.
#include "engines/playengine.h"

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

