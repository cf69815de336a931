/*
 * Asks an agent one prompt on a worker thread, has a voice speak the answer if one is set, and
 * last hands the end handler to the UI thread through Complete.
 */
#include "ai/agentthread.h"

#include "ai/aiagent.h"

#include <QDebug>

void TAgentThread::SetOnEndExecute(QObject* Owner, std::function<void()> Handler) {
    FOnEndExecute = std::move(Handler);
    SetReceiver(Owner);
}

void TAgentThread::run() {
    if (!AIAGent)
        return;
    bool Answered = false;
    try {
        AIAGent->SubmitPrompt();
        Answered = true;
    } catch (...) {
        // An exception ends here as the agent's failure state, so the end handler is still handed
        // over.
        AIAGent->MarkFailed(CurrentExceptionText());
    }
    if (Answered && GMVoice) {
        try {
            GMVoice->SpeakNPCAndWait(NPC, AIAGent->Response());
        } catch (...) {
            // A voice that fails leaves the answer on screen only.
            qWarning().noquote() << "Speaking an answer failed:" << CurrentExceptionText();
        }
    }
    if (!FOnEndExecute)
        return;
    Complete(FOnEndExecute);
}
