#pragma once
// The reward a quest's giver hands over when the quest is done: one of the
// giver's belongings (general items, weapons, armour, auxiliary armour, in that
// order), named on the quest sheet by its title and stored by its ID.
#include <QString>
#include <QStringList>

class TBaseCharacter;

// The sheet's "Reward Item" list: "None", then the titles of the giver's
// belongings with an ID of 1 or more; Chosen is the title of the last of them
// whose ID is RewardID, else "None". Only "None" without a giver.
struct TRewardChoices {
    QStringList Titles;
    QString Chosen;
};
TRewardChoices RewardChoices(const TBaseCharacter* Giver, int RewardID);

// The reward ID for the title chosen on the sheet: -1 for "None" or no title; the
// ID of the giver's first belonging with that title in each list, a later list
// winning; Current when there is no giver or no belonging has the title.
int RewardIDForTitle(const TBaseCharacter* Giver, const QString& Title, int Current);
