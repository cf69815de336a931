#include "app/chattestform.h"

#include "ai/aiagent.h"
#include "ai/workerthread.h"
#include "storage/datamodule.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The test request of the window: a fresh agent on the low-cost model, asked
// "Hi" once. The window gets the result through a guarded pointer, so closing it
// while the request runs is safe; the worker then frees itself.
class TChatTestThread : public TWorkerThread {
public:
    QPointer<TfrmChatTest> Form;

protected:
    void run() override {
        QString Response;
        QString Error;
        TModelFailure Failure;
        try {
            TAiAgent Agent(true);
            Agent.SetPrompt(QStringLiteral("Hi"));
            try {
                Agent.SubmitPrompt();
            } catch (...) {
                Agent.MarkFailed(CurrentExceptionText());
            }
            Response = Agent.Response();
            Error = Agent.Error();
            Failure = Agent.LastFailure();
        } catch (...) {
            Response = TAiAgent::cChatError;
            Error = CurrentExceptionText();
            Failure = TModelFailure::FromCurrentException();
        }
        Complete([this, Response, Error, Failure] {
            if (Form)
                Form->ShowResult(Response, Error, Failure);
        });
    }
};

bool HasChatKey() {
    if (!dmData)
        return false;
    return !dmData->ChatKey().trimmed().isEmpty();
}

} // namespace

TfrmChatTest::TfrmChatTest(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("frmChatTest"));
    setWindowTitle(QStringLiteral("Chat Test"));
    lblResponse = new QLabel(QStringLiteral("Click the test button to validate your Open AI API license."));
    lblResponse->setWordWrap(true);
    lblResponse->setTextFormat(Qt::PlainText); // the reply is the model's text, never markup
    lblResponse->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblResponse->setMinimumWidth(420);
    btnTest = new QPushButton(QStringLiteral("Test"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblResponse, 1);
    layout->addWidget(btnTest, 0, Qt::AlignRight);
    connect(btnTest, &QPushButton::clicked, this, &TfrmChatTest::btnTestClick);
}

QString TfrmChatTest::NeedKeyMessage() {
    return QStringLiteral("An Open AI API key is needed: enter it under Configure and press Apply.");
}

QString TfrmChatTest::TestingMessage() { return QStringLiteral("Testing the connection to Open AI..."); }

bool TfrmChatTest::IsTesting() const { return !btnTest->isEnabled(); }

void TfrmChatTest::btnTestClick() {
    if (IsTesting())
        return;
    // An empty bearer would only earn a 401 that says less than this.
    if (!HasChatKey()) {
        ShowText(NeedKeyMessage());
        return;
    }
    btnTest->setEnabled(false);
    ShowText(TestingMessage());
    auto* Worker = new TChatTestThread;
    Worker->Form = this;
    Worker->start();
}

void TfrmChatTest::ShowResult(const QString& Response, const QString& Error, const TModelFailure& Failure) {
    btnTest->setEnabled(true);
    if (Response == TAiAgent::cError)
        ShowText(WithReason(QStringLiteral("ERROR:") + Error, Failure));
    else if (Response == TAiAgent::cChatError)
        ShowText(WithReason(Response, Failure));
    else
        ShowText(Response);
}

void TfrmChatTest::ShowText(const QString& Text) {
    lblResponse->setText(Text);
    // A reason can run to several wrapped lines: the window grows to show them
    // all rather than cutting the last ones off, and never shrinks under them.
    layout()->activate();
    const int needed = layout()->totalHeightForWidth(width());
    setMinimumHeight(needed);
    if (height() < needed)
        resize(width(), needed);
}
