/*
 * Turns each question into one request thread that works on a single long-lived agent, and shows
 * the reply where the progress bar stood. Init gives the agent the adventure's background;
 * btnAskClick adds the place and the last exchange, starts the thread and leaves two callbacks,
 * one for the answer and one for the thread's end. FQuestionNumber decides whether an answer is
 * still wanted, while FAsking and FCancelledThread together decide whether a new request may use
 * the agent. Without an adventure from Init, no question is sent.
 */
#include "play/guideform.h"

#include "ai/agentthread.h"
#include "ai/aiagent.h"
#include "widgets/userprompts.h"
#include "world/adventure.h"
#include "world/location.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString cGuideRole = QStringLiteral(
    "You are a guide master for a medieval role playing game.  You will have insights to the game mechanics.");
const QString cTileLine = QStringLiteral(
    "Here are the tile types in the game: Grass=0, Forest=1, Mountain=2, Water=3, Keep=4, Town=5, Dungeon=6, "
    "Wall=7, Path=8, Rune=9, Shrine=10, Alter=11, Swamp=15, Desert=16, Snow=17, Hil=18, Shrub=19");
const QString cMapLine =
    QStringLiteral("Maps are X by Y arrays of tiles with 0,0 being in the upper left hand corner.");
// Starts with a space because btnAskClick joins it straight onto the player's question.
const QString cAnswerStyle = QStringLiteral(
    " Summarize your answer.  Dont give lists or bullted responses. Its ok to ask the player for more details if "
    "appropriate but dont try to continously prompt the players either.");
const QString cGuideSpeaker = QStringLiteral("A calm and soothing Game Master trying to help th eparty out.");

} // namespace

TfrmGuide::TfrmGuide(QWidget* Parent) : QDialog(Parent), FActiveAgent(std::make_shared<TAiAgent>(true)) {
    setWindowTitle(QStringLiteral("Guide"));
    resize(769, 515);
    auto* layout = new QVBoxLayout(this);

    // A long answer scrolls rather than stretching the window past the screen.
    FAnswerArea = new QScrollArea(this);
    FAnswerArea->setWidgetResizable(true);
    FAnswerArea->setFrameShape(QFrame::NoFrame);
    lblResponse = new QLabel(QStringLiteral("Ask a question about the game."), FAnswerArea);
    lblResponse->setObjectName(QStringLiteral("lblResponse"));
    lblResponse->setWordWrap(true);
    lblResponse->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblResponse->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblResponse->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    FAnswerArea->setWidget(lblResponse);
    layout->addWidget(FAnswerArea, 1);

    layProgress = new QWidget(this);
    auto* progress = new QVBoxLayout(layProgress);
    actProgress = new QProgressBar(layProgress);
    actProgress->setRange(0, 1);
    actProgress->setTextVisible(false);
    progress->addStretch(1);
    progress->addWidget(actProgress);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), layProgress);
    btnCancel->setToolTip(QStringLiteral("Stop waiting for the answer."));
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmGuide::btnCancelClick);
    progress->addWidget(btnCancel, 0, Qt::AlignHCenter);
    progress->addStretch(1);
    layProgress->hide();
    layout->addWidget(layProgress, 1);

    auto* ask = new QHBoxLayout;
    memPrompt = new QPlainTextEdit(this);
    memPrompt->setObjectName(QStringLiteral("memPrompt"));
    memPrompt->setFixedHeight(90);
    memPrompt->installEventFilter(this);
    ask->addWidget(memPrompt, 1);
    btnAsk = new QPushButton(QStringLiteral("Submit"), this);
    btnAsk->setToolTip(QStringLiteral("Ask the character a question."));
    btnAsk->setAutoDefault(false);
    connect(btnAsk, &QPushButton::clicked, this, &TfrmGuide::btnAskClick);
    ask->addWidget(btnAsk, 0, Qt::AlignTop);
    layout->addLayout(ask);
}

TfrmGuide::~TfrmGuide() = default;

// The guide JSON is read once, here, so this window does not pass later changes of the adventure
// to the agent. The role is set even for a null adventure, which btnAskClick then refuses to ask
// about.
void TfrmGuide::Init(TAdventure* AAdventure, TWhereabouts AWhereabouts) {
    FActiveAgent->SetRole(cGuideRole);
    FAdventure = AAdventure;
    FWhereabouts = std::move(AWhereabouts);
    if (!FAdventure)
        return;
    QStringList& data = FActiveAgent->StartingData();
    data << FAdventure->GetGuideJSON().split(QLatin1Char('\n'));
    data << cTileLine << cMapLine;
}

void TfrmGuide::SetVoice(TGameMasterVoice* AVoice, const QString& AVoiceName) {
    FVoice = AVoice;
    FVoiceName = AVoiceName;
}

// Either callback may be unset: a missing or null location reads as "Wilderness", and a missing
// status leaves nothing after " at ".
QString TfrmGuide::LocationLine() const {
    TLocation* here = FWhereabouts.Location ? FWhereabouts.Location() : nullptr;
    const QString status = FWhereabouts.StatusText ? FWhereabouts.StatusText() : QString();
    return QStringLiteral("Here is the players current location: ") +
           (here ? here->Title() : QStringLiteral("Wilderness")) + QStringLiteral(" at ") + status;
}

void TfrmGuide::btnAskClick() {
    // The agent is the running request's until its answer is back, or until a
    // cancelled request has ended.
    if (FAsking || FCancelledThread)
        return;
    const QString question = memPrompt->toPlainText();
    if (question.isEmpty())
        return;
    if (!FAdventure) {
        UserPrompts().ShowMessage(this, QStringLiteral("Please load an adventure first."));
        return;
    }
    auto* thread = new TAgentThread;
    thread->AIAGent = FActiveAgent;
    if (FVoice) {
        thread->GMVoice = FVoice;
        thread->NPC = TNPC{cGuideSpeaker, FVoiceName};
    }
    FActiveAgent->SetPrompt(question + cAnswerStyle);
    QStringList& data = FActiveAgent->StartingData();
    data << LocationLine();
    // Entries such as "Q: a" and "A: b" go along as one text with a line break between them. The
    // list is emptied before the new question enters it, so that question is not sent as its own
    // past.
    if (!FPastQandA.isEmpty()) {
        data << QStringLiteral("Here was the last questions and answer: ") + FPastQandA.join(QStringLiteral("\r\n"));
        FPastQandA.clear();
    }
    FPastQandA << QStringLiteral("Q: ") + FActiveAgent->Prompt();

    // A window closed meanwhile gets no answer; a cancelled question neither.
    const int number = ++FQuestionNumber;
    TAiAgent* agent = FActiveAgent.get();
    thread->SetOnEndExecute(this, [this, agent, number] {
        // This also catches an answer already on its way when Cancel is pressed: asked as number
        // 4, it finds 5 and is dropped. In a hidden window only FAsking is cleared, and the
        // finished handler below gives Submit back.
        if (number != FQuestionNumber)
            return;
        if (isVisible())
            ShowAnswer(agent->Response(), agent->LastFailure());
        else
            FAsking = false;
    });
    // After a cancel, Submit comes back once the request no longer uses the agent.
    connect(thread, &QThread::finished, this, [this, thread] {
        if (FCancelledThread == thread)
            FCancelledThread = nullptr;
        if (!FAsking && !FCancelledThread)
            btnAsk->setEnabled(true);
    });

    // All state is set before the thread starts, so its callbacks find it complete however soon
    // they come.
    FAsking = true;
    FThread = thread;
    btnAsk->setEnabled(false);
    ShowProgress(true);
    thread->start();
}

void TfrmGuide::btnCancelClick() {
    if (!FAsking)
        return;
    FAsking = false;
    ++FQuestionNumber;
    if (FThread)
        FThread->Cancel();
    // The thread may still be using the agent after Cancel returns, so Submit stays disabled until
    // the finished handler clears this pointer. A thread already deleted reads as null through the
    // QPointer, and Submit then comes back at once.
    FCancelledThread = FThread;
    // The question had no answer: the next one is not told of it.
    if (!FPastQandA.isEmpty() && FPastQandA.back().startsWith(QStringLiteral("Q: ")))
        FPastQandA.removeLast();
    ShowProgress(false);
    lblResponse->setText(QStringLiteral("The question was cancelled."));
    btnAsk->setEnabled(!FCancelledThread);
}

void TfrmGuide::ShowProgress(bool On) {
    // A range of 0 to 0 makes Qt show a moving busy bar; 0 to 1 stops it.
    actProgress->setRange(0, On ? 0 : 1);
    layProgress->setVisible(On);
    lblResponse->setVisible(!On);
    FAnswerArea->setVisible(!On);
}

// Escape gives up the question under way rather than the window.
void TfrmGuide::reject() {
    if (FAsking)
        btnCancelClick();
    else
        QDialog::reject();
}

void TfrmGuide::closeEvent(QCloseEvent* Event) {
    // The cancel has to come first: QDialog::closeEvent calls reject on a visible dialog, and
    // reject only cancels while FAsking is set. The window would then stay open and need closing a
    // second time.
    btnCancelClick();
    QDialog::closeEvent(Event);
}

void TfrmGuide::ShowAnswer(const QString& Response, const TModelFailure& Failure) {
    FAsking = false;
    btnAsk->setEnabled(true);
    ShowProgress(false);
    lblResponse->setText(WithReason(Response, Failure));
    layout()->update();
    FPastQandA << QStringLiteral("A: ") + Response;
}

bool TfrmGuide::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == memPrompt && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        // Returning true keeps the key from the text box, so Enter adds no line break, with or
        // without Shift, even when btnAskClick declines to ask.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnAskClick();
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}
