#pragma once
// The art page "Art": replaces the stock pictures of five screens (stored as
// PNG text under their titles) and edits the three picture prompts the
// conversation and portrait windows put at the head of their picture requests.
#include "creation/playwindowseams.h"
#include "widgets/hostedpage.h"

#include <utility>

class QComboBox;
class QResizeEvent;
class QLabel;
class QPushButton;
class QWidget;

class TfrmArtWork : public THostedPage {
    Q_OBJECT
public:
    explicit TfrmArtWork(QWidget* Parent = nullptr);

    void Init() override;
    void ShowArtWork();
    void TestArtWork();
    // The award windows ("Test"), handed down by the main window.
    void SetShowAward(TShowAward Show) { FShowAward = std::move(Show); }

    void cmbTitlePropertiesChange();
    void btnOpenClick();
    void btnSaveClick();
    void btnRevertClick();
    void btnTestClick() { TestArtWork(); }
    void btnNPCClick();
    void btnMonsterClick();
    void btnPartyClick();

    QPushButton* btnNPC = nullptr;
    QPushButton* btnMonster = nullptr;
    QPushButton* btnParty = nullptr;
    QLabel* imgMain = nullptr;
    QComboBox* cmbTitle = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnRevert = nullptr;
    QPushButton* btnTest = nullptr;
    QWidget* layTest = nullptr;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void EditArtPrompt(QString& Prompt);
    void ShowPicture(const QImage& Picture);
    QImage FPicture;
    TShowAward FShowAward;
};
