#include "app/chattestform.h"

#include "ai/aiagent.h"
#include "ai/workerthread.h"
#include "storage/datamodule.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>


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
        } catch (...) {
            Response = TAiAgent::cChatError;
            Error = CurrentExceptionText();
        }
        Complete([this, Response, Error] {
            if (Form)
                Form->ShowResult(Response, Error);
        });
    }
};

bool HasChatKey() {
    if (!dmData)
        return false;
    return !dmData->ChatKey().trimmed().isEmpty();
}

} // namespace

QString ChatFailureReason(const QString& ErrorText) {
    const QString Trimmed = ErrorText.trimmed();
    if (Trimmed.isEmpty())
        return QStringLiteral("The service sent no explanation.");
    const nlohmann::json Parsed = nlohmann::json::parse(Trimmed.toStdString(), nullptr, false);
    if (Parsed.is_object() && Parsed.contains("error")) {
        const nlohmann::json& Error = Parsed["error"];
        if (Error.is_object() && Error.contains("message") && Error["message"].is_string())
            return QString::fromStdString(Error["message"].get<std::string>());
        if (Error.is_string())
            return QString::fromStdString(Error.get<std::string>());
    }
    // An HTML error page from a proxy or gateway: its text without the markup.
    QString Text = Trimmed.startsWith(QLatin1Char('<')) ? QTextDocumentFragment::fromHtml(Trimmed).toPlainText()
                                                         : Trimmed;
    Text = Text.simplified();
    const qsizetype cMaxLength = 300;
    if (Text.size() > cMaxLength)
        Text = Text.left(cMaxLength) + QStringLiteral("...");
    return Text;
}

TfrmChatTest::TfrmChatTest(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("frmChatTest"));
    setWindowTitle(QStringLiteral("Chat Test"));
    lblResponse = new QLabel(QStringLiteral("Click the test button to validate your Open AI API license."));
    lblResponse->setWordWrap(true);
    lblResponse->setTextFormat(Qt::PlainText);  // the reply is the model's text, never markup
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

QString TfrmChatTest::TestingMessage() {
    return QStringLiteral("Testing the connection to Open AI...");
}

bool TfrmChatTest::IsTesting() const {
    return !btnTest->isEnabled();
}

void TfrmChatTest::btnTestClick() {
    if (IsTesting())
        return;
    // An empty bearer would only earn a 401 that says less than this.
    if (!HasChatKey()) {
        lblResponse->setText(NeedKeyMessage());
        return;
    }
    btnTest->setEnabled(false);
    lblResponse->setText(TestingMessage());
    auto* Worker = new TChatTestThread;
    Worker->Form = this;
    Worker->start();
}

void TfrmChatTest::ShowResult(const QString& Response, const QString& Error) {
    btnTest->setEnabled(true);
    if (Response == TAiAgent::cError)
        lblResponse->setText(QStringLiteral("ERROR:") + Error);
    else if (Response == TAiAgent::cChatError)
        lblResponse->setText(Response + QLatin1Char('\n') + ChatFailureReason(Error));
    else
        lblResponse->setText(Response);
}
