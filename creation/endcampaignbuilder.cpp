/*
 * Runs two model requests in a row on a worker thread, a picture and then a story, and hands both
 * to the adventure. Each request reports its failure through its own reference, so one can fail
 * while the other still counts. run joins the reasons into one text, stores the results on the UI
 * thread and then calls the completion.
 */
#include "creation/endcampaignbuilder.h"

#include "ai/aiagent.h"
#include "ai/uithread.h"
#include "storage/datamodule.h"
#include "world/adventure.h"

#include <QtDebug>

namespace {

// An empty reply, a failure reply and the picture error text all count as no answer.
bool IsFailureWord(const QString& Reply) {
    return Reply.isEmpty() || TAiAgent::IsFailure(Reply) || Reply == TAiAgent::cPictureError;
}

// Why Agent's request brought nothing usable; a reply without text when it
// names no reason of its own.
TModelFailure FailureOf(const TAiAgent& Agent) {
    return Agent.LastFailure().IsFailed() ? Agent.LastFailure() : TModelFailure::Empty();
}

// Runs one request of Agent; false, with why in Failure, when it raised.
template <class TRequest>
bool Sent(const TAiAgent& Agent, TRequest Request, TModelFailure& Failure) {
    try {
        Request();
        return true;
    } catch (...) {
        // The agent's own reason goes first; the exception is asked only when the agent recorded
        // none.
        Failure = Agent.LastFailure().IsFailed() ? Agent.LastFailure() : TModelFailure::FromCurrentException();
        qWarning().noquote() << "An ending request failed:" << Failure.Reason();
        return false;
    }
}

// What of the ending the model did not make, with the story's reason first.
QString NotMadeText(const TModelFailure& Picture, const TModelFailure& Story) {
    if (!Picture.IsFailed() && !Story.IsFailed())
        return QString();
    // At least one of the two failed here, so a story without failure means that the picture
    // failed, and the other way round.
    const QString what = !Story.IsFailed()     ? QStringLiteral("The ending picture could not be made.")
                         : !Picture.IsFailed() ? QStringLiteral("The ending story could not be made.")
                                               : QStringLiteral("The ending story and picture could not be made.");
    return WithReason(what, Story.IsFailed() ? Story : Picture);
}

} // namespace

QString TEndCampaingBuilder::StoryPrompt(const QString& AdventureDescription, const QString& Ending,
                                         const QString& Deeds) {
    QString prompt =
        QStringLiteral("Write a short and focused story (around 100 - 350 words) based on the ending of the "
                       "adventure described as :") +
        AdventureDescription + QStringLiteral(" where the ending was : ") + Ending;
    // Without deeds no sentence is added, and the prompt ends with the ending text.
    if (!Deeds.isEmpty())
        prompt += QStringLiteral(" Here are some events the players had to overcome to get to the ending: ") + Deeds;
    return prompt;
}

QString TEndCampaingBuilder::AskPicture(TModelFailure& Failure) {
    TAiAgent agent(true);
    agent.SetChatTimeout(FChatTimeout);
    agent.SetRole(QStringLiteral("Image generator for RPG Adventure Game"));
    agent.SetPrompt(
        QStringLiteral("Create image description prompt to be used with DALE based on the following description: ") +
        Description);
    if (!Sent(
            agent, [&agent] { agent.SubmitPrompt(); }, Failure))
        return QString();
    const QString imagePrompt = agent.Response();
    // A failure word is no description to draw.
    if (IsFailureWord(imagePrompt)) {
        Failure = FailureOf(agent);
        return QString();
    }
    // A second agent draws, with the description written by the first one as its prompt.
    TAiAgent painter(true);
    painter.SetPrompt(imagePrompt);
    if (!Sent(
            painter, [&painter] { painter.DrawPicture(); }, Failure))
        return QString();
    // A request that did not throw may still bring no picture: the reply can be the error text, or
    // the image can be empty.
    if (painter.Response() == TAiAgent::cPictureError || painter.PictureImage().isEmpty()) {
        Failure = FailureOf(painter);
        return QString();
    }
    return painter.PictureImage();
}

QString TEndCampaingBuilder::AskStory(const QString& AdventureDescription, TModelFailure& Failure) {
    TAiAgent agent(true);
    agent.SetChatTimeout(FChatTimeout);
    agent.SetRole(QStringLiteral("Summarizer for RPG Game Endings"));
    agent.SetPrompt(StoryPrompt(AdventureDescription, Description, Deeds));
    if (!Sent(
            agent, [&agent] { agent.SubmitPrompt(); }, Failure))
        return QString();
    if (IsFailureWord(agent.Response())) {
        Failure = FailureOf(agent);
        return QString();
    }
    return agent.Response();
}

void TEndCampaingBuilder::run() {
    try {
        // Without an adventure the requests still run, the story's with an empty description.
        const QString adventureDescription = Adventure ? Adventure->Description : QString();
        TModelFailure pictureFailure;
        TModelFailure storyFailure;
        const QString picture = AskPicture(pictureFailure);
        QString story;
        // A cancel that came during the picture is noticed here, and the story is not asked for.
        if (IsCancelled())
            storyFailure = TModelFailure::Cancelled();
        else
            story = AskStory(adventureDescription, storyFailure);
        // The composed ending stays the story when the model gave none.
        if (story.isEmpty())
            story = Description;
        FFailureText = NotMadeText(pictureFailure, storyFailure);
        // Saving reads the player's party and the deeds: UI thread only.
        TAdventure* adventure = Adventure;
        if (adventure)
            RunOnUiThread([adventure, picture, story] {
                adventure->EndImage = picture;
                adventure->EndMessage = story;
                if (dmData && dmData->IsOpen())
                    dmData->SaveAdventure(adventure);
            });
    } catch (...) {
        qWarning().noquote() << "The adventure ending failed:" << CurrentExceptionText();
    }
    // Outside the try, so the completion is called after an exception as well.
    if (FCallBack)
        Complete(FCallBack);
}
