/*
 * Sends one wilderness prompt to a model on a worker thread and keeps the answer, or the reason
 * there is none, for the completion to read. PromptLines turns the template into the request text,
 * and run submits it and calls back after success and failure alike. The template is used through
 * a pointer and must outlive the run.
 */
#include "creation/promptwildernessthread.h"

#include "ai/aiagent.h"
#include "creation/creationtexts.h"
#include "storage/promptitem.h"

#include <QDebug>

TPromptWildernessThread::TPromptWildernessThread(std::function<void()> ACallBack) : FCallBack(std::move(ACallBack)) {}

QStringList TPromptWildernessThread::PromptLines(const TPromptItem& Template) {
    const QString legend = Template.GetIncludedTiles();
    // The template's size goes in first: 25 by 40 reads "25X40". A template without tiles of its
    // own gets the fixed legend.
    return {
        QStringLiteral("Generate a single ") + QString::number(Template.Width) + QStringLiteral("X") +
            QString::number(Template.Height) +
            QStringLiteral(" tile-based map. Each number represents a tile type based on the following key:"),
        legend.isEmpty()
            ? QStringLiteral("Use the following integers for tile types for terrain: grass=0,forest=1,"
                             "mountain=2,water=3, wall=7, cobblestone=8.")
            : QStringLiteral("Use the following integers for tile types terrain: ") + legend + QStringLiteral("."),
        QStringLiteral("Here is a description of the wilderness:"),
        Template.Prompt,
        QStringLiteral("The map output should be a JSON object with a single field MAP."),
        QStringLiteral("Put the tile of the Locations and its Title,X and Y location as JSON objects in a field "
                       "called LOCATIONS.  For example LOCATIONS=[{Title=Name,X=1,Y=1}]"),
    };
}

void TPromptWildernessThread::run() {
    JSONResult.clear();
    Error.clear();
    Failure = TModelFailure();
    // Created outside the try block so that the handler can still ask it for its last failure.
    TAiAgent agent(false);
    try {
        if (Prompt) {
            if (FChatTimeout.count() > 0)
                agent.SetChatTimeout(FChatTimeout);
            agent.SetUseThinkingModel(Prompt->Trait == QLatin1String("Logical"));
            agent.SetStrictJSON(true);
            agent.SetRole(QStringLiteral("You create tile based outdoor maps for an RPG game in medeivel times."));
            agent.SetPrompt(PromptLines(*Prompt).join(QLatin1Char('\n')));
            agent.SubmitPrompt();
            // The added line break means even an empty response is not an empty string, so readers
            // must trim before testing it.
            JSONResult = TextLines(agent.Response()).join(QLatin1Char('\n')) + QLatin1Char('\n');
            Failure = agent.LastFailure();
        }
    } catch (...) {
        // The editor's wait window closes in the completion all the same; an empty
        // answer is reported there.
        qWarning().noquote() << "The wilderness test request failed:" << CurrentExceptionText();
        // The agent's own failure is preferred; the exception is used when the agent recorded
        // none.
        Failure = agent.LastFailure().IsFailed() ? agent.LastFailure() : TModelFailure::FromCurrentException();
        Error = Failure.Reason();
        JSONResult.clear();
        // The editor recognises a failed request by a non-empty Error, so it must not stay blank.
        if (Error.isEmpty())
            Error = QStringLiteral("The request failed.");
    }
    // Also reached without a Prompt, with an empty result.
    if (FCallBack)
        Complete(FCallBack);
}
