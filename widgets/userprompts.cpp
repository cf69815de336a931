/*
 * Wraps the stock Qt dialogs in virtual methods that turn each dialog's way of reporting a cancel
 * into an empty optional or an empty text. Callers fetch the object through UserPrompts() for each
 * question, so whatever SetUserPrompts installed last gives the answer. OpenPictureFile is built
 * on the same route: both its file dialog and its error message go to the installed prompts, and
 * only the decoding is done directly.
 */
#include "widgets/userprompts.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

void TUserPrompts::ShowMessage(QWidget* Parent, const QString& Text) {
    QMessageBox box(QMessageBox::Information, QString(), Text, QMessageBox::Ok, Parent);
    box.exec();
}

int TUserPrompts::ExecModal(QDialog& Dialog) { return Dialog.exec(); }

bool TUserPrompts::AskYesNo(QWidget* Parent, const QString& Text) {
    QMessageBox box(QMessageBox::Warning, QString(), Text, QMessageBox::Yes | QMessageBox::No, Parent);
    // Enter lands on No, and Escape counts as No too, so a stray key never confirms.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<int> TUserPrompts::InputInteger(QWidget* Parent, const QString& Caption, const QString& Prompt, int Value,
                                              int Min, int Max) {
    bool ok = false;
    int result = QInputDialog::getInt(Parent, Caption, Prompt, Value, Min, Max, 1, &ok);
    // The flag decides, not the number: a cancelled dialog still returns an int, and 0 may be a
    // real answer.
    return ok ? std::optional<int>(result) : std::nullopt;
}

std::optional<QString> TUserPrompts::InputText(QWidget* Parent, const QString& Caption, const QString& Prompt,
                                               const QString& Value, bool Masked) {
    bool ok = false;
    QString result =
        QInputDialog::getText(Parent, Caption, Prompt, Masked ? QLineEdit::Password : QLineEdit::Normal, Value, &ok);
    // An accepted empty line comes back as an empty text, which differs from the nullopt of a
    // cancel.
    return ok ? std::optional<QString>(result) : std::nullopt;
}

QString TUserPrompts::OpenFileName(QWidget* Parent, const QString& Caption, const QString& Folder,
                                   const QString& Filter) {
    return QFileDialog::getOpenFileName(Parent, Caption, Folder, Filter);
}

QString TUserPrompts::SaveFileName(QWidget* Parent, const QString& Caption, const QString& FileName,
                                   const QString& Filter) {
    return QFileDialog::getSaveFileName(Parent, Caption, FileName, Filter);
}

QString TUserPrompts::SaveFileNameWithFilter(QWidget* Parent, const QString& Caption, const QString& FileName,
                                             const QString& Filter, int& FilterIndex) {
    QString chosenFilter;
    const QString name = QFileDialog::getSaveFileName(Parent, Caption, FileName, Filter, &chosenFilter);
    // The position comes from comparing whole filter texts: with "A (*.a);;B (*.b)" and the second
    // chosen, the index is 1. A text equal to none of the parts gives -1, so check the returned
    // name before using the index.
    FilterIndex = int(Filter.split(QStringLiteral(";;")).indexOf(chosenFilter));
    return name;
}

std::optional<QString> TUserPrompts::ChooseItem(QWidget* Parent, const QString& Caption, const QString& Prompt,
                                                const QStringList& Items, int Current) {
    // Must come before the clamp below, whose upper bound would be -1 for an empty list.
    if (Items.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Current is clamped into the list: with three items, 7 selects the last and -1 the first. The
    // false makes the box non-editable, so an accepted result is one of Items.
    QString result =
        QInputDialog::getItem(Parent, Caption, Prompt, Items, qBound(0, Current, int(Items.size()) - 1), false, &ok);
    return ok ? std::optional<QString>(result) : std::nullopt;
}

std::optional<QColor> TUserPrompts::ChooseColor(QWidget* Parent, const QColor& Initial, const QString& Caption) {
    QColor result = QColorDialog::getColor(Initial, Parent, Caption);
    // A cancelled colour dialog returns an invalid colour.
    return result.isValid() ? std::optional<QColor>(result) : std::nullopt;
}

namespace {
TUserPrompts* CurrentPrompts = nullptr;
}

TUserPrompts& UserPrompts() {
    static TUserPrompts plain;
    return CurrentPrompts ? *CurrentPrompts : plain;
}

// The pointer is borrowed and never deleted here, so its owner must keep the object alive until
// other prompts or nullptr are set.
void SetUserPrompts(TUserPrompts* Prompts) { CurrentPrompts = Prompts; }

QImage OpenPictureFile(QWidget* Parent, const QString& Unreadable) {
    const QString file =
        UserPrompts().OpenFileName(Parent, QStringLiteral("Open"), QString(),
                                   QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif);;All files (*)"));
    // A cancel returns silently; the caller gets the same null image as for an unreadable file.
    if (file.isEmpty())
        return QImage();
    // A reader object is used because it keeps the error text after a failed read.
    QImageReader reader(file);
    const QImage picture = reader.read();
    if (picture.isNull())
        UserPrompts().ShowMessage(Parent, Unreadable + reader.errorString());
    return picture;
}
