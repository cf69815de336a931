#pragma once
// Builds the map and inhabitants of one place with the model, from one prompt
// template, off the UI thread; the prompt editor's location test and the
// adventure editor's new location use it.
//
//   auto* Thread = new TLocationThread([&] { ... read Thread->JSONResult ... });
//   Thread->Prompt = &Template;
//   Thread->Location = NewPlace.get();   // its kind, title and description set
//   Thread->start();                     // then show the wait window
//
// The completion callback runs on the UI thread once the build is over, whatever
// became of it, while the worker waits; inside it JSONResult and the filled
// Location may be read. The thread frees itself after that, so a caller keeps no
// pointer to it past the callback. Prompt and Location are borrowed and must not
// be touched until the callback runs.
#include "ai/modelfailure.h"
#include "ai/workerthread.h"

#include <QString>

#include <functional>

class TLocation;
class TPromptItem;

class TLocationThread : public TWorkerThread {
public:
    explicit TLocationThread(std::function<void()> ACallBack = {});

    TPromptItem* Prompt = nullptr;
    TLocation* Location = nullptr;
    // The builder's reply (the model's JSON); empty when nothing was built (a
    // wilderness or unknown kind, or a builder that failed).
    QString JSONResult;
    // Why the build brought no usable map (kind None when it did, or when the
    // kind has nothing to build); read it in the callback.
    TModelFailure Failure;

    // The name of the build dump for a place's title: the title reduced to
    // letters, digits, blanks, '-' and '_' ("Location" when nothing is left), and
    // ".JSON". Titles come from the model or from the user.
    static QString DumpFileName(const QString& Title);

protected:
    void run() override;

private:
    QString Build();

    std::function<void()> FCallBack;
};
