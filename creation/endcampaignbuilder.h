#pragma once
// The adventure's ending, made by the model once the party has won: a closing
// picture and a short story, stored in the adventure, which is saved; then the
// completion runs on the UI thread. Whatever fails, the completion runs once: a
// failed picture leaves EndImage empty, a failed story keeps the ending text the
// main window composed, and FailureText tells the player what was not made and
// why. The thread frees itself after the completion.
#include "ai/modelfailure.h"
#include "ai/workerthread.h"

#include <QString>

#include <chrono>
#include <functional>

class TAdventure;

class TEndCampaingBuilder : public TWorkerThread {
public:
    TEndCampaingBuilder() = default;

    // Set before start(), on the UI thread.
    QString Description;             // the ending text
    QString Deeds;                   // the party's deeds as one text; may be empty
    TAdventure* Adventure = nullptr; // not owned
    void SetCallBack(std::function<void()> ACallBack) { FCallBack = std::move(ACallBack); }
    void SetChatTimeout(std::chrono::milliseconds Value) { FChatTimeout = Value; }

    // What could not be made (the story, the picture or both), with the reason
    // on a line of its own; empty when both were made. Read in the completion.
    const QString& FailureText() const { return FFailureText; }

    // The story prompt for an adventure description (exposed for tests).
    static QString StoryPrompt(const QString& AdventureDescription, const QString& Ending, const QString& Deeds);

protected:
    void run() override;

private:
    // Each returns what the model made, empty when it failed, with why in Failure.
    QString AskPicture(TModelFailure& Failure);
    QString AskStory(const QString& AdventureDescription, TModelFailure& Failure);

    std::function<void()> FCallBack;
    QString FFailureText;
    std::chrono::milliseconds FChatTimeout{400000};
};
