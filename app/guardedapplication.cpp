/*
 * Wraps Qt's event delivery in a catch-all that logs the failure and passes its text to
 * TellFailure when one is set.
 */
#include "app/guardedapplication.h"

#include "storage/datafault.h"

#include <QtDebug>

TGuardedApplication::TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TGuardedApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        const QString text = CaughtFailureReasonWithRemedy();
        qWarning().noquote() << "Event not handled:" << text;
        if (TellFailure)
            TellFailure(text);
        // The event counts as not handled, and the message loop goes on.
        return false;
    }
}
