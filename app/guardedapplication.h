#pragma once
// The application object of the game: every event is delivered through it, and
// a failure that no handler caught is told to the player instead of ending the
// program. Each command, key and timer handler tells its own failures and
// leaves the game consistent; this only keeps one that was missed from taking
// the whole game down with everything not yet saved.
#include <QApplication>

#include <functional>

class TGuardedApplication : public QApplication {
public:
    TGuardedApplication(int& argc, char** argv);
    // Tells the text to the player; until set, the failure only goes to the log.
    std::function<void(const QString&)> TellFailure;

    bool notify(QObject* Receiver, QEvent* Event) override;
};
