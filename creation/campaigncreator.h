#pragma once
// The "New Adventure" dialog: checks that the catalogues can carry an adventure,
// offers a new adventure, a dungeon crawl or (after an unfinished build) to
// recover, and runs the build steps one after another: 0 the adventure, 1 the
// error check, 2 the locations, 3 their stocking (each in a worker), 4 the
// finish on the UI thread. After every step the adventure is saved with the step
// that comes next, so an interrupted build can be resumed.
//
// The caller creates the dialog, sets Level, calls Init and shows it modally;
// afterwards it takes CompletedAdventure over when that was built.
#include "creation/builderthread.h"
#include "widgets/navigationimages.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class TAdventure;
class TBuilderFactory;
enum class TBuilderKind;

// One step's label: its caption (grey until the step begins) and its image.
class TStepLabel : public QWidget {
public:
    TStepLabel(const QString& ACaption, QWidget* Parent);
    // Grey again, without an image.
    void Reset();
    void Begin();
    // The step was given up: its caption says so, without an image.
    void MarkCancelled();
    // The step has begun and has no outcome yet.
    bool Running() const { return FRunning; }
    // The step's outcome shown as an image: cStepDone, cStepFailed or cNoStepImage.
    void SetImage(int AImageIndex);

    QString Caption() const { return FCaption; } // the markup shown
    int ImageIndex() const { return FImageIndex; }

private:
    QString FPlainCaption;
    QString FCaption;
    int FImageIndex = -1;
    bool FRunning = false;
    QLabel* FImage = nullptr;
    QLabel* FText = nullptr;
};

// Images of the main window's navigation list that the step labels show.
constexpr int cNoStepImage = -1;
constexpr int cStepFailed = niStepFailed;
constexpr int cStepDone = niStepDone;

enum class TCreatorState { Ready, Running, Failed, Cancelled, Done };

class TfrmCampaignCreator : public QDialog {
    Q_OBJECT
public:
    // Factory: where the workers come from (nil: the program's own).
    explicit TfrmCampaignCreator(QWidget* Parent = nullptr, TBuilderFactory* Factory = nullptr);
    ~TfrmCampaignCreator() override;

    int Level() const { return FLevel; }
    void SetLevel(int ALevel) { FLevel = ALevel; }
    // The adventure this dialog built or resumed; nil when none.
    TAdventure* CompletedAdventure() const { return FAdventure; }
    // The adventure made by a new build in this dialog, handed over to the caller.
    std::unique_ptr<TAdventure> TakeNewAdventure();

    void Init();
    void btnStartClick();
    void CreationTimerTimer();
    void Start(int ALevel);
    void CheckForCampaignErrors(int PanicIndex);
    void BuildWilderness();
    void BuildLocations();
    void RunBuildStep(int Step);
    bool CheckPrerequisites();
    // Gives up the step under way: its worker is cancelled and the step shown as
    // cancelled, not failed; what was saved after the last finished step stays,
    // for a later Recover. Nothing happens unless a step runs.
    void btnCancelClick();

    TCreatorState State() const { return FState; }
    // The clock the status bar counts with (tests set their own).
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    QLabel* imgMain = nullptr;
    QGroupBox* grpStart = nullptr;
    QComboBox* cmbOptions = nullptr;
    QCheckBox* cbLore = nullptr;
    QGroupBox* grpButtons = nullptr;
    QPushButton* btnStart = nullptr;
    QGroupBox* grpProgress = nullptr;
    QProgressBar* actIWait = nullptr;
    QPushButton* btnCancel = nullptr;
    QGroupBox* grpLeft = nullptr;
    TStepLabel* lblCreating = nullptr;
    TStepLabel* lblChecking = nullptr;
    TStepLabel* lblCreatingWilderness = nullptr;
    TStepLabel* lblStocking = nullptr;
    QGroupBox* grpDone = nullptr;
    QLabel* lblDone = nullptr;
    QPushButton* btnOpen = nullptr;
    QStatusBar* sbMain = nullptr;
    QTimer* CreationTimer = nullptr;

protected:
    void closeEvent(QCloseEvent* Event) override;

public slots:
    void reject() override;

private:
    void OnAdventureBuilt();
    void OnErrorCheckDone();
    void OnWildernessDone();
    void OnStockingDone();
    void StartNewBuild();
    void Recover(TAdventure* AAdventure);
    void FinishBuild();
    void PassErrorCheck(bool Dump);
    QString ReadLore() const;
    void ShowRunning();
    void StopProgress();
    void CancelBuild();
    void FailStep(TStepLabel* ALabel, const QString& Message);
    void ShowMessage(const QString& Message);
    // The end of a worker's step: a failure fails it; otherwise the adventure is
    // saved with the next step (and whether it is built) and the label ticked.
    bool EndWorkerStep(const TBuilderThread* Worker, TStepLabel* ALabel, int NextStep, bool Built);
    // Saves the adventure with the step to run next.
    void SaveStep(int NextStep);
    // Runs a step's work; what it raises fails the step on that label.
    void Guarded(TStepLabel* ALabel, const std::function<void()>& Work);
    TBuilderThread* StartWorker(TBuilderKind Kind, void (TfrmCampaignCreator::*Done)());
    TBuildSettings Settings() const;

    TBuilderFactory* FFactory;
    TCreatorState FState = TCreatorState::Ready;
    // The adventure being built: FNewAdventure (made here) or a stored one.
    TAdventure* FAdventure = nullptr;
    std::unique_ptr<TAdventure> FNewAdventure;
    // The unfinished stored adventure Init found; gone once a new build deleted it.
    TAdventure* FStoredAdventure = nullptr;
    QPointer<TBuilderThread> FAdventureThread;
    QPointer<TBuilderThread> FErroCheckingThread;
    QPointer<TBuilderThread> FWildernessThread;
    QPointer<TBuilderThread> FStockingThread;
    // Copies of the statuses the status bar shows, kept past the workers' end.
    std::shared_ptr<TBuildStatusBoard> FBuilderStatus;
    std::shared_ptr<TBuildStatusBoard> FStockingStatus;
    int FPanicIndex = 0;
    int FLevel = 0;
    QString FLore;
    QDateTime FStartTime;
    bool FIsDungeonCrawl = false;
    QString FWilderness;
    int FVillageCount = 1;
    int FDungeonCount = 1;
    int FKeepCount = 1;
};
