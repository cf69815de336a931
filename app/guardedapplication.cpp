#include "app/guardedapplication.h"

#include <QtDebug>

#include <exception>

TGuardedApplication::TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TGuardedApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception& Error) {
        const QString text = QString::fromUtf8(Error.what());
        qWarning().noquote() << "Event not handled:" << text;
        if (TellFailure)
            TellFailure(text);
        return false;
    }
}
