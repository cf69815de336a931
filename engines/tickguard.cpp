#include "engines/tickguard.h"

#include "engines/enginehost.h"
#include "platform/failurereason.h"

void TTickGuard::Run(TEngineHost* Host, const std::function<void()>& Tick) {
    QString failure;
    try {
        Tick();
    } catch (...) {
        failure = CaughtFailureReason();
    }
    if (!failure.isEmpty() && failure != FLastFailure && Host)
        Host->TellFailure(failure);
    FLastFailure = failure;
}
