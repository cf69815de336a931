#include "ai/gmeventmanager.h"

#include "ai/agentthread.h"
#include "ai/aiagent.h"
#include "world/gamecontext.h"

namespace {
QString ActionPrefix(TAventutreActionType ActionType) {
    switch (ActionType) {
    case atDungeonCleared: return QStringLiteral(" Cleared the dungeon: ");
    case atMonsterKilled: return QStringLiteral(" Slayed the monster: ");
    case atQuestItemRecovered: return QStringLiteral(" Recovered an important item: ");
    case atNPSJoinedParty: return QStringLiteral(" New Party Member: ");
    case atNPCCompletedQuest: return QStringLiteral(" Completed a quest: ");
    case atPlayerKilled: return QStringLiteral(" Party Member Perished:");
    }
    return QString();
}
} // namespace

// A summary still running keeps its agent through its end handler; the manager
// is its receiver, so once the manager is gone the request is cancelled and the
// handler's work dropped.
TGMEventManager::~TGMEventManager() = default;

TGMAdventureAction& TGMEventManager::AddAction(TAventutreActionType ActionType, const QString& ActionText) {
    auto Action = std::make_unique<TGMAdventureAction>();
    Action->ActionType = ActionType;
    Action->ActionText = ActionText;
    ActionItems.push_back(std::move(Action));
    return *ActionItems.back();
}

QString TGMEventManager::GetActions() {
    QString Result;
    for (const auto& Action : ActionItems) {
        const QString Prefix = ActionPrefix(Action->ActionType);
        if (!Prefix.isEmpty())
            Result += Prefix + Action->ActionText;
    }
    ActionItems.clear();
    return Result;
}

void TGMEventManager::Propogate() {
    if (ActionItems.empty())
        return;
    TAdventure* Adventure = GameContext()->ActiveAdventure();
    if (!Adventure)
        return;
    FAdventure = Adventure;

    auto Agent = std::make_shared<TAiAgent>(true);
    Agent->SetRole(QStringLiteral(
        "You are a guide master for a medieval role playing game.  You will have insights to the game mechanics."));
    Agent->StartingData().append(QStringLiteral("Here are some accomplishments the players made:"));
    const QString Actions = GetActions();
    Agent->StartingData().append(Actions);
    Agent->SetPrompt(QStringLiteral(
        "Create a summary of the deeds that the players accomplished that other NPCs can become aware of based on "
        "the inputs provided.  These can be factual or rumor."));
    FActiveAgent = Agent;

    auto* Thread = new TAgentThread();
    Thread->AIAGent = Agent;
    Thread->SetOnEndExecute(this, [this, Agent, Actions] { OnGetDeeds(*Agent, Actions); });
    FAgentThread = Thread;
    Thread->start();
}

void TGMEventManager::OnGetDeeds(const TAiAgent& Agent, const QString& SentActions) {
    // Deeds is told to NPCs as what they have heard of the party: a result word
    // of a failed request would reach them as a rumour, and the deeds would be
    // lost, so the plain account of the deeds stands in for the summary.
    const bool Failed = TAiAgent::IsFailure(Agent.Response());
    Deeds += QStringLiteral(" ") + (Failed ? SentActions.trimmed() : Agent.Response());
    // The player learns why the rumours stay plain; a request the program
    // cancelled (closing) is no news.
    const TModelFailure& Failure = Agent.LastFailure();
    if (Failed && !Failure.IsCancelled())
        GameContext()->LogMessage(
            WithReason(QStringLiteral("The deeds of the party could not be turned into rumours."), Failure));
}
