/*
 * Checks how an adventure ends: the speeches after a battle, the closing of slay quests, the
 * points for a cleared dungeon and for the end itself, and the ending story with its pages. The
 * fixture supplies a fake context with a party, and an adventure with one wilderness; tests add
 * members, places, monsters and quests, then compare exact texts and flags. Quests come from two
 * sources: TQuestItem objects in the adventure, and TQuestFacts in the context, which decide the
 * adversary endings. A character is dead at zero hit points, so tests switch outcomes by writing
 * HitPoints between calls.
 */
#include "engines/adventureend.h"
#include "tests/support/adventurefixture.h"
#include "tests/support/fakegamecontext.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/location.h"
#include "world/monstercharacter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Members are initialised in the order they are declared: Party refers into Context and Wilderness
// into Adventure, so each must stay below the object it comes from.
class AdventureEndTest : public ::testing::Test {
protected:
    TFakeGameContext Context;
    TParty& Party = Context.MakeParty();
    TAdventure Adventure;
    TLocation& Wilderness = AddLocation(Adventure, 1, ltWilderness);

    // The context gets a bare pointer to the fixture's adventure. The wilderness texts set here
    // are what the speeches quote when a battle has no location of its own.
    void SetUp() override {
        Context.Adventure = &Adventure;
        Adventure.Title = "Vale of Ash";
        Adventure.Description = "A grey vale.";
        Wilderness.SetTitle("The Vale");
        Wilderness.SetDescription("Ash and stone.");
    }
    // The party takes ownership; the returned pointer lets a test change points or hit points
    // later. With HitPoints 0 the member counts as fallen from the start.
    TBaseCharacter* Member(const QString& Title, int HitPoints) {
        auto member = std::make_unique<TBaseCharacter>();
        member->Title = Title;
        member->TemplateTitle = "Fighter";
        member->HitPoints = HitPoints;
        return Party.Add(std::move(member));
    }
    // Gives the monster a party of its own in the location, so two calls for one place make two
    // parties there.
    TMonsterCharacter* Monster(TLocation& Where, int ID, const QString& Title, int HitPoints) {
        auto monster = std::make_unique<TMonsterCharacter>();
        monster->ID = ID;
        monster->Title = Title;
        monster->TemplateTitle = "Beast";
        monster->HitPoints = HitPoints;
        // Taken before the move below, which leaves the unique_ptr empty.
        TMonsterCharacter* raw = monster.get();
        Where.Parties.push_back(std::make_unique<TParty>());
        Where.Parties.back()->Add(std::move(monster));
        return raw;
    }
    TLocation& Place(int ID, TLocationType Type, const QString& Title, const QString& Description) {
        TLocation& place = AddLocation(Adventure, ID, Type);
        place.SetTitle(Title);
        place.SetDescription(Description);
        return place;
    }
};

TEST_F(AdventureEndTest, TheGameMasterTellsWhereTheBattleWasFought) {
    TLocation& crypt = Place(3, ltDungeon, "Crypt", "Cold halls.");
    // A null location means the open country: the speech then quotes the description of the
    // adventure's wilderness and not its title.
    EXPECT_EQ(DefeatSpeech("Grey Wolf", nullptr, Adventure),
              "The party has been defeated by Grey Wolf in the wilderness of Ash and stone.. The game is now over.");
    EXPECT_EQ(DefeatSpeech("Lich", &crypt, Adventure),
              "The party has been defeated by Lich located in Crypt described as Cold halls.. The game is now over.");
    // The two extra texts are joined at the end. The first brings its own leading space, while the
    // second gets one from the speech.
    EXPECT_EQ(
        VictorySpeech("Lich", &crypt, Adventure, " All stand.", "Lich has been defeated."),
        "The party has defeated the Lich located in Crypt described as Cold halls. All stand. Lich has been defeated.");
    EXPECT_EQ(VictoryDeed("Grey Wolf"), "The party has defeated the Grey Wolf");
    // A given place answers with its own ID, 3; null falls back to the wilderness, which the
    // fixture made with ID 1. An adventure without a wilderness gives -1, checked below.
    EXPECT_EQ(BattlePlaceID(&crypt, Adventure), 3);
    EXPECT_EQ(BattlePlaceID(nullptr, Adventure), 1);

    // Without a wilderness map the place is left blank.
    TAdventure bare;
    EXPECT_EQ(DefeatSpeech("Rat", nullptr, bare),
              "The party has been defeated by Rat in the wilderness of . The game is now over.");
    EXPECT_EQ(BattlePlaceID(nullptr, bare), -1);
}

TEST_F(AdventureEndTest, AFallenMonsterCompletesOnlyASlayQuest) {
    struct Case {
        TQuestType Type;
        int MainMonsterID;
        bool Found;
        bool Completed;
    };
    // The quest's monster is 42. A fetch quest naming that monster is still found, but stays
    // uncompleted; 7 and 0 match no quest, so nothing is found even though the type is slay.
    const Case cases[] = {
        {qtSlay, 42, true, true},
        {qtFetch, 42, true, false},
        {qtSlay, 7, false, false},
        {qtSlay, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.MainMonsterID);
        Adventure.QuestItems.clear();
        TQuestItem& quest = AddQuest(Adventure, 9, c.Type, "Slay the wolf.", -1);
        quest.MonsterToDefeatID = 42;
        // Starts with a space because it is put straight after "has been defeated." in the
        // resulting text.
        quest.NewCampaingKnowledge = " The pass is open.";
        TQuestItem* slain = QuestOfSlainMonster(Adventure, c.MainMonsterID);
        EXPECT_EQ(slain != nullptr, c.Found);
        if (slain) {
            EXPECT_EQ(SlayQuestMonster(*slain, "Grey Wolf"), "Grey Wolf has been defeated. The pass is open.");
        }
        // Checked after both calls, and also when no quest was found, so a quest that was not
        // matched must stay open.
        EXPECT_EQ(quest.Commpleted, c.Completed);
    }
}

TEST_F(AdventureEndTest, ADungeonWithoutMonstersIsClearedAndACrawlWonWhenAllAre) {
    // Starts at 2 so that the single reward is visible as 3 and cannot be mistaken for a value
    // that was merely set.
    Member("Aldo", 5)->AdventurePoints = 2;
    Member("Bera", 0);
    TLocation& crypt = Place(3, ltDungeon, "Crypt", "Cold halls.");
    TLocation& lower = Place(4, ltDungeonFloor, "Lower Crypt", "Deeper.");
    // Links the crypt to floor 4. The clearing check follows this link, which is why the ghoul
    // below matters to the crypt.
    crypt.DownStairsID = 4;
    TLocation& town = Place(5, ltTown, "Ashford", "A village.");
    TMonsterCharacter* below = Monster(lower, 40, "Ghoul", 3);
    // Already dead but still listed in the crypt: a dungeon counts as cleared by its monsters' hit
    // points, not by their absence.
    Monster(crypt, 41, "Bat", 0);
    TLocation& cave = Place(6, ltDungeon, "Cave", "Damp.");
    TMonsterCharacter* bear = Monster(cave, 42, "Bear", 4);
    Adventure.DungeonCrawl = true;

    // A monster on the floor below keeps the whole stack uncleared.
    EXPECT_FALSE(RewardDungeonCleared(&crypt, Party));
    // The town holds no monsters at all, yet gives no reward because it is not a dungeon; null is
    // refused as well.
    EXPECT_FALSE(RewardDungeonCleared(&town, Party));
    EXPECT_FALSE(RewardDungeonCleared(nullptr, Party));
    below->HitPoints = 0;
    EXPECT_TRUE(RewardDungeonCleared(&crypt, Party));
    // 2 + 1 = 3: the three refused calls above gave nothing, and the successful one gave a single
    // point.
    EXPECT_EQ(Party.Characters()[0]->AdventurePoints, 3);
    EXPECT_EQ(Party.Characters()[1]->AdventurePoints, 0); // the fallen earn nothing
    EXPECT_EQ(DungeonClearedDeed(crypt), "The party has cleared the dungeon  Crypt");

    // The crypt and its lower floor are cleared, but the bear in the cave still has 4 hit points.
    // Once it falls the crawl is won, and turning DungeonCrawl off makes the answer false again
    // with the same dead monsters.
    EXPECT_FALSE(CrawlCompleted(Adventure));
    bear->HitPoints = 0;
    EXPECT_TRUE(CrawlCompleted(Adventure));
    Adventure.DungeonCrawl = false;
    EXPECT_FALSE(CrawlCompleted(Adventure));
    EXPECT_TRUE(CrawlEndMessage().endsWith("The world breathes easier. And you\u2026 are legends."));
}

TEST_F(AdventureEndTest, EndingTextsTellThePartyTheLivingFirst) {
    Member("Aldo", 5);
    Member("Bera", 0);
    Member("Cedd", 2);
    // The living keep their party order, so Cedd comes before Bera although he joined later. Each
    // entry ends in two spaces, and the sentence about the fallen brings one more, hence three
    // before "The".
    EXPECT_EQ(PartyRolesText(Party),
              "Aldo (Fighter)  Cedd (Fighter)   The following characters perished in the journey Bera (Fighter)  ");
    for (TBaseCharacter* member : Party.Characters())
        member->HitPoints = 1;
    // With nobody at zero hit points the sentence about the fallen is left out and party order is
    // plain again.
    EXPECT_EQ(PartyRolesText(Party), "Aldo (Fighter)  Bera (Fighter)  Cedd (Fighter)  ");

    // Without an EndMessage the text is built from the adventure's title and description; an
    // EndMessage replaces it entirely.
    EXPECT_EQ(DungeonCrawlEndingText(Adventure),
              "You have cleared the dungeons in the land of Vale of Ash described as A grey vale.");
    Adventure.EndMessage = "Done.";
    EXPECT_EQ(DungeonCrawlEndingText(Adventure), "Done.");
}

TEST_F(AdventureEndTest, ACompletedQuestThatEndsTheGameTellsItsNarrative) {
    Member("Aldo", 5);
    TLocation& town = Place(5, ltTown, "Ashford", "A village.");
    // ID 50 is the number passed to AddQuest below; the ending names this character as the one who
    // received the item.
    TMonsterCharacter* elder = Monster(town, 50, "Elder", 5);
    elder->TemplateTitle = "Sage";
    auto crown = std::make_unique<TInventoryItem>();
    crown->ID = 77;
    crown->Title = "Crown";
    crown->Description = "Gold.";
    elder->Possesions->InventoryItems.push_back(std::move(crown));
    TQuestItem& side = AddQuest(Adventure, 8, qtFetch, "A side errand.", 50);
    side.Commpleted = true; // completed, but the game goes on
    TQuestItem& quest = AddQuest(Adventure, 9, qtFetch, "Bring the crown home.", 50);
    quest.EndsGame = true;
    // Matches the crown's ID, by which the ending finds the item's title and description among the
    // elder's possessions.
    quest.QuestItemID = 77;

    // Neither quest qualifies yet: one is completed without EndsGame, the other has EndsGame but
    // is not completed. Both flags are needed on the same quest.
    EXPECT_TRUE(QuestEndingText(Adventure, nullptr, Party).isEmpty());
    quest.Commpleted = true;
    EXPECT_EQ(
        QuestEndingText(Adventure, nullptr, Party).toStdString(),
        "The medieval adventure has been completed.  Here is the narrative for the adventure: Bring the crown home."
        "The quest was completed in lands of: Vale of Ash described as A grey vale. The item has been given to "
        "Elder(Sage) The item given: Crown described as  Gold.Aldo (Fighter)  ");
    // With a location the narrative names that place; with null, as above, it speaks of the lands
    // of the whole adventure.
    EXPECT_TRUE(
        QuestEndingText(Adventure, &town, Party)
            .contains("Bring the crown home.The quest was completed in: Ashford described as A village. The item"));
}

TEST_F(AdventureEndTest, AFallenAdversaryEndsTheGameAndEachOfItsBattlesEnds) {
    Member("Aldo", 5);
    TLocation& keep = Place(5, ltCastle, "Black Keep", "Dark towers.");
    TLocation& cave = Place(6, ltDungeon, "Cave", "Damp.");
    TMonsterCharacter* lord = Monster(keep, 60, "Dread Lord", 0);
    lord->Description = "tall";
    lord->VisualDescription = "in black";
    auto seal = std::make_unique<TInventoryItem>();
    seal->Title = "Black Seal";
    seal->ItemType = itQuestItem;
    lord->Possesions->InventoryItems.push_back(std::move(seal));
    Monster(cave, 61, "Witch", 0);
    Monster(cave, 62, "Troll", 0); // fallen, but its fall ends nothing
    // The context gets slay quests for 60 and 61. The troll, 62, has none, so its death must add
    // no calls and no text.
    for (int id : {60, 61}) {
        TQuestFacts facts;
        facts.MonsterToDefeatID = id;
        facts.EndsGame = facts.IsSlayQuest = true;
        Context.Quests.push_back(facts);
    }

    QStringList calls;
    const QString ending = AdversaryEndingText(
        Adventure, Party, [&] { calls << "save"; }, [&] { calls << "end battle"; });
    // Two fallen adversaries give two pairs, the save before the end of the battle each time.
    EXPECT_EQ(calls, (QStringList{"save", "end battle", "save", "end battle"}));
    // The last adversary found tells the ending.
    EXPECT_TRUE(ending.startsWith("The Witch(Beast)  ")) << ending.toStdString();
    EXPECT_TRUE(ending.endsWith(" Here is location where the battle took place Cave described as: Damp."));

    // Removes the witch's quest, leaving the Dread Lord's as the one that tells the ending. Null
    // callbacks are accepted here, and the lord's quest item is named as the party's reward.
    Context.Quests.pop_back();
    EXPECT_EQ(AdversaryEndingText(Adventure, Party, nullptr, nullptr).toStdString(),
              "The Dread Lord(Beast) tall in black has been defeated by Aldo (Fighter)   Here is location where the "
              "battle took place Black Keep described as: Dark towers. After defeating the monster the party receives "
              "Black Seal");
    // One hit point is enough for the adversary to count as alive, so there is no ending.
    lord->HitPoints = 1;
    EXPECT_TRUE(AdversaryEndingText(Adventure, Party, nullptr, nullptr).isEmpty());
}

TEST_F(AdventureEndTest, TheEndingIsTheCrawlsElseTheAdversarysElseTheQuestsAndCompletesTheAdventure) {
    Member("Aldo", 5);
    TLocation& keep = Place(5, ltCastle, "Black Keep", "Dark towers.");
    TMonsterCharacter* lord = Monster(keep, 60, "Dread Lord", 0);
    TQuestFacts facts;
    facts.MonsterToDefeatID = 60;
    facts.EndsGame = facts.IsSlayQuest = true;
    Context.Quests.push_back(facts);
    TQuestItem& quest = AddQuest(Adventure, 9, qtFetch, "Bring the crown home.", 50);
    quest.EndsGame = quest.Commpleted = true;
    struct Case {
        const char* Name;
        bool Crawl;
        int LordHitPoints;
        bool QuestDone;
        QString Begins; // empty: no ending
    };
    // The rows follow the order of precedence. The first three have a completed quest that could
    // tell an ending, so each shows which source wins; the last has none left.
    const Case cases[] = {
        {"a crawl tells its own", true, 0, true, "You have cleared the dungeons in the land of Vale of Ash"},
        {"the fallen adversary before the quest", false, 0, true, "The Dread Lord(Beast)"},
        {"the quest when no adversary fell", false, 5, true, "The medieval adventure has been completed."},
        {"nothing to tell", false, 5, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Adventure.DungeonCrawl = c.Crawl;
        // Reset on each pass, since an earlier row has set it and the last row expects it to stay
        // false.
        Adventure.Completed = false;
        lord->HitPoints = c.LordHitPoints;
        quest.Commpleted = c.QuestDone;
        int battlesEnded = 0;
        const QString ending = CompleteAdventure(Adventure, nullptr, Party, nullptr, [&] { ++battlesEnded; });
        EXPECT_TRUE(c.Begins.isEmpty() ? ending.isEmpty() : ending.startsWith(c.Begins)) << ending.toStdString();
        EXPECT_EQ(Adventure.Completed, !c.Begins.isEmpty());
        // Only a fallen adversary's ending closes its battle.
        EXPECT_EQ(battlesEnded, !c.Crawl && c.LordHitPoints == 0 ? 1 : 0);
    }
}

TEST_F(AdventureEndTest, TheEndPagesShowTheAdventuresOwnTexts) {
    Adventure.DefeatedMessage = "All is \"lost\".";
    Adventure.DefeatedImage = "cGljdHVyZQ==";
    const TEndPage defeat = DefeatPage(Adventure);
    EXPECT_EQ(defeat.Title, "[B][SIZE=16]You have been defeated :([/SIZE][/B]");
    EXPECT_TRUE(defeat.Message.startsWith("[SIZE=12]"));
    // The double quotes in the DefeatedMessage above must not reach the page's message.
    EXPECT_FALSE(defeat.Message.contains('"'));
    EXPECT_EQ(defeat.Picture, "cGljdHVyZQ==");

    Adventure.EndMessage = "Legends\r\nthey became.";
    const TEndPage victory = VictoryPage(Adventure);
    EXPECT_EQ(victory.Title, "[B][SIZE=16]Congratulations![/SIZE][/B]");
    EXPECT_TRUE(victory.Message.contains("Legends"));
    EXPECT_TRUE(victory.Picture.isEmpty());

    // What the model could not make follows the story, its reason on a line of
    // its own, while the story loses its line breaks as ever.
    const TEndPage trouble = VictoryPage(Adventure, "The ending story could not be made.\nHTTP 500: down");
    EXPECT_TRUE(trouble.Message.startsWith(victory.Message + "\n\n")) << trouble.Message.toStdString();
    const QStringList lines = trouble.Message.mid(victory.Message.size()).split('\n');
    // The part after the story starts with two line breaks, so splitting gives two empty strings,
    // then the sentence at index 2 and its reason at index 3.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[2].endsWith("The ending story could not be made."));
    EXPECT_TRUE(lines[3].startsWith("HTTP 500: down"));
}

// Unlike the reward for a cleared dungeon, this one also reaches the fallen: Bera has 0 hit points
// and still gets her point.
TEST_F(AdventureEndTest, TheEndOfAnAdventureGivesEveryMemberAPoint) {
    Member("Aldo", 5);
    Member("Bera", 0);
    RewardAdventureEnd(Party);
    for (const TBaseCharacter* member : Party.Characters())
        EXPECT_EQ(member->AdventurePoints, 1);
}

} // namespace
