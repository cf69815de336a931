#pragma once
// Runs one timer tick of an engine so that nothing it raises leaves the event
// loop's slot. The failure is told to the player through the engine's host,
// once while the same failure comes back tick after tick; the next tick tries
// again.
#include <QString>

#include <functional>

class TEngineHost;

class TTickGuard {
public:
    void Run(TEngineHost* Host, const std::function<void()>& Tick);

private:
    QString FLastFailure;
};
