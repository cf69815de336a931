// Checks of an adventure made by the model, and which item opens which sealed
// place. The messages are fed back to the model for repair and shown to the
// author, so their wording must not change.
#include "world/adventure.h"

#include "world/cataloguelookup.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/monstercharacter.h"
#include "world/party.h"

namespace {
QString Num(int Value) { return QString::number(Value); }

// Collects the messages of one validation run: the result is the last one; with
// a list every message is appended to it.
class TValidationMessages {
public:
    explicit TValidationMessages(QStringList* AList) : FList(AList) {}

    void Add(const QString& AMessage) {
        FResult = AMessage;
        if (FList)
            FList->append(AMessage);
    }
    // Checks that stop at their first fault stop only when no list is kept.
    bool StopsHere() const { return FList == nullptr; }
    const QString& Result() const { return FResult; }

private:
    QStringList* FList;
    QString FResult;
};

std::vector<TInventoryItem*> ItemsOf(const TContainerOfInventory* AChest) {
    std::vector<TInventoryItem*> items;
    if (AChest)
        for (const auto& item : AChest->InventoryItems)
            items.push_back(item.get());
    return items;
}
} // namespace

std::vector<TQuestFacts> TAdventure::QuestFacts() const {
    std::vector<TQuestFacts> facts;
    for (const auto& quest : QuestItems) {
        TQuestFacts fact;
        fact.ID = quest->ID;
        fact.IDOfNPCGivingTheQuest = quest->IDOfNPCGivingTheQuest;
        fact.MonsterToDefeatID = quest->MonsterToDefeatID;
        fact.PersonToGetID = quest->PersonToGetID;
        fact.EndsGame = quest->EndsGame;
        fact.IsSlayQuest = quest->QuestType == qtSlay;
        facts.push_back(fact);
    }
    return facts;
}

QString TAdventure::ValidateAdventure(bool& TemplateCharError, bool& TemplateMonsterError, QStringList* AList) const {
    TValidationMessages messages(AList);
    TemplateCharError = false;
    TemplateMonsterError = false;

    for (const auto& quest : QuestItems) {
        if (quest->ID == -1) {
            messages.Add("The Quest: " + quest->Narrative + " has an invalid ID (-1)");
            if (messages.StopsHere())
                return messages.Result();
        }
        if (quest->EndsGame && !GetItemByID(quest->QuestItemID)) {
            messages.Add("The QuestItemID: " + Num(quest->QuestItemID) + " is missging from the narrative: " +
                         quest->Narrative + " and can not be found in the campaign.");
            if (messages.StopsHere())
                return messages.Result();
        }
        if (quest->EndsGame && !GetCharacterByID(quest->IDOfNPCGivingTheQuest)) {
            messages.Add(MissingQuestGiverMessage(*quest));
            if (messages.StopsHere())
                return messages.Result();
        }
    }

    for (const auto& quest : QuestItems)
        if (!GetCharacterByID(quest->IDOfNPCGivingTheQuest)) {
            messages.Add(MissingQuestGiverMessage(*quest));
            if (messages.StopsHere())
                return messages.Result();
        }

    for (const auto& quest : QuestItems) {
        if (GetItemByID(quest->QuestItemID))
            continue;
        if (quest->PersonToGetID < 0)
            messages.Add("There is no quest item with an ID of " + Num(quest->QuestItemID) +
                         " for the adventure narrative  " + quest->Narrative);
        else if (!GetCharacterByID(quest->PersonToGetID))
            messages.Add("There is no person to get with an ID of " + Num(quest->PersonToGetID) +
                         " for the adventure narrative  " + quest->Narrative);
        else
            continue;
        if (messages.StopsHere())
            return messages.Result();
    }

    QString monsterFault;
    ForEachCharacter([&](TBaseCharacter* character) {
        auto* monster = dynamic_cast<TMonsterCharacter*>(character);
        if (monster && monster->TemplateTitle.isEmpty()) {
            messages.Add(monster->Title + " has an invalid MonsterID");
            if (messages.StopsHere()) {
                monsterFault = messages.Result();
                return false;
            }
        }
        return true;
    });
    if (!monsterFault.isEmpty())
        return monsterFault;

    // The quests of this adventure decide, not those of the adventure open in the
    // main window: the creator validates an adventure before it is opened.
    const std::vector<TQuestFacts> quests = QuestFacts();
    bool hasEndGame = false;
    for (const auto& quest : QuestItems)
        hasEndGame = hasEndGame || quest->EndsGame;
    int firstID = -1, secondID = -1;
    QString firstTitle, secondTitle;
    ForEachCharacter([&](TBaseCharacter* character) {
        if (!character->GameEndsWhenKilled(quests))
            return true;
        hasEndGame = true;
        if (firstID == -1) {
            firstID = character->ID;
            firstTitle = character->Title;
        } else {
            secondID = character->ID;
            secondTitle = character->Title;
        }
        return true;
    });
    if (!hasEndGame && !DungeonCrawl)
        messages.Add("There is no endgame to this adventure.  Please specify an endgame when either a monster is "
                     "killed or a quest item revceived.");
    if (firstID != -1 && secondID == firstID)
        messages.Add("The following two monsters have the same id (" + Num(firstID) + "), please make them unique. " +
                     firstTitle + " and " + secondTitle);

    ForEachCharacter([&](TBaseCharacter* character) {
        if (dynamic_cast<TMonsterCharacter*>(character)) {
            if (!Catalogue()->GetMonsterByTitle(character->TemplateTitle)) {
                messages.Add("A monster has an invalid Template Title: " + character->TemplateTitle);
                TemplateMonsterError = true;
            }
        } else if (!Catalogue()->GetCharacterTemplateByTitle(character->TemplateTitle)) {
            messages.Add("A character has an invalid Template Title: " + character->TemplateTitle);
            TemplateCharError = true;
        }
        return true;
    });
    return messages.Result();
}

QString TAdventure::MissingQuestGiverMessage(const TQuestItem& AQuest) {
    return "There is no characted with an ID of " + Num(AQuest.IDOfNPCGivingTheQuest) + " to give the item " +
           Num(AQuest.QuestItemID) + " to for the narrative: " + AQuest.Narrative;
}

bool TAdventure::ValidateSeal(const TInventoryItem* AItem, const TLocation* ADungeonLocation) {
    if (!AItem || !ADungeonLocation)
        return false;
    if (!AItem->Title.contains(QLatin1String("Seal"), Qt::CaseInsensitive) &&
        !AItem->Title.contains(QLatin1String("Key"), Qt::CaseInsensitive))
        return false;
    QString stripped = AItem->Title;
    for (const char* part : {"Dungeon Seal for ", "Dungeon", "Seal", "For ", "Key", ":"})
        stripped.remove(QLatin1String(part), Qt::CaseInsensitive);
    stripped = stripped.trimmed();
    const QString& dungeon = ADungeonLocation->Title();
    // An empty text is found in every text; neither side may be empty to match.
    if (stripped.isEmpty() || dungeon.isEmpty())
        return false;
    return stripped.contains(dungeon, Qt::CaseInsensitive) || dungeon.contains(stripped, Qt::CaseInsensitive);
}

TLocation* TAdventure::FindSealForDungeon(const TLocation* ADungeon) const {
    auto isSeal = [&](const TInventoryItem* item) {
        return item->Title.toLower().contains(QLatin1String("seal")) && ValidateSeal(item, ADungeon);
    };
    for (const auto& location : Locations) {
        for (const auto& chest : location->Chests)
            for (const TInventoryItem* item : ItemsOf(chest.get()))
                if (isSeal(item))
                    return location.get();
        for (const auto& party : location->Parties)
            for (const TInventoryItem* item : ItemsOf(party->Chest.get()))
                if (isSeal(item))
                    return location.get();
    }
    return nullptr;
}

QString TAdventure::FixBadSeals(bool PerformFix) {
    for (const auto& location : Locations)
        if (location->IsSealed && !FindSealForDungeon(location.get()))
            return location->Title() + " is locked but missing a Dungeon Seal to unlock it.";

    QString result;
    // Moves the seal into the first chest of the first other dungeon; false when
    // that dungeon has no chest (or there is none).
    auto moveSeal = [&](TLocation* dungeon, TContainerOfInventory* from, TInventoryItem* seal) {
        for (const auto& other : Locations) {
            if (other.get() == dungeon || other->LocationType != ltDungeon)
                continue;
            if (other->Chests.empty())
                return false;
            auto& items = from->InventoryItems;
            for (auto it = items.begin(); it != items.end(); ++it)
                if (it->get() == seal) {
                    other->Chests.front()->InventoryItems.push_back(std::move(*it));
                    items.erase(it);
                    return true;
                }
            return false;
        }
        return false;
    };
    // Looks for the dungeon's own seal in one of its containers; true when the
    // operation is over (a fault to report, or a seal moved).
    auto checkHolder = [&](TLocation* dungeon, TContainerOfInventory* holder, const char* tail) {
        for (TInventoryItem* item : ItemsOf(holder)) {
            if (!ValidateSeal(item, dungeon))
                continue;
            result = "The location " + dungeon->Title() + " has the dungeon seal: " + item->Title + tail;
            if (!PerformFix)
                return true;
            if (moveSeal(dungeon, holder, item)) {
                result.clear();
                return true;
            }
        }
        return false;
    };
    for (const auto& location : Locations) {
        if (location->LocationType != ltDungeon)
            continue;
        TLocation* dungeon = location.get();
        if (dungeon->IsSealed)
            for (const auto& chest : dungeon->Chests)
                if (checkHolder(dungeon, chest.get(), " . Please move the seal to another location."))
                    return result;
        for (const auto& party : dungeon->Parties)
            if (checkHolder(dungeon, party->Chest.get(), " in a chest. Please move the seal to another location."))
                return result;
    }
    return result;
}
