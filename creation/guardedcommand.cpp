#include "creation/guardedcommand.h"

#include "widgets/userprompts.h"

#include <QString>

#include <exception>

void RunGuarded(QWidget* AParent, const std::function<void()>& ACommand) {
    try {
        ACommand();
    } catch (const std::exception& Error) {
        UserPrompts().ShowMessage(AParent, QString::fromUtf8(Error.what()));
    } catch (...) {
        UserPrompts().ShowMessage(AParent, QStringLiteral("The command failed."));
    }
}
