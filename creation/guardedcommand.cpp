/*
 * Runs callbacks inside try blocks: a command's failure ends in a message box, while a step's
 * std::exception is rethrown with a player-readable text for the command around it to show.
 */
#include "creation/guardedcommand.h"

#include "storage/datafault.h"
#include "widgets/userprompts.h"

void RunGuarded(QWidget* AParent, const std::function<void()>& ACommand) {
    try {
        ACommand();
    } catch (...) {
        UserPrompts().ShowMessage(AParent, CaughtFailureReasonWithRemedy());
    }
}

void RunStep(const QString& AWhatFailed, const std::function<void()>& AStep) {
    try {
        AStep();
    } catch (const ECommandStepFailed&) {
        throw; // told already by the inner step
    } catch (const std::exception& Error) {
        throw ECommandStepFailed(FailureMessage(AWhatFailed, Error).toStdString());
    }
}
