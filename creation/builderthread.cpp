/*
 * Runs one build step on a worker thread and turns however it ends into a result number, a status
 * text and one callback. run() calls the subclass's Execute(), and the helpers Ask, LoadReply and
 * SaveAdventure report trouble by throwing EBuildStepFailed with the failure text then in force.
 * Where a reason is known it goes into FFailure before the throw, since the exception carries only
 * the status. The status board has its own lock because the worker writes it while the UI thread
 * reads it.
 */
#include "creation/builderthread.h"

#include "ai/aiagent.h"
#include "ai/uithread.h"
#include "platform/jsontokens.h"
#include "storage/datamodule.h"
#include "world/adventure.h"

#include <QDebug>

const QString cNoAdventureStatus = QStringLiteral("Please create an adventure.");

void TBuildStatusBoard::Publish(const QString& Text) {
    std::lock_guard guard(FLock);
    FText = Text;
}

QString TBuildStatusBoard::Text() const {
    std::lock_guard guard(FLock);
    return FText;
}

EBuildStepFailed::EBuildStepFailed(const QString& Status) : std::runtime_error(Status.toStdString()), FStatus(Status) {}

TBuilderThread::TBuilderThread() : FStatus(std::make_shared<TBuildStatusBoard>()) {}

TBuilderThread::~TBuilderThread() {
    // The adventure it may own goes only once the thread no longer runs.
    if (isRunning()) {
        Cancel();
        wait();
    }
}

void TBuilderThread::run() {
    try {
        Execute();
    } catch (const EBuildStepFailed& Failure) {
        FID = cBuildFailed;
        SetStatus(Failure.Status());
    } catch (...) {
        // The player reads what the step was doing, and the cause under it.
        qWarning().noquote() << "A build step failed:" << CurrentExceptionText();
        FID = cBuildFailed;
        SetStatus(FFailureText);
        // A reason that a helper noted earlier is kept; the current exception supplies one only
        // when there is none yet.
        if (!FFailure.IsFailed())
            FFailure = TModelFailure::FromCurrentException();
    }
    // A cancel can surface as a failed request or save, so it replaces whatever reason was noted.
    // A step that ended well despite the cancel keeps its result.
    if (FID == cBuildFailed && IsCancelled())
        FFailure = TModelFailure::Cancelled();
    if (FCallBack)
        Complete(FCallBack);
}

void TBuilderThread::OwnAdventure(std::unique_ptr<TAdventure> AAdventure) { FOwnedAdventure = std::move(AAdventure); }

void TBuilderThread::Fail() const { throw EBuildStepFailed(FFailureText); }

void TBuilderThread::Fail(const TModelFailure& Why) const {
    FFailure = Why;
    Fail();
}

std::unique_ptr<TAiAgent> TBuilderThread::NewAgent() const {
    auto Agent = std::make_unique<TAiAgent>(false);
    Agent->SetChatTimeout(FChatTimeout);
    return Agent;
}

QString TBuilderThread::Ask(TAiAgent& Agent, const QString& Prompt) const {
    Agent.SetPrompt(Prompt);
    try {
        Agent.SubmitPrompt();
    } catch (...) {
        qWarning().noquote() << "A build request failed:" << CurrentExceptionText();
        // The agent's own reason comes first, and the exception is used only when the agent
        // recorded none. Fail() then throws out of this handler, so the code below sees only a
        // submit that returned.
        FFailure = Agent.LastFailure().IsFailed() ? Agent.LastFailure() : TModelFailure::FromCurrentException();
        Fail();
    }
    const QString Reply = Agent.Response();
    if (TAiAgent::IsFailure(Reply)) {
        if (!Agent.Error().isEmpty())
            qWarning().noquote() << "The model service refused a build request:" << Agent.Error();
        FFailure = Agent.LastFailure();
        Fail();
    }
    return Reply;
}

void TBuilderThread::LoadReply(const QString& Reply) const {
    try {
        FAdventure->LoadFromJSON(Reply, true, false);
    } catch (const EJsonError& Error) {
        qWarning().noquote() << "The model's adventure could not be read:" << Error.what();
        FFailure = TModelFailure::NotJson();
        Fail();
    }
}

void TBuilderThread::SaveAdventure() const {
    TAdventure* Adventure = FAdventure;
    // A step given up stores nothing: the store keeps the last finished step. The
    // cancel comes from the UI thread, so asking there decides it.
    RunOnUiThread([this, Adventure] {
        if (IsCancelled())
            Fail();
        if (dmData)
            dmData->SaveAdventure(Adventure);
    });
}
