#pragma once
// The modal wait window shown while a worker builds something. Its owner closes
// it (Finish) when the awaited work has ended. A wait the owner may give up has
// a way out: with a cancel handler set, "Cancel", Escape and the window's close
// button run the handler (which cancels the work and keeps what the worker still
// touches alive) and close the window at once. Without one they do nothing, so
// the player cannot slip back into a screen whose objects the worker is still
// changing.
#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class TfrmWait : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWait(QWidget* Parent = nullptr);

    // Closes the window (accepted); the owner calls it when the work is done.
    void Finish();
    bool Finished() const { return FMayClose; }
    // Offers the way out for the wait about to be shown (nil: none).
    void SetCancelHandler(std::function<void()> OnCancel);
    // The player gave the wait up (Cancel, Escape or the close button).
    bool Cancelled() const { return FCancelled; }

    void reject() override;

    QLabel* imgWait = nullptr;
    QLabel* lblLoading = nullptr;
    QProgressBar* actIWait = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    // Runs the cancel handler once and closes; false when there is none.
    bool CancelWait();

    bool FMayClose = false;
    bool FCancelled = false;
    std::function<void()> FOnCancel;
};
