#pragma once
// How the play windows open the icon editor, which lives with the creation tools
// (that the play windows cannot include): the program installs the real editor
// at start-up. Until one is installed, a stand-in closes at once without OK.
#include <QImage>

#include <functional>

class QWidget;

// Edits a copy of Bitmap modally; true when the user confirmed with OK, and only
// then does Bitmap take the edited picture.
using TIconEditorCall = std::function<bool(QWidget* Parent, QImage& Bitmap)>;

// Installs the editor (an empty call restores the stand-in).
void SetIconEditor(TIconEditorCall Editor);
bool EditIcon(QWidget* Parent, QImage& Bitmap);
