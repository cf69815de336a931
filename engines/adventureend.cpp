/*
 * Settles what a finished battle or adventure changes in the world and builds the texts told about
 * it. After a won battle the slain monster's quest is looked up and, if it is a slay quest,
 * completed; QuestEndingText later reads that mark, so it has to be set before CompleteAdventure
 * is called. CompleteAdventure picks one ending from the crawl, adversary and quest texts, where
 * an empty string means there is none. The page functions only read the adventure, while the
 * reward functions add points to the party's members.
 */
#include "engines/adventureend.h"

#include "ai/textcleaning.h"
#include "engines/questoutcomes.h"
#include "storage/datamodule.h"
#include "storage/questnote.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/hitpoints.h"
#include "world/inventoryitem.h"
#include "world/location.h"
#include "world/party.h"
#include "world/questitem.h"

#include <vector>

namespace {

// Where the party fought, as the game master tells it.
QString BattlePlaceText(const TLocation* NextLocation, const TAdventure& Adventure) {
    // The text opens with a blank because callers join it straight onto a sentence. An adventure
    // without a wilderness gives the phrase with no description.
    if (NextLocation)
        return QStringLiteral(" located in ") + NextLocation->Title() + QStringLiteral(" described as ") +
               NextLocation->Description();
    const TLocation* wilderness = Adventure.GetWildernessMap();
    return QStringLiteral(" in the wilderness of ") + (wilderness ? wilderness->Description() : QString());
}

QString PageMessage(const QString& Text) {
    return QStringLiteral("[SIZE=12]") + StripQuotesAndBreaks(Text) + QStringLiteral("[/SIZE]");
}

} // namespace

TQuestItem* QuestOfSlainMonster(const TAdventure& Adventure, int MainMonsterID) {
    // Without this check a battle that has no main monster could match a quest whose
    // MonsterToDefeatID is 0 or negative.
    if (MainMonsterID <= 0)
        return nullptr;
    for (const auto& quest : Adventure.QuestItems)
        if (quest->MonsterToDefeatID == MainMonsterID)
            return quest.get();
    return nullptr;
}

QString SlayQuestMonster(TQuestItem& Quest, const QString& MonsterTitle) {
    // Other quest types that name a monster still give their knowledge, but its fall does not
    // complete them here.
    if (Quest.QuestType == qtSlay)
        Quest.Commpleted = true;
    return MonsterTitle + QStringLiteral(" has been defeated.") + Quest.NewCampaingKnowledge;
}

QString CompleteQuestNotes(int QuestID) {
    // Nothing is marked in this case, yet the result is empty as after a full success, so it does
    // not prove that notes were stored.
    if (!dmData || !dmData->IsOpen())
        return QString();
    std::vector<TQuestNoteItem*> completed;
    for (TQuestNoteItem* note : dmData->QuestNotes())
        if (note->QuestID == QuestID) {
            note->Completed = true;
            completed.push_back(note);
        }
    // Every note is done before the first is stored: a store that fails leaves
    // none of them open on the screen.
    return StoreQuestNotes(completed);
}

QString VictorySpeech(const QString& MonsterTitle, const TLocation* NextLocation, const TAdventure& Adventure,
                      const QString& Status, const QString& Slay) {
    return VictoryDeed(MonsterTitle) + BattlePlaceText(NextLocation, Adventure) + Status + QStringLiteral(" ") + Slay;
}

QString VictoryDeed(const QString& MonsterTitle) {
    return QStringLiteral("The party has defeated the ") + MonsterTitle;
}

int BattlePlaceID(const TLocation* NextLocation, const TAdventure& Adventure) {
    // Chooses the place in the same order as BattlePlaceText, so the ID and the told place agree.
    if (NextLocation)
        return NextLocation->ID;
    const TLocation* wilderness = Adventure.GetWildernessMap();
    return wilderness ? wilderness->ID : -1;
}

bool RewardDungeonCleared(TLocation* Location, TParty& Party) {
    // A stack whose last monster falls on a lower floor is cleared as well.
    if (!Location || !Location->IsDungeon() || !Location->DungeonCleared())
        return false;
    // Fallen members get nothing. No record of the payment is kept here, so another call for the
    // same cleared dungeon pays again; call it once for the battle that cleared it.
    for (TBaseCharacter* member : Party.Characters())
        if (IsAlive(member->HitPoints))
            member->AdventurePoints += 1;
    return true;
}

QString DungeonClearedDeed(const TLocation& Location) {
    return QStringLiteral("The party has cleared the dungeon  ") + Location.Title();
}

bool CrawlCompleted(const TAdventure& Adventure) {
    if (!Adventure.DungeonCrawl)
        return false;
    // One dungeon with a monster left is enough to say no. A crawl without any dungeon location
    // passes the loop and counts as completed.
    for (const auto& location : Adventure.Locations)
        if (location->LocationType == ltDungeon && !location->DungeonCleared())
            return false;
    return true;
}

QString CrawlEndMessage() {
    return QStringLiteral("With the last echo of steel fading into silence, the dungeon lies still. The final foe "
                          "vanquished, its dark heart "
                          "silenced, you stand amidst the ruins of what once was a den of shadows. The air, once thick "
                          "with menace, now stirs "
                          "with the scent of freedom and dust. The dungeons are cleared. The world breathes easier. "
                          "And you\u2026 are legends.");
}

QString DefeatSpeech(const QString& MonsterTitle, const TLocation* NextLocation, const TAdventure& Adventure) {
    return QStringLiteral("The party has been defeated by ") + MonsterTitle + BattlePlaceText(NextLocation, Adventure) +
           QStringLiteral(". The game is now over.");
}

TEndPage DefeatPage(const TAdventure& Adventure) {
    TEndPage page;
    page.Title = QStringLiteral("[B][SIZE=16]You have been defeated :([/SIZE][/B]");
    page.Message = PageMessage(Adventure.DefeatedMessage);
    page.Picture = Adventure.DefeatedImage;
    // Stored art stands in only for an empty picture and needs the open data module; otherwise the
    // picture stays empty.
    if (page.Picture.isEmpty() && dmData && dmData->IsOpen())
        page.Picture = dmData->GetArtWork(QStringLiteral("Party Defeated"));
    return page;
}

TEndPage VictoryPage(const TAdventure& Adventure, const QString& Trouble) {
    TEndPage page;
    page.Title = QStringLiteral("[B][SIZE=16]Congratulations![/SIZE][/B]");
    page.Message = PageMessage(Adventure.EndMessage);
    // The story loses its line breaks; the trouble keeps its own, so the reason
    // stands on a line under what failed.
    if (!Trouble.isEmpty())
        page.Message += QStringLiteral("\n\n[SIZE=10][I]") + Trouble + QStringLiteral("[/I][/SIZE]");
    page.Picture = Adventure.EndImage;
    return page;
}

void RewardAdventureEnd(TParty& Party) {
    // Unlike the reward for a cleared dungeon, this one goes to the fallen too.
    for (TBaseCharacter* member : Party.Characters())
        member->AdventurePoints += 1;
}

QString PartyRolesText(TParty& Party) {
    QString living, fallen;
    // Each role is appended to one of the two strings, with a blank after it. If the roles read
    // Fighter (living) and Mage (dead), the fallen sentence comes after Fighter and ends with
    // Mage.
    for (TBaseCharacter* member : Party.Characters())
        (IsAlive(member->HitPoints) ? living : fallen) += member->GetRole(false) + QStringLiteral(" ");
    if (!fallen.isEmpty())
        living += QStringLiteral(" The following characters perished in the journey ") + fallen;
    return living;
}

QString DungeonCrawlEndingText(const TAdventure& Adventure) {
    // Either branch yields text, so CompleteAdventure closes a crawl whenever it is called;
    // whether the dungeons are cleared is for the caller to ask first.
    if (!Adventure.EndMessage.isEmpty())
        return Adventure.EndMessage;
    return QStringLiteral("You have cleared the dungeons in the land of ") + Adventure.Title +
           QStringLiteral(" described as ") + Adventure.Description;
}

QString AdversaryEndingText(TAdventure& Adventure, TParty& Party, const std::function<void()>& OnAdversaryDefeated,
                            const std::function<void()>& OnPartyDefeated) {
    QString ending;
    // A copy of the lists: ending a battle may change the adventure's parties.
    std::vector<TLocation*> locations;
    for (const auto& location : Adventure.Locations)
        locations.push_back(location.get());
    for (TLocation* location : locations) {
        // Copied when the location's turn comes, so changes made by earlier callbacks are seen.
        // The copies are plain pointers: a callback must not destroy a party or location still to
        // be visited.
        std::vector<TParty*> parties;
        for (const auto& party : location->Parties)
            parties.push_back(party.get());
        for (TParty* party : parties) {
            bool defeated = false;
            for (TBaseCharacter* character : party->Characters()) {
                if (!character->GameEndsWhenKilled() || IsAlive(character->HitPoints))
                    continue;
                defeated = true;
                // Runs while the party's characters are being walked and before this one's text is
                // written, so it must leave that list and the character in place.
                if (OnAdversaryDefeated)
                    OnAdversaryDefeated();
                // Assigned, not appended: a later fallen adversary replaces the text. Two in one
                // party run OnAdversaryDefeated twice and OnPartyDefeated once, and the second one
                // is told.
                ending = QStringLiteral("The ") + character->GetRole(false) + QStringLiteral(" ") +
                         character->Description + QStringLiteral(" ") + character->VisualDescription +
                         QStringLiteral(" has been defeated by ");
                ending += PartyRolesText(Party);
                ending += QStringLiteral(" Here is location where the battle took place ") + location->Title() +
                          QStringLiteral(" described as: ") + location->Description();
                // A character may have no possessions object; of the items in it, only quest items
                // are told.
                if (character->Possesions)
                    for (const auto& item : character->Possesions->InventoryItems)
                        if (item->ItemType == itQuestItem)
                            ending += QStringLiteral(" After defeating the monster the party receives ") + item->Title;
            }
            // Held back until the party's characters have all been walked, since ending the battle
            // may change the parties.
            if (defeated && OnPartyDefeated)
                OnPartyDefeated();
        }
    }
    return ending;
}

QString QuestEndingText(const TAdventure& Adventure, const TLocation* NextLocation, TParty& Party) {
    for (const auto& quest : Adventure.QuestItems) {
        // The first quest in list order that is both completed and ends the game decides; later
        // ones are not looked at.
        if (!quest->EndsGame || !quest->Commpleted)
            continue;
        QString ending =
            QStringLiteral("The medieval adventure has been completed.  Here is the narrative for the adventure: ") +
            quest->Narrative;
        if (NextLocation)
            ending += QStringLiteral("The quest was completed in: ") + NextLocation->Title() +
                      QStringLiteral(" described as ") + NextLocation->Description();
        else
            ending += QStringLiteral("The quest was completed in lands of: ") + Adventure.Title +
                      QStringLiteral(" described as ") + Adventure.Description;
        // Giver and item are each optional: an ID that finds nothing just leaves its sentence out.
        if (TBaseCharacter* giver = Adventure.GetCharacterByID(quest->IDOfNPCGivingTheQuest))
            ending += QStringLiteral(" The item has been given to ") + giver->GetRole(false);
        if (TInventoryItem* item = Adventure.GetItemByID(quest->QuestItemID))
            ending += QStringLiteral(" The item given: ") + item->Title + QStringLiteral(" described as  ") +
                      item->Description;
        ending += PartyRolesText(Party);
        return ending;
    }
    return QString();
}

QString CompleteAdventure(TAdventure& Adventure, const TLocation* NextLocation, TParty& Party,
                          const std::function<void()>& OnAdversaryDefeated,
                          const std::function<void()>& OnPartyDefeated) {
    QString ending;
    // A crawl runs neither callback and looks at no adversary or quest.
    if (Adventure.DungeonCrawl) {
        ending = DungeonCrawlEndingText(Adventure);
    } else {
        ending = AdversaryEndingText(Adventure, Party, OnAdversaryDefeated, OnPartyDefeated);
        if (ending.isEmpty())
            ending = QuestEndingText(Adventure, NextLocation, Party);
    }
    if (!ending.isEmpty())
        Adventure.Completed = true;
    return ending;
}
