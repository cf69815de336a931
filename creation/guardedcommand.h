#pragma once
// Runs one user command (a menu item, a button of a window or an editor) so
// that nothing it raises leaves the Qt slot, where it would end the program:
// each command tells what it cannot do where it knows how to leave the game
// consistent, and what none foresaw is shown here in a message box; the window
// stays usable.
#include <QString>

#include <functional>
#include <stdexcept>

class QWidget;

void RunGuarded(QWidget* AParent, const std::function<void()>& ACommand);

// A slot that runs a page's handler guarded: connect(button, &QPushButton::clicked,
// page, GuardedSlot(page, &TPage::btnSaveClick)).
template <class TPage>
auto GuardedSlot(TPage* APage, void (TPage::*AHandler)()) {
    return [APage, AHandler] { RunGuarded(APage, [APage, AHandler] { (APage->*AHandler)(); }); };
}

// A failure of a command's step, already told as the player reads it.
class ECommandStepFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs one step of a command that the player knows by what it does ("The
// armour could not be saved"). The engine's reason alone ("database is
// locked") does not say what was lost: a failure is raised again as what
// failed, why and what to do (FailureMessage), and the command ends there.
void RunStep(const QString& AWhatFailed, const std::function<void()>& AStep);
