#pragma once
// The protocol every worker of the campaign creator follows: made with the
// adventure to work on and a completion callback, it runs its build step off the
// UI thread, sets its result (ID) and status, and runs the callback once on the UI
// thread while it waits; it frees itself after that. Whatever goes wrong inside
// (a request that raises, a service error, a reply the campaign reader cannot
// read) still ends in one hand-over with ID -1 and a readable status, so the
// modal creator never waits for ever.
#include "ai/modelfailure.h"
#include "ai/workerthread.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

class TAdventure;
class TAiAgent;

// Result values a worker hands over.
constexpr int cBuildFailed = -1;
constexpr int cBuildChanged = 0; // the error checker changed the adventure: validate again
constexpr int cBuildDone = 1;

// The status text a worker publishes while it runs. The creator keeps the board
// after the worker has freed itself, so the status bar never reads an ended thread.
class TBuildStatusBoard {
public:
    void Publish(const QString& Text);
    QString Text() const;

private:
    mutable std::mutex FLock;
    QString FText;
};

// A failed build step; its text is the status handed over to the creator.
class EBuildStepFailed : public std::runtime_error {
public:
    explicit EBuildStepFailed(const QString& Status);
    QString Status() const { return FStatus; }

private:
    QString FStatus;
};

// What the creator hands its workers; each takes the inputs of its own step.
struct TBuildSettings {
    int Level = 0;
    QString Lore;
    bool IsDungeonCrawl = false;
    int MinVillages = 1;
    int MinDungeons = 1;
    int MinKeeps = 1;
};

class TBuilderThread : public TWorkerThread {
public:
    TBuilderThread();
    ~TBuilderThread() override;

    // Set before start(); the adventure is not owned and the worker alone uses it
    // until the callback has run.
    void SetAdventure(TAdventure* AAdventure) { FAdventure = AAdventure; }
    TAdventure* Adventure() const { return FAdventure; }
    // On the UI thread: the worker becomes the owner of the adventure it works
    // on (a cancelled step's, whose dialog goes before the worker has ended); it
    // is freed with the worker.
    void OwnAdventure(std::unique_ptr<TAdventure> AAdventure);
    void SetCallBack(std::function<void()> ACallBack) { FCallBack = std::move(ACallBack); }
    // How long each model request may take (tests shorten it).
    void SetChatTimeout(std::chrono::milliseconds Value) { FChatTimeout = Value; }

    // Read by the callback while the worker waits for it.
    int ID() const { return FID; }
    QString Status() const { return FStatus->Text(); }
    // Why the step failed, for the line under its status (kind None when it did
    // not fail, or failed for a reason of its own, such as a map without room);
    // a step the player cancelled says so.
    const TModelFailure& Failure() const { return FFailure; }
    std::shared_ptr<TBuildStatusBoard> StatusBoard() const { return FStatus; }

protected:
    // The step itself. Raising EBuildStepFailed (or anything else) ends it with ID
    // -1; the text of the failure stage in force becomes the status.
    virtual void Execute() = 0;

    void SetStatus(const QString& Text) { FStatus->Publish(Text); }
    // The status a failure is handed over with from here on.
    void SetFailureText(const QString& Text) { FFailureText = Text; }
    [[noreturn]] void Fail() const;
    // Fails the step with the reason a helper that asked the model gave.
    [[noreturn]] void Fail(const TModelFailure& Why) const;
    std::chrono::milliseconds ChatTimeout() const { return FChatTimeout; }

    // A conversation for this worker's requests.
    std::unique_ptr<TAiAgent> NewAgent() const;
    // Sends Prompt; a reply "ERROR", a service error ("CHAT ERROR") or a request
    // that raises fails the step with the failure text in force.
    QString Ask(TAiAgent& Agent, const QString& Prompt) const;
    // Reads a model reply into the adventure (with repair, without play state); a
    // reply the reader cannot read fails the step.
    void LoadReply(const QString& Reply) const;
    // Saves the adventure on the UI thread: the stored JSON reads the player's
    // party through the game context, which only the UI thread may touch.
    void SaveAdventure() const;

    int FID = cBuildChanged;
    TAdventure* FAdventure = nullptr;

private:
    void run() final;

    std::function<void()> FCallBack;
    std::unique_ptr<TAdventure> FOwnedAdventure;
    std::shared_ptr<TBuildStatusBoard> FStatus;
    QString FFailureText;
    // Set by the const helpers that meet a failed request or an unreadable reply.
    mutable TModelFailure FFailure;
    std::chrono::milliseconds FChatTimeout{400000};
};

// The text every worker hands over when it has no adventure.
extern const QString cNoAdventureStatus;
