#pragma once
// Runs one user command of an editor window so that nothing it raises leaves
// the Qt slot: a failure is shown to the user in a message box and the window
// stays usable.
#include <functional>

class QWidget;

void RunGuarded(QWidget* AParent, const std::function<void()>& ACommand);

// A slot that runs a page's handler guarded: connect(button, &QPushButton::clicked,
// page, GuardedSlot(page, &TPage::btnSaveClick)).
template <class TPage>
auto GuardedSlot(TPage* APage, void (TPage::*AHandler)()) {
    return [APage, AHandler] { RunGuarded(APage, [APage, AHandler] { (APage->*AHandler)(); }); };
}
