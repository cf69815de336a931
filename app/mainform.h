#pragma once
// The main window and the game context of the whole process (global frmMain):
// it holds the play session (the party, the open adventure, the engines, the
// sound), the settings file and the hosted pages, shows the game in play and
// offers the small services (messages, log lines, party refresh) the other
// parts call.
#include "engines/playengine.h"
#include "engines/playsession.h"
#include "platform/soundplayer.h"
#include "platform/keycodes.h"
#include "platform/queuedkeygate.h"
#include "world/gamecontext.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QKeyEvent;
class QLabel;
class QPushButton;
class TBattleMap;
class TfrmWait;
class TWorkerThread;
class TChatDoc;
class TChatHost;
class TfrmChat;
class TVoiceHost;
class TContainerOfInventory;
struct TInventorySource;
class TEngineHost;
class TIndoorEngine;
class TBattleEngine;
class TOutDoorEngine;
class QTimer;
class QToolBar;
class TAdventure;
class TBaseCharacter;
class TIniFile;
class TLocation;
class TMonster;
class TMonsterCharacter;
class TParty;
class TPlayEngineSeam;
class TPlayScreenHost;

class TSecretStore;
class THostedPage;
class TfrmConfiguration;
class TfrmExportMap;
class TfrmMapForm;
class TfrmWelcome;
class TGameMasterVoice;
class TGMEventManager;

inline const QString cMainCaption = QStringLiteral("    Torvel Adventures");
inline const QString cSettingsFileName = QStringLiteral("Adventures.ini");

class TfrmMain : public QMainWindow, public TGameContext {
    Q_OBJECT
public:
    // AAppFolder: the program folder (empty: the executable's folder); tests pass
    // a temporary one. ASecretFolder: where the per-user key file that seals the
    // API key lives (empty: the user's configuration folder).
    explicit TfrmMain(const QString& AAppFolder = QString(), const QString& ASecretFolder = QString());
    // Writes the window size, unless maximised, and whether it was maximised.
    ~TfrmMain() override;
    // The window was closed maximised last time, so it opens so.
    bool OpensMaximized() const { return FOpensMaximized; }

    // The rest of start-up, once the data module exists: key, data, catalogues,
    // welcome picture, party, options. What could not be read is told by
    // OpenOnScreen.
    void Init();
    // Shows the window placed on the screen (maximised when it was closed so),
    // then tells what start-up could not read. Told before, the message box would
    // make the window in the window system, as its parent, ahead of its
    // placement, and the window would open with its title bar above the screen.
    void OpenOnScreen();
    // The program's message loop, run until the program ends, with the window
    // opened on the screen from inside it: a start-up message's box then runs
    // in a loop nested in the main one, so that closing the window while the
    // box is up ends both. EndProgram ends every loop that runs, but no loop
    // yet to start. Returns the loop's exit code.
    int RunOnScreen();
    // Ends the program once the window has closed, whatever runs: the entry
    // ends the message loop with it, modal dialogs' loops included. Tests that
    // close the window without ending their process leave it empty.
    std::function<void()> EndProgram;

    // Game context.
    // The game in play; the state below is the session's.
    TPlaySession& Session() { return *FSession; }
    TParty* MyParty() override { return FSession->MyParty(); }
    void LogMessage(const QString& AString) override;
    std::vector<TQuestFacts> ActiveQuests() override;
    // The open adventure or nil. Set by the adventure commands (open, create,
    // import) and cleared when opening or importing fails.
    TAdventure* ActiveAdventure() override { return FSession->ActiveAdventure(); }
    void SetActiveAdventure(TAdventure* Adventure) { FSession->PlayAdventure(Adventure); }
    // The location being entered, or the current indoor location; nil in the wilderness.
    TLocation* NextLocation() override { return FSession->NextLocation(); }
    // Original party members that an opened location holds.
    TParty* MyDroppedOffParty() override { return FSession->MyDroppedOffParty(); }
    void ShowPartyMember(TBaseCharacter* Character) override;
    bool QuestItemAlreadyReceived(int QuestID) override;
    bool HasEventManager() override { return FSession->GameEvents() != nullptr; }
    QString Deeds() override;
    void SetDeeds(const QString& ADeeds) override;
    int CurrentPartyLevel() override { return FSession->PartyLevel(); }
    // The session's sounds: the files of sounds/ in the program folder.
    bool PlaySoundItem(const QString& ASound, bool Loop) override { return FSession->PlaySoundItem(ASound, Loop); }

    // Services to the rest of the game (UI thread only).
    void ShowAppMessage(const QString& AString);
    // The message once the event being handled has returned, so that no modal
    // box runs inside an engine's key handling; a text already waiting is not
    // queued again.
    void ShowAppMessageLater(const QString& AString);
    // The saves the play makes on its own (a member died, places were moved
    // apart): the party is stored with its members left behind. A failure is
    // told as File > Save tells it, through ShowAppMessageLater; the play goes on.
    void SavePartyInPlay(TParty* AParty);
    void StoreAdventureInPlay(TAdventure* Adventure);
    void LogBattleMessage(const QString& AString);
    void ShowBattleCharacter(TBaseCharacter* ACharacter);
    void UpdateParty();
    void RefreshQuestNotes();
    // The play screen's spell command for the caster (the shown member when
    // nullptr), then the shown member drawn again.
    void CastSpell(TBaseCharacter* ACharacter);
    void CastSpellOnTargetMonster(TBaseCharacter* ACharacter, TMonster* ATarget);
    // The end of a battle: the victory (quest, deed, loot, back to where the
    // battle started) while the party has members, else the defeat, reported once
    // until an adventure is opened again. AdventureEnds: called by EndAdventure.
    void EndBattle(bool AdventureEnds);
    int EndBattleCalls() const { return FEndBattleCalls; }
    void EscapeBattle();
    // The adventure is won: the ending text, the award, and the ending builder
    // behind the wait window.
    void EndAdventure();
    // The floor above or below a dungeon floor, entered on its matching ladder.
    void UseLadder(TLocation* ALocation, bool UpLadder);
    // A prayer at a shrine's altar.
    void UseAlter(TLocation* ALocation);

    // Opens an adventure for play: its stored JSON, the refusals, the engine of
    // the place it was saved in, the opening narration and the play screen.
    // True when it is open; else the reason was told (a text that cannot be read
    // or played, or a failure to start it, after CannotRead) and nothing changed.
    // Keep: the open's last step (the import deletes the stored adventures
    // there); the failure it returns is told as it is and undoes the open.
    bool LoadAdventure(TAdventure* Adventure,
                       const QString& CannotRead = QStringLiteral("The last adventure could not be read: "),
                       const std::function<QString()>& Keep = {});
    // File "Save": the position in the wilderness, the adventure and the party,
    // stored together or not at all; a save that fails is told to the player and
    // the stored game stays as it was. False, with nothing saved, outside the
    // wilderness: the party is then still to be saved.
    bool SaveAdventure();
    void FileSave();
    // False after telling the player the party could not be saved.
    bool SaveParty();
    // Every character, weapon and armour the adventure names is in the catalogues;
    // else the first missing one is shown.
    bool ValidateAdventure(TAdventure* Adventure);

    // Keys and window messages.
    // One real key release, routed to the engine of MapMode while the map has
    // the focus, else to the adventure editor while it is open.
    void FormKeyUp(TKeyCode Key);
    // Decides which keys may act (the key filter asks it).
    TQueuedKeyGate& KeyGate() { return FKeyGate; }
    // The steady local clock, in milliseconds, that the key gate reads (tests
    // drive their own).
    std::function<qint64()> InputClock = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    // Whether a key event delivered now may act (the key filter asks for every
    // key event it sees).
    bool KeyActs(const QKeyEvent& Key);
    // True for the screen that last held keys back, and everything on it.
    bool IsKeyGuarded(const QObject* Receiver) const;
    // A widget was painted: when it is the awaited screen, it has been seen.
    void NoteScreenPainted(const QObject* Painted);
    // A widget was shown: while Hold is set (HoldBackKeysForTheNextWindow), the
    // first window to appear takes keys only once it was seen, as a battle does.
    void NoteWindowShown(QWidget* Shown);
    void HoldBackKeysForTheNextWindow(bool Hold);
    // True while keys go to an engine or the editor (their releases are swallowed).
    bool KeysGoToGame() const;
    void StartConversation(TBaseCharacter* ABaseCharacter, const QString& AStartingMessage);
    void OnLeaveConversation();
    // The adventure the conversation belongs to has ended or gone: its page
    // closes and asks the model nothing more; the engines stay as they are.
    void EndConversation();
    // The wilderness map built again and the wilderness engine started on it
    // afresh; the party's cell is left as the engine's start puts it.
    void RestartClick();
    // The wilderness engine goes on after a pause.
    void btnGoClick();
    // A stocked location entered with the indoor engine, as a dungeon when the
    // party stands on a dungeon entrance.
    void OnLocationStocked(TLocation* ALocation);
    TVoiceHost& VoiceHost() { return *FVoiceHost; }
    TPlayScreenHost& PlayScreenHost() { return *FPlayScreenHost; }
    // The engine of the current map mode.
    TPlayEngineSeam* CurrentEngine();
    // The sound output (tests put a recorder in).
    void SetSoundPlayer(std::unique_ptr<TSoundPlayer> Player) { FSession->SetSoundPlayer(std::move(Player)); }
    // Replays the last loop; run by the session's timer after an effect.
    void sndTimerTimer() { FSession->sndTimerTimer(); }
    // The mean level of the living members, halves to even; removes the dead.
    int CalculatePartyLevel() { return FSession->CalculatePartyLevel(); }
    void PauseEngines() { FSession->PauseEngines(); }

    // Pages and commands.
    void ShowConfiguration();
    void OpenLastAdventure();
    // System menu "Validate Chat": the key test window, modal.
    void ValidateChat();
    // System menu "Save Layout": the play screen's panels to AdventuresLayout.ini
    // and the portrait height to the settings, while an adventure is open.
    void SaveLayout();
    // The conversation's buy command: the keeper's shop, modally; false for no
    // keeper or one without a store, else whether the shop closed with OK.
    bool OnBuyItem(TBaseCharacter* ACharacter);

    TfrmWelcome* WelcomeForm() const { return FWelcomeForm; }
    TfrmConfiguration* ConfigurationForm() const { return FConfigurationform; }
    QLabel* StatusPanel(int Index) const;
    // The [API] Key was found in the clear at start-up; it is sealed on disk
    // there and then (or, when the file could not be written, by its next write).
    bool KeyStoredInClear() const { return FKeyStoredInClear; }
    // The stored [API] Key is sealed but does not open here (another user's, or
    // the key file was lost); the player has to enter the key again.
    bool KeyUnreadable() const { return FKeyUnreadable; }

    // The program folder, with a trailing '/'.
    const QString& AppFolder() const { return FAppFolder; }
    // The play screen, which hosts the pages.
    TfrmMapForm* MapForm() const { return FMapForm; }
    // The conversation window in the chat dock (the test conversation's while
    // one is open).
    TfrmChat* ChatForm() const { return FChatForm; }
    TIniFile* IniFile() const { return FIniFile.get(); }
    // The adventure editor while it is open.
    TfrmExportMap* ExportForm() const { return FExportForm; }
    // The modal transfer dialog from a location's chest to the party (tests put
    // their own answer here).
    std::function<void(TContainerOfInventory*)> TransferFromChest;
    // The loot of a won battle: the transfer dialog from the adversary's party.
    std::function<void(TParty*)> TransferLoot;

protected:
    // Pauses the engines and stops speech.
    void closeEvent(QCloseEvent* Event) override;
    // The private window messages.
    bool event(QEvent* Event) override;

private:
    // When a failed save is told: at once for the player's own commands, after
    // the event being handled for the saves the play makes on its own, and
    // those only once while the same failure comes back.
    enum class TTellFailure { Now, AfterTheEvent };
    // Stores the adventure's row; false after telling the player it failed.
    bool StoreAdventure(TAdventure* Adventure, TTellFailure When = TTellFailure::Now);
    // Stores AParty with the player's members left behind once the data module
    // has started up; a failure is told to the player.
    bool StoreParty(TParty* AParty, TTellFailure When);
    void TellFailure(const QString& Text, TTellFailure When);
    // Why nothing can be saved this session (start-up could not read the game
    // data file); empty while saves go through.
    QString SessionSaveRefusal() const;
    // Menu commands and steps only the window itself takes.
    // File "Import Adventure": an ".adv" or JSON file replaces the stored adventures.
    void ImportAdventure();
    void CreateAdventure();
    // The party editor, modal; the party is stored when it closes.
    void EditParty();
    // File "Edit Party": refused while an adventure is open; the party level is
    // worked out before and after.
    void EditPartyCommand();
    // File "Edit Adventure" and "Edit Location": the adventure editor, modal.
    void EditAdventure(bool OnlyTheLocation);
    // System "Check for Errors": the open adventure's faults in the error list.
    void CheckForErrors();
    // The campaign review of the open adventure, modal.
    void ReviewCampaign();
    // Help "Game Master": the guide for the open adventure, modal.
    void ShowGuide();
    // Help "Book of Play" / "Book of Lore": the PDF of that name in the program folder.
    void OpenBook(const QString& Title);
    // Inventory menu: the transfer dialog on the party (armour stays put in
    // battle), the level awards, and gold given or taken away.
    void TransferInventory();
    void ApplyAdventurePoints();
    void GiveTakeAwayGold();
    // Sets TransferFromChest and TransferLoot to the modal transfer dialog.
    void UseTransferDialogForChestsAndLoot();
    void ShowWelcomeScreen();
    void HideSideForms();
    void FormResize();
    void StartBattle(TMonsterCharacter* AMonster);
    // Keys of a run that began before Screen, which is about to appear, could
    // be seen (waiting in the queue, held, or still tapped after it is drawn) do
    // not act on it: it takes keys once the keyboard has rested after its draw.
    // Called when a battle starts and when the defeat page shows.
    void HoldBackKeysUntilSeen(QWidget* Screen);
    // The ending builder's completion: the congratulation page.
    // Trouble: what of the ending the model could not make, and why.
    void OnAdventureEnded(const QString& Trouble = QString());

    void FormCreate();

    QString FAppFolder;
    bool FOpensMaximized = false;
    QStringList FStartUpMessages;
    TQueuedKeyGate FKeyGate;
    QPointer<QWidget> FKeyGuardedScreen;
    bool FHoldBackKeysForNextWindow = false;
    TfrmMapForm* FMapForm = nullptr;
    TfrmChat* FChatForm = nullptr;
    std::unique_ptr<TIniFile> FIniFile;
    TfrmExportMap* FExportForm = nullptr;
    void FormDestroy();
    void BuildMenus();
    void BuildNavigationBar();
    void BuildStatusBar();
    // Empties the status bar of a game that ended: the position, rations and
    // counters of its party, which the next game's engines write afresh.
    void ClearStatusBar();
    void ShowHostedPage(THostedPage* Page);
    // The play screen of the adventure just opened: its engine started, the
    // map, panels, narration and sound; raises when any of it fails.
    void ShowOpenedAdventure(TAdventure& Adventure);
    // What start-up could not read that opening or importing an adventure
    // needs, as the file's fault and its remedy: the file itself when it could
    // not be opened, the party when it could not be read (and so is empty);
    // empty when both were read.
    QString UnreadForPlay() const;
    // The start-up read that fills the party.
    static QString PartyRead() { return QStringLiteral("the party"); }

    void ReturnToWilderness();
    void EnterLocation();
    void StartBattleMessage();
    void BuildChatPage();
    void NarrateFirstVisit(TLocation* Location, const QString& Text);
    void RecordDeed(int ActionType, const QString& Text, int LocationID);
    QString BattleStatusText() const;
    void Defeat(const QString& MonsterTitle);
    QString PartyRolesText() const;
    // Starts the worker that writes the ending; the wait window may cancel it.
    TWorkerThread* StartEndingBuilder(const QString& Ending, const QString& Deeds);
    TBattleMap MakeBattleMap() const;
    // What the end of a battle reads of the battle engine.
    struct TBattleFacts {
        int MainMonsterID = -1;
        QString MonsterTitle;
        TBaseCharacter* Adversary = nullptr;
    };
    TBattleFacts LastBattleFacts() const;
    void ClearBattleMonsters();
    TfrmWait* FWaitForm = nullptr;

    // The adventure editor's key handler while it is open.
    std::function<void(TKeyCode)> ExportFormKeys;
    std::unique_ptr<TEngineHost> FEngineHost;
    std::unique_ptr<QObject> FKeyFilter;
    // The opening narration's own voice, apart from the shared one so the loop
    // that starts after it does not cut it off.
    std::unique_ptr<TGameMasterVoice> FOpeningVoice;
    std::map<QString, std::unique_ptr<TChatDoc>> FBooks;
    std::unique_ptr<TSecretStore> FSecretStore;
    std::unique_ptr<TVoiceHost> FVoiceHost;
    std::unique_ptr<TPlayScreenHost> FPlayScreenHost;
    void RunTransferDialog(const TInventorySource& Source, bool CheckForBattle);
    std::unique_ptr<TChatHost> FChatHost;
    int FEndBattleCalls = 0;
    // The messages ShowAppMessageLater has queued and not yet shown.
    QStringList FMessagesToShow;
    // The failures of the play's own saves told since the last store that went
    // through (TellFailure).
    QStringList FPlayFailuresTold;
    // After the hosts it calls: it goes first.
    std::unique_ptr<TPlaySession> FSession;
    QWidget* pnlMain = nullptr;
    QToolBar* nbMain = nullptr;
    QList<QLabel*> FStatusPanels;
    TfrmWelcome* FWelcomeForm = nullptr;
    TfrmConfiguration* FConfigurationform = nullptr;
    THostedPage* FMonstersForm = nullptr;
    THostedPage* FCharactersForm = nullptr;
    THostedPage* FWeaponsForm = nullptr;
    THostedPage* FPromptEditor = nullptr;
    THostedPage* FArtWorkForm = nullptr;
    bool FKeyStoredInClear = false;
    bool FKeyUnreadable = false;
    bool FClosed = false;
};

// The application-wide filter that hands key releases to Main.FormKeyUp.
std::unique_ptr<QObject> MakeKeyReleaseFilter(TfrmMain& Main);

// Created at program start, before the data module; lives until exit.
extern TfrmMain* frmMain;
