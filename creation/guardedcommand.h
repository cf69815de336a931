#pragma once
// Runs one user command (a menu item, a button of a window or an editor) so
// that nothing it raises leaves the Qt slot, where it would end the program:
// each command tells what it cannot do where it knows how to leave the game
// consistent, and what none foresaw is shown here in a message box; the window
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
