/*
 * Holds the one editor callback in a function-local static, so SetIconEditor works even during
 * static initialisation elsewhere.
 */
#include "play/iconeditorseam.h"

namespace {

TIconEditorCall& InstalledEditor() {
    static TIconEditorCall editor;
    return editor;
}

} // namespace

void SetIconEditor(TIconEditorCall Editor) { InstalledEditor() = std::move(Editor); }

bool EditIcon(QWidget* Parent, QImage& Bitmap) {
    const TIconEditorCall& editor = InstalledEditor();
    return editor ? editor(Parent, Bitmap) : false;
}
