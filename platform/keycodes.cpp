/*
 * Translates Qt key numbers into the virtual-key codes: letters, digits and F1 to F12 by range,
 * the rest through a switch. KeyCodeFromEvent only unwraps the event and uses the same mapping.
 */
#include "platform/keycodes.h"

#include <QKeyEvent>

TKeyCode KeyCodeFromQtKey(int QtKey) {
    // Qt numbers letters and digits by their capital ASCII codes, as the key codes do.
    if ((QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) || (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9))
        return static_cast<TKeyCode>(QtKey);
    // Both numberings run without gaps here, so the offset carries over: F5 is 4 past F1 and gives
    // 0x74.
    if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F12)
        return static_cast<TKeyCode>(VK_F1 + (QtKey - Qt::Key_F1));
    switch (QtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab, so both must give the same code.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    // Callers must treat 0 as no key.
    default: return 0;
    }
}

TKeyCode KeyCodeFromEvent(const QKeyEvent& Event) { return KeyCodeFromQtKey(Event.key()); }
