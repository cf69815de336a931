#pragma once
// The plain text window "Edit": one multi-line box over a status bar, no
// buttons. The text is taken when the window is closed; there is no cancel.
#include <QDialog>

class QPlainTextEdit;
class QStatusBar;

class TfrmNote : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNote(QWidget* Parent = nullptr);

    // Shows Text in the window modally (through the prompts seam, so tests can
    // type into it) and returns the text as the window was closed.
    static QString EditText(QWidget* Parent, const QString& Text);

    QPlainTextEdit* memNotes = nullptr;
    QStatusBar* sbNote = nullptr;

private:
    void UpdateStatus();
};
