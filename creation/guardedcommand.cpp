#include "creation/guardedcommand.h"

#include "platform/failurereason.h"
#include "widgets/userprompts.h"

void RunGuarded(QWidget* AParent, const std::function<void()>& ACommand) {
    try {
        ACommand();
    } catch (...) {
        UserPrompts().ShowMessage(AParent, CaughtFailureReason());
    }
}
