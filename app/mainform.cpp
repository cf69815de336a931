/*
 * Builds and runs the main window, which ties together the play session, the play screen, the
 * settings file, the editors and the conversation. Construction makes the widgets and the session
 * without game data; Init then reads the key, the catalogues and the party; OpenOnScreen shows the
 * window and tells what went wrong on the way. Commands from the menus, the toolbar and the
 * welcome page act on the session, switch pages of the map form or run a modal dialog. The
 * session, the voice and the play screen reach back through host objects, so teardown has to undo
 * those links in a set order.
 */
#include "app/mainform.h"

#include "ai/aiagent.h"
#include "ai/backgroundwork.h"
#include "ai/chatdoc.h"
#include "widgets/waitform.h"
#include "world/battlemap.h"
#include "ai/gamemastervoice.h"
#include "ai/gmeventmanager.h"
#include "ai/voicehost.h"
#include "app/chattestform.h"
#include "app/configurationform.h"
#include "app/layoutfile.h"
#include "app/mainenginehost.h"
#include "engines/enginehost.h"
#include "engines/battleengine.h"
#include "engines/indoorengine.h"
#include "engines/outdoorengine.h"
#include "engines/partyupkeep.h"
#include "app/programsettings.h"
#include "widgets/userprompts.h"
#include "play/chathost.h"
#include "play/awardforms.h"
#include "play/characterimageform.h"
#include "play/chatform.h"
#include "app/welcomeform.h"
#include "app/windowplacement.h"
#include "creation/campaigncreator.h"
#include "creation/guardedcommand.h"
#include "creation/artworkeditor.h"
#include "creation/characterseditor.h"
#include "creation/campaigndebugger.h"
#include "creation/errorsform.h"
#include "creation/exportmapform.h"
#include "engines/outdoorengine.h"
#include "creation/iconeditor.h"
#include "creation/monsterseditor.h"
#include "creation/prompteditor.h"
#include "creation/weaponseditor.h"
#include "platform/inifile.h"
#include "platform/windowmessages.h"
#include "platform/secretstore.h"
#include "play/guideform.h"
#include "play/iconeditorseam.h"
#include "play/newpartyform.h"
#include "play/mapform.h"
#include "play/mediaspeechplayer.h"
#include "play/playscreenhost.h"
#include "play/soundplayer.h"
#include "play/testconversation.h"
#include "storage/datamodule.h"
#include "storage/partyediting.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/questitem.h"
#include "world/party.h"
#include "world/partylevel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QPushButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>

// Set as the last part of FormCreate and cleared by the destructor, so it is null before the
// window is built and after it is gone.
TfrmMain* frmMain = nullptr;

namespace {

// Folders are joined to file names by plain concatenation, so the slash must be there exactly
// once. With /home/p as the working folder, "data/../play" becomes "/home/p/play/"; the root "/"
// already ends in a slash and stays as it is.
QString WithTrailingSlash(const QString& Folder) {
    QString f = QDir::cleanPath(QDir(Folder).absolutePath());
    return f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/');
}

// Everything start-up could not read, in one message: the file and what is
// wrong with it first, so that the player knows which file to see to, then
// each part with its reason, then what the player can do about the file
// (restore it from a copy, make it writable, free the disk).
// The program never repairs or reseeds such a file itself, and saves nothing
// into it in this session.
QString StartUpFailureMessage(const TdmData& Data) {
    // The message is built as a list of entries and joined at the end: one for the state of the
    // file, one for each failed read and one for the remedy. Two failed reads therefore give four
    // entries.
    QStringList lines{DataFileState(Data.StartUpFault(), Data.DatabaseFileName()) +
                      QStringLiteral(". The game goes on without what could not be read and saves nothing into "
                                     "the file this session, so that what it holds is not written over:")};
    for (const TdmData::TReadFailure& failure : Data.ReadFailures())
        lines << FailureMessage(failure.What, failure.Reason);
    lines << DataFileRemedy(Data.StartUpFault(), Data.DatabaseFileName());
    return lines.join(QLatin1Char('\n'));
}

// What the narration voice reads of the main window.
class TMainVoiceHost : public TVoiceHost {
public:
    explicit TMainVoiceHost(TfrmMain& Main) : FMain(Main) {}
    bool HasOpenAdventure() const override { return FMain.ActiveAdventure() != nullptr; }
    // With no adventure open the answer is false, so a caller that must tell "not completed" from
    // "none open" has to ask HasOpenAdventure as well.
    bool IsAdventureCompleted() const override { return FMain.ActiveAdventure() && FMain.ActiveAdventure()->Completed; }
    // Read from the options at each call and not copied, so a voice chosen later is the one
    // reported.
    QString GMVoice() const override { return FMain.Session().Options().GMVoice; }
    void SetActivityIndicator(bool On) override { FMain.MapForm()->SetActivityIndicator(On); }
    void PlaySoundItem(const QString& Name, bool Loop) override { FMain.PlaySoundItem(Name, Loop); }
    QString LastPlayLoop() const override { return FMain.Session().LastPlayLoop(); }
    void LogMessage(const QString& Text) override { FMain.LogMessage(Text); }

private:
    TfrmMain& FMain;
};

// What the play screen reads and calls of the main window.
class TMainPlayScreenHost : public TPlayScreenHost {
public:
    explicit TMainPlayScreenHost(TfrmMain& Main) : FMain(Main) {}
    TParty* MyParty() override { return FMain.MyParty(); }
    TParty* MyDroppedOffParty() override { return FMain.MyDroppedOffParty(); }
    TAdventure* ActiveAdventure() override { return FMain.ActiveAdventure(); }
    TLocation* NextLocation() override { return FMain.NextLocation(); }
    TGMEventManager* GameEvents() override { return FMain.Session().GameEvents(); }
    TMapMode MapMode() override { return FMain.Session().MapMode(); }
    TPlayEngineSeam* Engine(TMapMode Mode) override { return FMain.Session().Engine(Mode); }
    void SetStatusText(int Index, const QString& Text) override {
        // The play screen gets this host before BuildStatusBar has run. Until then there is no
        // panel and the text is dropped.
        if (QLabel* panel = FMain.StatusPanel(Index))
            panel->setText(Text);
    }
    void EndBattle(bool AdventureEnds) override { FMain.EndBattle(AdventureEnds); }
    void LoadAdventure(TAdventure* Adventure) override { FMain.LoadAdventure(Adventure); }
    void UpdateParty() override { FMain.UpdateParty(); }
    TFallenMembers BuryTheDead(const QString& Cause) override { return FMain.Session().BuryTheDead(Cause); }

private:
    TfrmMain& FMain;
};

} // namespace

// An empty application folder stands for the folder of the program itself, and an empty secret
// folder for the store's own default. Both members must be set before FormCreate, which builds the
// paths of the sounds and the settings from the first and hands the second to the configuration
// page.
TfrmMain::TfrmMain(const QString& AAppFolder, const QString& ASecretFolder) : QMainWindow(nullptr) {
    FAppFolder = WithTrailingSlash(AAppFolder.isEmpty() ? QCoreApplication::applicationDirPath() : AAppFolder);
    FSecretStore =
        ASecretFolder.isEmpty() ? std::make_unique<TSecretStore>() : std::make_unique<TSecretStore>(ASecretFolder);
    FormCreate();
}

// FormDestroy comes first because it reads the size and state of the window and writes them
// through the settings file, so both must still be there. What follows takes apart the users of a
// host before the host itself.
TfrmMain::~TfrmMain() {
    FormDestroy();
    FKeyFilter.reset();
    // The engines call their host until they go.
    FSession->CloseEngines();
    FMapForm->SetHost(nullptr); // the host goes before the play screen
    FSession->StopSound();
    // Deleted by hand: child widgets left to Qt go in the base class destructor, which runs after
    // members such as FSession have been destroyed.
    delete FChatForm; // its voice and its host read the main window
    FChatForm = nullptr;
    FSession->SetGameMasterVoice(nullptr); // before the host it reads
    // The three global pointers are cleared only where they still name this window, so that
    // another window which has registered itself since then keeps its place.
    if (GameContext() == this)
        SetGameContext(nullptr);
    if (TAiAgent::MessageWindow() == this)
        TAiAgent::SetMessageWindow(nullptr);
    if (frmMain == this)
        frmMain = nullptr;
}

// Runs before the data module exists, so nothing here touches dmData.
void TfrmMain::FormCreate() {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(cMainCaption);
    QFont font(QStringLiteral("Segoe UI"));
    font.setStyleHint(QFont::SansSerif);
    setFont(font);

    // The play windows reach the icon editor through their seam.
    SetIconEditor([](QWidget* Parent, QImage& Bitmap) {
        TfrmIconEditor editor(Parent);
        editor.SetBitmap(Bitmap);
        editor.UpdatePreview();
        // The caller's picture is replaced only when the editor is accepted. After a cancel it is
        // untouched, and the false returned tells the caller that there is nothing new to take
        // over.
        if (UserPrompts().ExecModal(editor) != QDialog::Accepted)
            return false;
        Bitmap = editor.Bitmap();
        return true;
    });

    // 1. The session: the party, the engines, the deeds and the sound (one
    // player, and the timer that brings the loop back after an effect).
    FExportForm = nullptr;
    // The engine host must exist before the session, which takes it by reference. The host in turn
    // asks the window for the session at each call, so it can be made while FSession is still
    // empty.
    FEngineHost = MakeMainEngineHost(*this);
    FSession = std::make_unique<TPlaySession>(*FEngineHost, FAppFolder + QStringLiteral("sounds"), MakeSoundPlayer());

    // 2. The play screen, its conversation dock hidden.
    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    // A plain child widget shows its parent's background unless it fills its own, so the black
    // palette set below depends on this.
    pnlMain->setAutoFillBackground(true);
    QPalette black = pnlMain->palette();
    black.setColor(QPalette::Window, Qt::black);
    pnlMain->setPalette(black);
    auto* mainLayout = new QVBoxLayout(pnlMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(pnlMain);
    FMapForm = new TfrmMapForm(pnlMain);
    FPlayScreenHost = std::make_unique<TMainPlayScreenHost>(*this);
    // The play screen keeps using this host until the destructor sets it to null, so
    // FPlayScreenHost must not be replaced in between without another SetHost.
    FMapForm->SetHost(FPlayScreenHost.get());
    UseTransferDialogForChestsAndLoot();
    mainLayout->addWidget(FMapForm);
    FMapForm->HideChat();

    // 3. The welcome page on the play screen.
    FWelcomeForm = new TfrmWelcome(FMapForm);
    FMapForm->HostPage(FWelcomeForm);
    connect(FWelcomeForm, &TfrmWelcome::NewAdventureClicked, this, GuardedSlot(this, &TfrmMain::CreateAdventure));
    connect(FWelcomeForm, &TfrmWelcome::OpenAdventureClicked, this, GuardedSlot(this, &TfrmMain::OpenLastAdventure));
    connect(FWelcomeForm, &TfrmWelcome::OptionsClicked, this, GuardedSlot(this, &TfrmMain::ShowConfiguration));

    // 4. The settings file.
    FIniFile = std::make_unique<TIniFile>(FAppFolder + cSettingsFileName);

    // 5. The conversation page in the (hidden) dock.
    BuildChatPage();
    connect(FMapForm->GameScreen, &TMapScreen::Resized, this, [this] {
        // Qt does not support exceptions that leave a slot, and a resize can come at any time, so
        // a failure is logged here and goes no further.
        try {
            FormResize();
        } catch (const std::exception& e) {
            qWarning() << "Resizing the map:" << e.what();
        }
    });
    FKeyFilter = MakeKeyReleaseFilter(*this);

    // 6, 7. Layout and display options.
    FMapForm->SetPortraitHeight(cPortraitHeight.Read(*FIniFile));
    // Options are copied out, changed and set back whole. Init does the same with other fields, so
    // the two values read here survive the second round.
    TPlayOptions options = FSession->Options();
    options.AuGenerateImages = cAutoGenerateImages.Read(*FIniFile);
    options.HighLightBattlePlayer = cHighlightBattlePlayer.Read(*FIniFile);
    FSession->SetOptions(options);

    // 8. The hidden pages.
    FConfigurationform = new TfrmConfiguration(
        TConfigurationLinks{*FSession, *FIniFile, *FSecretStore, [this] { return FKeyUnreadable; },
                            [this](const QString& Text) { ShowAppMessage(Text); }, [this] { ShowWelcomeScreen(); }},
        FMapForm);
    // The page was given functions for the key state, the messages and the way back, not values:
    // FKeyUnreadable gets its value in Init, after this page is built. Unlike the pages below, it
    // is not hidden on the spot, since ShowWelcomeScreen further down does that.
    FMapForm->HostPage(FConfigurationform);
    auto* monsters = new TfrmMonsters(FMapForm);
    monsters->SetChooseMonsterPicture(ChooseMonsterPicture);
    FMonstersForm = monsters;
    FMapForm->HostPage(FMonstersForm);
    // The editor pages are built once, here, and afterwards merely shown and hidden.
    // ShowHostedPage calls their Init at each visit.
    FMonstersForm->hide();
    auto* characters = new TfrmCharacters(FMapForm);
    // The chat host is looked up when a test starts, not now. FChatForm is passed by address, so
    // the test works on the window's own pointer to the conversation page.
    characters->SetTestConversation([this](QWidget* Parent, TBaseCharacter* Character) {
        RunTestConversation(Parent, *FChatHost, &FChatForm, Character);
    });
    FCharactersForm = characters;
    FMapForm->HostPage(FCharactersForm);
    FCharactersForm->hide();
    FWeaponsForm = new TfrmWeapons(FMapForm);
    FMapForm->HostPage(FWeaponsForm);
    FWeaponsForm->hide();
    auto* promptEditor = new TfrmPromptEditor(FMapForm);
    // Passed as a function because the level changes when the party is edited; a number taken here
    // would also predate the loading of the party.
    promptEditor->PartyLevel = [this] { return FSession->PartyLevel(); };
    FMapForm->HostPage(promptEditor);
    promptEditor->hide();
    FPromptEditor = promptEditor;
    auto* artWork = new TfrmArtWork(FMapForm);
    artWork->SetShowAward(ShowAward);
    FArtWorkForm = artWork;
    FMapForm->HostPage(FArtWorkForm);
    FArtWorkForm->hide();

    BuildMenus();
    BuildNavigationBar();
    BuildStatusBar();

    // 10. The play screen with the welcome page on it.
    FMapForm->show();
    // Needs both the welcome page and the configuration page, which it hides, so it cannot move
    // above step 8.
    ShowWelcomeScreen();

    // 11. Window size.
    resize(cWindowWidth.Read(*FIniFile), cWindowHeight.Read(*FIniFile));
    // Kept for two uses: OpenOnScreen opens the window this way, and FormDestroy writes the
    // setting only if the window ends in the other state.
    FOpensMaximized = cWindowMaximized.Read(*FIniFile);

    // Registered after everything is built, so code that reaches the window through one of these
    // globals does not meet null pages or panels.
    frmMain = this;
    SetGameContext(this);
    TAiAgent::SetMessageWindow(this);
}

// Second half of start-up, for when the data module exists; without one it does nothing, and no
// voice is made. The order matters: the data file is opened before the catalogues are read, the
// party is loaded after them, the party level is worked out after that, and the voice is made with
// the key stored at the top.
void TfrmMain::Init() {
    if (!dmData)
        return;
    {
        // ReadApiKey also fills two flags. A key found in the clear is sealed at once; the flag
        // for an unreadable key stays in the window, where the configuration page asks for it.
        const QString key = ReadApiKey(*FIniFile, *FSecretStore, &FKeyStoredInClear, &FKeyUnreadable);
        if (FKeyStoredInClear)
            SealApiKeyNow(*FIniFile, *FSecretStore, key);
        dmData->SetChatKey(key);
    }
    try {
        // A failure to open the data does not stop the start. Its message waits in
        // FStartUpMessages until the window is on screen, and the IsOpen tests below skip the
        // reads when there is no open file.
        dmData->LoadData(FIniFile.get(), true);
    } catch (const std::exception& e) {
        FStartUpMessages << FailureMessage(QStringLiteral("The game data could not be opened"), e);
    }
    // Each read on its own: what cannot be read is told once, below, and the
    // rest of the game data still loads.
    if (dmData->IsOpen()) {
        // The loop runs over pointers to member functions, so a new catalogue needs one more entry
        // here. It belongs in this list and not further down, because the party's equipment is
        // resolved against what these calls load.
        for (void (TdmData::*load)() : {&TdmData::LoadCommonWeapons, &TdmData::LoadCommonArmor,
                                        &TdmData::LoadCommonAuxArmor, &TdmData::LoadMonsters, &TdmData::LoadSpells})
            dmData->LoadAtStartUp(load);
        dmData->ReadAtStartUp(QStringLiteral("the welcome picture"),
                              [this] { FWelcomeForm->Init(dmData->GetArtWork(QStringLiteral("Welcome"))); });
    }
    FSession->ResetDroppedOffParty();
    // The catalogues are loaded by now, so the members' equipment resolves.
    if (dmData->IsOpen())
        dmData->ReadAtStartUp(PartyRead(), [this] { dmData->LoadParty(FSession->MyParty()); });
    // Must stay below the last start-up read. The failures gathered by the reads above are then
    // put into one message instead of a box for each.
    dmData->EndStartUp();
    if (!dmData->ReadFailures().empty())
        FStartUpMessages << StartUpFailureMessage(*dmData);
    FSession->UpdatePartyLevel();
    FMapForm->show();

    // Starts from the session's present options, not from an empty set, so the image and highlight
    // choices made in FormCreate are kept.
    TPlayOptions options = FSession->Options();
    options.RepairBuildings = cRepairBuildings.Read(*FIniFile);
    options.SoundLoops = cSoundLoops.Read(*FIniFile);
    options.SoundEffects = cSoundEffects.Read(*FIniFile);
    options.GMVoice = ReadGMVoice(*FIniFile);
    options.AICommandsBattle = cAICommandsBattles.Read(*FIniFile);
    FSession->SetOptions(options);

    // The voice gets a plain pointer to this host, so the host is made first and, in the
    // destructor, outlives the voice.
    FVoiceHost = std::make_unique<TMainVoiceHost>(*this);
    FSession->SetGameMasterVoice(MakeGameMasterVoice(dmData->ChatKey(), FVoiceHost.get()));
}

void TfrmMain::OpenOnScreen() {
    ShowPlacedWindow(*this, FOpensMaximized);
    // The list is emptied before the first box opens. A modal box runs its own event loop, so if
    // this method were entered again meanwhile, it would find no messages and tell none twice.
    for (const QString& message : std::exchange(FStartUpMessages, {}))
        ShowAppMessage(message);
}

int TfrmMain::RunOnScreen() {
    // A timer of zero fires once the event loop is running, so the window and the start-up
    // messages appear inside exec and not ahead of it.
    QTimer::singleShot(0, this, [this] { OpenOnScreen(); });
    return QCoreApplication::exec();
}

void TfrmMain::closeEvent(QCloseEvent* Event) {
    // A window can receive more than one close event. The engines are paused and the voice is
    // stopped at the first; the steps below the block run at each.
    if (!FClosed) {
        FClosed = true;
        PauseEngines();
        if (FSession->GameMasterVoice())
            FSession->GameMasterVoice()->Stop();
    }
    QMainWindow::closeEvent(Event);
    // Closing the main window ends the program whatever runs: every model
    // request is cancelled now, so the owner of background work joins its
    // workers at once, and a modal dialog open meanwhile (whose window keeps the
    // program alive) gives way as the message loop ends.
    TBackgroundWork::Instance().CancelAll();
    // An optional callable: when it is unset, closing the window goes no further than the steps
    // above.
    if (EndProgram)
        EndProgram();
}

// Called from the destructor, where an escaping exception would end the program on the spot. A
// failed write is therefore logged and the teardown goes on.
void TfrmMain::FormDestroy() {
    try {
        // The size of a maximized or full-screen window is not saved, so the normal size is still
        // there to return to. If the file holds 1200 by 800 and the window closes maximized at
        // 1920 by 1080, the file keeps 1200 by 800.
        if (!isMaximized() && !isFullScreen()) {
            cWindowWidth.Write(*FIniFile, width());
            cWindowHeight.Write(*FIniFile, height());
        }
        // Written only when it changed, so a file without it stays as it was.
        if (isMaximized() != FOpensMaximized)
            cWindowMaximized.Write(*FIniFile, isMaximized());
        // A key found in the clear that could not be sealed on disk at start-up
        // is written with the first write of the file, at the latest here.
        FIniFile->WritePending();
    } catch (const std::exception& e) {
        qWarning() << "Saving the window size:" << e.what();
    }
}

void TfrmMain::LogMessage(const QString& AString) { FMapForm->LogMessage(AString); }

std::vector<TQuestFacts> TfrmMain::ActiveQuests() {
    return FSession->ActiveAdventure() ? FSession->ActiveAdventure()->QuestFacts() : std::vector<TQuestFacts>();
}

// Without an open data file the answer is false, which a caller cannot tell apart from an item
// that was not yet received.
bool TfrmMain::QuestItemAlreadyReceived(int QuestID) {
    return dmData && dmData->IsOpen() && dmData->QuestItemAlreadyReceived(QuestID);
}

void TfrmMain::ShowPartyMember(TBaseCharacter* Character) { ShowBattleCharacter(Character); }

QString TfrmMain::Deeds() { return FSession->GameEvents() ? FSession->GameEvents()->Deeds : QString(); }

// With no event manager the text is dropped without notice, and Deeds then gives an empty string.
void TfrmMain::SetDeeds(const QString& ADeeds) {
    if (FSession->GameEvents())
        FSession->GameEvents()->Deeds = ADeeds;
}

void TfrmMain::LogBattleMessage(const QString& AString) { LogMessage(AString); }

void TfrmMain::ShowAppMessage(const QString& AString) { UserPrompts().ShowMessage(this, AString); }

void TfrmMain::ShowAppMessageLater(const QString& AString) {
    // Two members who die in one blow fail to be stored twice alike: one box.
    if (FMessagesToShow.contains(AString))
        return;
    // The text itself is the mark that a box is due. Two equal texts sent before the box opens
    // give one box, two different texts give two. The queued call lets the sender finish its work
    // first, and Qt discards it if this window is destroyed before it runs.
    FMessagesToShow.append(AString);
    QMetaObject::invokeMethod(
        this,
        [this, AString] {
            // Taken off the list before the box opens, so the same failure happening again while
            // the player reads is queued anew and not swallowed.
            FMessagesToShow.removeOne(AString);
            // Told in the middle of play, the box comes up while the player
            // is still pressing the keys of a battle or a walk: those must not
            // close it unread.
            HoldBackKeysForTheNextWindow(true);
            ShowAppMessage(AString);
            // Stands after the box has closed, because ShowAppMessage returns only then; released
            // earlier, the keys would reach the box.
            HoldBackKeysForTheNextWindow(false);
        },
        Qt::QueuedConnection);
}

void TfrmMain::SavePartyInPlay(TParty* AParty) { StoreParty(AParty, TTellFailure::AfterTheEvent); }

// Asks for the end of start-up as well as for the module: until both are there, nothing is stored
// and no failure is told.
void TfrmMain::StoreAdventureInPlay(TAdventure* Adventure) {
    if (dmData && dmData->HasStartedUp())
        StoreAdventure(Adventure, TTellFailure::AfterTheEvent);
}

void TfrmMain::ShowBattleCharacter(TBaseCharacter* ACharacter) { FMapForm->UpdateCharacter(ACharacter); }

void TfrmMain::UpdateParty() { FMapForm->UpdateParty(); }

void TfrmMain::RefreshQuestNotes() { FMapForm->RefreshQuestNotes(); }

void TfrmMain::CastSpell(TBaseCharacter* ACharacter) {
    FMapForm->CastSpell(ACharacter, nullptr);
    // The character shown afterwards is the one selected once the cast is over, who need not be
    // the caster.
    FMapForm->UpdateCharacter(FMapForm->SelectedCharacter());
}

void TfrmMain::CastSpellOnTargetMonster(TBaseCharacter* ACharacter, TMonster* ATarget) {
    FMapForm->CastSpellOnMonster(ACharacter, ATarget);
}

// Does not look whether an adventure is open; EditPartyCommand does that for the menu, and any
// other caller has to decide for itself.
void TfrmMain::EditParty() {
    TfrmNewParty editor(*FSession->MyParty(), this);
    editor.Init(FSession->PartyLevel());
    // The result of the dialog is not looked at: the party is stored below whichever way the
    // editor was closed.
    UserPrompts().ExecModal(editor);
    // Edits that could not be stored go: the party is what the file holds, as
    // after a failed Delete or Clear in the editor. A file that cannot be read
    // back either leaves the party as edited.
    if (!SaveParty() && dmData && dmData->IsOpen()) {
        try {
            ReloadParty(*dmData, *FSession->MyParty());
        } catch (const std::exception&) {}
    }
    // Whoever opened the editor goes on with the party as it now is: a new
    // adventure is built for its level.
    FSession->UpdatePartyLevel();
    UpdateParty();
}

void TfrmMain::EditPartyCommand() {
    if (FSession->ActiveAdventure()) {
        ShowAppMessage(QStringLiteral("Parties can not be edited when an adventure is open."));
        return;
    }
    // The editor is set up with the party level, so the level is worked out afresh before it
    // opens.
    FSession->UpdatePartyLevel();
    EditParty();
}

void TfrmMain::ShowGuide() {
    if (!FSession->ActiveAdventure()) {
        ShowAppMessage(QStringLiteral("Please load an adventure first."));
        return;
    }
    TfrmGuide guide(this);
    // The guide gets functions for the place and the status text, so it sees the values of the
    // moment it asks. Without a first status panel the text is empty.
    guide.Init(FSession->ActiveAdventure(), {[this] { return FSession->NextLocation(); },
                                             [this] { return StatusPanel(0) ? StatusPanel(0)->text() : QString(); }});
    guide.SetVoice(FSession->GameMasterVoice(), FSession->Options().GMVoice);
    UserPrompts().ExecModal(guide);
}

// Hides the configuration page alone. A caller coming from one of the other side pages has to call
// HideSideForms first, as the Campaign link does.
void TfrmMain::ShowWelcomeScreen() {
    FConfigurationform->hide();
    FMapForm->ShowPage(FWelcomeForm);
}

// A page newly added to the side pages belongs in this list too, or it is not hidden when another
// one opens. The casts give the entries one common type, which the braced list needs because the
// pointers differ in theirs.
void TfrmMain::HideSideForms() {
    for (QWidget* page : {static_cast<QWidget*>(FConfigurationform), static_cast<QWidget*>(FMonstersForm),
                          static_cast<QWidget*>(FCharactersForm), static_cast<QWidget*>(FWeaponsForm),
                          static_cast<QWidget*>(FPromptEditor), static_cast<QWidget*>(FArtWorkForm)})
        page->hide();
}

void TfrmMain::ShowConfiguration() {
    HideSideForms();
    FConfigurationform->Init();
    FMapForm->ShowPage(FConfigurationform);
}

// Init runs at each visit, not just the first, and does so after the side pages are hidden and
// before this page is brought up.
void TfrmMain::ShowHostedPage(THostedPage* Page) {
    HideSideForms();
    Page->Init();
    FMapForm->ShowPage(Page);
}

void TfrmMain::ValidateChat() {
    TfrmChatTest dialog(this);
    UserPrompts().ExecModal(dialog);
}

void TfrmMain::SaveLayout() {
    if (!FSession->ActiveAdventure()) {
        ShowAppMessage(QStringLiteral("Please load an adventure first."));
        return;
    }
    // Two files are written: the docks go to the layout file and the portrait height to the
    // settings. If the first write throws, the second is skipped and the player gets one message
    // for both.
    try {
        SaveDockLayout(*FMapForm, FAppFolder + cLayoutFileName);
        cPortraitHeight.Write(*FIniFile, FMapForm->PortraitHeight());
    } catch (const std::exception& e) {
        ShowAppMessage(FailureMessage(QStringLiteral("The layout could not be saved"), e));
    }
}

// value() gives a null pointer for an index outside the list, where operator[] would be undefined
// or assert. Callers rely on that and test the result.
QLabel* TfrmMain::StatusPanel(int Index) const { return FStatusPanels.value(Index); }

void TfrmMain::BuildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    // Adds one menu entry, names it so that it can be found by object name, and returns it for
    // further settings such as a tooltip. The handler is captured by copy, since the menu outlives
    // this function.
    auto command = [this](QMenu* menu, const QString& caption, const char* name, std::function<void()> run) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, run] { RunGuarded(this, run); });
        return action;
    };
    command(file, QStringLiteral("Save"), "actSave", [this] { FileSave(); });
    command(file, QStringLiteral("Save Party"), "actSaveParty", [this] {
        SaveParty();
    })->setToolTip(QStringLiteral("Save Party.  Saving the campaign also saves the party."));
    command(file, QStringLiteral("Import Adventure"), "actImportAdventure", [this] { ImportAdventure(); });
    command(file, QStringLiteral("Edit Adventure"), "actEditAdventure", [this] { EditAdventure(false); });
    command(file, QStringLiteral("Edit Location"), "actEditLocation", [this] { EditAdventure(true); });
    file->addSeparator();
    command(file, QStringLiteral("Edit Party"), "actEditParty", [this] { EditPartyCommand(); });

    QMenu* inventory = bar->addMenu(QStringLiteral("Inventory"));
    const std::pair<const char*, void (TfrmMain::*)()> inventoryCommands[] = {
        {"Transfer Inventory", &TfrmMain::TransferInventory},
        {"Apply Adventure Points", &TfrmMain::ApplyAdventurePoints},
        {"Give  / Take Away Gold", &TfrmMain::GiveTakeAwayGold}};
    for (const auto& [caption, handler] : inventoryCommands)
        connect(inventory->addAction(QString::fromLatin1(caption)), &QAction::triggered, this,
                GuardedSlot(this, handler));
    // Takes the last entry, which is the gold command because it ends the table above. A row added
    // after it would get this tooltip instead.
    inventory->actions().back()->setToolTip(QStringLiteral("Give or Remove  Gold"));

    QMenu* system = bar->addMenu(QStringLiteral("System"));
    command(system, QStringLiteral("Validate Chat"), "actValidateChat", [this] { ValidateChat(); });
    command(system, QStringLiteral("Check for Errors"), "actCheckForErrors", [this] { CheckForErrors(); });
    command(system, QStringLiteral("Campaign Details"), "actCampaignDetails", [this] { ReviewCampaign(); });
    command(system, QStringLiteral("Save Layout"), "actSaveLayout", [this] { SaveLayout(); });

    QMenu* view = bar->addMenu(QStringLiteral("View"));
    using TPanel = TfrmMapForm::TPanel;
    const std::pair<const char*, TPanel> panels[] = {{"Party", TPanel::Party},
                                                     {"Description", TPanel::Description},
                                                     {"Adventures", TPanel::Quests},
                                                     {"Log", TPanel::Log}};
    for (const auto& [caption, panel] : panels) {
        // A plain copy is needed because C++17 does not let a lambda capture a structured binding.
        const TPanel shown = panel;
        connect(view->addAction(QString::fromLatin1(caption)), &QAction::triggered, this,
                [this, shown] { FMapForm->RaisePanel(shown); });
    }

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    command(help, QStringLiteral("Book of Play"), "actBookOfPlay",
            [this] { OpenBook(QStringLiteral("Book of Play")); });
    command(help, QStringLiteral("Book of Lore"), "actBookOfLore",
            [this] { OpenBook(QStringLiteral("Book of Lore")); });
    command(help, QStringLiteral("Game Master"), "actGameMaster", [this] { ShowGuide(); });
}

void TfrmMain::BuildNavigationBar() {
    nbMain = new QToolBar(QStringLiteral("Home"), this);
    nbMain->setObjectName(QStringLiteral("nbMain"));
    nbMain->setMovable(false);
    nbMain->setFloatable(false);
    nbMain->setOrientation(Qt::Vertical);
    nbMain->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(Qt::LeftToolBarArea, nbMain);

    // Collapsed to the hamburger button until opened.
    QAction* hamburger = nbMain->addAction(QStringLiteral("\u2630"));
    hamburger->setToolTip(QStringLiteral("Home"));
    QList<QAction*> links;
    // Adds one link, hidden at first, and records it in links for the toggle below. This helper
    // captures by reference and is used only inside the function; the handler it connects is
    // copied, because it runs long afterwards.
    auto link = [&](const QString& caption, const QString& hint, auto handler) {
        QAction* action = nbMain->addAction(caption);
        action->setToolTip(hint);
        action->setVisible(false);
        connect(action, &QAction::triggered, this, [this, handler] { RunGuarded(this, handler); });
        links << action;
    };
    // Leads back to play: to the map while an adventure is open, otherwise to the welcome page.
    // The side pages go first in both cases.
    link(QStringLiteral("Campaign"), QStringLiteral("Campaign"), [this] {
        HideSideForms();
        if (FSession->ActiveAdventure())
            FMapForm->ShowMap();
        else
            ShowWelcomeScreen();
    });
    link(QStringLiteral("Art Work"), QStringLiteral("Art Work"), [this] { ShowHostedPage(FArtWorkForm); });
    link(QStringLiteral("Prompts"), QStringLiteral("Prompts"), [this] { ShowHostedPage(FPromptEditor); });
    link(QStringLiteral("Weapons"), QStringLiteral("Weapons"), [this] { ShowHostedPage(FWeaponsForm); });
    link(QStringLiteral("Characters"), QStringLiteral("Non-Player Characters"),
         [this] { ShowHostedPage(FCharactersForm); });
    link(QStringLiteral("Monsters"), QStringLiteral("Monsters"), [this] { ShowHostedPage(FMonstersForm); });
    link(QStringLiteral("Configure"), QStringLiteral("Configure"), [this] { ShowConfiguration(); });
    nbMain->setFixedWidth(38);
    // No separate flag is kept: the first link's visibility tells whether the bar is open, which
    // works because all links change together. The first click finds them hidden, shows them and
    // widens the bar from 38 to 150; the next click reverses this.
    connect(hamburger, &QAction::triggered, this, [this, links] {
        const bool open = !links.first()->isVisible();
        for (QAction* a : links)
            a->setVisible(open);
        nbMain->setFixedWidth(open ? 150 : 38);
    });
}

void TfrmMain::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbMain"));
    // The position in this list is the index that StatusPanel and SetStatusText take, so a new
    // width belongs at the end. The widths are minimums and add up to 800 pixels.
    for (int width : {175, 100, 175, 175, 175}) {
        auto* panel = new QLabel;
        panel->setMinimumWidth(width);
        bar->addWidget(panel);
        FStatusPanels << panel;
    }
    ClearStatusBar();
}

// Needs the panels to exist, since the first one is addressed directly. Going over the list as
// const keeps Qt from making a private copy of a shared list.
void TfrmMain::ClearStatusBar() {
    for (QLabel* panel : std::as_const(FStatusPanels))
        panel->clear();
    FStatusPanels[0]->setText(QStringLiteral("Open an adventure to start..."));
}

void TfrmMain::CheckForErrors() {
    TAdventure* adventure = ActiveAdventure();
    if (!adventure) {
        ShowAppMessage(QStringLiteral("Please load an adventure first."));
        return;
    }
    bool templateCharError = false;
    bool templateMonsterError = false;
    // The two flags are there because the call asks for them and are not read afterwards. What
    // counts is whether the result is empty; the errors window is then given the adventure itself.
    if (adventure->ValidateAdventure(templateCharError, templateMonsterError, nullptr).isEmpty()) {
        ShowAppMessage(QStringLiteral("There are no errors."));
        return;
    }
    TfrmErrors errors(this);
    errors.Init(adventure);
    errors.ShowProceed(false);
    UserPrompts().ExecModal(errors);
}

// Opens the map editor on the whole adventure or, with OnlyTheLocation, on the place the party is
// in. The tests come first, so a refusal leaves the engines and the sound alone. Then the editor
// is made known to the window, run, and withdrawn again.
void TfrmMain::EditAdventure(bool OnlyTheLocation) {
    TAdventure* adventure = ActiveAdventure();
    if (!adventure) {
        ShowAppMessage(QStringLiteral("Please load an adventure first."));
        return;
    }
    TLocation* location = FSession->NextLocation();
    if (OnlyTheLocation) {
        if (!location) {
            ShowAppMessage(QStringLiteral("Please enter the location first."));
            return;
        }
        // Of all kinds of place, only towns and castles can be edited on their own; any other ends
        // here with a message.
        if (location->LocationType != ltTown && location->LocationType != ltCastle) {
            ShowAppMessage(QStringLiteral("This is available for villages and keeps only"));
            return;
        }
    }
    if (adventure->HasPassword()) {
        const std::optional<QString> entered = UserPrompts().InputText(
            this, QStringLiteral("Password"), QStringLiteral("Enter the Adventure Password:"), QString(), true);
        // A cancelled prompt gives no value and is treated like a wrong password. An adventure
        // without a password skips the prompt.
        if (!entered || !adventure->PasswordMatches(*entered)) {
            ShowAppMessage(QStringLiteral("Invalid password"));
            return;
        }
    }
    auto editor = std::make_unique<TfrmExportMap>(this);
    FExportForm = editor.get();
    // Keys are passed on to the editor through this function, which holds a bare pointer to it. It
    // must be cleared before the editor is destroyed, as must FExportForm.
    ExportFormKeys = [form = editor.get()](TKeyCode Key) { form->ProcessKey(Key); };
    // Failures are caught here so that the clearing below still runs; otherwise both pointers
    // would go on naming a destroyed editor.
    try {
        editor->FirstInit(adventure);
        PauseEngines();
        PlaySoundItem(QString(), false);
        if (OnlyTheLocation)
            editor->EditLocation(location);
        UserPrompts().ExecModal(*editor);
    } catch (const std::exception& e) {
        ShowAppMessage(QString::fromUtf8(e.what()));
    }
    // The wilderness may have grown at its top and left edges: the party keeps its cell.
    FSession->OutDoorEngine()->PlayerPos += QPoint(editor->OffX, editor->OffY);
    if (!OnlyTheLocation)
        unsetCursor();
    ExportFormKeys = nullptr;
    FExportForm = nullptr;
    // Destroyed only now, because the shift of PlayerPos above reads the editor's offsets: with
    // OffX 3 and OffY 0, a party at (5, 7) moves to (8, 7). Both pointers to the editor are null
    // by this time.
    editor.reset();
    PostWindowMessage(this, WM_RETURN_TO_WILDERNESS);
}

void TfrmMain::ReviewCampaign() {
    // The review's Init is not handed an adventure, so whether one is open is settled here first.
    if (!ActiveAdventure()) {
        ShowAppMessage(QStringLiteral("Please load an adventure first."));
        return;
    }
    TfrmCampaignDebugger review(this);
    review.Init();
    UserPrompts().ExecModal(review);
}
