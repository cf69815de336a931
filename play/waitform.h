#pragma once
// The modal wait window shown while a worker builds something. Only its owner
// closes it (Finish), when the awaited work has ended: Escape and the window's
// close button do nothing, so the player cannot slip back into a screen whose
// objects the worker is still changing.
#include <QDialog>

class QLabel;
class QProgressBar;

class TfrmWait : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWait(QWidget* Parent = nullptr);

    // Closes the window (accepted); the owner calls it when the work is done.
    void Finish();
    bool Finished() const { return FMayClose; }

    void reject() override;

    QLabel* imgWait = nullptr;
    QLabel* lblLoading = nullptr;
    QProgressBar* actIWait = nullptr;

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    bool FMayClose = false;
};
