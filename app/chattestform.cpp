#include "app/chattestform.h"

#include "ai/aiagent.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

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

void TfrmChatTest::btnTestClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TAiAgent agent(true);
    agent.SetPrompt(QStringLiteral("Hi"));
    try {
        agent.SubmitPrompt();
    } catch (const std::exception& e) {
        // No connection or a time-out: reported the way a refused request is, so
        // the window stays open for another try.
        agent.MarkFailed(QString::fromUtf8(e.what()));
    }
    QApplication::restoreOverrideCursor();
    if (agent.Response() != TAiAgent::cError)
        lblResponse->setText(agent.Response());
    else
        lblResponse->setText(QStringLiteral("ERROR:") + agent.Error());
}
