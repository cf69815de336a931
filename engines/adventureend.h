#pragma once
// How battles and adventures end: the quest a fallen monster completes, a
// dungeon left without monsters, a crawl whose every dungeon is cleared, the
// defeat of the party, and the texts the game master tells and the ending
// story is written from. Each rule changes the world and returns what the main
// window then shows.
#include <QString>

#include <functional>

class TAdventure;
class TLocation;
class TParty;
class TQuestItem;

// --- a battle's end ---------------------------------------------------------------

// The quest asking to defeat the battle's main monster (nullptr: none, or no main
// monster).
TQuestItem* QuestOfSlainMonster(const TAdventure& Adventure, int MainMonsterID);
// The monster Quest asked to defeat has fallen: a slay quest is completed. What
// the log says (the quest's new knowledge follows the title).
QString SlayQuestMonster(TQuestItem& Quest, const QString& MonsterTitle);
// Marks the open notes of the quest completed and stores them (when the data
// module is open). A note that cannot be stored is marked all the same; what
// the player is told of it (StoreQuestNotes), empty when all were stored.
QString CompleteQuestNotes(int QuestID);

// What the game master tells of a won battle. Status is the party's battle
// status, Slay what the fallen monster's quest brought.
QString VictorySpeech(const QString& MonsterTitle, const TLocation* NextLocation, const TAdventure& Adventure,
                      const QString& Status, const QString& Slay);
// What the deed of a won battle says.
QString VictoryDeed(const QString& MonsterTitle);
// Where a battle was fought: the place the party was bound for, else the
// wilderness (-1: neither).
int BattlePlaceID(const TLocation* NextLocation, const TAdventure& Adventure);

// After a won battle in Location: a dungeon (or a floor of one) left without
// monsters is cleared, and each living member earns an adventure point. False,
// and nothing earned, otherwise.
bool RewardDungeonCleared(TLocation* Location, TParty& Party);
QString DungeonClearedDeed(const TLocation& Location);
// A dungeon crawl is won when none of its dungeons holds a monster any more.
bool CrawlCompleted(const TAdventure& Adventure);
// The story a won crawl ends with.
QString CrawlEndMessage();

// --- the defeat -------------------------------------------------------------------

// What the game master tells of the party's defeat.
QString DefeatSpeech(const QString& MonsterTitle, const TLocation* NextLocation, const TAdventure& Adventure);

// What the welcome page shows at an adventure's end.
struct TEndPage {
    QString Title;
    QString Message;
    // Base64 PNG text (empty: the page keeps its picture).
    QString Picture;
};
// The defeat page: the adventure's defeat text and picture, else the stored art
// of a defeated party.
TEndPage DefeatPage(const TAdventure& Adventure);
// The congratulation page: the ending story and the adventure's end picture.
// Trouble, what of the ending the model could not make and why (on lines of
// their own), follows the story in a paragraph of its own.
TEndPage VictoryPage(const TAdventure& Adventure, const QString& Trouble = QString());

// --- the adventure's end ----------------------------------------------------------

// Each member earns an adventure point for the adventure's end.
void RewardAdventureEnd(TParty& Party);

// The living members by their roles, then the fallen after a sentence of their own.
QString PartyRolesText(TParty& Party);

// A crawl ends with its own end message, else with the cleared lands.
QString DungeonCrawlEndingText(const TAdventure& Adventure);

// The ending told when an adversary whose fall ends the game has no hit points
// left: the last one found, with where it fell and what it left the party.
// Before each such adversary's text OnAdversaryDefeated runs (the party is
// saved), and after each party that held one OnPartyDefeated runs (the battle
// ends). Empty when no adversary has fallen.
QString AdversaryEndingText(TAdventure& Adventure, TParty& Party, const std::function<void()>& OnAdversaryDefeated,
                            const std::function<void()>& OnPartyDefeated);

// The ending told when a quest that ends the game is completed: its narrative,
// where it was completed, who was given what. Empty when none is.
QString QuestEndingText(const TAdventure& Adventure, const TLocation* NextLocation, TParty& Party);

// Which ending a won adventure tells: a crawl its own, any other the fallen
// adversary's (the callbacks as AdversaryEndingText runs them), else the
// completed quest's. An adventure with an ending is completed; without one
// (empty text) it stays open.
QString CompleteAdventure(TAdventure& Adventure, const TLocation* NextLocation, TParty& Party,
                          const std::function<void()>& OnAdversaryDefeated,
                          const std::function<void()>& OnPartyDefeated);
