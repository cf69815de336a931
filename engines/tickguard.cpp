/*
 * Turns whatever a tick throws into text and tells the host only when it differs from the previous
 * tick's.
 */
#include "engines/tickguard.h"

#include "engines/enginehost.h"
#include "storage/datafault.h"

void TTickGuard::Run(TEngineHost* Host, const std::function<void()>& Tick) {
    QString failure;
    try {
        Tick();
    } catch (...) {
        failure = CaughtFailureReasonWithRemedy();
    }
    if (!failure.isEmpty() && failure != FLastFailure && Host)
        Host->TellFailure(failure);
    // A tick without failure stores an empty text, so the same failure is told again if it returns
    // later.
    FLastFailure = failure;
}
