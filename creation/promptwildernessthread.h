#pragma once
// The prompt editor's wilderness test: asks the model, off the UI thread, for a
// wilderness map built from one wilderness template alone. It shares nothing
// with the campaign creator's wilderness step (TWildernessBuilderThread).
//
//   auto* Thread = new TPromptWildernessThread([&] { ... read Thread->JSONResult ... });
//   Thread->Prompt = &Template;
//   Thread->SetReceiver(Window);
//   Thread->start();                     // then show the wait window
//
// The completion runs on the UI thread while the worker waits, also when the
// request failed (JSONResult is then empty and Error says why); the thread frees itself after it.
#include "ai/modelfailure.h"
#include "ai/workerthread.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class TPromptItem;

class TPromptWildernessThread : public TWorkerThread {
public:
    explicit TPromptWildernessThread(std::function<void()> ACallBack = {});

    TPromptItem* Prompt = nullptr; // borrowed; untouched by the UI thread until the completion
    QString JSONResult;            // the model's answer, one line break after each line
    // Why the request failed (no connection, time-out, a body that is not JSON);
    // empty when the model answered, even with an empty answer.
    QString Error;
    // Why the request failed, also when the service answered with an error
    // status or without text (the answer is then its result word).
    TModelFailure Failure;

    // The request's lines for a wilderness template.
    static QStringList PromptLines(const TPromptItem& Template);
    // Tests shorten the wait for the model.
    void SetChatTimeout(std::chrono::milliseconds Value) { FChatTimeout = Value; }

protected:
    void run() override;

private:
    std::function<void()> FCallBack;
    std::chrono::milliseconds FChatTimeout{0};
};
