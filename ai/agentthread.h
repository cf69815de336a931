#pragma once
// One prompt of any agent, asked off the UI thread, with an optional spoken
// answer and an end handler on the UI thread (guide, deeds into rumours,
// knowledge updates, icon editor).
#include "ai/gamemastervoice.h"
#include "ai/workerthread.h"

#include <functional>
#include <memory>

class TAiAgent;

class TAgentThread : public TWorkerThread {
public:
    TAgentThread() = default;

    // The agent, with Prompt and everything else set by the caller. The thread
    // holds a share of it until it is freed, so the agent outlives every use the
    // request makes of it, whatever becomes of the window that asked. Without one
    // the thread ends at once.
    std::shared_ptr<TAiAgent> AIAGent;
    // Speaker of the answer when GMVoice is set; the voice is not owned.
    TNPC NPC;
    TGameMasterVoice* GMVoice = nullptr;

    // The end handler reads the agent's Response ("CHAT ERROR" with the reason
    // in Error when the request failed). The Owner becomes the receiver: once it
    // has been destroyed the request is cancelled and the handler dropped.
    void SetOnEndExecute(QObject* Owner, std::function<void()> Handler);

protected:
    void run() override;

private:
    std::function<void()> FOnEndExecute;
};
