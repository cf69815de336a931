/*
 * Fills the reward list of the quest sheet and turns the chosen title back into an ID. Both go
 * through ForEachPossession, which copies titles and IDs into four lists and hands them over one
 * at a time. Visiting by list matters: a break in a visitor ends only the current list.
 */
#include "world/questreward.h"

#include "world/basecharacter.h"
#include "world/container.h"

#include <QList>
#include <QPair>

namespace {

// The giver's belongings as (title, ID) by list: general items, weapons, armour,
// auxiliary armour.
template <class Visit>
void ForEachPossession(const TBaseCharacter& Giver, Visit VisitList) {
    const TContainerOfInventory* inventory = Giver.Possesions.get();
    if (!inventory)
        return;
    QList<QPair<QString, int>> items, weapons, armour, aux;
    for (const auto& item : inventory->InventoryItems)
        items.append({item->Title, item->ID});
    for (const auto* item : inventory->Weapons)
        weapons.append({item->Title, item->ID});
    for (const auto* item : inventory->Armor)
        armour.append({item->Title, item->ID});
    for (const auto* item : inventory->AuxArmor)
        aux.append({item->Title, item->ID});
    for (const auto& list : {items, weapons, armour, aux})
        VisitList(list);
}

} // namespace

TRewardChoices RewardChoices(const TBaseCharacter* Giver, int RewardID) {
    TRewardChoices choices{{QStringLiteral("None")}, QStringLiteral("None")};
    if (Giver)
        ForEachPossession(*Giver, [&](const QList<QPair<QString, int>>& List) {
            for (const auto& entry : List)
                if (entry.second >= 1) {
                    choices.Titles << entry.first;
                    if (entry.second == RewardID)
                        choices.Chosen = entry.first;
                }
        });
    return choices;
}

int RewardIDForTitle(const TBaseCharacter* Giver, const QString& Title, int Current) {
    // This test comes before the belongings are read, so an item really titled "None" also means
    // no reward.
    if (Title.isEmpty() || Title == QLatin1String("None"))
        return -1;
    int id = Current;
    if (Giver)
        ForEachPossession(*Giver, [&](const QList<QPair<QString, int>>& List) {
            for (const auto& entry : List)
                if (entry.first == Title) {
                    // With "Dagger" as ID 4 among the general items and ID 9 among the weapons, 4
                    // is found first and then replaced by 9.
                    id = entry.second;
                    break;
                }
        });
    return id;
}
