#include "engines/tickguard.h"

#include "engines/enginehost.h"

#include <exception>

void TTickGuard::Run(TEngineHost* Host, const std::function<void()>& Tick) {
    QString failure;
    try {
        Tick();
    } catch (const std::exception& Error) {
        failure = QString::fromUtf8(Error.what());
    }
    if (!failure.isEmpty() && failure != FLastFailure && Host)
        Host->TellFailure(failure);
    FLastFailure = failure;
}
