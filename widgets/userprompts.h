#pragma once
// Every message box, question and modal dialog of the program goes through this
// one seam, so a test can answer it (read the text, fill the dialog, press a
// button) where a person would; the program itself uses the plain Qt calls.
// The main window, the play screen and the creation tools all ask through it.
// A box that tells a failure builds its text with FailureMessage (storage/datafault.h).
#include "storage/datafault.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

class QDialog;
class QImage;
class QWidget;

class TUserPrompts {
public:
    virtual ~TUserPrompts() = default;
    // An information box with one OK button; returns when it is closed.
    virtual void ShowMessage(QWidget* Parent, const QString& Text);
    // Shows the dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int ExecModal(QDialog& Dialog);
    // A warning box with Yes and No; true only for Yes.
    virtual bool AskYesNo(QWidget* Parent, const QString& Text);
    // An input box for a whole number between Min and Max; nothing when cancelled.
    virtual std::optional<int> InputInteger(QWidget* Parent, const QString& Caption, const QString& Prompt, int Value,
                                            int Min, int Max);
    // An input box for a line of text, its characters hidden when Masked (for
    // passwords); nothing when cancelled.
    virtual std::optional<QString> InputText(QWidget* Parent, const QString& Caption, const QString& Prompt,
                                             const QString& Value = QString(), bool Masked = false);
    // File dialogs; Filter in Qt's form ("Adventures (*.Adv);;All files (*)").
    // The empty text when cancelled.
    virtual QString OpenFileName(QWidget* Parent, const QString& Caption, const QString& Folder, const QString& Filter);
    virtual QString SaveFileName(QWidget* Parent, const QString& Caption, const QString& FileName,
                                 const QString& Filter);
    // A save dialog that also tells which of the filters (";;"-separated, counted
    // from 0) was chosen, for callers that name the file by it.
    virtual QString SaveFileNameWithFilter(QWidget* Parent, const QString& Caption, const QString& FileName,
                                           const QString& Filter, int& FilterIndex);
    // One of Items (Current preselected); nothing when cancelled or the list is empty.
    virtual std::optional<QString> ChooseItem(QWidget* Parent, const QString& Caption, const QString& Prompt,
                                              const QStringList& Items, int Current = 0);
    // A colour dialog starting at Initial; nothing when cancelled.
    virtual std::optional<QColor> ChooseColor(QWidget* Parent, const QColor& Initial, const QString& Caption);
};

// The prompts in force; never null (the plain Qt ones stand in until one is set).
TUserPrompts& UserPrompts();
// Installs prompts (nullptr restores the plain Qt ones).
void SetUserPrompts(TUserPrompts* Prompts);

// Asks for a picture file through the prompts in force and reads it. The null
// image when the dialog is cancelled, or when the file cannot be read, after
// showing Unreadable followed by the reader's reason.
QImage OpenPictureFile(QWidget* Parent, const QString& Unreadable);
