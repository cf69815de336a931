#pragma once
// The welcome page: a picture, a title, a message and the three starting buttons.
// The adventure end and the defeat reuse it with their own texts.
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

class TfrmWelcome : public QWidget {
    Q_OBJECT
public:
    explicit TfrmWelcome(QWidget* Parent = nullptr);

    // Shows the stored welcome picture (Base64 PNG text); with none, or one that
    // does not decode, the page stays plain.
    void Init(const QString& PictureText);

    void SetTitle(const QString& Markup);
    void SetMessage(const QString& Markup);
    bool HasPicture() const;
    // A won adventure's page offers no new start.
    void HideStartButtons();

    QLabel* imgMain = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblMessage = nullptr;
    QGroupBox* grpStarted = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnOptions = nullptr;

signals:
    // The three starting buttons.
    void NewAdventureClicked();
    void OpenAdventureClicked();
    void OptionsClicked();

private:
    // The gap below the picture, gone with it.
    QWidget* FPictureSpace = nullptr;
};
