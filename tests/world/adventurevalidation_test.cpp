// Validation of an adventure made by the model, and which items open sealed places.
#include "tests/support/fakecatalogue.h"
#include "tests/support/fakegamecontext.h"
#include "world/adventure.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/monstercharacter.h"
#include "world/party.h"

#include <gtest/gtest.h>

namespace {

// Runs an adventure's own checks against small worlds built in memory and compares the messages
// word for word. The helpers append straight to the adventure's locations and quests, so a test
// first builds a world, breaks or extends it, and then calls the validation or the seal functions.
// IDs tie the pieces together: a quest names its giver, item and target by number, and the faults
// are mostly numbers that lead nowhere. The catalogue holds just the templates Guard and Dragon,
// which decides whether a template title is accepted. Tests that loop over a table share one
// adventure, so they clear it themselves between cases.
class AdventureValidationTest : public ::testing::Test {
protected:
    AdventureValidationTest() {
        Catalogue.AddCharacterTemplate("Guard");
        auto dragon = std::make_unique<TMonster>();
        dragon->Title = "Dragon";
        Catalogue.AddMonster(std::move(dragon));
    }

    // The returned reference stays good while more places are added, because the vector holds
    // pointers and the location itself does not move. Clearing Locations ends it.
    TLocation& AddLocation(const QString& Title, TLocationType Type, bool Sealed = false) {
        Adventure.Locations.push_back(std::make_unique<TLocation>());
        TLocation& location = *Adventure.Locations.back();
        // The size is read after the push, so IDs start at 1 while indexes start at 0: the place
        // at Locations[1] has ID 2.
        location.ID = static_cast<int>(Adventure.Locations.size());
        location.SetTitle(Title);
        location.LocationType = Type;
        location.IsSealed = Sealed;
        return location;
    }
    // Ownership goes to the location, and the caller gets a plain pointer. Tests also rely on the
    // character ending up in one of the location's parties, since they reach that party's chest
    // afterwards.
    static TBaseCharacter* AddNPC(TLocation& Location, int ID, const QString& Title, const QString& Template) {
        auto npc = std::make_unique<TBaseCharacter>(true);
        npc->ID = ID;
        npc->Title = Title;
        npc->TemplateTitle = Template;
        return Location.AddCharacter(std::move(npc));
    }
    static TBaseCharacter* AddMonster(TLocation& Location, int ID, const QString& Title, const QString& Template) {
        auto monster = std::make_unique<TMonsterCharacter>();
        monster->ID = ID;
        monster->Title = Title;
        monster->TemplateTitle = Template;
        return Location.AddCharacter(std::move(monster));
    }
    // The local pointer is empty once the item has moved into the chest, so the result is read
    // back from the chest. It is valid as long as some chest still owns the item.
    static TInventoryItem* AddItem(TContainerOfInventory& Chest, int ID, const QString& Title) {
        auto item = std::make_unique<TInventoryItem>();
        item->ID = ID;
        item->Title = Title;
        item->ItemType = itQuestItem;
        Chest.InventoryItems.push_back(std::move(item));
        return Chest.InventoryItems.back().get();
    }
    static TContainerOfInventory& AddChest(TLocation& Location) {
        Location.Chests.push_back(std::make_unique<TContainerOfInventory>(true));
        return *Location.Chests.back();
    }
    // QuestType and EndsGame keep their defaults here; a test sets them through the returned
    // reference when its case depends on them.
    TQuestItem& AddQuest(int ID, const QString& Narrative, int ItemID, int GiverID) {
        Adventure.QuestItems.push_back(std::make_unique<TQuestItem>(&Adventure));
        TQuestItem& quest = *Adventure.QuestItems.back();
        quest.ID = ID;
        quest.Narrative = Narrative;
        quest.QuestItemID = ItemID;
        quest.IDOfNPCGivingTheQuest = GiverID;
        return quest;
    }

    // A sound adventure: a giver, the quest item in a chest, a slay quest that ends the game.
    void MakeSoundAdventure() {
        // The order matters to other tests, which take Locations[0] for the wilds and Locations[1]
        // for the crypt.
        AddLocation("Wilds", ltWilderness);
        TLocation& crypt = AddLocation("Black Crypt", ltDungeon);
        AddNPC(crypt, 10, "Captain", "Guard");
        AddMonster(crypt, 20, "Dragon", "Dragon");
        AddItem(AddChest(crypt), 100, "Ring");
        TQuestItem& slay = AddQuest(1, "Slay the dragon", 100, 10);
        slay.QuestType = qtSlay;
        // This must equal the dragon's ID above, just as 100 and 10 in the quest match the ring
        // and the captain. Changing one number alone turns the sound adventure into a faulty one.
        slay.MonsterToDefeatID = 20;
        slay.EndsGame = true;
    }

    TFakeCatalogue Catalogue;
    TFakeGameContext Context;
    TAdventure Adventure;
    // Both flags start as true so that a run which merely leaves them alone cannot pass for one
    // that clears them.
    bool CharError = true;
    bool MonsterError = true;
};

TEST_F(AdventureValidationTest, SoundAdventureHasNoFault) {
    MakeSoundAdventure();
    QStringList list;
    EXPECT_EQ(Adventure.ValidateAdventure(CharError, MonsterError, &list), QString());
    EXPECT_TRUE(list.isEmpty()) << list.join('\n').toStdString();
    EXPECT_FALSE(CharError);
    EXPECT_FALSE(MonsterError);
}

TEST_F(AdventureValidationTest, FaultyAdventureListsEveryMessageInOrder) {
    AddLocation("Wilds", ltWilderness);
    TLocation& keep = AddLocation("Shadow Keep", ltDungeon);
    AddNPC(keep, 10, "Captain", "Guard");
    AddMonster(keep, 20, "Dragon", "Dragon");
    // The same ID as the dragon on purpose. The message names the pair in the order they were
    // added: Dragon, then Wyrm.
    AddMonster(keep, 20, "Wyrm", "Dragon");
    // A monster with no template is reported twice, once as an invalid MonsterID and later as an
    // invalid template title with nothing after the colon.
    AddMonster(keep, 30, "Shade", "");
    AddNPC(keep, 40, "Hermit", "Nobody");
    AddItem(AddChest(keep), 100, "Ring");
    // Item 100 and giver 10 both exist, so the negative ID is this quest's one fault.
    AddQuest(-1, "Lost ring", 100, 10);
    // Neither item 200 nor giver 99 exists, which accounts for four of the expected messages; the
    // one about the giver comes twice.
    AddQuest(2, "Crown", 200, 99).EndsGame = true;
    // A transfer quest is about a person, so the item ID of -1 draws no message of its own and
    // just the missing person 55 is reported.
    TQuestItem& rescue = AddQuest(3, "Rescue", -1, 10);
    rescue.QuestType = qtTransfer;
    rescue.PersonToGetID = 55;
    // This quest is sound: item 100, giver 10 and monster 20 can all be found, so it adds nothing
    // to the list.
    TQuestItem& slay = AddQuest(4, "Slay", 100, 10);
    slay.QuestType = qtSlay;
    slay.MonsterToDefeatID = 20;
    slay.EndsGame = true;
    // The open adventure's quests would make the captain an end-game character;
    // this adventure's own quests decide.
    TQuestFacts other;
    other.MonsterToDefeatID = 10;
    other.EndsGame = true;
    other.IsSlayQuest = true;
    Context.Quests = {other};

    // Quest faults come first, quest by quest, then the monster IDs, then the template titles. The
    // comparison is exact, so spelling, double spaces and the repeated line all count, and a
    // change of wording must be made here too.
    const QStringList expected = {
        "The Quest: Lost ring has an invalid ID (-1)",
        "The QuestItemID: 200 is missging from the narrative: Crown and can not be found in the campaign.",
        "There is no characted with an ID of 99 to give the item 200 to for the narrative: Crown",
        "There is no characted with an ID of 99 to give the item 200 to for the narrative: Crown",
        "There is no quest item with an ID of 200 for the adventure narrative  Crown",
        "There is no person to get with an ID of 55 for the adventure narrative  Rescue",
        "Shade has an invalid MonsterID",
        "The following two monsters have the same id (20), please make them unique. Dragon and Wyrm",
        "A monster has an invalid Template Title: ",
        "A character has an invalid Template Title: Nobody",
    };
    QStringList list;
    // With a list to fill, the run goes on to the end and returns the message it added last.
    EXPECT_EQ(Adventure.ValidateAdventure(CharError, MonsterError, &list), expected.back());
    EXPECT_EQ(list, expected);
    EXPECT_TRUE(CharError);
    EXPECT_TRUE(MonsterError);

    // Without a list the first fault of the quest checks is the whole answer.
    EXPECT_EQ(Adventure.ValidateAdventure(CharError, MonsterError, nullptr), expected.front());
    // The previous call left both flags true. They are false now, so a call resets them even when
    // it stops at a quest fault and never reaches the template titles.
    EXPECT_FALSE(CharError);
    EXPECT_FALSE(MonsterError);
}

TEST_F(AdventureValidationTest, EachStoppingCheckAloneGivesItsMessageWithoutAList) {
    struct Case {
        const char* Name;
        // The helpers are static, which lets these lambdas call them without capturing the
        // fixture.
        std::function<void(TAdventure&)> Break;
        QString Expected;
    };
    // clang-format off
    const Case cases[] = {
        {"missing giver", [](TAdventure& a) { a.QuestItems[0]->IDOfNPCGivingTheQuest = 7; },
         "There is no characted with an ID of 7 to give the item 100 to for the narrative: Slay the dragon"},
        {"slay quest without item or person",
         [](TAdventure& a) {
             // With no quest ending the game, the missing endgame would be a fault as well.
             // Marking the adventure as a dungeon crawl lifts that demand and leaves the item
             // message as the answer.
             a.QuestItems[0]->EndsGame = false;
             a.DungeonCrawl = true;
             a.QuestItems[0]->QuestItemID = -1;
         },
         "There is no quest item with an ID of -1 for the adventure narrative  Slay the dragon"},
        {"monster without template",
         [](TAdventure& a) {
             // ID 21 is unused, so no duplicate is reported. The MonsterID message coming back
             // shows that this check stops the run; otherwise the later template title message
             // would have replaced it.
             AddMonster(*a.Locations[1], 21, "Ghoul", "");
         },
         "Ghoul has an invalid MonsterID"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Just the places and quests are rebuilt. DungeonCrawl, once set by the second case, stays
        // on for the cases after it, so a new case about endgames would have to reset it.
        Adventure.Locations.clear();
        Adventure.QuestItems.clear();
        MakeSoundAdventure();
        c.Break(Adventure);
        EXPECT_EQ(Adventure.ValidateAdventure(CharError, MonsterError, nullptr), c.Expected) << c.Name;
    }
}

// A quest item counts wherever the adventure's item lookup finds it: with a
// character, in a chest, and in a finished adventure with the player's party.
TEST_F(AdventureValidationTest, AQuestItemCountsWhereverTheItemLookupFindsIt) {
    const QString missing = "There is no quest item with an ID of 100 for the adventure narrative  Slay the dragon";
    struct Case {
        const char* Name;
        std::function<void(TAdventure&, TParty&)> Place;
        bool Found;
    };
    // clang-format off
    const Case cases[] = {
        {"with the captain", [](TAdventure& a, TParty&) {
             // The captain is added to the crypt before the dragon, which is why the first
             // character of the first party is taken to be him.
             AddItem(*a.Locations[1]->Parties.front()->Characters().front()->Possesions, 100, "Ring");
         }, true},
        {"in a chest", [](TAdventure& a, TParty&) { AddItem(AddChest(*a.Locations[0]), 100, "Ring"); }, true},
        {"with the party of a finished adventure", [](TAdventure& a, TParty& p) {
             // This flag is what opens the party to the lookup. The last case puts the same ring
             // in the same chest without it, and the ring is not found.
             a.WasBuilt = true;
             AddItem(*p.Chest, 100, "Ring");
         }, true},
        {"with a party member of a finished adventure", [](TAdventure& a, TParty& p) {
             a.WasBuilt = true;
             AddItem(*p.Characters().front()->Possesions, 100, "Ring");
         }, true},
        {"with the party of an adventure still being built", [](TAdventure&, TParty& p) {
             AddItem(*p.Chest, 100, "Ring");
         }, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new context and party for each case, so a ring left in an earlier party chest cannot
        // satisfy a later one.
        TFakeGameContext context;
        TParty& party = context.MakeParty();
        // The case that gives the ring to a party member takes the first character, so the party
        // must not be empty.
        party.Add(std::make_unique<TBaseCharacter>(true));
        Adventure.Locations.clear();
        Adventure.QuestItems.clear();
        // Clearing the vectors does not touch this flag. Left on from the case before, it would
        // make the last case find the ring.
        Adventure.WasBuilt = false;
        MakeSoundAdventure();
        // Takes away the ring that the sound adventure places in the crypt. Without this step the
        // item would be found in every case.
        Adventure.Locations[1]->Chests.clear();
        c.Place(Adventure, party);
        QStringList list;
        Adventure.ValidateAdventure(CharError, MonsterError, &list);
        // Other messages may be in the list too, so the test asks just for this one. The next
        // check holds the message and GetItemByID to the same answer.
        EXPECT_EQ(list.contains(missing), !c.Found) << list.join('\n').toStdString();
        EXPECT_EQ(Adventure.GetItemByID(100) != nullptr, c.Found);
    }
}

TEST_F(AdventureValidationTest, EndGameIsNeededUnlessTheAdventureIsADungeonCrawl) {
    MakeSoundAdventure();
    Adventure.QuestItems[0]->EndsGame = false;
    const QString message = "There is no endgame to this adventure.  Please specify an endgame when either a monster "
                            "is killed or a quest item revceived.";
    EXPECT_EQ(Adventure.ValidateAdventure(CharError, MonsterError, nullptr), message);
    // The quest still ends nothing; the flag alone turns the fault into an accepted adventure.
    Adventure.DungeonCrawl = true;
    EXPECT_EQ(Adventure.ValidateAdventure(CharError, MonsterError, nullptr), QString());
}

TEST_F(AdventureValidationTest, TemplateMessagesDoNotStopTheRunAndTheLastOneIsTheResult) {
    MakeSoundAdventure();
    // Template messages follow the order of the characters. The hermit's comes first and the imp's
    // replaces it as the result, while both flags being true shows that the run went past the
    // hermit.
    AddNPC(*Adventure.Locations[1], 11, "Hermit", "Nobody");
    AddMonster(*Adventure.Locations[1], 21, "Imp", "Imp");
    EXPECT_EQ(Adventure.ValidateAdventure(CharError, MonsterError, nullptr),
              "A monster has an invalid Template Title: Imp");
    EXPECT_TRUE(CharError);
    EXPECT_TRUE(MonsterError);
}

// The words for seal or key are stripped from the item's title, and the rest is compared with the
// place's title without regard to case. Either may hold the other: Crypt Key leaves Crypt, which
// lies within Black Crypt. A title that is nothing but Seal or Key names no place and opens none.
TEST_F(AdventureValidationTest, SealTitlesMatchDungeonTitles) {
    struct Case {
        const char* Item;
        const char* Dungeon;
        bool Opens;
    };
    // clang-format off
    const Case cases[] = {
        {"Dungeon Seal for Shadow Keep", "Shadow Keep", true},
        {"Dungeon Seal for Shadow Keep", "Sun Temple", false},
        {"dungeon seal FOR shadow keep", "Shadow Keep", true},
        {"Iron Key", "Iron Mine", true},
        {"Crypt Key", "Black Crypt", true},
        {"Seal of the Black Crypt: Outer Gate", "Black Crypt", true},  // the stripped title holds the place
        {"Seal: Black Crypt", "The Black Crypt", true},
        {"Seal", "Shadow Keep", false},
        {"Key", "Shadow Keep", false},
        {"Shadow Keep Map", "Shadow Keep", false},  // neither seal nor key
        {"Seal of Ash", "", false},                 // a place without a title opens to nothing
    };
    // clang-format on
    for (const Case& c : cases) {
        TInventoryItem item;
        item.Title = c.Item;
        TLocation dungeon;
        dungeon.SetTitle(c.Dungeon);
        EXPECT_EQ(TAdventure::ValidateSeal(&item, &dungeon), c.Opens) << c.Item << " / " << c.Dungeon;
    }
    TInventoryItem seal;
    seal.Title = "Seal of Ash";
    // A null item or a null place is a plain no, so callers need no check of their own.
    EXPECT_FALSE(TAdventure::ValidateSeal(nullptr, Adventure.GetWildernessMap()));
    EXPECT_FALSE(TAdventure::ValidateSeal(&seal, nullptr));
}

TEST_F(AdventureValidationTest, SealIsFoundInChestsAndPartyChestsButAKeyIsNot) {
    TLocation& keep = AddLocation("Shadow Keep", ltDungeon, true);
    TLocation& town = AddLocation("Millbrook", ltTown);
    TLocation& ruin = AddLocation("Old Ruin", ltRuin);
    EXPECT_EQ(Adventure.FindSealForDungeon(&keep), nullptr);

    // By title this key would suit Shadow Keep, as Iron Key suits Iron Mine in the table above,
    // yet the search for a seal passes over it.
    AddItem(AddChest(town), 1, "Shadow Key");
    EXPECT_EQ(Adventure.FindSealForDungeon(&keep), nullptr);

    AddNPC(ruin, 5, "Keeper", "Guard");
    AddItem(*ruin.Parties.front()->Chest, 2, "Dungeon Seal for Shadow Keep");
    EXPECT_EQ(Adventure.FindSealForDungeon(&keep), &ruin);
    // Two places now hold a fitting seal. The town is returned although its seal came last, so the
    // order of adding does not decide.
    AddItem(AddChest(town), 3, "Seal of Shadow Keep");
    EXPECT_EQ(Adventure.FindSealForDungeon(&keep), &town);
}

// The argument chooses between reporting and repairing: false just names the first fault, true
// also tries to move a misplaced seal. An empty string means that no fault is left.
TEST_F(AdventureValidationTest, FixBadSealsReportsAndMovesSeals) {
    TLocation& keep = AddLocation("Shadow Keep", ltDungeon, true);
    const QString missing = "Shadow Keep is locked but missing a Dungeon Seal to unlock it.";
    EXPECT_EQ(Adventure.FixBadSeals(false), missing);

    TContainerOfInventory& own = AddChest(keep);
    // The pointer is kept to prove later that the very same item was moved and not replaced by a
    // copy.
    TInventoryItem* seal = AddItem(own, 1, "Dungeon Seal for Shadow Keep");
    const QString inOwnChest = "The location Shadow Keep has the dungeon seal: Dungeon Seal for Shadow Keep . Please "
                               "move the seal to another location.";
    EXPECT_EQ(Adventure.FixBadSeals(false), inOwnChest);
    // No other dungeon to take it: the fault stays.
    EXPECT_EQ(Adventure.FixBadSeals(true), inOwnChest);

    // A second dungeon gives the seal somewhere to go. It has two chests to show that the first
    // one receives it.
    TLocation& mine = AddLocation("Iron Mine", ltDungeon);
    AddChest(mine);
    AddChest(mine);
    EXPECT_EQ(Adventure.FixBadSeals(true), QString());
    EXPECT_TRUE(own.InventoryItems.empty());
    ASSERT_EQ(mine.Chests.front()->InventoryItems.size(), 1u);
    EXPECT_EQ(mine.Chests.front()->InventoryItems.front().get(), seal);
    // A report after the repair finds nothing, so the seal still counts for the keep from its new
    // place in the mine.
    EXPECT_EQ(Adventure.FixBadSeals(false), QString());
}

// Each sealed place is matched against every seal at once: the fault names the
// first place, in the adventure's order, that no seal opens, whichever way the
// titles hold one another.
TEST_F(AdventureValidationTest, FixBadSealsNamesTheFirstSealedPlaceNoSealOpens) {
    TLocation& town = AddLocation("Millbrook", ltTown);
    AddLocation("Black Crypt", ltDungeon, true);
    // A ruin can be sealed as well, and it is matched in the same way as a dungeon.
    AddLocation("Gate", ltRuin, true);
    AddLocation("Sun Temple", ltDungeon, true);
    AddLocation("Shadow Keep", ltDungeon, true);
    TContainerOfInventory& chest = AddChest(town);
    AddItem(chest, 1, "SEAL OF THE BLACK CRYPT: OUTER GATE"); // opens the crypt and the gate
    AddItem(chest, 2, "Shadow Key");                          // a key is no seal
    // Both the temple and the keep are still without a seal here; the temple comes first among the
    // locations and is the one named.
    EXPECT_EQ(Adventure.FixBadSeals(false), "Sun Temple is locked but missing a Dungeon Seal to unlock it.");
    AddItem(chest, 3, "Seal: Temple"); // the place's title holds the seal's name
    EXPECT_EQ(Adventure.FixBadSeals(false), "Shadow Keep is locked but missing a Dungeon Seal to unlock it.");
    AddItem(chest, 4, "dungeon seal for shadow keep");
    EXPECT_EQ(Adventure.FixBadSeals(false), QString());
}

TEST_F(AdventureValidationTest, SealInADungeonPartyChestIsReportedEvenWhenNotSealed) {
    TLocation& mine = AddLocation("Iron Mine", ltDungeon);
    AddNPC(mine, 1, "Foreman", "Guard");
    // A key counts in this check, although the search for a place's seal ignores keys. The title
    // fits the mine that holds it, which is the fault even though the mine is not sealed.
    AddItem(*mine.Parties.front()->Chest, 1, "Iron Key");
    EXPECT_EQ(Adventure.FixBadSeals(false),
              "The location Iron Mine has the dungeon seal: Iron Key in a chest. Please move the seal to another "
              "location.");
    // The repair needs another dungeon with a chest. Once it exists, the key leaves the party
    // chest and lands there.
    TLocation& crypt = AddLocation("Black Crypt", ltDungeon);
    AddChest(crypt);
    EXPECT_EQ(Adventure.FixBadSeals(true), QString());
    EXPECT_TRUE(mine.Parties.front()->Chest->InventoryItems.empty());
    EXPECT_EQ(crypt.Chests.front()->InventoryItems.size(), 1u);
}

} // namespace
