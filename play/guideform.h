#pragma once
// The guide ("Guide"): the player asks the model questions about the game and the
// open adventure. The model answers as a guide master that knows the adventure's
// guide JSON and the tile codes; the window keeps one agent for its life and
// hands it the last question and answer with the next question.
//
// One question at a time: "Submit" is disabled while a request runs, so the agent
// never serves two. The agent is shared with the running request and outlives a
// window closed meanwhile; the late answer is then dropped.
//
// A question under way can be given up: "Cancel", Escape or closing the window
// cancel its request; the answer, should one still come, is dropped, and
// "Submit" is offered again once the request has let go of the agent.
#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QWidget;
class TAdventure;
class TAgentThread;
class TAiAgent;
class TModelFailure;
class TGameMasterVoice;
class TLocation;

class TfrmGuide : public QDialog {
    Q_OBJECT
public:
    // Where the party is, read at each question.
    struct TWhereabouts {
        std::function<TLocation*()> Location; // nil in the wilderness
        std::function<QString()> StatusText;  // the main window's first status panel
    };

    explicit TfrmGuide(QWidget* Parent = nullptr);
    ~TfrmGuide() override;

    void Init(TAdventure* AAdventure, TWhereabouts AWhereabouts = {});
    // The shared narration voice and the chosen voice name; without a voice the
    // answer is only shown.
    void SetVoice(TGameMasterVoice* AVoice, const QString& AVoiceName);

    void btnAskClick();
    // Gives up the question under way (nothing happens when none is).
    void btnCancelClick();

    TAiAgent& Agent() { return *FActiveAgent; }
    // Expires once neither the window nor a request holds the agent any more.
    std::weak_ptr<TAiAgent> AgentHandle() const { return FActiveAgent; }
    bool Asking() const { return FAsking; }
    const QStringList& PastQandA() const { return FPastQandA; }

    QPlainTextEdit* memPrompt = nullptr;
    QPushButton* btnAsk = nullptr;
    QLabel* lblResponse = nullptr;
    QWidget* layProgress = nullptr;
    QProgressBar* actProgress = nullptr;
    QPushButton* btnCancel = nullptr;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    // The reason of a failed request goes under the result word on screen; the
    // next question's history carries the answer alone.
    void ShowAnswer(const QString& Response, const TModelFailure& Failure);
    void ShowProgress(bool On);
    QString LocationLine() const;

    QScrollArea* FAnswerArea = nullptr;
    std::shared_ptr<TAiAgent> FActiveAgent;
    TAdventure* FAdventure = nullptr;
    TWhereabouts FWhereabouts;
    TGameMasterVoice* FVoice = nullptr;
    QString FVoiceName;
    QStringList FPastQandA;
    bool FAsking = false;
    // Which question the window waits for: a cancelled one's answer finds
    // another number and is dropped.
    int FQuestionNumber = 0;
    // The request of the last question, and of the last one cancelled, while
    // they run.
    QPointer<TAgentThread> FThread;
    QPointer<TAgentThread> FCancelledThread;
};
