#pragma once
// Key codes as the engines read them: the classic virtual-key numbers (arrows
// 37..40, Space 32, Enter 13, letters as their capital ASCII codes, digits as
// their ASCII codes). Keyboard events arrive as Qt keys and are mapped here once,
// so no engine knows about Qt's key numbers.
//
// Contract for the caller that routes keys (the main window and the test
// windows): a key-up reaches the engines only for a real release. Qt reports an
// auto-repeating key as a train of press/release pairs; releases with
// QKeyEvent::isAutoRepeat() set are dropped by the caller before mapping, so a
// held arrow key moves the party once per real release rather than at the
// keyboard's repeat rate. Shift, Ctrl and Alt never reach an engine with a key.
#include <QtGlobal>

class QKeyEvent;

using TKeyCode = quint16;

inline constexpr TKeyCode VK_BACK = 0x08;
inline constexpr TKeyCode VK_TAB = 0x09;
inline constexpr TKeyCode VK_RETURN = 0x0D;
inline constexpr TKeyCode VK_SHIFT = 0x10;
inline constexpr TKeyCode VK_CONTROL = 0x11;
inline constexpr TKeyCode VK_MENU = 0x12; // Alt
inline constexpr TKeyCode VK_PAUSE = 0x13;
inline constexpr TKeyCode VK_ESCAPE = 0x1B;
inline constexpr TKeyCode VK_SPACE = 0x20;
inline constexpr TKeyCode VK_PRIOR = 0x21; // Page Up
inline constexpr TKeyCode VK_NEXT = 0x22;  // Page Down
inline constexpr TKeyCode VK_END = 0x23;
inline constexpr TKeyCode VK_HOME = 0x24;
inline constexpr TKeyCode VK_LEFT = 0x25;
inline constexpr TKeyCode VK_UP = 0x26;
inline constexpr TKeyCode VK_RIGHT = 0x27;
inline constexpr TKeyCode VK_DOWN = 0x28;
inline constexpr TKeyCode VK_INSERT = 0x2D;
inline constexpr TKeyCode VK_DELETE = 0x2E;
inline constexpr TKeyCode VK_F1 = 0x70; // VK_F1 + n - 1 is Fn, up to F12
inline constexpr TKeyCode VK_F12 = 0x7B;

// The code of a letter key ('A'..'Z') or digit key ('0'..'9') is its character.
constexpr TKeyCode KeyOfChar(char C) { return static_cast<TKeyCode>(C >= 'a' && C <= 'z' ? C - 'a' + 'A' : C); }

// The key code for a Qt key (Qt::Key), 0 when the key has none. Keys of the
// number pad give the codes of the keys they stand for: its digits give the plain
// digit codes, its arrows (Num Lock off) the arrow codes, its Enter VK_RETURN.
TKeyCode KeyCodeFromQtKey(int QtKey);
// The key code of a key event (auto-repeat is the caller's concern, see above).
TKeyCode KeyCodeFromEvent(const QKeyEvent& Event);
