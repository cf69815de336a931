#include "creation/guardedcommand.h"

#include "widgets/userprompts.h"

#include <exception>

void RunGuarded(QWidget* AParent, const std::function<void()>& ACommand) {
    try {
        ACommand();
    } catch (const std::exception& Error) {
        UserPrompts().ShowMessage(AParent, FailureReason(Error));
    } catch (...) {
        UserPrompts().ShowMessage(AParent, QStringLiteral("The command failed."));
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
