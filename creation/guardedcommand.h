#pragma once
// Runs one user command of an editor window so that nothing it raises leaves
// the Qt slot: a failure is shown to the user in a message box and the window
// stays usable.
#include <functional>

class QWidget;

void RunGuarded(QWidget* AParent, const std::function<void()>& ACommand);
