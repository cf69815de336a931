/*
 * Drives the building of an adventure as a chain of numbered steps, all controlled from the UI
 * thread while workers do the slow part. Start picks a new build or a recovery, and RunBuildStep
 * starts the step that LastBuildStep names. A worker's callback then checks the result, saves the
 * number of the next step and calls RunBuildStep again, until FinishBuild. FAdventure points
 * either to FNewAdventure, which the dialog owns, or to FStoredAdventure, which it does not.
 * FState decides whether callbacks still count, and Guarded turns an exception in a step into a
 * failed step.
 */
#include "creation/campaigncreator.h"

#include "ai/chatdoc.h"
#include "creation/builderfactory.h"
#include "creation/debugdump.h"
#include "creation/dungeoncrawlform.h"
#include "creation/errorsform.h"
#include "platform/labelmarkup.h"
#include "platform/picturetext.h"
#include "widgets/userprompts.h"
#include "storage/datamodule.h"
#include "storage/questnote.h"
#include "world/adventure.h"
#include "world/container.h"
#include "world/gamecontext.h"
#include "world/inventoryitem.h"
#include "world/monster.h"
#include "world/newadventurecheck.h"
#include "world/party.h"
#include "world/partystatus.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These texts are also the keys of the options box: btnStartClick and Start compare the current
// text with them, so the entries and the comparisons must use the same constants.
const QString cNewAdventure = QStringLiteral("New Adventure");
const QString cDungeonCrawl = QStringLiteral("Dungeon Crawl");
const QString cRecover = QStringLiteral("Recover");

QLabel* WrappedLabel(const QString& Markup, QWidget* Parent) {
    auto* label = new QLabel(LabelMarkupToHtml(Markup), Parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// --- TStepLabel

TStepLabel::TStepLabel(const QString& ACaption, QWidget* Parent) : QWidget(Parent), FPlainCaption(ACaption) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FImage = new QLabel(this);
    FImage->setFixedSize(20, 20);
    FText = new QLabel(this);
    layout->addWidget(FImage);
    layout->addWidget(FText, 1);
    // Reset writes to both labels, so it can run only once they exist.
    Reset();
}

void TStepLabel::Reset() {
    FCaption = QStringLiteral("[COLOR=#808080]") + FPlainCaption + QStringLiteral("[/COLOR]");
    FText->setText(LabelMarkupToHtml(FCaption));
    SetImage(cNoStepImage);
    FRunning = false;
}

// Leaves the image alone; a caller that restarts a step clears an old mark itself.
void TStepLabel::Begin() {
    FCaption = FPlainCaption;
    FText->setText(LabelMarkupToHtml(FCaption));
    FRunning = true;
}

void TStepLabel::MarkCancelled() {
    FCaption = FPlainCaption + QStringLiteral(" [COLOR=#808080](cancelled)[/COLOR]");
    FText->setText(LabelMarkupToHtml(FCaption));
    SetImage(cNoStepImage);
    FRunning = false;
}

void TStepLabel::SetImage(int AImageIndex) {
    FImageIndex = AImageIndex;
    // An outcome ends the step; no image is what a step shows while it runs.
    if (AImageIndex != cNoStepImage)
        FRunning = false;
    if (AImageIndex == cNoStepImage)
        FImage->clear();
    else
        FImage->setPixmap(QPixmap::fromImage(NavigationImage(AImageIndex)));
}

// --- TfrmCampaignCreator

TfrmCampaignCreator::TfrmCampaignCreator(QWidget* Parent, TBuilderFactory* Factory)
    : QDialog(Parent), FFactory(Factory ? Factory : &DefaultBuilderFactory()) {
    // Only widgets and connections are made here. Init reads the store, and adds the picture and
    // the Recover entry.
    setWindowTitle(cNewAdventure);
    resize(950, 567);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout();
    body->setContentsMargins(10, 10, 10, 4);
    outer->addLayout(body, 1);

    auto* left = new QVBoxLayout();
    imgMain = new QLabel(this);
    imgMain->setMinimumSize(420, 300);
    imgMain->setAlignment(Qt::AlignCenter);
    imgMain->setScaledContents(false);
    // Shown only with a stored picture: an empty box would leave a hole.
    imgMain->hide();
    left->addWidget(imgMain, 1);
    grpLeft = new QGroupBox(this);
    auto* steps = new QVBoxLayout(grpLeft);
    lblCreating = new TStepLabel(QStringLiteral("Creating Adventure Description"), grpLeft);
    lblChecking = new TStepLabel(QStringLiteral("Checking for Errors"), grpLeft);
    lblCreatingWilderness = new TStepLabel(QStringLiteral("Creating Locations"), grpLeft);
    lblStocking = new TStepLabel(QStringLiteral("Stocking Locations"), grpLeft);
    for (TStepLabel* label : {lblCreating, lblChecking, lblCreatingWilderness, lblStocking})
        steps->addWidget(label);
    left->addWidget(grpLeft);
    // No stretch: without a picture, and before the steps show, the column
    // takes no room at all.
    body->addLayout(left, 0);

    auto* right = new QVBoxLayout();
    grpStart = new QGroupBox(this);
    auto* start = new QVBoxLayout(grpStart);
    start->addWidget(WrappedLabel(
        QStringLiteral("Creating an adventure will use your A.I. API key to create a set of small quest items.  This "
                       "will be billed to your API key based on current rates and terms of service from you’re A.I "
                       "provider.   Large Language Models are not deterministic and uptime and performance to the API "
                       "are managed and maintained by your A.I provider."),
        grpStart));
    auto* warningRow = new QHBoxLayout();
    auto* warningImage = new QLabel(grpStart);
    warningImage->setPixmap(QPixmap::fromImage(NavigationImage(niCaution)));
    warningRow->addWidget(warningImage);
    warningRow->addWidget(
        WrappedLabel(QStringLiteral("Creating a new Adventure will delete the last Adventure created."), grpStart), 1);
    start->addLayout(warningRow);
    auto* optionsRow = new QHBoxLayout();
    optionsRow->addWidget(new QLabel(QStringLiteral("Options:"), grpStart));
    cmbOptions = new QComboBox(grpStart);
    cmbOptions->addItems({cNewAdventure, cDungeonCrawl});
    optionsRow->addWidget(cmbOptions, 1);
    start->addLayout(optionsRow);
    cbLore = new QCheckBox(QStringLiteral("Include Book of Lore"), grpStart);
    start->addWidget(cbLore);
    start->addWidget(WrappedLabel(QStringLiteral("If an adventure fails during creation (timeout, other) you can come "
                                                 "back to this screen and use the [B]Recover [/B]option."),
                                  grpStart));
    right->addWidget(grpStart);

    grpProgress = new QGroupBox(this);
    auto* progress = new QVBoxLayout(grpProgress);
    actIWait = new QProgressBar(grpProgress);
    actIWait->setRange(0, 1);
    actIWait->setTextVisible(false);
    progress->addWidget(actIWait);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), grpProgress);
    btnCancel->setToolTip(QStringLiteral("Stop building; Recover resumes from the last finished step."));
    // In a dialog, Enter presses an auto-default button, and that must not stop a build.
    btnCancel->setAutoDefault(false);
    progress->addWidget(btnCancel, 0, Qt::AlignRight);
    right->addWidget(grpProgress);
    grpProgress->hide();

    grpDone = new QGroupBox(this);
    auto* done = new QVBoxLayout(grpDone);
    lblDone = new QLabel(grpDone);
    lblDone->setWordWrap(true);
    // The text comes from the model, so it is shown literally and Qt does not guess at rich text
    // in it.
    lblDone->setTextFormat(Qt::PlainText);
    lblDone->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    done->addWidget(lblDone, 1);
    done->addWidget(WrappedLabel(QStringLiteral("Your adventure is ready.  Click Play to start."), grpDone));
    done->addWidget(WrappedLabel(QStringLiteral("AI systems can have errors in their output.  You can use the Check "
                                                "for Errors menu item to validate this adventure."),
                                 grpDone));
    btnOpen = new QPushButton(QStringLiteral("Play"), grpDone);
    done->addWidget(btnOpen, 0, Qt::AlignRight);
    right->addWidget(grpDone, 1);
    grpDone->hide();
    right->addStretch(0);

    grpButtons = new QGroupBox(this);
    grpButtons->setFlat(true);
    auto* buttons = new QHBoxLayout(grpButtons);
    buttons->addStretch(1);
    btnStart = new QPushButton(QStringLiteral("Start..."), grpButtons);
    buttons->addWidget(btnStart);
    right->addWidget(grpButtons);
    body->addLayout(right, 1);
    grpLeft->hide();

    sbMain = new QStatusBar(this);
    sbMain->setSizeGripEnabled(false);
    outer->addWidget(sbMain);

    // The timer only refreshes the status bar once a second. It does not run until Start.
    CreationTimer = new QTimer(this);
    CreationTimer->setInterval(1000);
    connect(CreationTimer, &QTimer::timeout, this, &TfrmCampaignCreator::CreationTimerTimer);
    connect(btnStart, &QPushButton::clicked, this, &TfrmCampaignCreator::btnStartClick);
    connect(btnOpen, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmCampaignCreator::btnCancelClick);
}

// A step still under way (the program closing behind the dialog, say) is given
// up: its worker keeps what it works on until it has ended.
TfrmCampaignCreator::~TfrmCampaignCreator() { CancelBuild(); }

// Hands the adventure built in this dialog to the caller and drops FAdventure if it pointed there,
// so that the dialog keeps no pointer to something it no longer owns. After recovering a stored
// adventure there is no new one, and the result is null.
std::unique_ptr<TAdventure> TfrmCampaignCreator::TakeNewAdventure() {
    if (FAdventure == FNewAdventure.get())
        FAdventure = nullptr;
    return std::move(FNewAdventure);
}

void TfrmCampaignCreator::Init() {
    FStartTime = Now();
    FIsDungeonCrawl = false;
    FVillageCount = FDungeonCount = FKeepCount = 1;
    FWilderness.clear();
    if (!dmData)
        return;
    try {
        dmData->LoadAdventures();
        const auto& stored = dmData->Adventures();
        // Recovery is offered only when the first stored adventure is unfinished. The pointer is
        // borrowed from the data module and must be cleared when the stored adventures are
        // deleted, as StartNewBuild does.
        if (!stored.empty() && !stored.front()->WasBuilt) {
            FStoredAdventure = stored.front();
            cmbOptions->addItem(cRecover);
        }
        const QString picture = dmData->GetArtWork(QStringLiteral("Create Adventure"));
        if (!picture.isEmpty()) {
            const QImage image = Base64ToPNG(picture);
            imgMain->setPixmap(QPixmap::fromImage(image).scaled(imgMain->minimumSize(), Qt::KeepAspectRatio,
                                                                Qt::SmoothTransformation));
            // This sets the label's own flag even while the dialog is not yet on screen, which is
            // what the isHidden() test below relies on; isVisible() would be false for every
            // widget at that point.
            imgMain->setVisible(!image.isNull());
        }
    } catch (const std::exception& Error) {
        // A picture that does not decode or an unreadable store leaves the dialog plain.
        qWarning().noquote() << "The new-adventure dialog could not read the store:" << Error.what();
    }
    // Without the picture the dialog is only as tall as its texts need; the
    // steps and the outcome make it grow when they show.
    if (imgMain->isHidden())
        resize(width(), sizeHint().height());
}

bool TfrmCampaignCreator::CheckPrerequisites() {
    if (!dmData)
        return false;
    QString problem;
    {
        // The lock covers only the check. It is released before the message is shown, as a modal
        // box would otherwise hold it for as long as the player reads.
        std::lock_guard guard(dmData->Lock());
        problem = MissingForNewAdventure(*dmData, FLevel);
    }
    if (problem.isEmpty())
        return true;
    ShowMessage(problem);
    return false;
}

void TfrmCampaignCreator::btnStartClick() {
    Guarded(lblCreating, [&] {
        if (!CheckPrerequisites())
            return;
        // Both a new adventure and a recovery go on from here; Start tells them apart.
        if (cmbOptions->currentText() != cDungeonCrawl) {
            Start(FLevel);
            return;
        }
        TfrmDungeonCrawl crawl(parentWidget() ? parentWidget() : this);
        crawl.Init();
        if (UserPrompts().ExecModal(crawl) != QDialog::Accepted)
            return;
        if (crawl.edtDungeonCount->value() <= 0) {
            ShowMessage(QStringLiteral("You need at least one dungeon."));
            return;
        }
        // The fields are written only after the form was accepted with at least one dungeon, so
        // backing out leaves the earlier values in place.
        FIsDungeonCrawl = true;
        FVillageCount = crawl.edtVillageCount->value();
        FDungeonCount = crawl.edtDungeonCount->value();
        FKeepCount = crawl.edtKeepCount->value();
        FWilderness = crawl.cmbWilderness->currentText();
        Start(FLevel);
    });
}

// The state must be Running before a worker is started, because StartWorker's callback does
// nothing in any other state.
void TfrmCampaignCreator::ShowRunning() {
    FState = TCreatorState::Running;
    grpStart->hide();
    grpButtons->hide();
    grpProgress->show();
    // A range of 0 to 0 makes Qt show a moving busy bar, as the length of a build is not known.
    // StopProgress sets the idle range again.
    actIWait->setRange(0, 0);
    grpLeft->show();
}

void TfrmCampaignCreator::StopProgress() { actIWait->setRange(0, 1); }

void TfrmCampaignCreator::Start(int ALevel) {
    ShowRunning();
    FStartTime = Now();
    CreationTimer->start();
    FLevel = ALevel;
    if (cmbOptions->currentText() == cRecover) {
        // A new build of this dialog deleted the stored entry: its own adventure
        // is the one to resume, and one that never reached the store starts anew.
        TAdventure* target = FNewAdventure ? FNewAdventure.get() : FStoredAdventure;
        // An ID of -1 marks an adventure that was not stored, so there is no finished step to go
        // on from.
        if (target && target->ID != -1) {
            Recover(target);
            return;
        }
    }
    StartNewBuild();
}

void TfrmCampaignCreator::Recover(TAdventure* AAdventure) {
    Guarded(lblCreating, [&] {
        FAdventure = AAdventure;
        // Written out before it is read, so the text is available even when LoadFromJSON throws on
        // it.
        SaveDebugJSON(FAdventure->AdventureJSON, QString());
        FAdventure->LoadFromJSON(FAdventure->AdventureJSON, true, false);
        FAdventure->WasBuilt = false;
        // Step 0 again would come back here for ever, and a step the pipeline
        // does not know would leave the dialog running with nothing to wait
        // for: both are a new build instead.
        if (FAdventure->LastBuildStep < 1 || FAdventure->LastBuildStep > 4)
            StartNewBuild();
        else
            RunBuildStep(FAdventure->LastBuildStep);
    });
}

void TfrmCampaignCreator::StartNewBuild() {
    Guarded(lblCreating, [&] {
        dmData->DeleteAdventures();
        // The entry it pointed to has just been deleted. From here on the dialog's own adventure
        // is the one a recovery would use.
        FStoredAdventure = nullptr;
        // Replaces, and so frees, a new adventure left by an earlier failed run. FAdventure may
        // still point to that one, which is why it is set again right after.
        FNewAdventure = std::make_unique<TAdventure>();
        FAdventure = FNewAdventure.get();
        FAdventure->WasBuilt = false;
        FAdventure->DungeonCrawl = FIsDungeonCrawl;
        FLore = cbLore->isChecked() ? ReadLore() : QString();
        if (!FWilderness.isEmpty() && FAdventure->WildernessPrompt.isEmpty())
            FAdventure->WildernessPrompt = FWilderness;
        FAdventureThread = StartWorker(TBuilderKind::Adventure, &TfrmCampaignCreator::OnAdventureBuilt);
        lblCreating->Begin();
        // Begin does not touch the image, so the mark of an earlier failed run is cleared here.
        // Clearing it does not end the running state.
        lblCreating->SetImage(cNoStepImage);
    });
}

// A missing book, or one that raises EChatDocError, gives an empty text, and the build goes on
// without lore. The wait cursor is there because the PDF is read on the UI thread.
QString TfrmCampaignCreator::ReadLore() const {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString lore;
    const QString fileName = QDir(dmData->ProgramFolder()).filePath(QStringLiteral("Book of Lore.PDF"));
    if (QFile::exists(fileName)) {
        try {
            TChatDoc book;
            book.LoadPDF(fileName);
            lore = book.GetEntireText();
        } catch (const EChatDocError& Error) {
            qWarning().noquote() << "The book of lore could not be read:" << Error.what();
        }
    }
    QApplication::restoreOverrideCursor();
    return lore;
}

// A copy of the dialog's choices, taken when a worker is made. The factory passes on what each
// kind needs, so no worker reads the dialog while it runs.
TBuildSettings TfrmCampaignCreator::Settings() const {
    TBuildSettings settings;
    settings.Level = FLevel;
    settings.Lore = FLore;
    settings.IsDungeonCrawl = FIsDungeonCrawl;
    settings.MinVillages = FVillageCount;
    settings.MinDungeons = FDungeonCount;
    settings.MinKeeps = FKeepCount;
    return settings;
}

// Shared by the four worker steps. It may be called only on the UI thread with FAdventure set, and
// Done is the member that takes the result.
TBuilderThread* TfrmCampaignCreator::StartWorker(TBuilderKind Kind, void (TfrmCampaignCreator::*Done)()) {
    TBuilderThread* worker = FFactory->MakeWorker(Kind, Settings());
    worker->SetAdventure(FAdventure);
    QPointer<TfrmCampaignCreator> self(this);
    // A completion for a dialog that has gone, or for a step given up, is dropped.
    worker->SetReceiver(this);
    // The QPointer turns null when the dialog is destroyed, so it is tested before FState is read.
    // It has no ->* operator, hence the call through data().
    worker->SetCallBack([self, Done] {
        if (self && self->FState == TCreatorState::Running)
            (self.data()->*Done)();
    });
    // Only these two kinds have their board shown in the status bar. The stocking board takes
    // precedence there while both are set.
    if (Kind == TBuilderKind::Adventure)
        FBuilderStatus = worker->StatusBoard();
    if (Kind == TBuilderKind::Stocking)
        FStockingStatus = worker->StatusBoard();
    // Everything the worker uses is set before this line. Its callback needs the UI thread, which
    // is busy here, so the caller has stored the returned pointer by the time Done reads it.
    worker->start();
    return worker;
}

// Runs a piece of a step and turns an exception into a failed step under ALabel, so that none
// escapes into Qt's event loop, which does not support that. Calls may be nested: the inner one
// handles the exception and returns normally, so the outer one does not report it a second time.
void TfrmCampaignCreator::Guarded(TStepLabel* ALabel, const std::function<void()>& Work) {
    QString problem;
    try {
        Work();
        return;
    } catch (const std::exception& Error) {
        problem = QString::fromUtf8(Error.what());
    } catch (...) {
        problem = QStringLiteral("Unknown error");
    }
    qWarning().noquote() << "A build step failed:" << problem;
    FailStep(ALabel, QStringLiteral("The adventure could not be built: ") + problem);
}

// LastBuildStep holds the step to run next, not the one just finished: 1 is the error check, 2
// creating the locations, 3 stocking them and 4 finishing. Being saved with the adventure, it is
// also where Recover goes on.
void TfrmCampaignCreator::SaveStep(int NextStep) {
    FAdventure->LastBuildStep = NextStep;
    dmData->SaveAdventure(FAdventure);
}

// Common end of the description, wilderness and stocking steps. On false the failure has already
// been shown, and the caller must not go on to the next step.
bool TfrmCampaignCreator::EndWorkerStep(const TBuilderThread* Worker, TStepLabel* ALabel, int NextStep, bool Built) {
    if (Worker->ID() < 0) {
        FailStep(ALabel, WithReason(Worker->Status(), Worker->Failure()));
        return false;
    }
    // Set before SaveStep so that the flag and the step number are stored together.
    FAdventure->WasBuilt = Built;
    SaveStep(NextStep);
    ALabel->SetImage(cStepDone);
    return true;
}

void TfrmCampaignCreator::OnAdventureBuilt() {
    Guarded(lblCreating, [&] {
        if (!EndWorkerStep(FAdventureThread, lblCreating, 1, false))
            return;
        // With the board gone the status bar stops showing the description worker's last
        // percentage during the steps that follow.
        FBuilderStatus.reset();
        FAdventureThread = nullptr;
        // The next step begins inside this callback. The finished worker is still waiting for it
        // to return and frees itself only then.
        RunBuildStep(FAdventure->LastBuildStep);
    });
}

// PanicIndex counts the repair rounds already spent. The first call has 0; errors raise it to 1
// and start a checker. If that changes the adventure the next call has 1, and errors raise it to 2
// for a second checker. Errors after that make it 3, and no third checker is started.
void TfrmCampaignCreator::CheckForCampaignErrors(int PanicIndex) {
    Guarded(lblChecking, [&] {
        lblChecking->Begin();
        FPanicIndex = PanicIndex;
        // The adventure is rebuilt from its JSON, so the validation judges the text that a
        // recovery would load.
        FAdventure->LoadFromJSON(FAdventure->AdventureJSON, true, false);
        bool characterError = false;
        bool monsterError = false;
        QStringList errors;
        FAdventure->ValidateAdventure(characterError, monsterError, &errors);
        if (errors.isEmpty()) {
            PassErrorCheck(true);
            return;
        }
        ++FPanicIndex;
        if (FPanicIndex < 3) {
            FErroCheckingThread = StartWorker(TBuilderKind::ErrorChecker, &TfrmCampaignCreator::OnErrorCheckDone);
            return;
        }
        // Emptied first so that only what the second validation finds decides between failing and
        // passing.
        errors.clear();
        FAdventure->ValidateAdventure(characterError, monsterError, &errors);
        if (!errors.isEmpty())
            FailStep(lblChecking, QStringLiteral("There are to many errors in this adventure.  Please try and create "
                                                 "a new adventure."));
        else
            PassErrorCheck(true);
    });
}

// Saves before running on, so an interruption during the next step resumes there and not at the
// check. Dump is false when a checker reported that it was done without a further change.
void TfrmCampaignCreator::PassErrorCheck(bool Dump) {
    SaveStep(2);
    lblChecking->SetImage(cStepDone);
    if (Dump)
        SaveDebugJSON(FAdventure->AdventureJSON, QStringLiteral("Adventure"));
    RunBuildStep(FAdventure->LastBuildStep);
}

// A changed adventure goes back to validation with the count reached so far. Any result other than
// failed or changed is accepted without validating again.
void TfrmCampaignCreator::OnErrorCheckDone() {
    Guarded(lblChecking, [&] {
        const int id = FErroCheckingThread->ID();
        if (id == cBuildFailed)
            FailStep(lblChecking, WithReason(FErroCheckingThread->Status(), FErroCheckingThread->Failure()));
        else if (id == cBuildChanged)
            CheckForCampaignErrors(FPanicIndex);
        else
            PassErrorCheck(false);
    });
}

void TfrmCampaignCreator::BuildWilderness() {
    // Sets the Running state again, which the worker's callback needs, before StartWorker is
    // called.
    ShowRunning();
    lblCreatingWilderness->Begin();
    // The description worker may have put its template's wilderness title into the adventure, and
    // that can be empty. The player's choice from the dungeon crawl form then fills the gap; a
    // title already there is kept.
    if (!FWilderness.isEmpty() && FAdventure->WildernessPrompt.isEmpty())
        FAdventure->WildernessPrompt = FWilderness;
    FWildernessThread = StartWorker(TBuilderKind::Wilderness, &TfrmCampaignCreator::OnWildernessDone);
}

void TfrmCampaignCreator::OnWildernessDone() {
    Guarded(lblCreatingWilderness, [&] {
        if (EndWorkerStep(FWildernessThread, lblCreatingWilderness, 3, false))
            RunBuildStep(FAdventure->LastBuildStep);
    });
}

void TfrmCampaignCreator::BuildLocations() {
    ShowRunning();
    FStockingThread = StartWorker(TBuilderKind::Stocking, &TfrmCampaignCreator::OnStockingDone);
    // Marking the label after the start is early enough, because the callback cannot run before
    // this method has returned to the event loop.
    lblStocking->Begin();
}

void TfrmCampaignCreator::OnStockingDone() {
    Guarded(lblStocking, [&] {
        // The true marks the adventure as built, so Init no longer offers Recover for it even
        // though one short step is still to come.
        if (EndWorkerStep(FStockingThread, lblStocking, 4, true))
            RunBuildStep(FAdventure->LastBuildStep);
    });
}

// Starts the given step and returns; steps with a worker come back here from their callbacks.
// Steps 2 to 4 have their own Guarded call so that a failure is marked on the label of the step
// that failed.
void TfrmCampaignCreator::RunBuildStep(int Step) {
    switch (Step) {
    case 0:
        // Only a recover runs step 0 again; that is a new build.
        StartNewBuild();
        return;
    case 1: CheckForCampaignErrors(0); return;
    case 2:
        Guarded(lblCreatingWilderness, [&] {
            bool characterError = false;
            bool monsterError = false;
            // Errors can still be here, since a checker's "done" is accepted without validation
            // and a recovery may begin at this step. The player then decides whether to build on
            // with them.
            if (!FAdventure->ValidateAdventure(characterError, monsterError, nullptr).isEmpty()) {
                TfrmErrors errors(this);
                errors.Init(FAdventure);
                errors.ShowProceed(true);
                if (UserPrompts().ExecModal(errors) != QDialog::Accepted) {
                    // Declining ends the run without offering Start again. The adventure remains
                    // stored at step 2 and not built.
                    StopProgress();
                    grpStart->hide();
                    grpButtons->hide();
                    grpProgress->hide();
                    CreationTimer->stop();
                    FState = TCreatorState::Cancelled;
                    ShowMessage(QStringLiteral("Adventure cancelled due to errors."));
                    return;
                }
            }
            BuildWilderness();
        });
        return;
    case 3: Guarded(lblStocking, [&] { BuildLocations(); }); return;
    case 4: Guarded(lblStocking, [&] { FinishBuild(); }); return;
    // Recover lets only 1 to 4 through, and the steps themselves save only these numbers.
    default: return;
    }
}

void TfrmCampaignCreator::FinishBuild() {
    // The IDs are given before the save below, so that they are stored with the adventure.
    FAdventure->GiveCharactersIDs();
    StopProgress();
    grpStart->hide();
    grpButtons->hide();
    grpProgress->hide();
    dmData->SaveAdventure(FAdventure);
    lblDone->setText(FAdventure->Description);
    grpDone->show();
    CreationTimer->stop();
    // From here on closing the dialog cancels nothing, because CancelBuild acts only in the
    // Running state.
    FState = TCreatorState::Done;

    // Without a party there is nobody to provision, and the adventure is finished all the same.
    if (TParty* party = GameContext()->MyParty()) {
        ProvisionForNewAdventure(*party);
        // Stored with the party at once: a player who leaves before saving the
        // game would otherwise find the chest without them next time.
        dmData->SaveParty(party, GameContext()->MyDroppedOffParty());
    }

    bool characterError = false;
    bool monsterError = false;
    QStringList errors;
    // Errors that remain no longer stop anything: each one becomes a quest note with the error as
    // its title, and one message points the player to them.
    FAdventure->ValidateAdventure(characterError, monsterError, &errors);
    for (const QString& error : errors) {
        auto note = std::make_unique<TQuestNoteItem>();
        note->Title = error;
        note->Notes = cSelfNote;
        // Saved while the note is still owned here; after the move below the local pointer is
        // null.
        dmData->SaveQuestNotes(note.get());
        dmData->AddQuestNote(std::move(note));
    }
    if (!errors.isEmpty())
        ShowMessage(QStringLiteral("There were errors creating this adventure. Please see your quest notes."));
}

// Ends the run and brings the start options back for another try. Setting the image also ends the
// label's running state.
void TfrmCampaignCreator::FailStep(TStepLabel* ALabel, const QString& Message) {
    ALabel->SetImage(cStepFailed);
    StopProgress();
    // The clock measures a run: it shows how long the failed one took, with
    // the failing worker's status, and waits for the next Start.
    CreationTimerTimer();
    CreationTimer->stop();
    grpStart->show();
    grpButtons->show();
    grpProgress->hide();
    // Set before the message, because a modal box runs its own event loop: a close or a callback
    // arriving meanwhile must not find the build still running.
    FState = TCreatorState::Failed;
    ShowMessage(Message);
}

void TfrmCampaignCreator::ShowMessage(const QString& Message) {
    UserPrompts().ShowMessage(parentWidget() ? parentWidget() : this, Message);
}

void TfrmCampaignCreator::CreationTimerTimer() {
    // A clock set back during the build would give a negative time, so it stops at 0. A run of 125
    // seconds reads as 2 minutes and 5 seconds.
    const qint64 seconds = std::max<qint64>(0, FStartTime.secsTo(Now()));
    QString text = QString::asprintf("Elapsed Time: %d minutes and %d seconds", static_cast<int>(seconds / 60),
                                     static_cast<int>(seconds % 60));
    if (FStockingStatus)
        text += QLatin1Char(' ') + FStockingStatus->Text();
    else if (FBuilderStatus)
        text += QLatin1Char(' ') + FBuilderStatus->Text();
    sbMain->showMessage(text);
}

// Gives up the running step without waiting for its worker. The Cancel button, closing, rejecting
// and the destructor all come here, and outside a run it returns at once, so repeated calls do no
// harm.
void TfrmCampaignCreator::CancelBuild() {
    if (FState != TCreatorState::Running)
        return;
    // Changed first, so that from this point a callback already on its way is dropped.
    FState = TCreatorState::Cancelled;
    // Once a worker has taken the new adventure FNewAdventure is null, so no second worker can be
    // made its owner.
    for (TBuilderThread* worker :
         {FAdventureThread.data(), FErroCheckingThread.data(), FWildernessThread.data(), FStockingThread.data()}) {
        if (!worker)
            continue;
        worker->Cancel();
        // The worker touches the adventure until its request has ended: a new
        // one goes with it and is freed once it has ended.
        if (FNewAdventure && worker->Adventure() == FNewAdventure.get())
            worker->OwnAdventure(std::move(FNewAdventure));
    }
    // The new adventure now belongs to its worker, which may free it at any time, so the dialog
    // lets go of its pointer. A recovered one belongs to the store and stays.
    if (!FNewAdventure && FAdventure && FAdventure != FStoredAdventure)
        FAdventure = nullptr;
    FAdventureThread = FErroCheckingThread = FWildernessThread = FStockingThread = nullptr;
    // Steps that were finished keep their mark; only the one under way is shown as cancelled.
    for (TStepLabel* label : {lblCreating, lblChecking, lblCreatingWilderness, lblStocking})
        if (label->Running())
            label->MarkCancelled();
    StopProgress();
    CreationTimer->stop();
    FBuilderStatus.reset();
    FStockingStatus.reset();
    grpProgress->hide();
    grpStart->show();
    grpButtons->show();
    // Comes after the timer was stopped, as its next tick would write the elapsed time over this
    // text.
    sbMain->showMessage(QStringLiteral("The build was cancelled."));
}

void TfrmCampaignCreator::btnCancelClick() { CancelBuild(); }

// A step under way is given up, and the dialog closes at once: the worker goes
// on alone until its request has ended, with nothing of the dialog's.
void TfrmCampaignCreator::closeEvent(QCloseEvent* Event) {
    // QDialog's handler calls reject() for a visible dialog, which cancels again; by then the
    // state is no longer Running and that call does nothing.
    CancelBuild();
    QDialog::closeEvent(Event);
}

// The Escape key arrives here without a close event, so the build has to be given up in this place
// as well.
void TfrmCampaignCreator::reject() {
    CancelBuild();
    QDialog::reject();
}
