/*
 * Builds the settings page, fills it from the session and takes it back on Apply. Init must run
 * each time the page is shown, since the constructor only creates the widgets and sets no values.
 * Apply works outwards: the key goes to the data module, the options to the session, then both to
 * the settings file, and Done is called last. A failure to store is told to the player but undoes
 * nothing already in force.
 */
#include "app/configurationform.h"

#include "app/configureaiform.h"
#include "app/programsettings.h"
#include "widgets/userprompts.h"
#include "engines/playsession.h"
#include "platform/inifile.h"
#include "platform/secretstore.h"
#include "storage/datamodule.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <mutex>

// The widgets are created without a parent; the nested layouts hand them to the box and the page,
// which then delete them.
TfrmConfiguration::TfrmConfiguration(TConfigurationLinks Links, QWidget* Parent)
    : QWidget(Parent), FLinks(std::move(Links)) {
    setObjectName(QStringLiteral("frmConfiguration"));
    setWindowTitle(QStringLiteral("Configure"));

    edtKey = new QLineEdit;
    edtKey->setEchoMode(QLineEdit::Password);
    edtKey->setMinimumWidth(420);
    edtKey->setObjectName(QStringLiteral("edtKey"));
    lblKeyState = new QLabel;
    lblKeyState->setStyleSheet(QStringLiteral("color: #808080"));

    auto* note = new QLabel(QStringLiteral(
        "You need create an API Key from Open AI.  This is used in the campaign creation and conversations with "
        "non-player characters using the 4o models.  Open AI will bill you for the use of this API separately from "
        "this application."));
    note->setWordWrap(true);
    auto* warningIcon = new QLabel;
    warningIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* warning = new QLabel(QStringLiteral(
        "Generating games, talking to characters and generating images will use your API credits.  Make sure you "
        "monitor your API usage.  We recommend you place caps on the API."));
    warning->setWordWrap(true);
    auto* warningRow = new QHBoxLayout;
    warningRow->addWidget(warningIcon, 0, Qt::AlignTop);
    warningRow->addWidget(warning, 1);

    cbGenerateImages = new QCheckBox(QStringLiteral("Auto Generate NPC Images"));
    cbLoop = new QCheckBox(QStringLiteral("Background Sound"));
    cbSoundEffects = new QCheckBox(QStringLiteral("Sound Effects"));
    cbHighlightPlayer = new QCheckBox(QStringLiteral("Highlight Player In Battle"));
    cbRepairBuildings = new QCheckBox(QStringLiteral("Repair Buildings"));
    cmbGMVoice = new QComboBox;
    cmbGMVoice->setEditable(true); // an emptied box means "None"
    // A voice typed by hand is used as text and does not join the list.
    cmbGMVoice->setInsertPolicy(QComboBox::NoInsert);
    cmbGMVoice->addItems(GMVoiceNames());

    btnApply = new QPushButton(QStringLiteral("Apply"));
    btnAI = new QPushButton(QStringLiteral("Configure Models"));
    // With no application version set the label stays empty rather than showing "Version " alone.
    lblVersion = new QLabel(QApplication::applicationVersion().isEmpty()
                                ? QString()
                                : QStringLiteral("Version ") + QApplication::applicationVersion());
    lblVersion->setStyleSheet(QStringLiteral("color: #808080"));

    auto* box = new QWidget;
    box->setFixedWidth(640); // word-wrapped notes need a known width to get their height
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(new QLabel(QStringLiteral("Open AI API Key:")));
    layout->addWidget(edtKey);
    layout->addWidget(lblKeyState);
    layout->addWidget(note);
    layout->addLayout(warningRow);
    layout->addSpacing(8);
    for (QCheckBox* c : {cbGenerateImages, cbLoop, cbSoundEffects, cbHighlightPlayer, cbRepairBuildings})
        layout->addWidget(c);
    auto* voice = new QFormLayout;
    voice->addRow(QStringLiteral("GM Voice"), cmbGMVoice);
    layout->addLayout(voice);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnApply);
    buttons->addWidget(btnAI);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(lblVersion);

    // Wrapped notes take the height their width needs only without an alignment
    // on the box, so stretches centre it instead.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(box);
    row->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->addStretch(1);
    outer->addLayout(row);
    // Two parts of the spare height go below and one above, so the box sits above the middle: 300
    // spare pixels give 100 over it and 200 under it.
    outer->addStretch(2);

    connect(btnApply, &QPushButton::clicked, this, &TfrmConfiguration::btnApplyClick);
    connect(btnAI, &QPushButton::clicked, this, &TfrmConfiguration::btnAIClick);
}

// Reads the session afresh, so choices left on the page without Apply are dropped. Without a data
// module the page reports no key in memory.
void TfrmConfiguration::Init() {
    edtKey->clear();
    bool hasKey = false;
    if (dmData)
        hasKey = !dmData->ChatKey().isEmpty();
    edtKey->setPlaceholderText(hasKey ? QStringLiteral("A key is stored; type a new one to replace it") : QString());
    // A key in memory wins. Only without one does it matter whether a stored key exists that does
    // not open, which asks the player to type it again, or whether there is none.
    if (hasKey)
        lblKeyState->setText(QStringLiteral("A key is stored."));
    else if (FLinks.KeyUnreadable())
        lblKeyState->setText(QStringLiteral("The stored key cannot be read on this account.  Please enter it again."));
    else
        lblKeyState->setText(QStringLiteral("No key is stored."));
    cbGenerateImages->setChecked(FLinks.Session.Options().AuGenerateImages);
    cbLoop->setChecked(FLinks.Session.Options().SoundLoops);
    cbSoundEffects->setChecked(FLinks.Session.Options().SoundEffects);
    cbHighlightPlayer->setChecked(FLinks.Session.Options().HighLightBattlePlayer);
    cbRepairBuildings->setChecked(FLinks.Session.Options().RepairBuildings);
    cmbGMVoice->setCurrentText(FLinks.Session.Options().GMVoice);
}

// An empty key box means "keep the key", so this page can replace a key but not remove it. Every
// path ends in Done, also when something could not be saved.
void TfrmConfiguration::btnApplyClick() {
    // A pasted key often brings a line break or blanks along; a key has none.
    const QString typed = edtKey->text().trimmed();
    // Cleared as soon as it is read, so the typed key does not stay in the widget after the page
    // goes.
    edtKey->clear();
    QString key;
    if (dmData) {
        if (!typed.isEmpty())
            dmData->SetChatKey(typed);
        // Read back after the possible change: it is the new key if one was typed, otherwise the
        // one already held. It stays empty without a data module, which later skips writing the
        // key.
        key = dmData->ChatKey();
    }
    // Starts from the options in force, so a field this page does not show keeps its value when
    // the whole set is handed back.
    TPlayOptions options = FLinks.Session.Options();
    options.SoundLoops = cbLoop->isChecked();
    options.SoundEffects = cbSoundEffects->isChecked();
    // Blanks around the name are dropped: " nova " becomes "nova", and a box holding only blanks
    // gives cNoVoice.
    options.GMVoice = cmbGMVoice->currentText().trimmed().isEmpty() ? cNoVoice : cmbGMVoice->currentText().trimmed();
    options.RepairBuildings = cbRepairBuildings->isChecked();

    options.AuGenerateImages = cbGenerateImages->isChecked();
    options.HighLightBattlePlayer = cbHighlightPlayer->isChecked();
    // Set before the file is touched, so a failed write cannot keep the choices from taking
    // effect.
    FLinks.Session.SetOptions(options);

    TIniFile& ini = FLinks.Settings;
    // A settings file that cannot be written (a program folder the player may
    // not write to) leaves the choices in force for this run only.
    try {
        // With no key in memory (none stored, or one sealed for another user) the
        // stored text is left as it is rather than erased.
        if (!key.isEmpty()) {
            // A failure to seal the key is caught here, inside the outer try, so the other
            // settings below are still written.
            try {
                WriteApiKey(ini, FLinks.Secrets, key);
            } catch (const ESecretStoreError&) {
                FLinks.ShowMessage(QStringLiteral(
                    "The API key could not be stored protected, so it was not saved.  It is used until the "
                    "program closes."));
            }
        }
        // The first of these writes to raise EIniFileError skips the ones after it, and the player
        // gets one message for them together.
        cAutoGenerateImages.Write(ini, options.AuGenerateImages);
        cRepairBuildings.Write(ini, options.RepairBuildings);
        cSoundLoops.Write(ini, options.SoundLoops);
        cSoundEffects.Write(ini, options.SoundEffects);
        WriteGMVoice(ini, options.GMVoice);
        cHighlightBattlePlayer.Write(ini, options.HighLightBattlePlayer);
    } catch (const EIniFileError& e) {
        FLinks.ShowMessage(SettingsNotSavedMessage(e));
    }
    FLinks.Done();
}

// The dialog holds a reference to the data module, so without one it cannot be opened. It applies
// and writes the model names itself, which is why its result is not looked at here.
void TfrmConfiguration::btnAIClick() {
    if (!dmData)
        return;
    TfrmConfigureAI dialog(*dmData, FLinks.Settings, this);
    dialog.Init();
    UserPrompts().ExecModal(dialog);
}
