#pragma once
// What the world model needs of the running game (the player's party, the log,
// sounds). The main window implements it; tests install a fake. The world model
// never reaches up to the main window directly.
#include <QString>
#include <vector>

class TParty;
class TAdventure;
class TBaseCharacter;
class TLocation;

// What the character rules read of one quest of the open adventure.
struct TQuestFacts {
    int ID = -1;
    int IDOfNPCGivingTheQuest = -1;
    int MonsterToDefeatID = -1;
    int PersonToGetID = -1;
    bool EndsGame = false;
    bool IsSlayQuest = false;
};

class TGameContext {
public:
    virtual ~TGameContext() = default;

    // The player's party; nullptr before one exists.
    virtual TParty* MyParty() { return nullptr; }
    // A line for the play-screen log.
    virtual void LogMessage(const QString& Text) {}
    // Plays one of the game's sound effects by name.
    // True when playback started.
    virtual bool PlaySoundItem(const QString& Name, bool Loop) { return false; }
    // The open adventure; nullptr when none is open.
    virtual TAdventure* ActiveAdventure() { return nullptr; }
    // The original members the player left behind in places; nullptr before one
    // exists.
    virtual TParty* MyDroppedOffParty() { return nullptr; }
    // The play screen's party panel shows this member (nullptr: none left). Called
    // on the UI thread.
    virtual void ShowPartyMember(TBaseCharacter* Character) {}
    // The event manager's rumour text of the party's deeds; HasEventManager is
    // false until the main window has one, and the deeds then go nowhere.
    virtual bool HasEventManager() { return false; }
    virtual QString Deeds() { return QString(); }
    virtual void SetDeeds(const QString& Deeds) {}
    // The location the party is in; nullptr in the wilderness between places
    // and with no adventure open.
    virtual TLocation* NextLocation() { return nullptr; }
    // The quests of the open adventure, in order; empty with no adventure open.
    virtual std::vector<TQuestFacts> ActiveQuests() { return {}; }
    // The party already holds the quest's item.
    virtual bool QuestItemAlreadyReceived(int QuestID) { return false; }
    // The level of the player's party as last worked out (0 with no party).
    virtual int CurrentPartyLevel() { return 0; }
};

// The context in force; never null (a silent default stands in until one is set).
TGameContext* GameContext();
// Installs a context (nullptr restores the silent default).
void SetGameContext(TGameContext* Context);
