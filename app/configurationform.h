#pragma once
// The configuration page: API key, sound, voice and play options. The key box
// never shows a stored key: it starts empty, and the stored key is kept unless
// the user types a new one.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TfrmMain;

class TfrmConfiguration : public QWidget {
    Q_OBJECT
public:
    explicit TfrmConfiguration(TfrmMain& Main, QWidget* Parent = nullptr);

    // Shows the options in force; the key box stays empty.
    void Init();
    // Takes the page's values into the game and the settings file, then goes
    // back to the welcome page.
    void btnApplyClick();
    // Opens the model settings dialog.
    void btnAIClick();

    QLineEdit* edtKey = nullptr;
    QLabel* lblKeyState = nullptr;
    QCheckBox* cbGenerateImages = nullptr;
    QCheckBox* cbLoop = nullptr;
    QCheckBox* cbSoundEffects = nullptr;
    QCheckBox* cbHighlightPlayer = nullptr;
    QCheckBox* cbRepairBuildings = nullptr;
    QComboBox* cmbGMVoice = nullptr;
    QPushButton* btnApply = nullptr;
    QPushButton* btnAI = nullptr;
    QLabel* lblVersion = nullptr;

private:
    TfrmMain& FMain;
};
