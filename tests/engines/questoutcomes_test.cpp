// The quest rules of a conversation: Mira the innkeeper in the town gives the
// quests; the party chest, the members in custody and the notes of the data
// module are what the rules change.
#include "ai/gmeventmanager.h"
#include "engines/adventureend.h"
#include "engines/questoutcomes.h"
#include "storage/datamodule.h"
#include "storage/questnote.h"
#include "tests/support/adventurefixture.h"
#include "tests/support/fakegamecontext.h"
#include "tests/support/partymember.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/location.h"
#include "world/monstercharacter.h"
#include "world/party.h"
#include "world/questitem.h"

#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

namespace {

// The quest rules reach the notes through the global dmData and the party through the game
// context, so the fixture puts its own objects in both places for the length of a test. Hero lives
// and Fallen does not, which lets the tests see who earns points.
class QuestOutcomesTest : public ::testing::Test {
protected:
    QuestOutcomesTest() : Data(Folder.path()) {
        // The former data module is remembered before it is replaced, and the destructor puts it
        // back, so that other tests do not meet a pointer to this fixture's Data.
        FPrevious = dmData;
        dmData = &Data;
        Context.Adventure = &Adventure;
        TParty& party = Context.MakeParty();
        Hero = party.Add(PartyMember("Hero", 12, 10));
        Fallen = party.Add(PartyMember("Fallen", 12, 0));
        Town = &AddLocation(Adventure, 1, ltTown);
        Wilderness = &AddLocation(Adventure, 2, ltWilderness);
        // The characters of a place live in its parties, so the town needs one before Mira and
        // Sage can be added.
        Town->Parties.push_back(std::make_unique<TParty>());
        Mira = Town->Parties.back()->Add(Character(7, "Mira", "Innkeeper"));
        Sage = Town->Parties.back()->Add(Character(8, "Sage", "Sage"));
        // Events and NextLocation are not set here. Tests that look at deeds or at where the party
        // is bound fill them in.
        Scene.Adventure = &Adventure;
        Scene.Party = &party;
        Scene.Character = Mira;
    }
    // The quest notes live in the data module's database.
    void SetUp() override { ASSERT_TRUE(Data.LoadData(nullptr)); }
    // Adventure is declared after Context and so is destroyed before it. The pointer is cleared
    // first, so that the context does not outlive the adventure it refers to.
    ~QuestOutcomesTest() override {
        Context.Adventure = nullptr;
        dmData = FPrevious;
    }

    // The caller receives the ownership and passes it on to a party, whose Add hands back the
    // plain pointer that the fixture keeps.
    static std::unique_ptr<TBaseCharacter> Character(int ID, const char* Title, const char* Template) {
        auto character = std::make_unique<TBaseCharacter>(true);
        character->ID = ID;
        character->Title = QString::fromLatin1(Title);
        character->TemplateTitle = QString::fromLatin1(Template);
        return character;
    }

    TQuestItem& AddQuest(int ID, TQuestType Type, const QString& Narrative) {
        // The leading colons are needed, because this method hides the free function of the same
        // name. Mira becomes the giver, and a test that wants another giver changes the quest
        // afterwards.
        return ::AddQuest(Adventure, ID, Type, Narrative, Mira->ID);
    }

    static TInventoryItem& AddItem(TContainerOfInventory& Container, int ID, TInventoryType Type,
                                   const QString& Title) {
        auto item = std::make_unique<TInventoryItem>();
        item->ID = ID;
        item->ItemType = Type;
        item->Title = Title;
        // The container holds the item by pointer, so the reference stays good when the list grows
        // or the item moves to another container. It ends when the item itself is destroyed.
        return *Container.InventoryItems.emplace_back(std::move(item));
    }

    TContainerOfInventory& Chest() { return *Context.Party->Chest; }

    static bool Holds(const TContainerOfInventory& Container, int ID) {
        for (const auto& item : Container.InventoryItems)
            if (item->ID == ID)
                return true;
        return false;
    }

    // The addresses are compared and Quest itself is not read, so a test may ask about a quest
    // that the adventure has already removed.
    bool QuestKept(const TQuestItem* Quest) const {
        for (const auto& quest : Adventure.QuestItems)
            if (quest.get() == Quest)
                return true;
        return false;
    }

    // Data is built from the path of this folder, so Folder must stay declared before it. In the
    // other direction, Data is destroyed before the folder is deleted.
    QTemporaryDir Folder;
    TdmData Data;
    TFakeGameContext Context;
    TAdventure Adventure;
    // These pointers own nothing. The places belong to the adventure and the characters to the
    // party that holds them.
    TLocation* Town = nullptr;
    TLocation* Wilderness = nullptr;
    TBaseCharacter* Hero = nullptr;
    TBaseCharacter* Fallen = nullptr;
    TBaseCharacter* Mira = nullptr;
    TBaseCharacter* Sage = nullptr;
    TQuestScene Scene;

private:
    TdmData* FPrevious = nullptr;
};

TEST_F(QuestOutcomesTest, QuestsAreGrantedOnceWithANoteEach) {
    TQuestItem& fetch = AddQuest(1, qtFetch, QStringLiteral("Find the lost ring"));
    // This mark is what later makes the note that of a main quest.
    fetch.EndsGame = true;
    TQuestItem& rumour = AddQuest(2, qtInformation, QStringLiteral("Hear the rumour"));
    // The rumour names Sage as the one who learns something new. Granting the quest is enough for
    // that, with nothing to be delivered.
    rumour.GiveNewInfoToID = Sage->ID;
    rumour.NewCampaingKnowledge = QStringLiteral("The bridge is out.");
    Sage->CampaignKnowledge = QStringLiteral("Old lore.");
    // A quest of another giver, which must be missing from the titles and the notes when Mira is
    // asked.
    AddQuest(3, qtFetch, QStringLiteral("Someone else's")).IDOfNPCGivingTheQuest = Sage->ID;

    EXPECT_EQ(GrantQuests(&Adventure, Mira), QStringList({"Find the lost ring", "Hear the rumour"}));
    ASSERT_EQ(Data.QuestNotes().size(), 2u);
    for (const TQuestNoteItem* note : Data.QuestNotes()) {
        // The notes are told apart by their quest ID, so the test does not depend on the order in
        // which the data module lists them.
        if (note->QuestID == 1) {
            EXPECT_EQ(note->Notes, QStringLiteral("For Mira"));
            EXPECT_TRUE(note->IsMainQuest);
        } else {
            EXPECT_EQ(note->Notes, cSelfNote);
        }
    }
    // New knowledge goes in front of the old with a space between, and what Sage knew before is
    // kept.
    EXPECT_EQ(Sage->CampaignKnowledge, QStringLiteral("The bridge is out. Old lore."));

    // A second asking grants nothing, the information note counting as granted.
    EXPECT_TRUE(GrantQuests(&Adventure, Mira).isEmpty());
    EXPECT_EQ(Data.QuestNotes().size(), 2u);
    // Without an adventure there is nothing to grant, and the answer is an empty list.
    EXPECT_TRUE(GrantQuests(nullptr, Mira).isEmpty());
}

TEST_F(QuestOutcomesTest, TheCharacterIsToldTheTitlesOfItsOwnQuests) {
    EXPECT_EQ(GetQuestTitles(&Adventure, *Mira), QStringLiteral("You do not have any quest items."));
    AddQuest(1, qtFetch, QStringLiteral("Find the lost ring"));
    AddQuest(2, qtFetch, QStringLiteral("Someone else's")).IDOfNPCGivingTheQuest = Sage->ID;
    AddQuest(3, qtInformation, QStringLiteral("Hear the rumour"));
    // Each title has a space in front of it, so the text begins with one. Quests of every type
    // count here, and Sage's quest is left out.
    EXPECT_EQ(GetQuestTitles(&Adventure, *Mira), QStringLiteral(" Find the lost ring Hear the rumour"));
    // A missing adventure gives an empty text, unlike a character without quests, who gets a full
    // sentence.
    EXPECT_EQ(GetQuestTitles(nullptr, *Mira), QString());
}

// Mira offers what she holds; the player picks one item or none.
TEST_F(QuestOutcomesTest, OnlyQuestItemsAndProvisionsAreOfferedAndTheOneTakenGoesToTheChest) {
    TInventoryItem& key = AddItem(*Mira->Possesions, 50, itQuestItem, QStringLiteral("Old Key"));
    key.Description = QStringLiteral("Rusty.");
    AddItem(*Mira->Possesions, 51, itTorch, QStringLiteral("Torch"));
    TInventoryItem& bread = AddItem(*Mira->Possesions, 52, itProvisions, QStringLiteral("Bread"));
    // The torch is passed over, and the other two keep the order in which Mira holds them.
    EXPECT_EQ(OfferedItems(*Mira), std::vector<TInventoryItem*>({&key, &bread}));

    // The cases build on each other and must stay in this order. The second moves the key into the
    // chest, and the third then offers the same pointer, which Mira no longer holds, so it counts
    // as declined and the key stays in the chest.
    struct TCase {
        const char* Name;
        TInventoryItem* Chosen;
        bool Taken;
        const char* Reply;
        bool InChest;
    } cases[] = {
        {"declined", nullptr, false, "The player has declined your offer.", false},
        {"taken", &key, true, "You have given the player Old Key Rusty.", true},
        {"no longer hers", &key, false, "The player has declined your offer.", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TOfferOutcome outcome = TakeOfferedItem(*Mira, c.Chosen, Scene.Party);
        EXPECT_EQ(outcome.Taken, c.Taken);
        EXPECT_EQ(outcome.Reply, QString::fromLatin1(c.Reply));
        EXPECT_EQ(Holds(Chest(), 50), c.InChest);
        EXPECT_EQ(Holds(*Mira->Possesions, 50), !c.InChest);
        // The bread was not chosen in any case, so it has to remain with her throughout.
        EXPECT_TRUE(Holds(*Mira->Possesions, 52));
    }
    // A test conversation has no party: the item leaves her all the same.
    EXPECT_TRUE(TakeOfferedItem(*Mira, &bread, nullptr).Taken);
    EXPECT_FALSE(Holds(*Mira->Possesions, 52));
    EXPECT_FALSE(Holds(Chest(), 52));
}

TEST_F(QuestOutcomesTest, AMonsterThatGivesAnItemBefriendsTheParty) {
    auto made = std::make_unique<TMonsterCharacter>();
    made->ID = 9;
    made->Title = QStringLiteral("Grak");
    made->Alignment = altEvil;
    // The pointer is taken before the ownership moves into the town, because made is null after
    // that.
    TMonsterCharacter* orc = made.get();
    Town->AddCharacter(std::move(made));
    TInventoryItem& charm = AddItem(*orc->Possesions, 70, itQuestItem, QStringLiteral("Bone Charm"));

    // Declining changes nothing. The monster turns from evil to good only when an item really
    // passes to the party.
    EXPECT_FALSE(TakeOfferedItem(*orc, nullptr, Scene.Party).Taken);
    EXPECT_EQ(orc->Alignment, altEvil);
    EXPECT_TRUE(TakeOfferedItem(*orc, &charm, Scene.Party).Taken);
    EXPECT_EQ(orc->Alignment, altGood);
}

TEST_F(QuestOutcomesTest, ATestConversationsCharacterKnowsOfTheMapAndOffersIt) {
    // Old knowledge is there so that the check below can show it being replaced. The map's text
    // does not join it, unlike the rumour of a quest, which is put in front of what is known.
    Mira->CampaignKnowledge = QStringLiteral("Old lore.");
    PrepareTestConversation(*Mira);
    EXPECT_EQ(Mira->CampaignKnowledge, QStringLiteral("You recently uncovered fragments of a lost map giving "
                                                      "insights to the dungeon locations."));
    const std::vector<TInventoryItem*> offered = OfferedItems(*Mira);
    // Mira held nothing before, so the one item offered is the map. It is made a quest item, which
    // is a kind that OfferedItems lets through.
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0]->ItemType, itQuestItem);
    EXPECT_EQ(offered[0]->Title, QStringLiteral("Magic Map"));
    EXPECT_EQ(offered[0]->Description, QStringLiteral("A magical map that always reveals hidden dungeons."));
}

TEST_F(QuestOutcomesTest, AnItemNotAskedForIsDeclinedAndStaysInTheChest) {
    TQuestItem& quest = AddQuest(1, qtFetch, QStringLiteral("Find the ring"));
    quest.QuestItemID = 50;
    // Each case gets one half right: the first has the right type with the wrong ID, the second
    // the right ID with the wrong type. An item is accepted only if both fit.
    struct TCase {
        const char* Name;
        int ItemID;
        TInventoryType Type;
    } cases[] = {
        {"not the quest's item", 51, itQuestItem},
        {"neither quest item nor provisions", 50, itTorch},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TInventoryItem& item = AddItem(Chest(), c.ItemID, c.Type, QStringLiteral("Ring"));
        const THandOverOutcome outcome = GiveItemToNpc(Scene, item);
        EXPECT_EQ(outcome.Answer, QStringLiteral("No thanks, I think you will need the Ring more than me."));
        EXPECT_TRUE(Holds(Chest(), c.ItemID));
        EXPECT_FALSE(outcome.RefreshQuestNotes);
        // The chest is emptied so that the next case starts without the ring of this one.
        Chest().InventoryItems.clear();
    }
}

TEST_F(QuestOutcomesTest, TheItemAskedForCompletesTheQuestAndRevealsTheReward) {
    TQuestItem& quest = AddQuest(1, qtFetch, QStringLiteral("Find the crown"));
    quest.QuestItemID = 50;
    quest.NewCampaingKnowledge = QStringLiteral("The king may return.");
    // The reward is named by its ID alone. It lies in a chest of the town and has to be found
    // there.
    quest.ItemToGiveAfterReceive = 60;
    Town->Chests.push_back(std::make_unique<TContainerOfInventory>(false));
    AddItem(*Town->Chests.back(), 60, itQuestItem, QStringLiteral("Silver Sword"));
    // The quest is granted first, so a note already exists, and the delivery completes that note
    // instead of adding a second one.
    ASSERT_EQ(GrantQuests(&Adventure, Mira).size(), 1);
    TInventoryItem& crown = AddItem(Chest(), 50, itQuestItem, QStringLiteral("The Ember Crown"));

    const THandOverOutcome outcome = GiveItemToNpc(Scene, crown);

    // The title's own article is not doubled.
    EXPECT_EQ(outcome.Answer, QStringLiteral("The Ember Crown has been delivered! The king may return."));
    EXPECT_EQ(outcome.Revealed, QStringLiteral(" Silver Sword is revealed."));
    // Mira knew nothing before, so the text starts with the space that separates additions. The
    // delivery comes first, then the quest's own knowledge directly after the full stop, then the
    // reward.
    EXPECT_EQ(Mira->CampaignKnowledge,
              QStringLiteral(" The Ember Crown has been given to you by the players.The king may return."
                             " You have give the players Silver Sword in their inventory."));
    ASSERT_EQ(outcome.CompletedNotes.size(), 1u);
    EXPECT_TRUE(outcome.CompletedNotes[0]->Completed);
    // Two items change hands: the crown goes from the party's chest to Mira, and the sword from
    // the town's chest to the party's.
    EXPECT_TRUE(Holds(*Mira->Possesions, 50));
    EXPECT_FALSE(Holds(Chest(), 50));
    EXPECT_TRUE(Holds(Chest(), 60));
    EXPECT_TRUE(Town->Chests.back()->InventoryItems.empty());
    // Only the living earn the point.
    EXPECT_EQ(Hero->AdventurePoints, 1);
    EXPECT_EQ(Fallen->AdventurePoints, 0);
    // Sage, who has the ID 8, was not part of the conversation, so the prompt asks what he should
    // now know.
    EXPECT_TRUE(outcome.KnowledgePrompt.contains(QStringLiteral("ID:8 Role:")));
    EXPECT_TRUE(outcome.RefreshQuestNotes);
    EXPECT_FALSE(outcome.EndsAdventure);
    // The quest was removed during the hand-over, so only its address may be used from here on.
    EXPECT_FALSE(QuestKept(&quest));
}

// The quest's item may come to its giver before the quest was asked for (found
// as a monster's loot): the delivery completes the quest all the same.
TEST_F(QuestOutcomesTest, AQuestThatEndsTheGameEndsTheAdventureUnlessItIsADungeonCrawl) {
    for (const bool crawl : {false, true}) {
        SCOPED_TRACE(crawl ? "dungeon crawl" : "adventure");
        Adventure.DungeonCrawl = crawl;
        // Each round has its own quest and item, 1 with 51 and then 2 with 52, because the quest
        // of the first round stays in the adventure and its note stays as well.
        const int id = crawl ? 2 : 1;
        TQuestItem& quest = AddQuest(id, qtFetch, QStringLiteral("Find the crown"));
        quest.QuestItemID = 50 + id;
        quest.EndsGame = true;
        TInventoryItem& crown = AddItem(Chest(), 50 + id, itQuestItem, QStringLiteral("Crown"));
        // Hero keeps the point from the first round, so the gain is measured against the number
        // before the hand-over.
        const int points = Hero->AdventurePoints;

        const THandOverOutcome outcome = GiveItemToNpc(Scene, crown);

        EXPECT_EQ(outcome.Answer, QStringLiteral("The Crown has been delivered!"));
        EXPECT_EQ(outcome.EndsAdventure, !crawl);
        // The ending still has to tell of a quest that ends the game, so that quest is kept,
        // completed. In a dungeon crawl there is no such ending, and the quest goes.
        EXPECT_EQ(QuestKept(&quest), !crawl);
        // No one else is told of a quest that ends the game.
        EXPECT_TRUE(outcome.KnowledgePrompt.isEmpty());
        // GrantQuests was not called, so this note was made by the delivery itself, with the same
        // title, text and main quest mark that granting would have given it.
        ASSERT_EQ(outcome.CompletedNotes.size(), 1u);
        const TQuestNoteItem& note = *outcome.CompletedNotes[0];
        EXPECT_EQ(note.QuestID, id);
        EXPECT_EQ(note.Title, QStringLiteral("Find the crown"));
        EXPECT_EQ(note.Notes, QStringLiteral("For Mira"));
        EXPECT_TRUE(note.IsMainQuest);
        EXPECT_TRUE(note.Completed);
        // A dungeon crawl's quest is done with and leaves the adventure.
        if (!crawl) {
            // The quest is read only in the round that keeps it. In the other it has left the
            // adventure, and the reference may no longer be used.
            EXPECT_TRUE(quest.Commpleted);
        }
        EXPECT_EQ(Hero->AdventurePoints, points + 1);
        Mira->Possesions->InventoryItems.clear();
    }
    // The adventure's end finds the completed quest to tell of, and asking Mira
    // for her quests grants the delivered one no second time.
    EXPECT_TRUE(QuestEndingText(Adventure, nullptr, *Context.Party)
                    .startsWith(QStringLiteral("The medieval adventure has been completed.  Here is the narrative for "
                                               "the adventure: Find the crown")));
    // The finished quest is still in the adventure and still names Mira as its giver, so without
    // this rule she would hand it out again.
    EXPECT_TRUE(GrantQuests(&Adventure, Mira).isEmpty());
}

TEST_F(QuestOutcomesTest, ASideQuestsItemDeliveredBeforeTheQuestWasGrantedCompletesIt) {
    TGMEventManager events;
    Scene.Events = &events;
    TQuestItem& quest = AddQuest(1, qtFetch, QStringLiteral("Find the ring"));
    quest.QuestItemID = 50;
    quest.ItemToGiveAfterReceive = 60;
    // This time Mira carries the reward herself. With the town chest of the earlier test, this
    // covers both places in which a reward is looked for.
    AddItem(*Mira->Possesions, 60, itQuestItem, QStringLiteral("Silver Sword"));
    TInventoryItem& ring = AddItem(Chest(), 50, itQuestItem, QStringLiteral("Ring"));

    const THandOverOutcome outcome = GiveItemToNpc(Scene, ring);

    EXPECT_EQ(outcome.Answer, QStringLiteral("The Ring has been delivered!"));
    EXPECT_EQ(outcome.Revealed, QStringLiteral(" Silver Sword is revealed."));
    EXPECT_TRUE(Holds(Chest(), 60));
    ASSERT_EQ(outcome.CompletedNotes.size(), 1u);
    EXPECT_TRUE(outcome.CompletedNotes[0]->Completed);
    // EndsGame is not set on this quest, so its note is that of a side quest.
    EXPECT_FALSE(outcome.CompletedNotes[0]->IsMainQuest);
    // Rewarded, the side quest is done with and leaves the adventure.
    EXPECT_FALSE(QuestKept(&quest));
    EXPECT_EQ(Hero->AdventurePoints, 1);
    EXPECT_EQ(Fallen->AdventurePoints, 0);
    // One delivery is recorded as one deed, even though the note had to be made on the way.
    ASSERT_EQ(events.ActionItems.size(), 1u);
    EXPECT_EQ(events.ActionItems[0]->ActionType, atNPCCompletedQuest);
    // The note is stored: the quest stays done when the notes are read again.
    Data.LoadQuestNotes();
    // The notes checked here have been read back from the database, so a note completed only in
    // memory would fail the test.
    ASSERT_EQ(Data.QuestNotes().size(), 1u);
    EXPECT_EQ(Data.QuestNotes()[0]->QuestID, 1);
    EXPECT_TRUE(Data.QuestNotes()[0]->Completed);
}

TEST_F(QuestOutcomesTest, APersonInCustodyIsDeliveredAndLeavesTheParty) {
    struct TCase {
        const char* Name;
        bool EndsGame;
        bool WithNextLocation;
        // The places are filled in after the table, because next does not exist yet when the cases
        // are written down. That is why the array is not const.
        TLocation* Expected;
    } cases[] = {
        {"to where the party is bound", false, true, nullptr},
        {"to the wilderness without a next place", false, false, nullptr},
        {"at the adventure's end", true, true, nullptr},
    };
    TLocation& next = AddLocation(Adventure, 3, ltDungeon);
    cases[0].Expected = &next;
    cases[1].Expected = Wilderness;
    // The end of the adventure outweighs the next place: the prince goes to the wilderness
    // although the party is bound for the dungeon.
    cases[2].Expected = Wilderness;
    int id = 100;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBaseCharacter* prisoner = Context.Party->Add(PartyMember("Prince Aldo", 12, 10));
        // The number is raised for each round, to 101, 102 and 103, so a prisoner is matched with
        // the quest of his own round and not with an earlier one.
        prisoner->ID = ++id;
        prisoner->InCustody = true;
        TQuestItem& quest = AddQuest(id, qtTransfer, QStringLiteral("Bring the prince"));
        quest.PersonToGetID = prisoner->ID;
        quest.EndsGame = c.EndsGame;
        Scene.NextLocation = c.WithNextLocation ? &next : nullptr;
        // Each delivery adds a new party to the place. The wilderness receives two of them over
        // the cases, so the count is taken anew each time.
        const size_t before = c.Expected->Parties.size();

        const THandOverOutcome outcome = DeliverFromCustody(Scene);

        EXPECT_EQ(outcome.Answer, QStringLiteral("The Prince Aldo has been delivered!"));
        // The pointer is still good, because the place has taken over the ownership of the
        // prisoner that the party gave up.
        EXPECT_FALSE(prisoner->InCustody);
        for (TBaseCharacter* member : Context.Party->Characters())
            EXPECT_NE(member, prisoner);
        ASSERT_EQ(c.Expected->Parties.size(), before + 1);
        EXPECT_EQ(c.Expected->Parties.back()->Characters().front(), prisoner);
        EXPECT_EQ(outcome.EndsAdventure, c.EndsGame);
        // The caller is told of a changed party only while the game goes on. At the adventure's
        // end EndsAdventure is set instead.
        EXPECT_EQ(outcome.PartyChanged, !c.EndsGame);
    }
    // All the prisoners have been delivered by now, so nobody is left in custody and the offer is
    // turned down.
    EXPECT_EQ(DeliverFromCustody(Scene).Answer, QStringLiteral("No thank you!"));
}

TEST_F(QuestOutcomesTest, DeliveringIsOfferedWhileSomeMemberIsInCustody) {
    // Having no party at all, as in a test conversation, counts as having nobody to deliver.
    EXPECT_FALSE(AnyMemberInCustody(nullptr));
    EXPECT_FALSE(AnyMemberInCustody(Scene.Party));
    Fallen->InCustody = true; // the last member counts too
    EXPECT_TRUE(AnyMemberInCustody(Scene.Party));
}

TEST_F(QuestOutcomesTest, ACompletedQuestIsRecordedAsADeedWhereThePartyIsBound) {
    TGMEventManager events;
    Scene.Events = &events;
    TQuestItem& quest = AddQuest(1, qtFetch, QStringLiteral("Find the crown"));
    quest.QuestItemID = 50;
    quest.NewCampaingKnowledge = QStringLiteral("Crowned.");
    GrantQuests(&Adventure, Mira);

    // CompleteQuest is called without a hand-over, so no item is needed. It returns the notes it
    // completed, here the one from the granting above.
    ASSERT_EQ(CompleteQuest(Scene, quest).size(), 1u);
    EXPECT_TRUE(quest.Commpleted);
    ASSERT_EQ(events.ActionItems.size(), 1u);
    const TGMAdventureAction& deed = *events.ActionItems[0];
    EXPECT_EQ(deed.ActionType, atNPCCompletedQuest);
    // The deed takes its text from the quest's new knowledge, the person from its giver Mira, who
    // has the ID 7, and the object from the item asked for.
    EXPECT_EQ(deed.ActionText, QStringLiteral("Crowned."));
    EXPECT_EQ(deed.NPCID, 7);
    EXPECT_EQ(deed.ObjectID, 50);
    // No next place is set in the scene, so the deed is recorded for the wilderness, where the
    // party goes next, and not for the town in which Mira stands.
    EXPECT_EQ(deed.LocationID, Wilderness->ID);
}

TEST_F(QuestOutcomesTest, TheKnowledgeUpdateListsTheOtherCharactersAndReadsTheirNewKnowledge) {
    TQuestItem& quest = AddQuest(1, qtFetch, QStringLiteral("Find the crown"));
    quest.NewCampaingKnowledge = QStringLiteral("Crowned.");
    Sage->CampaignKnowledge = QStringLiteral("Old lore.");
    const QString prompt = KnowledgeUpdatePrompt(&Adventure, quest, Mira);
    const QStringList lines = prompt.split(QLatin1Char('\n'));
    // The count is checked first because the lines are then read by number. The characters begin
    // at the fifth line, and with Mira left out Sage is the only one.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1], QStringLiteral("The following quest has been completed:Find the crown Crowned."));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("ID:8 Role:")));
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral("  Additional Knowledge: Old lore.")));
    // Without an adventure there are no characters to ask about, so the prompt is empty.
    EXPECT_TRUE(KnowledgeUpdatePrompt(nullptr, quest, Mira).isEmpty());

    struct TCase {
        const char* Name;
        const char* Reply;
        const char* Sage;
        const char* Mira;
    } cases[] = {
        {"two pairs", R"([{"ID":8,"KNOWLEDGE":" Crown found. "},{"ID":7,"KNOWLEDGE":"Thanks."}])",
         "Old lore. Crown found.", " Thanks."},
        {"empty knowledge and unknown IDs are passed over", R"([{"ID":8,"KNOWLEDGE":" "},{"ID":99,"KNOWLEDGE":"x"}])",
         "Old lore.", ""},
        {"a reply that breaks off keeps what came before", R"([{"ID":8,"KNOWLEDGE":"Seen."},{"ID":7,"KNOW)",
         "Old lore. Seen.", ""},
        {"no JSON at all", "I cannot help.", "Old lore.", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Updates are added to what is already known, so both characters are reset for each case.
        // Mira starts with nothing, which is why " Thanks." begins with a space, while " Crown
        // found. " is trimmed before it is joined to "Old lore.".
        Sage->CampaignKnowledge = QStringLiteral("Old lore.");
        Mira->CampaignKnowledge.clear();
        ApplyKnowledgeUpdate(&Adventure, QString::fromUtf8(c.Reply));
        // Sage and Mira are the fixture's characters, and the fields of the same names in the case
        // hold the knowledge expected of them.
        EXPECT_EQ(Sage->CampaignKnowledge, QString::fromUtf8(c.Sage));
        EXPECT_EQ(Mira->CampaignKnowledge, QString::fromUtf8(c.Mira));
    }
}

} // namespace

// The notes cannot be stored (here their table is gone; a full disk alike): the
// quests are granted and completed in the game all the same, the hand-over
// stands, and the player is told why once. A session whose saves are refused
// makes no hand-over at all (the conversation's tests).
TEST_F(QuestOutcomesTest, NotesThatCannotBeStoredAreKeptAndTheFailureIsToldOnce) {
    // This test uses one quest for each fate: the ring is delivered, the cup stays open and the
    // wolf is slain.
    TQuestItem& ring = AddQuest(1, qtFetch, QStringLiteral("Find the lost ring"));
    ring.QuestItemID = 50;
    AddQuest(2, qtFetch, QStringLiteral("Find the lost cup"));
    TQuestItem& slay = AddQuest(3, qtSlay, QStringLiteral("Slay the wolf"));
    // The table is dropped after SetUp has loaded the notes, so reading them has worked and each
    // attempt to store one fails from here on.
    Data.Connection().exec("DROP TABLE QuestItems");

    QString failure;
    EXPECT_EQ(GrantQuests(&Adventure, Mira, &failure),
              QStringList({"Find the lost ring", "Find the lost cup", "Slay the wolf"}));
    // Three notes fail to be stored, but the caller receives one text that begins with the reason.
    // The rest of it is left open by the check.
    EXPECT_TRUE(failure.startsWith(QStringLiteral("The quest notes could not be saved: no such table: QuestItems")))
        << failure.toStdString();
    // The notes stay in memory in spite of the failure, and the second call below relies on them
    // to see that the quests have been granted.
    ASSERT_EQ(Data.QuestNotes().size(), 3u);
    EXPECT_TRUE(GrantQuests(&Adventure, Mira).isEmpty()) << "granted once";

    TInventoryItem& ring50 = AddItem(Chest(), 50, itQuestItem, QStringLiteral("Ring"));
    const THandOverOutcome outcome = GiveItemToNpc(Scene, ring50);
    EXPECT_EQ(outcome.Answer, QStringLiteral("The Ring has been delivered!"));
    ASSERT_EQ(outcome.CompletedNotes.size(), 1u);
    EXPECT_TRUE(outcome.CompletedNotes[0]->Completed);
    EXPECT_TRUE(Holds(*Mira->Possesions, 50));
    EXPECT_EQ(Hero->AdventurePoints, 1);
    // The hand-over passes the failure on in its outcome, next to an answer that is the same as
    // for a stored delivery.
    EXPECT_TRUE(outcome.StoreFailure.startsWith(QStringLiteral("The quest notes could not be saved:")));

    // A slain quest monster's notes are all done before the store fails.
    EXPECT_TRUE(CompleteQuestNotes(slay.ID).startsWith(QStringLiteral("The quest notes could not be saved:")));
    // Quest 1 was completed by the delivery and quest 3 by the call above, so the cup's quest 2 is
    // the one note still open.
    for (const TQuestNoteItem* note : Data.QuestNotes())
        EXPECT_EQ(note->Completed, note->QuestID != 2) << note->Title.toStdString();
}
