#pragma once
// The adventure's ending, made by the model once the party has won: a closing
// picture and a short story, stored in the adventure, which is saved; then the
// completion runs on the UI thread. Whatever fails, the completion runs once: a
// failed picture leaves EndImage empty, a failed story keeps the ending text the
// main window composed. The thread frees itself after the completion.
#include "ai/workerthread.h"

#include <QString>

#include <chrono>
#include <functional>

class TAdventure;

class TEndCampaingBuilder : public TWorkerThread {
public:
    TEndCampaingBuilder() = default;

    // Set before start(), on the UI thread.
    QString Description;  // the ending text
    QString Deeds;        // the party's deeds as one text; may be empty
    TAdventure* Adventure = nullptr;  // not owned
    void SetCallBack(std::function<void()> ACallBack) { FCallBack = std::move(ACallBack); }
    void SetChatTimeout(std::chrono::milliseconds Value) { FChatTimeout = Value; }

    // The story prompt for an adventure description (exposed for tests).
    static QString StoryPrompt(const QString& AdventureDescription, const QString& Ending, const QString& Deeds);

protected:
    void run() override;

private:
    QString AskPicture(const QString& AdventureDescription);
    QString AskStory(const QString& AdventureDescription);

    std::function<void()> FCallBack;
    std::chrono::milliseconds FChatTimeout{400000};
};
