#pragma once
// What a conversation does to the quests of the open adventure: quests granted
// by the character, an item or a person in custody handed to the character who
// asked for it, the quest completed and its reward revealed, the knowledge
// other characters gain from it, and the quest items and provisions the
// character offers the player in turn. Each rule changes the world and returns what
// the conversation window then shows or asks.
#include <QString>
#include <QStringList>
#include <vector>

class TAdventure;
class TBaseCharacter;
class TGMEventManager;
class TInventoryItem;
class TLocation;
class TParty;
class TQuestItem;
class TQuestNoteItem;

// The state of play a conversation's quest rules touch. Any of it may be absent.
struct TQuestScene {
    TAdventure* Adventure = nullptr;
    TParty* Party = nullptr;
    // The character the party talks to.
    TBaseCharacter* Character = nullptr;
    // Where the party is bound; the wilderness map stands in when there is none.
    TLocation* NextLocation = nullptr;
    // Records the deeds of the party, when the game keeps them.
    TGMEventManager* Events = nullptr;
};

// What handing over an item or a person came to.
struct THandOverOutcome {
    // The character's answer, replacing the one shown.
    QString Answer;
    // The quest notes now completed, each to be celebrated with the player.
    std::vector<TQuestNoteItem*> CompletedNotes;
    // Appended to the answer: the reward the quest revealed.
    QString Revealed;
    // The model is asked who else learns of the quest (when not empty).
    QString KnowledgePrompt;
    bool RefreshQuestNotes = false;
    // The party lost a member.
    bool PartyChanged = false;
    // The quest ends the adventure.
    bool EndsAdventure = false;
    // What of the quest's notes could not be stored, for the player to be told;
    // the hand-over itself stands.
    QString StoreFailure;
    // Why nothing was handed over though the character asked for it: in a
    // session that saves nothing, the delivery, its completed quest and its
    // reward could not be kept. The item or the person stays with the party.
    QString Refused;
};

// Stores each of Notes as it is now. A note that cannot be stored stays in the
// game as it is, and the rest are still tried. What the player is told of the
// first failure ("The quest notes could not be saved: ..."); empty when all
// were stored.
QString StoreQuestNotes(const std::vector<TQuestNoteItem*>& Notes);

// Quest items and provisions are what quests are about: the only items handed
// over in a conversation.
bool IsQuestOrProvisions(const TInventoryItem& Item);

// What the character tells the model of the quests it may grant: " " + the
// narrative of each of its quests, in list order; "You do not have any quest
// items." when it has none; empty without an adventure.
QString GetQuestTitles(const TAdventure* Adventure, const TBaseCharacter& Giver);

// Some member of the party is a person in custody, whom a character may ask for.
bool AnyMemberInCustody(const TParty* Party);

// What the character offers the player of its own: its quest items and
// provisions, the objects themselves, in inventory order.
std::vector<TInventoryItem*> OfferedItems(const TBaseCharacter& Giver);

// What the character's offer of an item came to.
struct TOfferOutcome {
    bool Taken = false;
    // Told to the character: the item the player took, or that the offer was declined.
    QString Reply;
};

// The player took Chosen from the character's offer (nullptr: declined it). It
// leaves the character's inventory for Party's chest; without a party (a test
// conversation) it is given up. A monster that may change sides is befriended
// by its gift.
TOfferOutcome TakeOfferedItem(TBaseCharacter& Giver, TInventoryItem* Chosen, TParty* Party);

// A test conversation, held in the template editor, starts from a character that
// knows of a lost map and holds it, so that an offer can be tried.
void PrepareTestConversation(TBaseCharacter& Character);

// Grants every quest of Character not granted yet (a note for each, in the data
// module); information quests pass their knowledge on at once. Their titles.
// A note that cannot be stored is kept all the same, and StoreFailure (when
// given) says why, for the player to be told; empty when all were stored.
QStringList GrantQuests(TAdventure* Adventure, TBaseCharacter* Character, QString* StoreFailure = nullptr);

// Completes Quest: every note of it is marked completed (a quest never granted
// gets its note now) and its deed recorded, and each living member of the party
// earns an adventure point. The notes completed. Notes that cannot be stored
// are completed all the same, and StoreFailure (when given) says why.
std::vector<TQuestNoteItem*> CompleteQuest(const TQuestScene& Scene, TQuestItem& Quest,
                                           QString* StoreFailure = nullptr);

// Moves the quest's reward into the party chest and tells the character; the
// text to append to the answer (empty when there is no reward).
QString GiveReward(const TQuestScene& Scene, TQuestItem& Quest);

// The request asking the model which other characters learn of Quest (empty when
// none is asked: no adventure, or the quest ends the game).
QString KnowledgeUpdatePrompt(const TAdventure* Adventure, const TQuestItem& Quest, const TBaseCharacter* Speaker);
// Adds the knowledge of each ID/KNOWLEDGE pair of Reply to the character named.
// A reply that breaks off keeps the pairs read before the fault.
void ApplyKnowledgeUpdate(TAdventure* Adventure, const QString& Reply);

// The player hands Chosen (an item of the party chest) to the character: taken
// when it is the item of one of the character's quests.
THandOverOutcome GiveItemToNpc(const TQuestScene& Scene, TInventoryItem& Chosen);
// The first member of the party in custody whom the character asked for is
// handed over and leaves the party.
THandOverOutcome DeliverFromCustody(const TQuestScene& Scene);
