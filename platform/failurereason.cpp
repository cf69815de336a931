/*
 * Rethrows the captured exception to find its type; a null pointer skips that and gets the plain
 * reason.
 */
#include "platform/failurereason.h"

QString CaughtFailureReason(std::exception_ptr Failure) {
    try {
        if (Failure)
            std::rethrow_exception(Failure);
    } catch (const std::exception& Error) {
        return QString::fromUtf8(Error.what());
    } catch (...) {}
    return QStringLiteral("An unexpected failure occurred.");
}
