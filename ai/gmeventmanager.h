#pragma once
// The party's deeds, and what the people of the world have heard of them. Whoever
// notices a deed appends it to ActionItems; on every change of place the main
// window calls Propogate, which has the cheap model turn the pending deeds into
// an account of deeds and rumours that is appended to Deeds. NPCs in taverns and
// halls are told Deeds, and the ending story is written from it.
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class TAdventure;
class TAgentThread;
class TAiAgent;

// Ordinals are part of the deed's meaning for callers: never reorder.
enum TAventutreActionType : int {
    atDungeonCleared = 0,
    atMonsterKilled,
    atQuestItemRecovered,
    atNPSJoinedParty,
    atNPCCompletedQuest,
    atPlayerKilled
};

// One deed of the party.
struct TGMAdventureAction {
    TAventutreActionType ActionType = atDungeonCleared;
    QString ActionText;
    int X = -1;
    int Y = -1;
    int MonsterID = -1;
    int NPCID = -1;
    int ObjectID = -1; // item or quest
    int LocationID = -1;
};

class TGMEventManager : public QObject {
public:
    TGMEventManager() = default;
    ~TGMEventManager() override;

    // Pending deeds, oldest first. Used only on the UI thread.
    std::vector<std::unique_ptr<TGMAdventureAction>> ActionItems;
    // The account so far: each summary after one blank.
    QString Deeds;
    // The agent of the last summary. Each summary thread keeps its own agent alive
    // until it has ended, so a second summary started meanwhile does not pull the
    // first one's agent away.
    std::shared_ptr<TAiAgent> FActiveAgent;

    // Appends a deed; the manager owns it from now on.
    TGMAdventureAction& AddAction(TAventutreActionType ActionType, const QString& ActionText);

    // Hands the pending deeds to the model in the background (UI thread). With no
    // deeds nothing happens; with no open adventure the deeds stay pending.
    void Propogate();
    // The pending deeds as one text; empties ActionItems.
    QString GetActions();
    // The hook for changes to the adventure proposed by the model while the party
    // rests; none are proposed, so it does nothing.
    void ProcessEvents() {}

    // The open adventure at the last Propogate (not owned).
    TAdventure* Adventure() const { return FAdventure; }

private:
    // The end handler of a summary thread: appends that thread's answer, or the
    // deeds as they were sent when the summary failed.
    void OnGetDeeds(const TAiAgent& Agent, const QString& SentActions);

    TAdventure* FAdventure = nullptr;
    // The thread of the last summary; it frees itself when finished.
    QPointer<TAgentThread> FAgentThread;
};
