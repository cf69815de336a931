/*
 * Opens the icon editor on one frame of a list, appends a new frame when the index is one past the
 * end, and shows the first three frames in labels.
 */
#include "creation/iconframes.h"

#include "creation/iconeditor.h"
#include "widgets/userprompts.h"

#include <QLabel>
#include <QPixmap>

namespace {

void EditIconFrame(QWidget* AParent, QImage& ABitmap) {
    TfrmIconEditor editor(AParent);
    editor.SetBitmap(ABitmap);
    editor.UpdatePreview();
    // ABitmap is written only on Save, so cancelling leaves the caller's frame as it was.
    if (UserPrompts().ExecModal(editor) == QDialog::Accepted)
        ABitmap = editor.Bitmap();
}

} // namespace

bool EditIconFrameAt(QWidget* AParent, QList<QImage>& AFrames, int AIndex) {
    const int count = int(AFrames.size());
    if (AIndex == 1 && count == 0) {
        UserPrompts().ShowMessage(AParent, QStringLiteral("Please create the first image."));
        return false;
    }
    if (AIndex == 2 && count < 2) {
        UserPrompts().ShowMessage(AParent, QStringLiteral("Please create the middle image first."));
        return false;
    }
    // With index 0 to 2, the checks above leave an existing frame or exactly the next one: two
    // frames and index 2 append a third.
    if (count == AIndex) {
        QImage blank(32, 32, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        EditIconFrame(AParent, blank);
        AFrames.append(blank);
    } else {
        EditIconFrame(AParent, AFrames[AIndex]);
    }
    return true;
}

void ShowIconFrames(const QList<QImage>& AFrames, QLabel* const (&AImages)[3]) {
    for (int index = 0; index < 3; ++index) {
        if (index < AFrames.size())
            AImages[index]->setPixmap(QPixmap::fromImage(AFrames[index]));
        else
            AImages[index]->clear();
    }
}
