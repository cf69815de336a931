#include "creation/endcampaignbuilder.h"

#include "ai/aiagent.h"
#include "ai/uithread.h"
#include "storage/datamodule.h"
#include "world/adventure.h"

#include <QtDebug>

namespace {

bool IsFailureWord(const QString& Reply) {
    return Reply.isEmpty() || TAiAgent::IsFailure(Reply) || Reply == TAiAgent::cPictureError;
}

} // namespace

QString TEndCampaingBuilder::StoryPrompt(const QString& AdventureDescription, const QString& Ending, const QString& Deeds) {
    QString prompt = QStringLiteral("Write a short and focused story (around 100 - 350 words) based on the ending of the "
                                    "adventure described as :") +
                     AdventureDescription + QStringLiteral(" where the ending was : ") + Ending;
    if (!Deeds.isEmpty())
        prompt += QStringLiteral(" Here are some events the players had to overcome to get to the ending: ") + Deeds;
    return prompt;
}

QString TEndCampaingBuilder::AskPicture(const QString& AdventureDescription) {
    Q_UNUSED(AdventureDescription);
    TAiAgent agent(true);
    agent.SetChatTimeout(FChatTimeout);
    agent.SetRole(QStringLiteral("Image generator for RPG Adventure Game"));
    agent.SetPrompt(QStringLiteral("Create image description prompt to be used with DALE based on the following description: ") +
                    Description);
    agent.SubmitPrompt();
    const QString imagePrompt = agent.Response();
    // A failure word is no description to draw.
    if (IsFailureWord(imagePrompt))
        return QString();
    TAiAgent painter(true);
    painter.SetPrompt(imagePrompt);
    painter.DrawPicture();
    if (painter.Response() == TAiAgent::cPictureError)
        return QString();
    return painter.PictureImage();
}

QString TEndCampaingBuilder::AskStory(const QString& AdventureDescription) {
    TAiAgent agent(true);
    agent.SetChatTimeout(FChatTimeout);
    agent.SetRole(QStringLiteral("Summarizer for RPG Game Endings"));
    agent.SetPrompt(StoryPrompt(AdventureDescription, Description, Deeds));
    agent.SubmitPrompt();
    return agent.Response();
}

void TEndCampaingBuilder::run() {
    QString picture;
    QString story;
    try {
        const QString adventureDescription = Adventure ? Adventure->Description : QString();
        try {
            picture = AskPicture(adventureDescription);
        } catch (...) {
            qWarning().noquote() << "The ending picture failed:" << CurrentExceptionText();
            picture.clear();
        }
        if (!IsCancelled()) {
            try {
                story = AskStory(adventureDescription);
            } catch (...) {
                qWarning().noquote() << "The ending story failed:" << CurrentExceptionText();
                story.clear();
            }
        }
        // The composed ending stays the story when the model gave none.
        if (IsFailureWord(story))
            story = Description;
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
    if (FCallBack)
        Complete(FCallBack);
}
