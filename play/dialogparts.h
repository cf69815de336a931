#pragma once
// Pieces the inventory dialogs share: a list above the "Item Description:" memo
// behind a splitter, and a row of buttons centred at the foot.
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
