#include "engines/questoutcomes.h"

#include "ai/gmeventmanager.h"
#include "engines/changingsides.h"
#include "storage/datafault.h"
#include "storage/datamodule.h"
#include "storage/jsonprophelper.h"
#include "storage/questnote.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/hitpoints.h"
#include "world/inventoryitem.h"
#include "world/location.h"
#include "world/party.h"
#include "world/questitem.h"

namespace {
// "The " before a title, unless the title brings its own article: "The Ember
// Crown" is not made "The The Ember Crown".
QString WithThe(const QString& Title) {
    return Title.startsWith(QStringLiteral("the "), Qt::CaseInsensitive) ? Title : QStringLiteral("The ") + Title;
}

// Where a deed happened and where a delivered person stays: the party's next
// place, else the wilderness.
TLocation* PlaceOfScene(const TQuestScene& Scene) {
    if (Scene.NextLocation)
        return Scene.NextLocation;
    return Scene.Adventure ? Scene.Adventure->GetWildernessMap() : nullptr;
}

// The character knows what it was handed, and the answer says so, with the
// knowledge the quest brings.
void Delivered(const TQuestScene& Scene, TQuestItem& Quest, const QString& Title, const QString& How,
               THandOverOutcome& Outcome) {
    const QString knowledge = Quest.NewCampaingKnowledge;
    if (!knowledge.isEmpty())
        Scene.Character->CampaignKnowledge += QLatin1Char(' ') + WithThe(Title) + How + knowledge;
    Outcome.CompletedNotes = CompleteQuest(Scene, Quest, &Outcome.StoreFailure);
    Outcome.Answer = WithThe(Title) + QStringLiteral(" has been delivered!");
    if (!knowledge.isEmpty())
        Outcome.Answer += QLatin1Char(' ') + knowledge;
}

// A delivery completes a quest, whose notes are stored at once: in a session
// that saves nothing it is not made, so the quest can still be done once the
// file is mended, and the character is not told of a delivery the game will
// not keep. True when refused, with the reason in Outcome.
bool HandOverRefused(const QString& Title, THandOverOutcome& Outcome) {
    const QString refused = dmData ? dmData->SessionSaveRefusal() : QString();
    if (refused.isEmpty())
        return false;
    Outcome.Refused = FailureMessage(WithThe(Title) + QStringLiteral(" could not be handed over"), refused);
    return true;
}

// A quest that ends the game ends the adventure, except in a dungeon crawl.
bool EndsAdventure(const TQuestScene& Scene, const TQuestItem& Quest) {
    return Quest.EndsGame && !Scene.Adventure->DungeonCrawl;
}

// The reward and the knowledge update of a quest that leaves the adventure going.
void Rewarded(const TQuestScene& Scene, TQuestItem& Quest, THandOverOutcome& Outcome) {
    Outcome.Revealed = GiveReward(Scene, Quest);
    Outcome.KnowledgePrompt = KnowledgeUpdatePrompt(Scene.Adventure, Quest, Scene.Character);
    Outcome.RefreshQuestNotes = true;
}
// Stores a note as it is now. A note that cannot be stored stays in the game
// as it is: the quest is granted or done all the same, and the first failure
// goes to Failure for the player to be told.
void StoreQuestNote(TQuestNoteItem* Note, QString& Failure) {
    try {
        dmData->SaveQuestNotes(Note);
    } catch (const std::exception& Error) {
        if (Failure.isEmpty())
            Failure = FailureMessage(QStringLiteral("The quest notes could not be saved"), Error);
    }
}
// The party's note of a quest the character gives, kept and stored.
TQuestNoteItem* AddQuestNote(const TQuestItem& Quest, const TBaseCharacter& Giver, QString& Failure) {
    auto note = std::make_unique<TQuestNoteItem>();
    note->Title = Quest.Narrative;
    note->QuestID = Quest.ID;
    note->IsMainQuest = Quest.EndsGame;
    note->Notes = QStringLiteral("For ") + Giver.Title;
    TQuestNoteItem* kept = dmData->AddQuestNote(std::move(note));
    StoreQuestNote(kept, Failure);
    return kept;
}
} // namespace

QString StoreQuestNotes(const std::vector<TQuestNoteItem*>& Notes) {
    QString failure;
    for (TQuestNoteItem* note : Notes)
        StoreQuestNote(note, failure);
    return failure;
}

bool IsQuestOrProvisions(const TInventoryItem& Item) {
    return Item.ItemType == itQuestItem || Item.ItemType == itProvisions;
}

QString GetQuestTitles(const TAdventure* Adventure, const TBaseCharacter& Giver) {
    if (!Adventure)
        return QString();
    QString titles;
    for (const auto& quest : Adventure->QuestItems)
        if (quest->IDOfNPCGivingTheQuest == Giver.ID)
            titles += QLatin1Char(' ') + quest->Narrative;
    return titles.isEmpty() ? QStringLiteral("You do not have any quest items.") : titles;
}

bool AnyMemberInCustody(const TParty* Party) {
    if (!Party)
        return false;
    for (const TBaseCharacter* member : Party->Characters())
        if (member->InCustody)
            return true;
    return false;
}

std::vector<TInventoryItem*> OfferedItems(const TBaseCharacter& Giver) {
    std::vector<TInventoryItem*> offered;
    for (const auto& item : Giver.Possesions->InventoryItems)
        if (IsQuestOrProvisions(*item))
            offered.push_back(item.get());
    return offered;
}

TOfferOutcome TakeOfferedItem(TBaseCharacter& Giver, TInventoryItem* Chosen, TParty* Party) {
    TOfferOutcome outcome;
    std::unique_ptr<TInventoryItem> taken = Chosen ? Giver.Possesions->TakeOut(Chosen) : nullptr;
    if (!taken) {
        outcome.Reply = QStringLiteral("The player has declined your offer.");
        return outcome;
    }
    outcome.Taken = true;
    outcome.Reply = QStringLiteral("You have given the player ") + taken->Title + QLatin1Char(' ') + taken->Description;
    if (Party)
        Party->Chest->InventoryItems.push_back(std::move(taken));
    BefriendAfterGift(&Giver);
    return outcome;
}

void PrepareTestConversation(TBaseCharacter& Character) {
    Character.CampaignKnowledge =
        QStringLiteral("You recently uncovered fragments of a lost map giving insights to the dungeon locations.");
    auto map = std::make_unique<TInventoryItem>();
    map->ItemType = itQuestItem;
    map->Title = QStringLiteral("Magic Map");
    map->Description = QStringLiteral("A magical map that always reveals hidden dungeons.");
    Character.OnReceiveInventory(map, nullptr);
}

QStringList GrantQuests(TAdventure* Adventure, TBaseCharacter* Character, QString* StoreFailure) {
    QString failure;
    QStringList titles;
    if (!Adventure || !Character || !dmData)
        return titles;
    for (const auto& quest : Adventure->QuestItems) {
        if (quest->IDOfNPCGivingTheQuest != Character->ID)
            continue;
        // Any note of the quest counts, information notes ("Self Note") too, so a
        // quest is granted once.
        bool granted = false;
        for (const TQuestNoteItem* note : dmData->QuestNotes())
            granted = granted || note->QuestID == quest->ID;
        if (granted)
            continue;
        TQuestNoteItem* kept = AddQuestNote(*quest, *Character, failure);
        if (quest->QuestType == qtInformation) {
            kept->Notes = cSelfNote;
            if (TBaseCharacter* informed = Adventure->GetCharacterByID(quest->GiveNewInfoToID))
                informed->CampaignKnowledge =
                    quest->NewCampaingKnowledge + QLatin1Char(' ') + informed->CampaignKnowledge;
        }
        titles << quest->Narrative;
    }
    if (StoreFailure)
        *StoreFailure = failure;
    return titles;
}

std::vector<TQuestNoteItem*> CompleteQuest(const TQuestScene& Scene, TQuestItem& Quest, QString* StoreFailure) {
    QString failure;
    std::vector<TQuestNoteItem*> completed;
    if (dmData) {
        std::vector<TQuestNoteItem*> notes;
        for (TQuestNoteItem* note : dmData->QuestNotes())
            if (note->QuestID == Quest.ID)
                notes.push_back(note);
        // The quest's item can reach its giver before the quest was asked for
        // (found as loot, say). The delivery still completes the quest; the
        // note it never had is written now, so the quest is celebrated, shown
        // done and not granted again.
        if (notes.empty() && Scene.Character && dmData->IsOpen())
            notes.push_back(AddQuestNote(Quest, *Scene.Character, failure));
        for (TQuestNoteItem* note : notes) {
            note->Completed = true;
            StoreQuestNote(note, failure);
            if (Scene.Events) {
                TGMAdventureAction& deed = Scene.Events->AddAction(atNPCCompletedQuest, Quest.NewCampaingKnowledge);
                deed.NPCID = Scene.Character ? Scene.Character->ID : -1;
                TLocation* where = PlaceOfScene(Scene);
                deed.LocationID = where ? where->ID : -1;
                deed.ObjectID = Quest.QuestItemID;
            }
            completed.push_back(note);
        }
    }
    Quest.Commpleted = true;
    if (Scene.Party)
        for (TBaseCharacter* member : Scene.Party->Characters())
            if (IsAlive(member->HitPoints))
                ++member->AdventurePoints;
    if (StoreFailure)
        *StoreFailure = failure;
    return completed;
}

QString GiveReward(const TQuestScene& Scene, TQuestItem& Quest) {
    TAdventure* adventure = Scene.Adventure;
    TParty* party = Scene.Party;
    if (!adventure || !party || !Scene.Character || Quest.ItemToGiveAfterReceive < 0)
        return QString();
    TContainerOfInventory* holder = adventure->GetItemContainerByID(Quest.ItemToGiveAfterReceive);
    TInventoryItem* reward = adventure->GetItemByID(Quest.ItemToGiveAfterReceive);
    if (!holder || !reward)
        return QString();
    const QString title = reward->Title;
    // Wherever the reward lies, it ends in the party chest, once.
    if (holder != party->Chest.get())
        if (std::unique_ptr<TInventoryItem> taken = holder->TakeOut(reward))
            party->Chest->InventoryItems.push_back(std::move(taken));
    Scene.Character->CampaignKnowledge +=
        QStringLiteral(" You have give the players ") + title + QStringLiteral(" in their inventory.");
    Quest.ItemToGiveAfterReceive = -1;
    return QLatin1Char(' ') + title + QStringLiteral(" is revealed.");
}

QString KnowledgeUpdatePrompt(const TAdventure* Adventure, const TQuestItem& Quest, const TBaseCharacter* Speaker) {
    if (!Adventure || Quest.EndsGame)
        return QString();
    QStringList lines;
    lines << QStringLiteral("I want your help to dynamically add knowledge to a medieval role-playing game based on "
                            "a recent quest that completed.")
          << QStringLiteral("The following quest has been completed:") + Quest.Narrative + QLatin1Char(' ') +
                 Quest.NewCampaingKnowledge
          << QStringLiteral("I am going to give you a list of characters. It might make sense (or not) that are "
                            "aware and have new knowledge for the game.")
          << QStringLiteral("If so return the ID of the character in a JSON Field Called ID and the new knowledge "
                            "they have in a KNOWLEDGE field.");
    Adventure->ForEachCharacter([&](TBaseCharacter* character) {
        if (!character->TemplateTitle.isEmpty() && character != Speaker)
            lines << QStringLiteral("ID:") + QString::number(character->ID) + QStringLiteral(" Role:") +
                         character->GetRole(false) + QStringLiteral("  Additional Knowledge: ") +
                         character->CampaignKnowledge;
        return true;
    });
    return lines.join(QLatin1Char('\n'));
}

void ApplyKnowledgeUpdate(TAdventure* Adventure, const QString& Reply) {
    if (!Adventure)
        return;
    TJSONPropHelper helper;
    helper.JSONInput = Reply;
    try {
        helper.Load();
        while (helper.GetNextPropValue(QStringLiteral("ID"))) {
            const int id = helper.IntValue;
            if (!helper.GetNextPropValue(QStringLiteral("KNOWLEDGE")))
                break;
            const QString knowledge = helper.StrValue.trimmed();
            TBaseCharacter* character = knowledge.isEmpty() ? nullptr : Adventure->GetCharacterByID(id);
            if (character)
                character->CampaignKnowledge += QLatin1Char(' ') + knowledge;
        }
    } catch (const std::exception&) {
        // A reply that breaks off keeps the pairs read before the fault.
    }
    helper.Clear();
}

THandOverOutcome GiveItemToNpc(const TQuestScene& Scene, TInventoryItem& Chosen) {
    THandOverOutcome outcome;
    TParty* party = Scene.Party;
    TAdventure* adventure = Scene.Adventure;
    if (!Scene.Character || !party)
        return outcome;
    const QString title = Chosen.Title;
    TQuestItem* quest = nullptr;
    if (adventure && IsQuestOrProvisions(Chosen))
        for (const auto& candidate : adventure->QuestItems)
            if (candidate->QuestItemID == Chosen.ID && candidate->IDOfNPCGivingTheQuest == Scene.Character->ID) {
                quest = candidate.get();
                break;
            }
    if (!quest) {
        outcome.Answer =
            QStringLiteral("No thanks, I think you will need the ") + title + QStringLiteral(" more than me.");
        return outcome;
    }
    if (HandOverRefused(title, outcome))
        return outcome;
    // The character takes over the item itself; it leaves the chest below.
    std::unique_ptr<TInventoryItem> handed = party->Chest->TakeOut(&Chosen);
    if (!handed || !Scene.Character->OnReceiveInventory(handed, nullptr)) {
        if (handed)
            party->Chest->InventoryItems.push_back(std::move(handed));
        outcome.Answer = WithThe(title) + QStringLiteral(" has not been received!");
        outcome.RefreshQuestNotes = true;
        return outcome;
    }
    Delivered(Scene, *quest, title, QStringLiteral(" has been given to you by the players."), outcome);
    if (EndsAdventure(Scene, *quest)) {
        outcome.EndsAdventure = true;
        return outcome;
    }
    Rewarded(Scene, *quest, outcome);
    auto& quests = adventure->QuestItems;
    for (auto it = quests.begin(); it != quests.end(); ++it)
        if (it->get() == quest) {
            quests.erase(it);
            break;
        }
    return outcome;
}

THandOverOutcome DeliverFromCustody(const TQuestScene& Scene) {
    THandOverOutcome outcome;
    TParty* party = Scene.Party;
    TAdventure* adventure = Scene.Adventure;
    if (!adventure || !party || !Scene.Character)
        return outcome;
    TBaseCharacter* member = nullptr;
    TQuestItem* quest = nullptr;
    for (TBaseCharacter* candidate : party->Characters()) {
        if (!candidate->InCustody)
            continue;
        for (const auto& q : adventure->QuestItems)
            if (q->PersonToGetID == candidate->ID && q->IDOfNPCGivingTheQuest == Scene.Character->ID) {
                quest = q.get();
                break;
            }
        if (quest) {
            member = candidate;
            break;
        }
    }
    if (!quest) {
        outcome.Answer = QStringLiteral("No thank you!");
        return outcome;
    }
    if (HandOverRefused(member->Title, outcome))
        return outcome;
    Delivered(Scene, *quest, member->Title, QStringLiteral(" has been delivered to you by the players."), outcome);
    member->InCustody = false;
    std::unique_ptr<TBaseCharacter> owned = party->Remove(member);
    if (EndsAdventure(Scene, *quest)) {
        if (owned) {
            // Nobody else holds the member: it stays with the adventure's end.
            auto own = std::make_unique<TParty>();
            own->Add(std::move(owned));
            if (TLocation* wilderness = adventure->GetWildernessMap())
                wilderness->Parties.push_back(std::move(own));
        }
        outcome.EndsAdventure = true;
        return outcome;
    }
    if (TLocation* location = PlaceOfScene(Scene)) {
        location->GetChestLocation(member->X, member->Y);
        auto own = std::make_unique<TParty>();
        if (owned)
            own->Add(std::move(owned));
        else
            own->AddReference(member);
        location->Parties.push_back(std::move(own));
    }
    Rewarded(Scene, *quest, outcome);
    outcome.PartyChanged = true;
    return outcome;
}
