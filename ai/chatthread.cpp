/*
 * Asks an agent one question on a worker thread and hands the answer, with a note of whether it is
 * JSON, to the receiver.
 */
#include "ai/chatthread.h"

#include "ai/aiagent.h"
#include "ai/responsereceivers.h"

#include <nlohmann/json.hpp>

#include <memory>

bool IsValidJSON(const QString& Text) {
    const QString Trimmed = Text.trimmed();
    // A bare value such as 42 is valid JSON but is turned down here.
    if (Trimmed.isEmpty() || !(Trimmed.startsWith(QLatin1Char('[')) || Trimmed.startsWith(QLatin1Char('{'))))
        return false;
    return nlohmann::json::accept(Trimmed.toStdString());
}

void TChatThread::run() {
    std::unique_ptr<TAiAgent> OwnAgent;
    TAiAgent* Agent = ChatAgent.get();
    if (!Agent) {
        OwnAgent = std::make_unique<TAiAgent>(false);
        Agent = OwnAgent.get();
    }
    try {
        Agent->SetPrompt(PostData);
        Agent->SubmitPrompt();
    } catch (...) {
        // The failure stays inside the thread: the agent records it, and it is read back below as
        // after a normal end.
        Agent->MarkFailed(CurrentExceptionText());
    }
    FResponse = Agent->Response();
    FError = Agent->Error();

    Complete([this] {
        if (auto* Receiver = dynamic_cast<TChatResponseReceiver*>(this->Receiver()))
            Receiver->ProcesResponse(FResponse, IsValidJSON(FResponse));
    });
}
