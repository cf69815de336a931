#pragma once
// Pieces the inventory dialogs share: a list above the "Item Description:" memo
// behind a splitter, a row of buttons centred at the foot, and the room kept for
// a part that shows only once a member is chosen.
#include <QString>

class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QWidget;

// List above the read-only memo, which is made and handed back in Memo.
QSplitter* ListWithDescription(QWidget* List, QPlainTextEdit*& Memo);
// Two buttons in the middle of a row.
QHBoxLayout* CentredButtons(QPushButton* First, QPushButton* Second);
// Content inside a pane that keeps Content's room while it is hidden: at least
// MinimumWidth wide, and as high as Content when shown. Showing Content later
// (a member's card once a member is chosen) then moves nothing beside or below
// it, so the buttons stay under the pointer. Add the pane where Content would
// go: a splitter gives a hidden child's room away whatever its size policy
// says, but not the room of a pane that stays shown.
QWidget* RoomKeptWhileHidden(QWidget* Content, int MinimumWidth = 0);
