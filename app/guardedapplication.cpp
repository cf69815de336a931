#include "app/guardedapplication.h"

#include "platform/failurereason.h"

#include <QtDebug>

TGuardedApplication::TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TGuardedApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        const QString text = CaughtFailureReason();
        qWarning().noquote() << "Event not handled:" << text;
        if (TellFailure)
            TellFailure(text);
        return false;
    }
}
