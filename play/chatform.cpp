/*
 * Runs a conversation between the player and one character, with portraits and item or quest
 * dealings beside it. A question goes from AskQuestion to StartQuestion and its thread, and the
 * answer returns through QuestionAnswered and ProcessChatResponse to ProcessResponseEnd, which
 * shows it, after speech if there is a voice. One agent serves the conversation, so FCurrent holds
 * the question under way and FWaiting the later ones. FConversation grows with each Init and
 * EndConversation, and late answers, model calls and speech are dropped when their number no
 * longer matches it. Portraits use threads of their own and may still reach their character
 * afterwards.
 */
#include "play/chatform.h"

#include "ai/agentthread.h"
#include "ai/aiagent.h"
#include "ai/chatthread.h"
#include "ai/gamemastervoice.h"
#include "ai/gmeventmanager.h"
#include "ai/imagethread.h"
#include "ai/textcleaning.h"
#include "ai/voicehost.h"
#include "engines/changingsides.h"
#include "engines/questoutcomes.h"
#include "platform/labelmarkup.h"
#include "platform/picturetext.h"
#include "play/chathost.h"
#include "play/claiminventoryform.h"
#include "widgets/navigationimages.h"
#include "widgets/userprompts.h"
#include "storage/datamodule.h"
#include "storage/jsonprophelper.h"
#include "storage/questnote.h"
#include "world/adventure.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/location.h"
#include "world/monster.h"
#include "world/monstercharacter.h"
#include "world/party.h"
#include "world/questitem.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// SetAnswer wraps the text in this pair and ResponseText strips it again, so both must use the
// same strings.
const QString cSizeOpen = QStringLiteral("[SIZE=11]");
const QString cSizeClose = QStringLiteral("[/SIZE]");
const QString cSummaryQuestion = QStringLiteral("Summarize the conversation into a small paragraph.");
// Fixed heights of the picture box with and without a portrait. The portrait is scaled to at most
// 200 high, which leaves 50 for the frame and the button.
constexpr int cPortraitHeight = 250;
constexpr int cNoPortraitHeight = 50;

// Null for a character of another kind and also for a null pointer, so callers can use it as a
// test.
TMonsterCharacter* AsMonster(TBaseCharacter* Character) { return dynamic_cast<TMonsterCharacter*>(Character); }

// No exception leaves a button: the player reads what went wrong.
template <typename Action>
void Guarded(TChatHost& Host, Action Run) {
    // Run is called before Guarded returns, so a lambda may capture locals by reference. After a
    // throw they hold whatever they had at that moment.
    try {
        Run();
    } catch (const std::exception& Error) {
        Host.ShowAppMessage(FailureReason(Error));
    }
}
} // namespace

// One question sent: the completion of its thread comes back here, so it is
// matched with its conversation and question by number. Freeing it cancels its
// request and drops its answer.
class TfrmChat::TQuestion : public QObject, public TChatResponseReceiver {
public:
    TQuestion(TfrmChat& Form, int Conversation, int Number, bool Leave)
        : QObject(&Form), FForm(Form), Conversation(Conversation), Number(Number), Leave(Leave) {}
    void ProcesResponse(const QString& Response, bool IsJSON) override {
        // The question is passed by reference and is still read after the answer has been
        // processed, so it is released only after the call.
        FForm.QuestionAnswered(*this, Response, IsJSON);
        deleteLater();
    }
    TfrmChat& FForm;
    // The request asking it, while it runs.
    QPointer<TChatThread> Thread;
    const int Conversation;
    const int Number;
    // Set by an exit call of the model or by the Leave button. QuestionAnswered copies it to
    // FLeaving, so the answer to this question closes the page while answers to others do not.
    bool Leave;
    // Set when the model asks to give an item. QuestionAnswered then shows nothing for this
    // question.
    bool Held = false;

private:
};

// One portrait being made for the character of one conversation. The character
// and its adventure are known by ID: by the time the picture comes, either may
// have gone.
class TfrmChat::TPortraitRequest : public QObject, public TPictureReceiver {
public:
    // Copies the IDs now, so PortraitArrived never has to follow a pointer to a character or
    // adventure that has been freed.
    TPortraitRequest(TfrmChat& Form, const TBaseCharacter* Character, const TAdventure* Adventure, int Conversation)
        : QObject(&Form), FForm(Form), CharacterID(Character ? Character->ID : -1),
          AdventureID(Adventure ? Adventure->ID : cNoAdventure), Conversation(Conversation) {}
    void ProcesGPTImageRestResponse(const QString& Data, const QString& Hint) override {
        FForm.PortraitArrived(*this, Data, Hint);
        deleteLater();
    }
    // Only remembered here; PortraitArrived reads it to log the reason when no picture came.
    void PictureFailed(const TModelFailure& Reason) override { Failure = Reason; }
    // Marks a request made with no adventure open; PortraitArrived compares it with the ID of the
    // adventure open at that time.
    static constexpr int cNoAdventure = -2;
    TfrmChat& FForm;
    TModelFailure Failure;
    const int CharacterID;
    const int AdventureID;
    const int Conversation;
};

// Builds the page once with no character. The dealing buttons, progress row and portrait start
// hidden, and Init and the answers decide what appears.
TfrmChat::TfrmChat(TChatHost& Host, QWidget* Parent) : QWidget(Parent), FHost(Host) {
    auto* layout = new QVBoxLayout(this);

    grpImage = new QGroupBox(this);
    auto* imageLayout = new QVBoxLayout(grpImage);
    imgMain = new QLabel(grpImage);
    imgMain->setAlignment(Qt::AlignCenter);
    imgMain->setScaledContents(false);
    imageLayout->addWidget(imgMain, 1);
    layImageDescription = new QLabel(grpImage);
    layImageDescription->setWordWrap(true);
    imageLayout->addWidget(layImageDescription);
    btnGemerateImage = new QPushButton(tr("New Image"), grpImage);
    btnGemerateImage->setToolTip(QStringLiteral("Generate a new image."));
    imageLayout->addWidget(btnGemerateImage, 0, Qt::AlignRight);
    layout->addWidget(grpImage);

    lblResponse = new QLabel(this);
    lblResponse->setWordWrap(true);
    lblResponse->setTextFormat(Qt::RichText);
    lblResponse->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblResponse->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lblResponse, 1);

    grpProgress = new QGroupBox(this);
    auto* progressLayout = new QHBoxLayout(grpProgress);
    actProgress = new QProgressBar(grpProgress);
    // A range of 0 to 0 makes Qt show a moving busy bar, as the length of the wait is not known.
    actProgress->setRange(0, 0);
    actProgress->setTextVisible(false);
    progressLayout->addWidget(actProgress, 1);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), grpProgress);
    btnCancel->setToolTip(QStringLiteral("Stop waiting for the answer."));
    connect(btnCancel, &QPushButton::clicked, this, &TfrmChat::btnCancelClick);
    progressLayout->addWidget(btnCancel);
    layout->addWidget(grpProgress);

    memPrompt = new QPlainTextEdit(this);
    memPrompt->setMaximumHeight(70);
    // Lets eventFilter see Enter before the edit box turns it into a new line.
    memPrompt->installEventFilter(this);
    layout->addWidget(memPrompt);

    // Two rows, so that the page keeps to the width the play screen leaves it
    // at 1366 by 768: what the party can do with the character above, the
    // conversation itself below.
    auto* dealings = new QHBoxLayout;
    auto* talk = new QHBoxLayout;
    // Button is a reference to the member pointer, so one call creates the button, stores it in
    // the form and wires it.
    auto addButton = [&](QHBoxLayout* Row, QPushButton*& Button, const QString& Caption, const QString& Hint,
                         auto Handler) {
        Button = new QPushButton(Caption, this);
        Button->setToolTip(Hint);
        // As narrow as the caption allows, below the style's usual least width.
        Button->setMinimumWidth(Button->fontMetrics().horizontalAdvance(Caption) +
                                2 * Button->style()->pixelMetric(QStyle::PM_ButtonMargin) + 8);
        connect(Button, &QPushButton::clicked, this, Handler);
        Row->addWidget(Button);
    };
    addButton(dealings, btnGive, tr("Give"), QStringLiteral("Give"), &TfrmChat::btnGiveClick);
    addButton(dealings, btnDropOff, tr("Deliver"), QStringLiteral("Deliver From Custody"), &TfrmChat::btnDropOffClick);
    addButton(dealings, btnQuests, tr("Quests"), QStringLiteral("Accept Quests"), &TfrmChat::btnQuestsClick);
    addButton(dealings, btnBuy, tr("Buy"), QStringLiteral("Purchase"), &TfrmChat::btnBuyClick);
    addButton(talk, btnAsk, QStringLiteral("Submit"), QStringLiteral("Ask the character a question."),
              &TfrmChat::btnAskClick);
    addButton(talk, btnCopy, tr("Copy"), QStringLiteral("Copy characters response"), &TfrmChat::btnCopyClick);
    addButton(talk, btnReturn, tr("Leave"), QStringLiteral("Exit the conversation"), &TfrmChat::btnReturnClick);
    layout->addLayout(dealings);
    layout->addLayout(talk);
    connect(btnGemerateImage, &QPushButton::clicked, this, &TfrmChat::btnGemerateImageClick);

    grpProgress->hide();
    btnGive->hide();
    btnDropOff->hide();
    btnQuests->hide();
    btnBuy->hide();
    layImageDescription->hide();
    HidePortrait();
}

// Questions and portrait requests still open are children of the page, so they are freed with it
// and their late results have no receiver.
TfrmChat::~TfrmChat() = default;

void TfrmChat::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    memPrompt->setFocus();
}

// Plain Enter submits the question and is swallowed, so no line break gets into the box. With a
// modifier such as Shift the key goes on to the edit box.
bool TfrmChat::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == memPrompt && Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            btnAskClick();
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// Prepares the page for ACharacter. The number is raised first so that everything belonging to the
// last conversation, including a speech callback set off by the cancel just below, finds a
// mismatch. A null character leaves the page reset, with an agent but no role or calls.
void TfrmChat::Init(TBaseCharacter* ACharacter, bool /*InTestMode*/) {
    ++FConversation;
    // The last conversation's answer is no longer waited for, nor spoken.
    if (FGMVoice)
        FGMVoice->CancelSpeech();
    // The old question is let go rather than freed: its thread runs on, and QuestionAnswered drops
    // the answer because of the conversation number.
    FCurrent = nullptr;         // a question still under way belongs to the last conversation
    FCancelledThread = nullptr; // the new conversation has an agent of its own
    FWaiting.clear();
    FLeaving = false;
    grpProgress->hide();
    btnQuests->hide();
    layImageDescription->clear();
    layImageDescription->hide();
    FQuestionAsked = false;
    // A fresh agent per conversation keeps the background and calls of one character away from the
    // next. A thread still running keeps hold of the old one.
    FAIAgent = std::make_shared<TAiAgent>(false);
    FChatCount = 0;
    // The voice is made once, at the first Init with a game master voice chosen, and then reused.
    // MakeVoice may give null, so each use of FGMVoice is checked.
    if (!FGMVoice && !TGameMasterVoice::IsSilent(FHost.VoiceHost().GMVoice())) {
        FGMVoice = FHost.MakeVoice(dmData ? dmData->ChatKey() : QString());
        if (FGMVoice)
            FGMVoice->SetRestoreBackgroundMusic(false);
    }
    FCharacter = ACharacter;
    if (!FCharacter)
        return;
    if (FInTestMode)
        PrepareTestConversation(*FCharacter);

    // The model's calls reach this conversation only: a thread of an earlier one,
    // or of a window closed meanwhile, finds nobody to run them for.
    auto Bound = [self = QPointer<TfrmChat>(this),
                  conversation = FConversation](QString (TfrmChat::*Handler)(const QString&)) {
        // The pointer is tested before FConversation is read, since the page may be gone. A call
        // registered in conversation 4 gives an empty string once Init has moved on to 5.
        return [self, conversation, Handler](const QString& Reason) {
            return self && self->FConversation == conversation ? (self->*Handler)(Reason) : QString();
        };
    };
    TAiAgent& agent = *FAIAgent;
    agent.SetRole(QStringLiteral("You are playing the role the NPC character ") + FCharacter->GetRole(false));
    QStringList& data = agent.StartingData();
    data << QStringLiteral("Here is your background details to help stay in character:");
    FCharacter->GetBackDrop(&data);
    // Both conditions are needed: an evil character that is not a monster is no adversary and gets
    // no ChangeAlignment call.
    const bool adversary = AsMonster(FCharacter) && FCharacter->Alignment == altEvil;
    if (adversary)
        data << QStringLiteral("Your an advesary to the players aligned as Evil.");
    if (!FCharacter->PastConversation.isEmpty())
        data << QStringLiteral("Here is a summary of the past conversation with the party:")
             << FCharacter->PastConversation;
    // Read once and used twice, so the warning about giving items and the GiveItem call are either
    // both there or both absent.
    const bool holdsQuestItems = FCharacter->HasQuestItems();
    if (holdsQuestItems)
        data << QStringLiteral("Do not just give items to the player unless there is conversation about it first.");

    if (holdsQuestItems)
        agent.AddCallBack(QStringLiteral("GiveItem"), QStringLiteral("ItemName"),
                          QStringLiteral("Give an item to the player."), Bound(&TfrmChat::fxGiveInventoryItem));
    if (FCharacter->HastQuestsToGrant())
        agent.AddCallBack(QStringLiteral("GrantQuest"), QStringLiteral("QuestName"),
                          QStringLiteral("Grant the Player a Quest based on: ") + GetQuestTitles(),
                          Bound(&TfrmChat::fxGrantQuest));
    if (adversary)
        agent.AddCallBack(QStringLiteral("ChangeAlignment"), QStringLiteral("Resaon"),
                          QStringLiteral("Based on the players conversation with the advesary, change the advesaries "
                                         "alignment from attack to neutral."),
                          Bound(&TfrmChat::fxConvertToNeutral));
    // Registered for every character, unlike the calls above, which depend on what the character
    // has or is.
    agent.AddCallBack(QStringLiteral("ExitConversation"), QStringLiteral("Reason"),
                      QStringLiteral("You can choose to end the conversation on your side"),
                      Bound(&TfrmChat::fxExitConversation));

    btnBuy->hide();
    btnDropOff->setVisible(!FInTestMode && AnyMemberInCustody());
    btnGemerateImage->setIcon(NavigationIcon(niMakePortrait));
    SetAnswer(QString());
    btnBuy->setVisible(FCharacter->StoreType != stNone);
    // Give stays hidden until the first answer has been shown; ProcessResponseEnd brings it back.
    btnGive->hide();

    // The character's own portrait comes first, then that of the monster template named by
    // TemplateTitle. The try covers both, so damaged data in either leads to the path without a
    // picture.
    QImage picture;
    try {
        FCharacter->GetImage(picture);
        if (picture.isNull())
            if (TMonsterCharacter* monster = AsMonster(FCharacter))
                if (dmData)
                    if (TMonster* kind = dmData->GetMonsterByTitle(monster->TemplateTitle))
                        if (!kind->Image.trimmed().isEmpty())
                            picture = Base64ToPNG(kind->Image);
    } catch (const std::exception&) {
        picture = QImage(); // a damaged stored portrait counts as none
    }
    if (!picture.isNull()) {
        ShowPortrait(picture, FCharacter->Title);
        return;
    }
    HidePortrait();
    // Reached only when neither source gave a picture, so opening a conversation does not redraw
    // an existing portrait.
    if (FHost.AutoGenerateImages() && !FInTestMode)
        GenerateNpcImage();
}

// The leading :: picks the free function of the same name. FCharacter is dereferenced, so a
// character must be set.
QString TfrmChat::GetQuestTitles() const { return ::GetQuestTitles(FHost.ActiveAdventure(), *FCharacter); }

bool TfrmChat::AnyMemberInCustody() const { return ::AnyMemberInCustody(FHost.MyParty()); }

// Counts a running question and waiting ones, but not a cancelled thread that is still finishing.
bool TfrmChat::Busy() const { return FCurrent || !FWaiting.empty(); }

// Sends Question or, when it is empty, the text in the prompt box. Buttons and the leave summary
// come through here too, so they also count in FChatCount and clear the box.
void TfrmChat::AskQuestion(const QString& Question, bool SuppressFunctions) {
    if (!FCharacter)
        return;
    const QString text = QuotesToApostrophes(Question.isEmpty() ? memPrompt->toPlainText() : Question, QString());
    if (text.isEmpty()) {
        FHost.ShowAppMessage(QStringLiteral("Please enter a question in the edit box."));
        return;
    }
    // A new question takes back a pending leave: the conversation goes on unless the new one
    // carries the flag itself.
    FLeaving = false;
    FQuestion = text;
    FQuestionAsked = true;
    ++FChatCount;
    grpProgress->show();
    // The agent answers one question at a time: a later one waits for it.
    if (FCurrent || AgentHeldByCancelled())
        FWaiting.push_back({text, SuppressFunctions, false});
    else
        StartQuestion(text, SuppressFunctions, false);
    memPrompt->clear();
    // The fourth question of a conversation is the first to show the button (FChatCount 4 > 3),
    // and only while the character still has quests to grant.
    if (FChatCount > 3 && FCharacter->HastQuestsToGrant())
        btnQuests->show();
}

// Must be called only when no thread is using the agent, because the function switch is set on the
// shared agent and would change a question already under way.
void TfrmChat::StartQuestion(const QString& Text, bool SuppressFunctions, bool Leave) {
    // Allows one sale form per question; ProcessFunctionCall sets it when the form opens.
    FSaleFormUsed = false;
    auto* question = new TQuestion(*this, FConversation, ++FQuestionNumber, Leave);
    FCurrent = question;
    FAIAgent->SetSupressFunctions(SuppressFunctions);
    auto* thread = new TChatThread;
    thread->ChatAgent = FAIAgent;
    thread->PostData = Text;
    // Receiver and back pointer are in place before start, so an answer or a cancel finds both.
    thread->SetReceiver(question);
    question->Thread = thread;
    thread->start();
}

// The pointer empties itself if the thread object is freed, so it cannot block the queue after
// that.
bool TfrmChat::AgentHeldByCancelled() const { return !FCancelledThread.isNull(); }

// Called after each answer and when a cancelled thread ends. The guards let either come first: the
// question goes out only when both the page and the agent are free.
void TfrmChat::StartNextWaiting() {
    if (FCurrent || FWaiting.empty() || AgentHeldByCancelled())
        return;
    // Copied, because pop_front destroys the element a reference would point to.
    const TWaiting next = FWaiting.front();
    FWaiting.pop_front();
    StartQuestion(next.Text, next.SuppressFunctions, next.Leave);
}

// Gives up the running question and those waiting. The queue is emptied first, so that nothing old
// goes out when the cancelled thread ends and StartNextWaiting runs.
void TfrmChat::CancelQuestions() {
    FWaiting.clear();
    FLeaving = false;
    if (FCurrent) {
        if (TChatThread* thread = FCurrent->Thread) {
            thread->Cancel();
            // The agent is the thread's until it has ended: a question asked
            // meanwhile waits for that, then goes out.
            FCancelledThread = thread;
            // With the page as context the lambda runs on the page's thread and is disconnected if
            // the page goes. The comparison protects a newer value: Init may have cleared the
            // pointer, or a later question may have been cancelled since.
            connect(thread, &QThread::finished, this, [this, thread] {
                if (FCancelledThread == thread)
                    FCancelledThread = nullptr;
                StartNextWaiting();
            });
        }
        // Its answer, should one still come, finds no question to land on.
        delete FCurrent.data();
        FCurrent = nullptr;
    }
    grpProgress->hide();
}

void TfrmChat::btnCancelClick() {
    // Taken before CancelQuestions, which empties what Busy looks at. With no question open the
    // button still stops speech and leaves the shown text alone.
    const bool questions = Busy();
    if (questions) {
        CancelQuestions();
        // Told on the page: the status bar's first panel is the party's position.
        SetAnswer(QStringLiteral("The question was cancelled."));
    }
    // The answer waits for its speech no longer: it shows now.
    if (FGMVoice)
        FGMVoice->CancelSpeech();
}

// The number is raised before the speech is cancelled, so the speech callback sees another
// conversation and does not show its answer or leave again.
void TfrmChat::EndConversation() {
    ++FConversation;
    if (FGMVoice)
        FGMVoice->CancelSpeech();
    CancelQuestions();
    FCharacter = nullptr;
}

// Sorts an answer by its question: stale ones are dropped, held ones show nothing, function calls
// are carried out and the rest is shown.
void TfrmChat::QuestionAnswered(TQuestion& Question, const QString& Response, bool IsJSON) {
    if (Question.Conversation != FConversation)
        return; // a conversation that has ended; its agent goes with this question
    // Compared by number. FCurrent is cleared before the answer is handled, so a CancelQuestions
    // reached from that handling cannot free the question still in use here.
    const bool current = FCurrent && Question.Number == FCurrent->Number;
    if (current)
        FCurrent = nullptr;
    if (Question.Held) {
        // The hand-over dialog's outcome brings the next answer.
    } else if (Response.contains(QStringLiteral("function_call"))) {
        ProcessFunctionCall(Response, Question);
    } else {
        // Only the question that carries the leave flag ends the conversation.
        FLeaving = Question.Leave;
        // The conversation's agent asked this question: questions go out one at a time.
        ProcessChatResponse(WithReason(Response, FAIAgent ? FAIAgent->LastFailure() : TModelFailure()), IsJSON);
    }
    // Comes last because the failure reason above is read from the shared agent, which the next
    // question will use again.
    StartNextWaiting();
}

void TfrmChat::ProcesResponse(const QString& JSONResult, bool IsJSON) {
    TQuestion outside(*this, FConversation, 0, false);
    if (JSONResult.contains(QStringLiteral("function_call"))) {
        ProcessFunctionCall(JSONResult, outside);
        return;
    }
    FLeaving = false;
    ProcessChatResponse(JSONResult, IsJSON);
}

// Extracts the text, then shows it at once or after its speech. A JSON answer must have a content
// property; when that is missing, blank or unreadable the text is empty and the player sees the
// error line.
void TfrmChat::ProcessChatResponse(const QString& AMessage, bool IsJSON) {
    QString text = AMessage;
    if (IsJSON) {
        TJSONPropHelper helper;
        helper.JSONInput = AMessage;
        text.clear();
        try {
            if (helper.GetPropValue(QStringLiteral("content")))
                text = helper.StrValue.trimmed();
        } catch (const std::exception&) {
            text.clear();
        }
    }
    if (text.isEmpty()) {
        SetAnswer(
            QStringLiteral("Something went wrong.  Try again later or click the clear button below and start over."));
        FLeaving = false;
        return;
    }
    // Stored before speaking, because both ProcessResponseEnd and the speech callback below rely
    // on it.
    FResponseEnd = text;
    TAdventure* adventure = FHost.ActiveAdventure();
    TVoiceHost& voiceHost = FHost.VoiceHost();
    // Shown without speech when there is no voice, adventure or character, when the adventure is
    // completed, and for the closing answer, since the page is about to go.
    if (TGameMasterVoice::IsSilent(voiceHost.GMVoice()) || !FGMVoice || FLeaving || !adventure ||
        adventure->Completed || !FCharacter) {
        ProcessResponseEnd();
        return;
    }
    TNPC npc;
    npc.Voice = voiceHost.GMVoice();
    npc.Name = FCharacter->GetRole(false) + QLatin1Char(' ') + FCharacter->TempermentTraits + QLatin1Char(' ') +
               FCharacter->Description;
    // The callback compares both values with the current ones. If a second answer has replaced
    // FResponseEnd before the first one's speech is ready, the first callback does nothing and the
    // newer text stays.
    const int conversation = FConversation;
    const QString shown = text;
    FGMVoice->SetOnCallBack([this, conversation, shown] {
        if (conversation == FConversation && FResponseEnd == shown)
            ProcessResponseEnd();
    });
    FGMVoice->SpeakNPC(npc, text);
}

// Puts FResponseEnd on the page and opens the dealings that suit the character. When FLeaving is
// set, it also closes the conversation.
void TfrmChat::ProcessResponseEnd() {
    SetAnswer(FResponseEnd);
    btnGive->show();
    if (!FInTestMode && AnyMemberInCustody())
        btnDropOff->show();
    if (FCharacter && FCharacter->StoreType != stNone)
        btnBuy->show();
    // A question started meanwhile keeps the progress row.
    if (!FCurrent)
        grpProgress->hide();
    if (FLeaving) {
        // Cleared before the calls below, so that coming back into this method through a speech
        // callback cannot leave a second time.
        FLeaving = false;
        // An earlier answer's speech still being made would play after the page closed.
        if (FGMVoice)
            FGMVoice->CancelSpeech();
        // Kept for the next Init, which gives it to the agent as the past conversation. It is
        // stored before the host is told, because EndConversation clears FCharacter.
        if (FCharacter)
            FCharacter->PastConversation = FResponseEnd;
        FHost.OnLeaveConversation();
    }
}

// Carries out a function call that arrived as text rather than through the agent's callbacks. Text
// that cannot be parsed is ignored, and an unknown name changes only the progress row.
void TfrmChat::ProcessFunctionCall(const QString& Text, TQuestion& Question) {
    QString name;
    try {
        TJSONPropHelper helper;
        helper.JSONInput = Text;
        helper.Load();
        // Goes through all the name properties, so the last one counts: with "message" first and
        // "GiveItem" after it, the item branch is taken.
        while (helper.GetNextPropValue(QStringLiteral("name")))
            name = helper.StrValue;
    } catch (const std::exception&) {
        return; // not JSON
    }
    name = name.toLower();
    if (name.contains(QStringLiteral("exit_conversation")) || name.contains(QStringLiteral("attack"))) {
        // Shown with the next answer of the same question, if any comes.
        Question.Leave = true;
    } else if (name.contains(QStringLiteral("create_quest"))) {
        GrantQuests();
        FHost.RefreshQuestNotes();
    } else if (name.contains(QStringLiteral("get_your_inventory"))) {
    } else if (name.contains(QStringLiteral("giveitem"))) {
        OfferNpcItem();
    } else if (name.contains(QStringLiteral("purchaseitem"))) {
        // A model repeating the call for the same question does not open a second sale form.
        if (!FSaleFormUsed) {
            FSaleFormUsed = true;
            FHost.OnBuyItem(FCharacter);
        }
    }
    grpProgress->show();
}

// The argument is not used. Marking the question as held goes together with the hold result:
// without the mark QuestionAnswered would show that result as an answer.
QString TfrmChat::fxGiveInventoryItem(const QString&) {
    if (FCurrent)
        FCurrent->Held = true;
    return TAiAgent::cHold;
}

// An empty result means no quest was granted, and the notes are refreshed only when one was.
QString TfrmChat::fxGrantQuest(const QString&) {
    const QStringList titles = GrantQuests();
    if (titles.isEmpty())
        return QString();
    FHost.RefreshQuestNotes();
    QString result = QStringLiteral("You gave the following quests to the party: ");
    for (const QString& title : titles)
        result += QLatin1Char(' ') + title;
    return result;
}

QString TfrmChat::fxConvertToNeutral(const QString&) {
    FHost.LogMessage(QStringLiteral("Alignment changed!"));
    ConvertToNeutral(FCharacter);
    return QStringLiteral("You have changed your stance on the party.");
}

// Leave is set on the running question, so the page closes only after its final answer has been
// shown. The character is turned hostile right away.
QString TfrmChat::fxExitConversation(const QString&) {
    if (FCurrent)
        FCurrent->Leave = true;
    TurnHostile(FCharacter);
    return QStringLiteral("This conversation is over.");
}

// A failure is reported to the player here, and the titles are returned regardless, so callers go
// by the list alone.
QStringList TfrmChat::GrantQuests() {
    QString failure;
    const QStringList titles = ::GrantQuests(FHost.ActiveAdventure(), FCharacter, &failure);
    if (!failure.isEmpty())
        FHost.ShowAppMessage(failure);
    return titles;
}

void TfrmChat::btnQuestsClick() {
    QStringList titles;
    // A throw leaves titles empty, so the click ends at the check below after the message.
    Guarded(FHost, [&] { titles = GrantQuests(); });
    if (titles.isEmpty())
        return;
    QString text = QStringLiteral("I have taken on the following quest for you: ");
    for (const QString& title : titles)
        text += QLatin1Char(' ') + title;
    AskQuestion(text, true);
    // Must follow AskQuestion, which shows the button again from the fourth question on while
    // quests remain.
    btnQuests->hide();
    FHost.RefreshQuestNotes();
}

TOfferOutcome TfrmChat::OfferNpcItem() {
    if (!FCharacter)
        return {};
    // The offer shows the character's own items (not copies) in a chest of its own.
    struct TBorrowedChest {
        TContainerOfInventory Chest{false};
        // The chest holds unique pointers to items the character owns. Releasing them in the
        // destructor body, before Chest itself is destroyed, prevents a double free, also when the
        // dialog throws.
        ~TBorrowedChest() {
            for (auto& item : Chest.InventoryItems)
                (void)item.release();
        }
    } borrowed;
    for (TInventoryItem* item : OfferedItems(*FCharacter))
        borrowed.Chest.InventoryItems.push_back(std::unique_ptr<TInventoryItem>(item));
    // Points to the character's own item, or is null when nothing was picked; TakeOfferedItem gets
    // either.
    TInventoryItem* chosen = PickItemFrom(&borrowed.Chest);
    // A test conversation has no party of its own to receive the item.
    return TakeOfferedItem(*FCharacter, chosen, FInTestMode ? nullptr : FHost.MyParty());
}

// Lets the player pick from Chest and returns a pointer the chest still owns, so the caller must
// not free it. The dialog's result code is not used: what counts is the selection, and one that is
// not an inventory item gives null.
TInventoryItem* TfrmChat::PickItemFrom(TContainerOfInventory* Chest) {
    TfrmClaimInventory dialog(FHost, this);
    dialog.Init(TInventorySource::OfChest(Chest), nullptr, false);
    UserPrompts().ExecModal(dialog);
    const TInventoryThing selected = dialog.SelectedItem();
    auto* item = std::get_if<TInventoryItem*>(&selected);
    return item ? *item : nullptr;
}

// Runs the offer and then sends its reply to the character as a question with functions
// suppressed, so that this question does not set off another call.
QString TfrmChat::UnthreadedGiveInventoryItem() {
    if (!FCharacter)
        return QString();
    const QString text = OfferNpcItem().Reply;
    AskQuestion(text, true);
    return text;
}

void TfrmChat::btnGiveClick() {
    Guarded(FHost, [this] { GiveItemToNpc(); });
}

void TfrmChat::GiveItemToNpc() {
    TParty* party = FHost.MyParty();
    if (!FCharacter || !party)
        return;
    // The party's own chest is shown directly, with no borrowing as in OfferNpcItem, because it
    // already owns its items.
    TInventoryItem* chosen = PickItemFrom(party->Chest.get());
    if (!chosen)
        return;
    ShowHandOver(::GiveItemToNpc(Scene(), *chosen));
}

void TfrmChat::btnDropOffClick() {
    Guarded(FHost, [this] { DeliverFromCustody(); });
}

void TfrmChat::DeliverFromCustody() {
    if (FInTestMode)
        return;
    ShowHandOver(::DeliverFromCustody(Scene()));
}

// Collects the host's current pointers for one hand-over. It is built anew each time and should
// not be kept, as the adventure or party may change.
TQuestScene TfrmChat::Scene() const {
    TQuestScene scene;
    scene.Adventure = FHost.ActiveAdventure();
    scene.Party = FHost.MyParty();
    scene.Character = FCharacter;
    scene.NextLocation = FHost.NextLocation();
    scene.Events = FHost.GameEvents();
    return scene;
}

// Shows the outcome of a gift or a delivery. A refusal or an empty answer ends it early, so
// nothing below runs unless something was handed over.
void TfrmChat::ShowHandOver(const THandOverOutcome& Outcome) {
    if (!Outcome.Refused.isEmpty()) {
        FHost.ShowAppMessage(Outcome.Refused);
        return;
    }
    if (Outcome.Answer.isEmpty())
        return; // nothing was handed over
    if (!Outcome.StoreFailure.isEmpty())
        FHost.ShowAppMessage(Outcome.StoreFailure);
    for (const TQuestNoteItem* note : Outcome.CompletedNotes)
        FHost.ShowQuestCompleted(*note);
    // Has to come before AppendAnswer, which adds to the text already shown.
    SetAnswer(Outcome.Answer);
    if (!Outcome.Revealed.isEmpty())
        AppendAnswer(Outcome.Revealed);
    // Asked before EndAdventure at the end, because the request notes the ID of the adventure that
    // is open now.
    RequestKnowledgeUpdate(Outcome.KnowledgePrompt);
    if (Outcome.RefreshQuestNotes)
        FHost.RefreshQuestNotes();
    if (Outcome.PartyChanged)
        FHost.UpdateParty();
    if (Outcome.EndsAdventure)
        FHost.EndAdventure();
}

QString TfrmChat::KnowledgeUpdatePrompt(const TQuestItem& Quest) const {
    return ::KnowledgeUpdatePrompt(FHost.ActiveAdventure(), Quest, FCharacter);
}

void TfrmChat::RequestKnowledgeUpdate(const QString& Prompt) {
    if (Prompt.isEmpty())
        return;
    // A separate agent, so the update neither waits for the conversation nor leaves traces in it.
    auto agent = std::make_shared<TAiAgent>(true);
    agent->SetRole(QStringLiteral("Adventure Designer"));
    agent->SetStrictJSON(true);
    agent->SetPrompt(Prompt);
    auto* thread = new TAgentThread;
    thread->AIAGent = agent;
    // The adventure is known by ID: by the time the reply comes it may have been
    // closed, and another one opened in its place.
    const TAdventure* adventure = FHost.ActiveAdventure();
    const int adventureID = adventure ? adventure->ID : -1;
    // A plain pointer: the handler relies on the thread still holding the agent when it runs.
    TAiAgent* reply = agent.get();
    thread->SetOnEndExecute(this, [this, reply, adventureID] {
        const TAdventure* now = FHost.ActiveAdventure();
        if (now && now->ID == adventureID)
            ApplyKnowledgeUpdate(reply->Response());
    });
    thread->start();
}

void TfrmChat::ApplyKnowledgeUpdate(const QString& Reply) { ::ApplyKnowledgeUpdate(FHost.ActiveAdventure(), Reply); }

// Builds the prompt from an art style, the character's description and any visual descriptions. A
// character who can join the party and keeps no store gets the party style even when it is a
// monster; other monsters get the monster style and the rest the NPC style.
QString TfrmChat::PortraitPrompt() const {
    if (!FCharacter || !dmData)
        return QString();
    TMonsterCharacter* monster = AsMonster(FCharacter);
    QString prompt;
    if (FCharacter->StoreType == stNone && FCharacter->CanBePartyMember)
        prompt = dmData->PartyArtPrompt.Prompt;
    else if (monster)
        prompt = dmData->MonsterArtPrompt.Prompt;
    else
        prompt = dmData->NPCArtPrompt.Prompt;
    prompt += QStringLiteral(" Character Description: ") + FCharacter->GetImageDescription();
    if (!FCharacter->VisualDescription.isEmpty())
        prompt += QLatin1Char(' ') + FCharacter->VisualDescription;
    if (monster)
        if (TMonster* kind = dmData->GetMonsterByTitle(FCharacter->Title))
            if (!kind->VisualDescription.isEmpty())
                prompt += QLatin1Char(' ') + kind->VisualDescription;
    return CleanImagePrompt(prompt);
}

// Portraits do not queue: each call starts a thread of its own, and the request carries the
// conversation number and IDs that decide later where the picture belongs.
void TfrmChat::GenerateNpcImage() {
    if (!FCharacter)
        return;
    auto* request = new TPortraitRequest(*this, FCharacter, FHost.ActiveAdventure(), FConversation);
    auto* thread = new TImageThread;
    thread->PostData = PortraitPrompt();
    thread->SetReceiver(request);
    thread->start();
}

void TfrmChat::btnGemerateImageClick() { GenerateNpcImage(); }

// Treats the picture as one asked for in the present conversation, by way of a request that lives
// only for this call.
void TfrmChat::ProcesGPTImageRestResponse(const QString& ImageData, const QString& Hint) {
    TPortraitRequest request(*this, FCharacter, FHost.ActiveAdventure(), FConversation);
    PortraitArrived(request, ImageData, Hint);
}

// Stores a finished portrait and shows it if its conversation is still open. Blank and unreadable
// data both end as a null picture, and then nothing is stored.
void TfrmChat::PortraitArrived(TPortraitRequest& Request, const QString& ImageData, const QString& Hint) {
    const bool current = Request.Conversation == FConversation;
    const QString data = ImageData.trimmed();
    QImage picture;
    if (!data.isEmpty()) {
        try {
            picture = Base64ToPNG(data);
        } catch (const std::exception&) {
            picture = QImage();
        }
    }
    if (picture.isNull()) {
        if (current && FCharacter) {
            layImageDescription->setText(FCharacter->VisualDescription);
            layImageDescription->show();
            // The description stands in for the picture; the log says why.
            if (Request.Failure.IsFailed() && !Request.Failure.IsCancelled())
                FHost.LogMessage(WithReason(TAiAgent::cPictureError, Request.Failure));
        }
        return;
    }
    // Stored on the character it was made for, while that one is still in play:
    // it is looked up by ID in the adventure open now, when that is the one the
    // picture was asked in.
    TBaseCharacter* owner = nullptr;
    // If the request was made in conversation 7 and the page is now at 8, the character is looked
    // up by ID instead, and only in the same adventure. When it is not found the picture is
    // dropped.
    if (current)
        owner = FCharacter;
    else if (TAdventure* adventure = FHost.ActiveAdventure(); adventure && adventure->ID == Request.AdventureID)
        owner = adventure->GetCharacterByID(Request.CharacterID);
    if (owner)
        owner->SaveImage(picture);
    if (current)
        ShowPortrait(picture, Hint);
}

// Fits the picture into 220 by 200 without distortion: 1024 by 1024 becomes 200 by 200. Only the
// shown copy is scaled; PortraitArrived stores the full picture.
void TfrmChat::ShowPortrait(const QImage& Picture, const QString& Hint) {
    imgMain->setPixmap(QPixmap::fromImage(Picture.scaled(220, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    imgMain->setToolTip(Hint);
    imgMain->show();
    grpImage->setFixedHeight(cPortraitHeight);
    btnGemerateImage->show();
    btnGemerateImage->setIcon(NavigationIcon(niNewPortrait));
    layImageDescription->hide();
}

// The box shrinks but stays, because it also holds the button for a new image.
void TfrmChat::HidePortrait() {
    imgMain->clear();
    imgMain->hide();
    grpImage->setFixedHeight(cNoPortraitHeight);
}

// FResponseMarkup is the source of the shown text, and the label only gets HTML made from it.
// "Hello" is kept as "[SIZE=11]Hello[/SIZE]", and an empty text is kept empty, without tags.
void TfrmChat::SetAnswer(const QString& Text) {
    FResponseMarkup = Text.isEmpty() ? QString() : cSizeOpen + Text + cSizeClose;
    lblResponse->setText(LabelMarkupToHtml(FResponseMarkup));
}

void TfrmChat::ShowOpeningLine(const QString& Line) { SetAnswer(Line); }

void TfrmChat::AppendAnswer(const QString& Text) {
    // Taken without its size tags, so that SetAnswer puts one pair around the joined text instead
    // of nesting them.
    QString plain = ResponseText();
    SetAnswer(plain + Text);
}

void TfrmChat::FocusPrompt() { memPrompt->setFocus(); }

// Removes only the size tags; other markup in the answer stays in the result, and so also in what
// Copy puts on the clipboard.
QString TfrmChat::ResponseText() const {
    QString text = FResponseMarkup;
    text.remove(cSizeOpen);
    text.remove(cSizeClose);
    return text;
}

// The empty string makes AskQuestion read the prompt box, with functions allowed.
void TfrmChat::btnAskClick() { AskQuestion(QString(), false); }

// Leaves in one of three ways: at once when an answer is still awaited, after a summary when
// something was asked, or at once when nothing was.
void TfrmChat::btnReturnClick() {
    // An answer waiting for its speech shows now, before the page closes or the
    // summary is asked.
    if (FGMVoice)
        FGMVoice->CancelSpeech();
    if (Busy()) {
        // The player will not wait for the answer: no summary is asked either.
        CancelQuestions();
        FHost.OnLeaveConversation();
    } else if (FQuestionAsked) {
        // The page stays open until the summary arrives and ProcessResponseEnd stores it. The
        // question may have to wait for a cancelled thread, so the flag goes on the running
        // question or on the last one waiting.
        AskQuestion(cSummaryQuestion, true);
        // The summary is the answer that ends the conversation.
        if (FCurrent)
            FCurrent->Leave = true;
        else if (!FWaiting.empty())
            FWaiting.back().Leave = true;
    } else {
        FHost.OnLeaveConversation();
    }
    if (FGMVoice)
        FGMVoice->Stop();
    // Restarts the host's last loop after the voice has stopped, also while the summary is still
    // being made.
    TVoiceHost& voice = FHost.VoiceHost();
    voice.PlaySoundItem(voice.LastPlayLoop(), true);
}

void TfrmChat::btnCopyClick() { QApplication::clipboard()->setText(ResponseText()); }

// Opens the sale directly, without the once-per-question limit that applies to the model's own
// calls.
void TfrmChat::btnBuyClick() { FHost.OnBuyItem(FCharacter); }
