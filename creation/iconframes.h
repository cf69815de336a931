#pragma once
// The three icon frames of a template (NPC or monster) as the editor pages edit
// them: frame n is only made once frames 1 to n-1 exist.
#include <QImage>
#include <QList>

class QLabel;
class QWidget;

// Edits frame AIndex (0 to 2) of AFrames in the icon editor; a frame one past
// the last is made blank first and kept even when the editor is cancelled. A
// frame out of order is refused with its message: false, nothing changed.
bool EditIconFrameAt(QWidget* AParent, QList<QImage>& AFrames, int AIndex);
// Image n shows frame n, or nothing when there is no such frame.
void ShowIconFrames(const QList<QImage>& AFrames, QLabel* const (&AImages)[3]);
