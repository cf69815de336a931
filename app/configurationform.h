#pragma once
// The configuration page: API key, sound, voice and play options. The key box
// never shows a stored key: it starts empty, and the stored key is kept unless
// the user types a new one.
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TIniFile;
class TPlaySession;
class TSecretStore;

// What the page works on: the options in force (the session's), the settings
// file they are stored in and the store that seals the key, and the program's
// answers around it.
struct TConfigurationLinks {
    TPlaySession& Session;
    TIniFile& Settings;
    const TSecretStore& Secrets;
    // The stored key is sealed but does not open on this account.
    std::function<bool()> KeyUnreadable;
    std::function<void(const QString&)> ShowMessage;
    // Applied: the page goes and the welcome page comes back.
    std::function<void()> Done;
};

class TfrmConfiguration : public QWidget {
    Q_OBJECT
public:
    explicit TfrmConfiguration(TConfigurationLinks Links, QWidget* Parent = nullptr);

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
    TConfigurationLinks FLinks;
};
