#pragma once
// The conversation page: one conversation with the model per Init, about one
// character. It gives the model the character's role and background, offers the
// functions that character may call, sends the player's questions one at a time,
// shows or speaks the answers and runs the game effects of the conversation:
// quests granted, items handed over both ways, persons delivered from custody,
// the alignment of an adversary, the shop, the portrait, the knowledge others
// gain when a quest completes, and the summary kept for the next meeting.
//
// Every completion belongs to the conversation and the question it was sent
// for: an answer, a picture or a knowledge update of an earlier conversation
// changes nothing on the page of a later one.
#include "ai/responsereceivers.h"
#include "engines/questoutcomes.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <memory>

class QGroupBox;
class QImage;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TAiAgent;
class TBaseCharacter;
class TChatHost;
class TChatThread;
class TGameMasterVoice;
class TInventoryItem;
class TQuestItem;
class TContainerOfInventory;

class TfrmChat : public QWidget {
    Q_OBJECT
public:
    explicit TfrmChat(TChatHost& Host, QWidget* Parent = nullptr);
    ~TfrmChat() override;

    void Init(TBaseCharacter* ACharacter, bool InTestMode);
    bool TestMode() const { return FInTestMode; }
    void SetTestMode(bool Value) { FInTestMode = Value; }
    TBaseCharacter* Character() const { return FCharacter; }
    // The agent of the current conversation (its role, starting data, functions).
    TAiAgent* Agent() const { return FAIAgent.get(); }

    // An empty Question takes the text of the question box.
    void AskQuestion(const QString& Question, bool SuppressFunctions);
    // The deferred hand-over of an item by the character (WM_GIVE_INVENTORY_ITEM).
    QString UnthreadedGiveInventoryItem();
    void ProcesResponse(const QString& JSONResult, bool IsJSON);
    // The character's opening line, shown as it stands: it is no answer, so it is
    // neither spoken nor does it bring out "Give".
    void ShowOpeningLine(const QString& Line);
    void ProcesGPTImageRestResponse(const QString& ImageData, const QString& Hint);

    // The functions offered to the model.
    QString fxGiveInventoryItem(const QString& Reason);
    QString fxGrantQuest(const QString& Reason);
    QString fxConvertToNeutral(const QString& Reason);
    QString fxExitConversation(const QString& Reason);

    void btnAskClick();
    void btnReturnClick();
    void btnCopyClick();
    void btnBuyClick();
    void btnGiveClick();
    void btnDropOffClick();
    void btnQuestsClick();
    void btnGemerateImageClick();
    // Gives up the question under way and those waiting for it: the request is
    // cancelled, its answer dropped, and the page is free for the next question.
    void btnCancelClick();
    // The adventure ended: the questions under way and waiting are given up,
    // no summary is asked, and the page talks to nobody until the next Init (a
    // late answer or portrait of this conversation changes nothing).
    void EndConversation();

    // The portrait prompt for the current character, cleaned.
    QString PortraitPrompt() const;
    // The knowledge update's prompt after Quest completed (empty when none is asked).
    QString KnowledgeUpdatePrompt(const TQuestItem& Quest) const;
    // Adds the knowledge of each ID/KNOWLEDGE pair of Reply to the characters named.
    void ApplyKnowledgeUpdate(const QString& Reply);

    // The answer area's text without the size markup.
    QString ResponseText() const;
    // The player's prompt takes the keys.
    void FocusPrompt();
    // A question is under way (sent, not yet answered) or waits to be sent.
    bool Busy() const;

    QPlainTextEdit* memPrompt = nullptr;
    QPushButton* btnAsk = nullptr;
    QPushButton* btnReturn = nullptr;
    QPushButton* btnCopy = nullptr;
    QPushButton* btnBuy = nullptr;
    QPushButton* btnGive = nullptr;
    QPushButton* btnDropOff = nullptr;
    QPushButton* btnQuests = nullptr;
    QLabel* lblResponse = nullptr;
    QGroupBox* grpImage = nullptr;
    QLabel* imgMain = nullptr;
    QPushButton* btnGemerateImage = nullptr;
    QLabel* layImageDescription = nullptr;
    QGroupBox* grpProgress = nullptr;
    QProgressBar* actProgress = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    class TQuestion;
    class TPortraitRequest;
    friend class TQuestion;
    friend class TPortraitRequest;

    void StartQuestion(const QString& Text, bool SuppressFunctions, bool Leave);
    // Sends the first waiting question once the agent is free.
    void StartNextWaiting();
    // The agent is still in the hands of a cancelled request.
    bool AgentHeldByCancelled() const;
    void CancelQuestions();
    void QuestionAnswered(TQuestion& Question, const QString& Response, bool IsJSON);
    void PortraitArrived(TPortraitRequest& Request, const QString& ImageData, const QString& Hint);
    void ProcessChatResponse(const QString& AMessage, bool IsJSON);
    void ProcessResponseEnd();
    void ProcessFunctionCall(const QString& Text, TQuestion& Question);
    void SetAnswer(const QString& Text);
    void AppendAnswer(const QString& Text);
    void ShowPortrait(const QImage& Picture, const QString& Hint);
    void HidePortrait();
    bool AnyMemberInCustody() const;
    // Offers the character's quest items and provisions; what the player's choice came to.
    TOfferOutcome OfferNpcItem();
    // The general item of Chest the player picks in the claim window; nullptr when
    // none was picked.
    TInventoryItem* PickItemFrom(TContainerOfInventory* Chest);
    // Grants every quest of the character not granted yet; their titles. A note
    // that could not be stored is told.
    QStringList GrantQuests();
    QString GetQuestTitles() const;
    void GiveItemToNpc();
    void DeliverFromCustody();
    // The state of play the quest rules work on.
    TQuestScene Scene() const;
    // Shows what handing over an item or a person came to.
    void ShowHandOver(const THandOverOutcome& Outcome);
    // Asks the model who else learns of a completed quest (nothing for an empty prompt).
    void RequestKnowledgeUpdate(const QString& Prompt);
    void GenerateNpcImage();

    TChatHost& FHost;
    TBaseCharacter* FCharacter = nullptr;
    // Shared with the threads of its questions: it lives until the last of them completed.
    std::shared_ptr<TAiAgent> FAIAgent;
    std::unique_ptr<TGameMasterVoice> FGMVoice;
    QString FQuestion;
    bool FQuestionAsked = false;
    int FChatCount = 0;
    bool FSaleFormUsed = false;
    QString FResponseEnd;
    bool FInTestMode = false;
    QString FResponseMarkup;
    // Which conversation (one per Init) and which question the page is on.
    int FConversation = 0;
    int FQuestionNumber = 0;
    // The question under way and the ones waiting for it. An answer is matched
    // with its question by number.
    QPointer<TQuestion> FCurrent;
    // The request of the last question cancelled, until it has let go of the agent.
    QPointer<TChatThread> FCancelledThread;
    struct TWaiting {
        QString Text;
        bool SuppressFunctions;
        bool Leave;
    };
    std::deque<TWaiting> FWaiting;
    // The answer being shown ends the conversation (its question carried the leave flag).
    bool FLeaving = false;
};
