#pragma once
// The portrait window ("Character Artwork"): shows the picture of one party
// member or one monster template and replaces it by a picture file, by one the
// model draws, or by nothing. Open and Generate change only the window; Save
// stores the shown picture on the bound object and closes with OK (the caller
// writes the object to the database); Revert empties the stored picture at once.
//
// One picture is asked for at a time: Generate waits while the model draws.
// Meanwhile "Cancel" gives the picture up (its request is cancelled and a late
// picture dropped); Escape gives it up and closes.
#include "ai/responsereceivers.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

class QLabel;
class QPushButton;
class TBaseCharacter;
class TMonster;

class TfrmCharacterImage : public QDialog, public TPictureReceiver {
    Q_OBJECT
public:
    explicit TfrmCharacterImage(QWidget* Parent = nullptr);
    // Gives back the hourglass of a request still running.
    ~TfrmCharacterImage() override;

    // Bind the window (the other binding is dropped) and show the stored picture.
    void LoadCharacter(TBaseCharacter* ACharacter);
    void LoadMonster(TMonster* AMonster);

    void btnOpenClick();
    void btnGenerateClick();
    void btnRevertClick();
    void btnSaveClick();
    void btnCancelClick();
    // A picture asked for and not yet arrived.
    bool RequestRunning() const { return FRequestRunning; }
    // The picture thread's completion, on the UI thread; dropped once the window
    // has been closed.
    void ProcesGPTImageRestResponse(const QString& ImageData, const QString& Hint) override;
    // Shows "PICTURE ERROR" and why under the picture until the next Generate.
    void PictureFailed(const TModelFailure& Failure) override;

    // The prompt Generate sends for the bound object (empty when none is bound).
    QString PicturePrompt() const;
    const QImage& Picture() const { return FPicture; }
    QLabel* imgMain = nullptr;
    QLabel* lblFailure = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnGenerate = nullptr;
    QPushButton* btnRevert = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

public slots:
    void reject() override;

private:
    QString StoredPicture() const;
    void ShowStoredPicture();
    void ShowPicture(const QImage& APicture);
    // The request has ended or was given up: the hourglass goes, Generate returns.
    void EndRequest();

    TBaseCharacter* FCharacter = nullptr;
    TMonster* FMonster = nullptr;
    QImage FPicture;
    bool FRequestRunning = false;
    // The receiver of the running request: freeing it cancels the request.
    QPointer<QObject> FRequest;
};

// Shows the portrait window for AMonster modally; true, with the chosen picture in
// Picture (null when the author cleared it), when the author saved.
bool ChooseMonsterPicture(QWidget* Parent, TMonster* AMonster, QImage& Picture);
