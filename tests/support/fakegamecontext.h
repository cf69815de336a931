#pragma once
// A game context for tests: records the log and the sounds, holds a player's
// party when a test makes one, answers the quest questions from plain lists, and
// installs itself for its lifetime.
#include "world/gamecontext.h"
#include "world/party.h"

#include <QStringList>
#include <memory>
#include <set>
#include <vector>

class TFakeGameContext : public TGameContext {
public:
    TFakeGameContext();
    ~TFakeGameContext() override;

    std::unique_ptr<TParty> Party;
    QStringList Log;
    QStringList Sounds;
    std::vector<TQuestFacts> Quests;
    std::set<int> ReceivedQuests;
    // The open adventure, when a test opens one (not owned).
    TAdventure* Adventure = nullptr;
    std::unique_ptr<TParty> DroppedOffParty;
    // The event manager's deeds: absent until a test switches it on.
    bool EventManager = false;
    QString DeedsText;
    // Every member the party panel was asked to show, in order.
    std::vector<TBaseCharacter*> ShownMembers;
    // The place the party is in (not owned).
    TLocation* Location = nullptr;

    // Makes (or replaces) the player's party.
    TParty& MakeParty();

    TParty* MyParty() override { return Party.get(); }
    void LogMessage(const QString& Text) override { Log.append(Text); }
    bool PlaySoundItem(const QString& Name, bool) override {
        Sounds.append(Name);
        return true;
    }
    TAdventure* ActiveAdventure() override { return Adventure; }
    TParty* MyDroppedOffParty() override { return DroppedOffParty.get(); }
    void ShowPartyMember(TBaseCharacter* Character) override { ShownMembers.push_back(Character); }
    bool HasEventManager() override { return EventManager; }
    QString Deeds() override { return DeedsText; }
    void SetDeeds(const QString& Deeds) override { DeedsText = Deeds; }
    TLocation* NextLocation() override { return Location; }
    std::vector<TQuestFacts> ActiveQuests() override { return Quests; }
    bool QuestItemAlreadyReceived(int QuestID) override { return ReceivedQuests.count(QuestID) > 0; }
    int PartyLevel = 0;
    int CurrentPartyLevel() override { return PartyLevel; }

private:
    TGameContext* FPrevious;
};
