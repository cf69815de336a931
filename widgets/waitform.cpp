/*
 * A modal busy window that stays open until the work ends or the user cancels it. Finish, the
 * Cancel button, Escape and the window's close button all meet at FMayClose: while it is false, a
 * request to close either becomes a cancel, if a handler is set, or is dropped. Finish and
 * CancelWait set the flag before closing, and the handler runs at most once.
 */
#include "widgets/waitform.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A small compass rose drawn by our own code in place of a picture file.
QPixmap WaitPicture() {
    QPixmap picture(96, 96);
    // A new pixmap has undefined contents, so it is cleared before painting.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x35, 0xA0, 0xF2), 3));
    p.drawEllipse(QRectF(8, 8, 80, 80));
    p.setBrush(QColor(0x35, 0xA0, 0xF2));
    p.drawPolygon(QPolygonF({QPointF(48, 14), QPointF(56, 48), QPointF(48, 82), QPointF(40, 48)}));
    return picture;
}

} // namespace

TfrmWait::TfrmWait(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("frmWait"));
    setWindowTitle(QStringLiteral("Building Map"));
    setModal(true);
    imgWait = new QLabel;
    imgWait->setPixmap(WaitPicture());
    imgWait->setAlignment(Qt::AlignCenter);
    lblLoading = new QLabel(QStringLiteral("Loading..."));
    lblLoading->setAlignment(Qt::AlignCenter);
    actIWait = new QProgressBar;
    actIWait->setRange(0, 0); // busy: runs until the window closes
    actIWait->setTextVisible(false);
    actIWait->setFixedHeight(8);
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    btnCancel->setToolTip(QStringLiteral("Stop waiting and cancel the request."));
    // Buttons in a dialog are auto-default, so without this Enter could cancel the wait.
    btnCancel->setAutoDefault(false);
    btnCancel->hide();
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelWait(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(imgWait);
    layout->addWidget(lblLoading);
    layout->addWidget(actIWait);
    layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
    setFixedWidth(320);
}

void TfrmWait::Finish() {
    // Set before accept, so that a close event on the way out is not taken for a cancel.
    FMayClose = true;
    accept();
}

void TfrmWait::SetCancelHandler(std::function<void()> OnCancel) {
    FOnCancel = std::move(OnCancel);
    FCancelled = false;
    // An empty handler hides the button again and makes the wait one that the user cannot end.
    btnCancel->setVisible(static_cast<bool>(FOnCancel));
}

bool TfrmWait::CancelWait() {
    if (!FOnCancel)
        return false;
    if (!FMayClose) {
        FCancelled = true;
        FMayClose = true;
        // The handler may free what the window belongs to: it runs last.
        const std::function<void()> onCancel = std::move(FOnCancel);
        // A moved-from std::function has an unspecified state; clearing it makes a later
        // CancelWait return false.
        FOnCancel = nullptr;
        // The base version closes the window directly, without passing through the override below.
        QDialog::reject();
        onCancel();
    }
    return true;
}

// Escape arrives here and not in closeEvent, so both need the same test.
void TfrmWait::reject() {
    if (FMayClose)
        QDialog::reject();
    else
        CancelWait();
}

void TfrmWait::closeEvent(QCloseEvent* Event) {
    if (FMayClose || CancelWait())
        QDialog::closeEvent(Event);
    else
        Event->ignore();
}
