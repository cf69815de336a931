// Checks of an adventure made by the model, and which item opens which sealed
// place. The messages are fed back to the model for repair and shown to the
// author, so their wording must not change.
#include "world/adventure.h"

#include "world/cataloguelookup.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/monstercharacter.h"
#include "world/party.h"
#include "world/patternsearch.h"

#include <QHash>
#include <QSet>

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

// The lookups the checks make for each quest and each character, made once:
// walking every place for each of them made validation grow with the square of
// the number of places.
class TValidationIndex {
public:
    TValidationIndex(const TAdventure& AAdventure, const std::vector<TQuestFacts>& AQuests) {
        AAdventure.ForEachCharacter([this](TBaseCharacter* Character) {
            FCharacters.insert(Character->ID);
            return true;
        });
        AAdventure.ForEachItemContainer([this](TContainerOfInventory* Container) {
            for (const auto& item : Container->InventoryItems)
                FItems.insert(item->ID);
            return true;
        });
        for (const TQuestFacts& quest : AQuests)
            FQuestsAgainst[quest.MonsterToDefeatID].push_back(quest);
    }
    // GetCharacterByID and GetItemByID would find one.
    bool HasCharacter(int ID) const { return FCharacters.contains(ID); }
    bool HasItem(int ID) const { return FItems.contains(ID); }
    // The quests whose monster to defeat is ID: the only ones that can make a
    // character's death end the game.
    const std::vector<TQuestFacts>& QuestsAgainst(int ID) const {
        static const std::vector<TQuestFacts> none;
        auto found = FQuestsAgainst.constFind(ID);
        return found == FQuestsAgainst.constEnd() ? none : *found;
    }

private:
    QSet<int> FCharacters;
    QSet<int> FItems;
    QHash<int, std::vector<TQuestFacts>> FQuestsAgainst;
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
    // The quests of this adventure decide, not those of the adventure open in the
    // main window: the creator validates an adventure before it is opened.
    const std::vector<TQuestFacts> quests = QuestFacts();
    const TValidationIndex index(*this, quests);

    for (const auto& quest : QuestItems) {
        if (quest->ID == -1) {
            messages.Add("The Quest: " + quest->Narrative + " has an invalid ID (-1)");
            if (messages.StopsHere())
                return messages.Result();
        }
        if (quest->EndsGame && !index.HasItem(quest->QuestItemID)) {
            messages.Add("The QuestItemID: " + Num(quest->QuestItemID) + " is missging from the narrative: " +
                         quest->Narrative + " and can not be found in the campaign.");
            if (messages.StopsHere())
                return messages.Result();
        }
        if (quest->EndsGame && !index.HasCharacter(quest->IDOfNPCGivingTheQuest)) {
            messages.Add(MissingQuestGiverMessage(*quest));
            if (messages.StopsHere())
                return messages.Result();
        }
    }

    for (const auto& quest : QuestItems)
        if (!index.HasCharacter(quest->IDOfNPCGivingTheQuest)) {
            messages.Add(MissingQuestGiverMessage(*quest));
            if (messages.StopsHere())
                return messages.Result();
        }

    for (const auto& quest : QuestItems) {
        if (index.HasItem(quest->QuestItemID))
            continue;
        if (quest->PersonToGetID < 0)
            messages.Add("There is no quest item with an ID of " + Num(quest->QuestItemID) +
                         " for the adventure narrative  " + quest->Narrative);
        else if (!index.HasCharacter(quest->PersonToGetID))
            messages.Add("There is no person to get with an ID of " + Num(quest->PersonToGetID) +
                         " for the adventure narrative  " + quest->Narrative);
        else
            continue;
        if (messages.StopsHere())
            return messages.Result();
    }

    // One walk over the characters makes the three checks that concern them: the
    // walk is what costs once an adventure outgrows the caches. Their messages
    // keep the order of one check after the other, and a monster without a
    // template still ends validation without a list before the other two report.
    bool hasEndGame = false;
    for (const auto& quest : QuestItems)
        hasEndGame = hasEndGame || quest->EndsGame;
    int firstID = -1, secondID = -1;
    QString firstTitle, secondTitle;
    QStringList templateFaults;
    bool templateCharError = false, templateMonsterError = false;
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
        if (character->GameEndsWhenKilled(index.QuestsAgainst(character->ID))) {
            hasEndGame = true;
            if (firstID == -1) {
                firstID = character->ID;
                firstTitle = character->Title;
            } else {
                secondID = character->ID;
                secondTitle = character->Title;
            }
        }
        if (monster) {
            if (!Catalogue()->GetMonsterByTitle(character->TemplateTitle)) {
                templateFaults.append("A monster has an invalid Template Title: " + character->TemplateTitle);
                templateMonsterError = true;
            }
        } else if (!Catalogue()->GetCharacterTemplateByTitle(character->TemplateTitle)) {
            templateFaults.append("A character has an invalid Template Title: " + character->TemplateTitle);
            templateCharError = true;
        }
        return true;
    });
    if (!monsterFault.isEmpty())
        return monsterFault;

    if (!hasEndGame && !DungeonCrawl)
        messages.Add("There is no endgame to this adventure.  Please specify an endgame when either a monster is "
                     "killed or a quest item revceived.");
    if (firstID != -1 && secondID == firstID)
        messages.Add("The following two monsters have the same id (" + Num(firstID) + "), please make them unique. " +
                     firstTitle + " and " + secondTitle);
    for (const QString& fault : templateFaults)
        messages.Add(fault);
    TemplateCharError = templateCharError;
    TemplateMonsterError = templateMonsterError;
    return messages.Result();
}

QString TAdventure::MissingQuestGiverMessage(const TQuestItem& AQuest) {
    return "There is no characted with an ID of " + Num(AQuest.IDOfNPCGivingTheQuest) + " to give the item " +
           Num(AQuest.QuestItemID) + " to for the narrative: " + AQuest.Narrative;
}

namespace {
// The title of a seal or key stripped of the words of seals and keys: what names
// the place it opens. Empty for any other item.
QString SealName(const TInventoryItem& AItem) {
    if (!AItem.Title.contains(QLatin1String("Seal"), Qt::CaseInsensitive) &&
        !AItem.Title.contains(QLatin1String("Key"), Qt::CaseInsensitive))
        return QString();
    QString stripped = AItem.Title;
    for (const char* part : {"Dungeon Seal for ", "Dungeon", "Seal", "For ", "Key", ":"})
        stripped.remove(QLatin1String(part), Qt::CaseInsensitive);
    return stripped.trimmed();
}
} // namespace

bool TAdventure::ValidateSeal(const TInventoryItem* AItem, const TLocation* ADungeonLocation) {
    if (!AItem || !ADungeonLocation)
        return false;
    const QString stripped = SealName(*AItem);
    const QString& dungeon = ADungeonLocation->Title();
    // An empty text is found in every text; neither side may be empty to match.
    if (stripped.isEmpty() || dungeon.isEmpty())
        return false;
    return stripped.contains(dungeon, Qt::CaseInsensitive) || dungeon.contains(stripped, Qt::CaseInsensitive);
}

namespace {
struct TSealCandidate {
    TLocation* Holder;
    const TInventoryItem* Item;
};

// The items named a seal, with the place that holds them, in the order
// FindSealForDungeon searches: gathered once, so that finding the seals of many
// dungeons does not walk every item of every place for each.
std::vector<TSealCandidate> SealCandidates(const std::vector<std::unique_ptr<TLocation>>& ALocations) {
    std::vector<TSealCandidate> candidates;
    auto gather = [&](TLocation* holder, const TContainerOfInventory* container) {
        if (container)
            for (const auto& item : container->InventoryItems)
                if (item->Title.toLower().contains(QLatin1String("seal")))
                    candidates.push_back({holder, item.get()});
    };
    for (const auto& location : ALocations) {
        for (const auto& chest : location->Chests)
            gather(location.get(), chest.get());
        for (const auto& party : location->Parties)
            gather(location.get(), party->Chest.get());
    }
    return candidates;
}

TLocation* FirstSealHolder(const std::vector<TSealCandidate>& ACandidates, const TLocation* ADungeon) {
    for (const TSealCandidate& candidate : ACandidates)
        if (TAdventure::ValidateSeal(candidate.Item, ADungeon))
            return candidate.Holder;
    return nullptr;
}
} // namespace

TLocation* TAdventure::FindSealForDungeon(const TLocation* ADungeon) const {
    return FirstSealHolder(SealCandidates(Locations), ADungeon);
}

namespace {
// For each sealed place of ALocations, in their order, whether any of the seals
// opens it (ValidateSeal). Asking FirstSealHolder for each grew with sealed
// places times seals; here the seals' names and the places' titles are each
// searched for in the other side all at once.
std::vector<bool> SealedPlacesThatHaveASeal(const std::vector<std::unique_ptr<TLocation>>& ALocations,
                                            const std::vector<TSealCandidate>& ASeals) {
    std::vector<std::u32string> titles, names;
    for (const auto& location : ALocations)
        if (location->IsSealed)
            titles.push_back(TPatternSearch::Folded(location->Title()));
    for (const TSealCandidate& seal : ASeals)
        names.push_back(TPatternSearch::Folded(SealName(*seal.Item)));
    // The place's title within a seal's name.
    std::vector<bool> opened = TPatternSearch(titles).FoundInAny(names);
    // A seal's name within the place's title (a place without a title opens to nothing).
    const TPatternSearch nameSearch(names);
    for (std::size_t i = 0; i < titles.size(); ++i)
        opened[i] = opened[i] || nameSearch.AnyIn(titles[i]);
    return opened;
}
} // namespace

QString TAdventure::FixBadSeals(bool PerformFix) {
    const std::vector<bool> opened = SealedPlacesThatHaveASeal(Locations, SealCandidates(Locations));
    std::size_t sealed = 0;
    for (const auto& location : Locations)
        if (location->IsSealed && !opened[sealed++])
            return location->Title() + " is locked but missing a Dungeon Seal to unlock it.";

    QString result;
    // Moves the seal into the first chest of the first other dungeon; false when
    // that dungeon has no chest (or there is none).
    // The first other dungeon of any dungeon is one of the first two.
    std::vector<TLocation*> firstDungeons;
    for (const auto& location : Locations)
        if (location->LocationType == ltDungeon && firstDungeons.size() < 2)
            firstDungeons.push_back(location.get());
    auto moveSeal = [&](TLocation* dungeon, TContainerOfInventory* from, TInventoryItem* seal) {
        for (TLocation* other : firstDungeons) {
            if (other == dungeon)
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
