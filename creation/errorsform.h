#pragma once
// The list of an adventure's validation errors. The campaign creator shows it
// with its proceed question (OK goes on building, Cancel stops); the main
// window's "Check for Errors" shows the list alone.
#include <QDialog>

class QGroupBox;
class QListWidget;
class QPushButton;
class TAdventure;

class TfrmErrors : public QDialog {
    Q_OBJECT
public:
    explicit TfrmErrors(QWidget* Parent = nullptr);

    // Fills the list with the open adventure's errors (the game context's).
    void Init();
    // Fills the list with AAdventure's errors, in the order validation finds them;
    // empty for no adventure.
    void Init(const TAdventure* AAdventure);
    // The question whether to go on; hidden unless the caller shows it.
    void ShowProceed(bool AVisible);

    QListWidget* lvErrors = nullptr;
    QGroupBox* grpProceed = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
