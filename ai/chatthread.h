#pragma once
// One question of the conversation window, asked off the UI thread.
#include "ai/workerthread.h"

#include <QString>

#include <memory>

class TAiAgent;

// True when Text, trimmed, begins with "[" or "{" and is one complete JSON value.
bool IsValidJSON(const QString& Text);

class TChatThread : public TWorkerThread {
public:
    TChatThread() = default;

    // The agent to ask; the thread holds a share of it until it is freed, also
    // when the window that asked has gone or cancelled. Without one the thread
    // asks a fresh agent of its own (no history, no functions). Until the thread
    // has ended the agent belongs to it: its owner sends no other question
    // meanwhile.
    std::shared_ptr<TAiAgent> ChatAgent;
    QString PostData; // the question
    // The window that gets the answer is the receiver (SetReceiver), a
    // TChatResponseReceiver; a window closed meanwhile gets nothing.

    QString Response() const { return FResponse; }
    QString Error() const { return FError; }

protected:
    void run() override;

private:
    QString FResponse;
    QString FError;
};
