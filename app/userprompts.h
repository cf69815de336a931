#pragma once
// Every message box and modal dialog of the program goes through this one seam,
// so a test can answer it (read the text, fill the dialog, press a button) where a
// person would; the program itself uses the plain Qt calls.
#include <QString>

class QDialog;
class QWidget;

class TUserPrompts {
public:
    virtual ~TUserPrompts() = default;
    // An information box with one OK button; returns when it is closed.
    virtual void ShowMessage(QWidget* Parent, const QString& Text);
    // Shows the dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int ExecModal(QDialog& Dialog);
};

// The prompts in force; never null (the plain Qt ones stand in until one is set).
TUserPrompts& UserPrompts();
// Installs prompts (nullptr restores the plain Qt ones).
void SetUserPrompts(TUserPrompts* Prompts);
