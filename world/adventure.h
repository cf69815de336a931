#pragma once
// One campaign: its texts and endings, the party's start and last position, its
// locations (with their inhabitants, chests and maps) and its quests. The adventure
// owns its locations and quests.
#include "world/baselocation.h"
#include "world/basecharacter.h"
#include "world/gamecontext.h"
#include "world/location.h"
#include "world/questitem.h"
#include "world/removedobjects.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class TContainerOfInventory;
class TInventoryItem;
class TParty;

// IDs inside an adventure are counted in 64 bits: one read from a file or a
// model reply may be the largest int, which has no successor.
// The lowest ID of From or more that Taken does not hold.
int LowestFreeID(const std::set<int>& Taken, int From);
// One more than Greatest; past the largest int, the lowest ID of From or more
// that Taken does not hold.
int IDAfter(qint64 Greatest, const std::set<int>& Taken, int From);

class TAdventure : public TBaseLocation {
public:
    TAdventure();
    ~TAdventure() override;
    TAdventure(const TAdventure&) = delete;
    TAdventure& operator=(const TAdventure&) = delete;

    // The database row; -1 until first saved.
    int ID = -1;
    // The build step to run next; an interrupted build resumes with it.
    int LastBuildStep = 0;
    // The build finished; also lets GetItemByID search the player's party.
    bool WasBuilt = false;
    QString Title;
    QString Description;
    QString EndMessage;
    QString DefeatedMessage;
    // Base64 PNG pictures.
    QString EndImage;
    QString DefeatedImage;
    // A dungeon crawl needs no end game.
    bool DungeonCrawl = false;
    int LastPosX = -1;
    int LastPosY = -1;
    // The party's starting tile on the wilderness; negative: none set.
    int StartX = -1;
    int StartY = -1;
    int LastLocation = -1;
    std::vector<std::unique_ptr<TLocation>> Locations;
    // Adventure-level parties, created empty.
    std::vector<std::unique_ptr<TParty>> Parties;
    // The model's campaign description made during creation.
    QString DescriptionFromAI;
    // The JSON text as last written for storage.
    QString AdventureJSON;
    // The people the party escorts as the party store last kept them (the text of
    // EscortsJSON). The party is stored more often than the adventure, so at the
    // open these stand in for the ones of the same ID in AdventureJSON's
    // "characters in custody"; a text kept for another adventure is ignored.
    QString StoredEscorts;
    bool Completed = false;
    // The opening has been narrated.
    bool Described = false;
    QString WildernessPrompt;
    QString AdvesaryPrompt;
    // Empty: none known in memory. The clear text is set by the editor or an import
    // and lives only in memory; the database keeps only PasswordHash.
    QString Password;
    // The salted hash stored for the password; a stored adventure comes back with
    // this alone. SetPassword empties it, so the next save hashes the new text.
    QString PasswordHash;
    void SetPassword(const QString& APassword);
    bool HasPassword() const { return !Password.isEmpty() || !PasswordHash.isEmpty(); }
    // True when the adventure has no password or AEntered is it.
    bool PasswordMatches(const QString& AEntered) const;
    std::vector<std::unique_ptr<TQuestItem>> QuestItems;
    // What the editors removed from the adventure's objects; freed with the
    // adventure, never saved.
    TRemovedObjects RemovedObjects;

    // --- the character walk: every character of every party of every location,
    // in list order (the player's party is not part of it). Stops when Visit
    // returns false.
    void ForEachCharacter(const std::function<bool(TBaseCharacter*)>& Visit) const;

    // --- IDs
    // One more than the greatest character ID; 0 when every character has -1, -1
    // when there are no characters.
    int GetNextID() const;
    // Numbers the characters still at -1. The first number given skips one past
    // the greatest in use, as stored adventures have always been numbered.
    void GiveCharactersIDs();
    bool CheckForIDCollision(int CharID) const;
    // The ID of a new place: one more than the greatest ID of the characters and
    // places, 1 at least; past the largest int, the lowest ID of 1 or more that
    // neither a character nor a place holds.
    int GetNextPlaceID() const;

    // --- lookups (nil, or the neutral value, when nothing matches)
    TBaseCharacter* GetCharacterByID(int ID) const;
    TInventoryItem* GetItemByID(int ID) const;
    // The container that holds the item GetItemByID finds, or nullptr.
    TContainerOfInventory* GetItemContainerByID(int ID) const;
    // The containers GetItemByID searches, in its order: the characters'
    // possessions, the chests, and in a finished adventure the player's party's
    // chest and members. Stops when Visit returns false.
    void ForEachItemContainer(const std::function<bool(TContainerOfInventory*)>& Visit) const;
    TLocation* GetLocationByID(int AID) const;
    // The place the party finds on the wilderness cell (X, Y) when it enters
    // there: the first of the list standing on it, whatever its kind, Besides
    // passed over. The one rule of a taken cell for whoever places a place.
    TLocation* GetLocationAtXY(int X, int Y, const TLocation* Besides = nullptr) const;
    TLocation* GetWildernessMap() const;
    int GetTownIndex(const TLocation* ATown) const;
    int GetLocationCount(TLocationType ALocationType) const;
    int GetStoreCount(TStoreType AStoreType) const;
    TQuestItem* GetQuestItemByItemID(int ItemID) const;

    // --- wilderness
    // The wilderness location; an adventure without one gets a plain one, so
    // the wilderness engine always has a map to start on.
    TLocation* EnsureWildernessMap();
    // Parties left without members (defeated monsters) leave the adventure.
    void RemoveEmptyParties();
    // Moves the character to a random forest tile deep in the wilderness forest;
    // it stays put when 100 draws find none.
    void HideCharacter(TBaseCharacter* AMonster) const;
    // Fills the wilderness location from the model's map reply (its "map" rows),
    // keeping at most the given number of tiles of each place kind; an excess
    // place takes the terrain written just before it. Nothing happens for an empty
    // text or without a wilderness. Malformed JSON raises EJsonError.
    void FixAndPatchMapTiles(const QString& JSONString, int MaxCastleCount, int MaxTownCount, int MaxDungeonCount,
                             int MaxShrineCount, int MaxRuneCount);
    // The most frequent non-grass code among the eight neighbours of (X, Y) in the
    // wilderness map codes MapList; -1 when none counts or there is no wilderness.
    // On a tie the lowest code wins.
    int MostFrequentNeighbor(int X, int Y, const QStringList& MapList) const;

    // --- validation and seals
    // The quests as the character rules read them.
    std::vector<TQuestFacts> QuestFacts() const;
    // Lists the adventure's faults; the result is the last message, empty when
    // there is none. With AList every message is appended to it and every check
    // runs; without it (nullptr) the checks of quests and monster IDs stop at their
    // first fault. The flags tell whether a character or monster template title is
    // unknown to the catalogue. End-game characters are judged by this
    // adventure's own quests, so an adventure not yet open validates correctly.
    QString ValidateAdventure(bool& TemplateCharError, bool& TemplateMonsterError, QStringList* AList) const;
    // The item is a seal or key of that place: its title, stripped of the words of
    // seals and keys, and the place's title contain one another.
    static bool ValidateSeal(const TInventoryItem* AItem, const TLocation* ADungeonLocation);
    // The first location holding a seal (not a mere key) of the place: in its
    // chests or its parties' chests.
    TLocation* FindSealForDungeon(const TLocation* ADungeon) const;
    // A sealed place whose seal exists nowhere, or a dungeon holding its own seal.
    // With PerformFix a seal held by its own dungeon moves to the first chest of
    // the first other dungeon. The fault found, or an empty text.
    QString FixBadSeals(bool PerformFix);

    // --- JSON
    // Storage: (true, false); export: (false, true); guide and current-adventure
    // file: (false, false).
    QString SaveToJSON(bool SaveImages, bool SaveForExport) const;
    QString GetGuideJSON() const { return SaveToJSON(false, false); }
    // FixErrors: adversaries whose template cannot be built become "Ghost"s.
    // ApplyPlayState: the deeds, the food status, the characters in custody and
    // the party members left in places reach the running game. Only a stored
    // adventure or an imported file carries play state; a model reply is read on a
    // worker thread and must never write the player's party or the event manager.
    // Malformed text raises EJsonError; what was read before the fault stays.
    // A text the game could not play (empty, not an object, a list such as
    // "locations" or a place's "NPCs" given as another kind) is read as far as
    // it goes, and the result names the first such fault; empty when there is
    // none. The model's replies are read the same way and the result ignored.
    QString LoadFromJSON(const QString& JSON, bool FixErrors, bool ApplyPlayState);
    // Why the adventure, just read with ReadFault as LoadFromJSON's result (or
    // not read at all: empty), cannot be played: that fault, else a missing
    // wilderness place; empty when it can be played.
    QString UnplayableReason(const QString& ReadFault = QString()) const;

private:
    // The characters in custody of this adventure, each replaced by the one of
    // the same ID that StoredEscorts keeps; a kept one whom the text still has in
    // a place leaves it for custody (see TakeOutOfPlace).
    std::vector<std::unique_ptr<TBaseCharacter>> WithStoredEscorts(
        std::vector<std::unique_ptr<TBaseCharacter>> InCustody);
    // Removes from its place the one character there with Escort's ID, when it
    // is the same character (its template) and not the player's own; false, with
    // the places untouched, otherwise.
    bool TakeOutOfPlace(const TBaseCharacter& Escort);
    static QString MissingQuestGiverMessage(const TQuestItem& AQuest);
};

// The people in custody in Party, with all they carry, as the party store keeps
// them for the adventure AdventureID: an object of "adventure" and the same
// "characters in custody" list the adventure's own text holds.
QString EscortsJSON(const TParty& Party, int AdventureID);
