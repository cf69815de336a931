#pragma once
// An ordered group of characters with a shared chest and a food status: the
// player's party, the original members dropped off in a location, and the one-
// character parties that stand for each NPC and adversary of a location.
#include <QString>
#include <memory>
#include <vector>

class TBaseCharacter;
class TContainerOfInventory;

// Ordinals are stored: never reorder.
enum TFoodSecurity : int { fsWellFeed = 0, fsSustained, fsHungry, fsMalnourished, fsStarving };

class TParty {
public:
    TParty();
    ~TParty();
    TParty(const TParty&) = delete;
    TParty& operator=(const TParty&) = delete;

    QString FImage; // no rule reads it
    int ID = 0;
    int CampaignID = 0;
    // Gold (its first general item), rations, torches, lock picks, powder and
    // spare equipment.
    std::unique_ptr<TContainerOfInventory> Chest;
    TFoodSecurity FoodStatus = fsWellFeed;

    // The members in party order.
    const std::vector<TBaseCharacter*>& Characters() const { return FCharacters; }
    // Appends a member the party owns from now on (the player's party).
    TBaseCharacter* Add(std::unique_ptr<TBaseCharacter> Character);
    // Appends a member owned elsewhere (a location's party refers to its character).
    void AddReference(TBaseCharacter* Character);
    // Takes the member out of the party; the result owns it when the party did, and
    // is empty when the party only referred to it or did not hold it.
    std::unique_ptr<TBaseCharacter> Remove(TBaseCharacter* Character);
    // Empties the party, releasing the members it owns.
    void Clear();
    // Swaps the member with its neighbour Step places away (-1 before, +1 after);
    // false, and nothing moves, when there is no such neighbour.
    bool MoveMember(TBaseCharacter* Character, int Step);
    bool Owns(const TBaseCharacter* Character) const;

    // Some living member is poisoned.
    bool Poisoned() const;
    // Cures each poisoned living member with the chance given (percent).
    void CurePoison(QString& ALog, int AChance);
    // Each member not yet poisoned, dead or alive, is poisoned one time in five.
    void CheckForSwampPoison();
    // Poison damage to each poisoned living member.
    void ApplyPoison(QString& ALog);
    TBaseCharacter* FindCharacterByID(int ID) const;

private:
    std::vector<TBaseCharacter*> FCharacters;
    std::vector<std::unique_ptr<TBaseCharacter>> FOwned;
};
