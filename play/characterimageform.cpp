/*
 * Keeps one full-size picture in the window and writes it to the bound character or monster on
 * Save. A picture comes from storage, a file or an image thread, and each path ends in
 * ShowPicture, which sets both the kept copy and the scaled one on screen. Generate starts the
 * thread with a receiver owned by the window, and the thread's result or a cancel ends in
 * EndRequest. FRequestRunning pairs the wait cursor set by Generate with its removal, so both must
 * change together.
 */
#include "play/characterimageform.h"

#include "ai/aiagent.h"
#include "ai/imagethread.h"
#include "ai/portraitprompts.h"
#include "platform/picturetext.h"
#include "widgets/userprompts.h"
#include "storage/datamodule.h"
#include "world/basecharacter.h"
#include "world/monster.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QSize cPictureSize(714, 299);

// The receiver of one picture request: the window gives a request up by
// freeing it, which cancels the request and drops its picture.
class TPictureRequest : public QObject, public TPictureReceiver {
public:
    // The window is the QObject parent, so a request still open is freed with the window and FForm
    // never outlives its target.
    explicit TPictureRequest(TfrmCharacterImage& Form) : QObject(&Form), FForm(Form) {}
    void ProcesGPTImageRestResponse(const QString& Data, const QString& Hint) override {
        // Deferred deletion: the object stays alive through the call below and is freed once
        // control is back in the event loop.
        deleteLater();
        FForm.ProcesGPTImageRestResponse(Data, Hint);
    }
    // Does not free the request or end the wait. That happens only when the picture call comes or
    // the user cancels.
    void PictureFailed(const TModelFailure& Failure) override { FForm.PictureFailed(Failure); }

private:
    TfrmCharacterImage& FForm;
};

} // namespace

TfrmCharacterImage::TfrmCharacterImage(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Character Artwork"));
    resize(730, 525);
    auto* layout = new QVBoxLayout(this);
    imgMain = new QLabel(this);
    imgMain->setObjectName(QStringLiteral("imgMain"));
    imgMain->setMinimumSize(cPictureSize);
    imgMain->setAlignment(Qt::AlignCenter);
    imgMain->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(imgMain, 1);
    lblFailure = new QLabel(this);
    lblFailure->setObjectName(QStringLiteral("lblFailure"));
    lblFailure->setTextFormat(Qt::PlainText); // the service's words, never markup
    lblFailure->setWordWrap(true);
    lblFailure->hide();
    layout->addWidget(lblFailure);

    auto* buttons = new QHBoxLayout;
    // Builds a button, wires it and adds it to the row. The click lambda copies Handler because it
    // runs long after this function has returned.
    auto button = [&](const QString& Caption, const QString& Hint, void (TfrmCharacterImage::*Handler)()) {
        auto* b = new QPushButton(Caption, this);
        b->setToolTip(Hint);
        // Buttons in a QDialog are auto-default unless told otherwise, so Enter could press one of
        // them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, Handler] { (this->*Handler)(); });
        buttons->addWidget(b);
        return b;
    };
    btnOpen = button(QStringLiteral("Open"), QStringLiteral("Load from a File"), &TfrmCharacterImage::btnOpenClick);
    btnGenerate =
        button(QStringLiteral("Generate"), QStringLiteral("Use AI to Generate"), &TfrmCharacterImage::btnGenerateClick);
    btnCancel = button(QStringLiteral("Cancel"), QStringLiteral("Stop waiting for the picture"),
                       &TfrmCharacterImage::btnCancelClick);
    btnCancel->hide();
    buttons->addStretch(1);
    btnRevert = button(QStringLiteral("Revert"), QString(), &TfrmCharacterImage::btnRevertClick);
    btnSave = button(QStringLiteral("Save"), QString(), &TfrmCharacterImage::btnSaveClick);
    layout->addLayout(buttons);
}

// Puts the override cursor back if a request is still running; it is application-wide and would
// otherwise stay after the window is gone.
TfrmCharacterImage::~TfrmCharacterImage() { EndRequest(); }

void TfrmCharacterImage::LoadCharacter(TBaseCharacter* ACharacter) {
    FCharacter = ACharacter;
    FMonster = nullptr;
    ShowStoredPicture();
}

void TfrmCharacterImage::LoadMonster(TMonster* AMonster) {
    FMonster = AMonster;
    FCharacter = nullptr;
    ShowStoredPicture();
}

// At most one binding is set, because each Load method clears the other. With neither set the
// result is empty and the window shows no picture.
QString TfrmCharacterImage::StoredPicture() const {
    if (FCharacter)
        return FCharacter->PersonalImageBytes;
    return FMonster ? FMonster->Image : QString();
}

void TfrmCharacterImage::ShowStoredPicture() {
    const QString text = StoredPicture();
    QImage picture;
    if (!text.isEmpty()) {
        try {
            picture = Base64ToPNG(text);
        } catch (const std::exception&) {
            // A damaged stored picture shows as none; Save or Revert replaces it.
        }
    }
    ShowPicture(picture);
}

// FPicture keeps the original size for Save, and only the label gets a scaled copy. A 1024 by 1024
// picture is shown at 299 by 299, since the height is the tighter limit. A null picture clears
// both.
void TfrmCharacterImage::ShowPicture(const QImage& APicture) {
    FPicture = APicture;
    if (FPicture.isNull()) {
        imgMain->clear();
        return;
    }
    imgMain->setPixmap(
        QPixmap::fromImage(FPicture.scaled(cPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TfrmCharacterImage::btnOpenClick() {
    const QImage picture = OpenPictureFile(this, QStringLiteral("The file is not a picture that can be read: "));
    if (!picture.isNull())
        ShowPicture(picture);
}

QString TfrmCharacterImage::PicturePrompt() const {
    if (!dmData)
        return QString();
    if (FCharacter)
        return PartyMemberPortraitPrompt(dmData->PartyArtPrompt.Prompt, *FCharacter);
    if (FMonster)
        return MonsterPortraitPrompt(dmData->MonsterArtPrompt.Prompt, *FMonster);
    return QString();
}

void TfrmCharacterImage::btnGenerateClick() {
    if (FRequestRunning)
        return;
    // Checked before anything changes, so with no data module or no bound object the click leaves
    // the window as it was.
    const QString prompt = PicturePrompt();
    if (prompt.isEmpty())
        return;
    auto* thread = new TImageThread;
    thread->PostData = prompt;
    FRequest = new TPictureRequest(*this);
    // The receiver is set before the thread starts, so that no result can come without one.
    thread->SetReceiver(FRequest);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FRequestRunning = true;
    btnGenerate->setEnabled(false);
    lblFailure->hide();
    btnCancel->show();
    thread->start();
}

void TfrmCharacterImage::PictureFailed(const TModelFailure& Failure) {
    // Shown in the window rather than in a box: the worker waits for this call.
    if (!isVisible() || Failure.IsCancelled())
        return;
    lblFailure->setText(WithReason(TAiAgent::cPictureError, Failure));
    lblFailure->show();
}

// Freeing the request comes first, as that is what cancels it; EndRequest then resets the window.
// With no request running both steps do nothing, which lets reject call this unconditionally.
void TfrmCharacterImage::btnCancelClick() {
    delete FRequest.data();
    EndRequest();
}

// The guard makes repeated calls harmless: Qt stacks override cursors, so a second restore could
// remove one set elsewhere.
void TfrmCharacterImage::EndRequest() {
    if (!FRequestRunning)
        return;
    FRequestRunning = false;
    FRequest = nullptr;
    QApplication::restoreOverrideCursor();
    btnCancel->hide();
    btnGenerate->setEnabled(true);
}

void TfrmCharacterImage::reject() {
    btnCancelClick();
    QDialog::reject();
}

void TfrmCharacterImage::ProcesGPTImageRestResponse(const QString& ImageData, const QString& Hint) {
    // Done before any check, so the cursor and Generate come back even for an empty or unreadable
    // result.
    EndRequest();
    // The window must stay open while the model draws; once closed, the
    // picture would land on an object the caller may already have saved.
    if (!isVisible() || ImageData.isEmpty())
        return;
    try {
        // Decoding happens before ShowPicture is entered, so a throw leaves the picture, FPicture
        // and the tooltip unchanged.
        ShowPicture(Base64ToPNG(ImageData));
        imgMain->setToolTip(Hint);
    } catch (const std::exception&) {
        // Not a picture: the one shown stays.
    }
}

void TfrmCharacterImage::btnRevertClick() {
    if (FCharacter)
        FCharacter->PersonalImageBytes.clear();
    else if (FMonster)
        FMonster->Image.clear();
    ShowStoredPicture();
}

void TfrmCharacterImage::btnSaveClick() {
    // Encodes the full-size FPicture, not the scaled pixmap on the label.
    const QString text = PNGToBase64(FPicture);
    if (FCharacter)
        FCharacter->PersonalImageBytes = text;
    else if (FMonster)
        FMonster->Image = text;
    accept();
}

// Save has already written the picture to AMonster when this returns true. On false Picture is
// left untouched, but a Revert made in the window has still emptied the monster's image.
bool ChooseMonsterPicture(QWidget* Parent, TMonster* AMonster, QImage& Picture) {
    TfrmCharacterImage window(Parent);
    window.LoadMonster(AMonster);
    if (UserPrompts().ExecModal(window) != QDialog::Accepted)
        return false;
    Picture = window.Picture();
    return true;
}
