/*
 * Runs the whole stocking of a place, from the choice of a prompt template through the model's map
 * to the people, monsters and chests put on it. Stock picks a template by the kind of place, the
 * terrain and links from the adventure, sends one request or two, and then matches the spots named
 * in the reply with the trades of characters and templates. The templates must be in place before
 * Stock is called, and the reply must be queued. Choices left to chance are checked by range or by
 * repetition, and the last test asks the template choice directly.
 */
#include "ai/locationstocking.h"
#include "stockingfixture.h"
#include "storage/promptchoice.h"
#include "world/container.h"
#include "world/monstercharacter.h"
#include "world/party.h"

using Fake = TFakeOpenAiServer;

namespace {
// A character reduced to name and tile, so that a whole place can be compared with one expected
// list.
struct TPerson {
    QString Title;
    int X;
    int Y;
    bool operator==(const TPerson&) const = default;
};

// Google Test finds this by the argument's namespace, so it has to stay beside the type. A failure
// then prints Berta@1,2 instead of raw bytes.
void PrintTo(const TPerson& P, std::ostream* Out) { *Out << P.Title.toStdString() << "@" << P.X << "," << P.Y; }

// Lists people in the order of their parties. It also expects one character per party: AddPair
// brings two in one party, so a place that went through Stock must have split them up.
std::vector<TPerson> People(const TLocation& Location) {
    std::vector<TPerson> people;
    for (const auto& party : Location.Parties) {
        EXPECT_EQ(party->Characters().size(), 1u);
        for (const TBaseCharacter* character : party->Characters())
            people.push_back({character->Title, character->X, character->Y});
    }
    return people;
}

// A preferred tile of -1 ties the template to no terrain.
TPromptItem Template(const QString& ATitle, const QString& ACategory, int APreferredTile = -1) {
    TPromptItem prompt;
    prompt.Title = ATitle;
    prompt.Category = ACategory;
    prompt.PreferredTile = APreferredTile;
    return prompt;
}
} // namespace

class StockTest : public StockingTest {
protected:
    // The second text is the spot a template works at, and it is matched with the spot titles in
    // the model's reply. A title without a template here, such as "Stable", brings nobody.
    StockTest() {
        AddNpcTemplate("Barkeep", "Tavern", stTavern);
        AddNpcTemplate("Smith", "Forge", stArmory);
        AddNpcTemplate("Guard", "Guard Post", stNone);
        AddNpcTemplate("Scholar", "Library", stNone);
    }

    // A party of two, as the adventure assigns people to a place.
    void AddPair(TLocation& Place, const QString& First, const QString& FirstTrade, const QString& Second,
                 const QString& SecondTemplate) {
        auto party = std::make_unique<TParty>();
        auto first = std::make_unique<TBaseCharacter>(true);
        first->Title = First;
        // The first person carries a trade directly. The second has only a template title, so the
        // trade must be looked up through that template.
        first->LocationType = FirstTrade;
        // A leftover position from elsewhere. Stocking has to replace it, either with a tile on
        // the new map or with -1 for unplaced.
        first->X = 9;
        first->Y = 9;
        auto second = std::make_unique<TBaseCharacter>(true);
        second->Title = Second;
        second->TemplateTitle = SecondTemplate;
        party->Add(std::move(first));
        party->Add(std::move(second));
        Place.Parties.push_back(std::move(party));
    }
};

TEST_F(StockTest, ATownFromTheWildernessTemplatesLinkedVillageGetsItsKeepersAndInhabitants) {
    TPromptItem village = Template("Market Town", "Village", 1);
    village.Prompt = "Build a market town.";
    village.IncludedTiles = R"([{"Item":"Path","Checked":true},{"Item":"Wall","Checked":true}])";
    village.Width = 6;
    village.Height = 5;
    village.Trait = "Creative";
    const int villageID = AddPrompt(village)->ID;
    // Same category and terrain as the linked village. Without the link by ID either could be
    // chosen, so the golden request shows that the link decides.
    AddPrompt(Template("Ignored Town", "Village", 1));
    TPromptItem reach = Template("Northern Reach", "Wilderness");
    reach.IncludedLinks = QString(R"([{"Item":"Market Town","ID":%1}])").arg(villageID);
    AddPrompt(reach);
    // The adventure names its wilderness template by title; that template's links then lead to the
    // village.
    Adventure.WildernessPrompt = "Northern Reach";

    TLocation& town = AddPlace(ltTown, "Tavernford", "A river town.");
    AddPair(town, "Berta", "Tavern", "Joe", "Guard");
    // Five spots but three people: the shrine and the stable match no one's trade and no template.
    // The forge matches no one present, so its keeper is made from the Smith template.
    Server.ReplyNext(Fake::ChatText(MapReply(
        6, 5, 8, {{"Tavern", 1, 2}, {"Forge", 3, 3}, {"Shrine", 0, 0}, {"Guard Post", 4, 4}, {"Stable", 2, 1}})));
    EXPECT_TRUE(TLocationStocking(town).Stock(&Adventure, 1));

    EXPECT_EQ(Server.LastRequest().Body, Golden("town_template_request.json"));
    EXPECT_TRUE(town.Stocked);
    EXPECT_EQ(town.Title(), "Tavernford");
    EXPECT_EQ(QList<int>({town.MapWidth, town.MapHeight, town.Lighting}), QList<int>({6, 5, 2}));
    // Berta keeps the tavern, Joe takes his template's guard post, and a smith
    // with a first name of her or his own is made for the forge.
    const std::vector<TPerson> people = People(town);
    // Stops the test here if the number is wrong, because the lines below index into the list.
    ASSERT_EQ(people.size(), 3u);
    EXPECT_EQ(people[0], (TPerson{"Berta", 1, 2}));
    EXPECT_EQ(people[1], (TPerson{"Joe", 4, 4}));
    EXPECT_EQ(QList<int>({people[2].X, people[2].Y}), QList<int>({3, 3}));
    const TBaseCharacter* smith = town.Parties[2]->Characters()[0];
    EXPECT_EQ(smith->TemplateTitle, "Smith");
    EXPECT_FALSE(smith->Title.isEmpty());
    // The template's title is a trade, not a name, so the new keeper must not simply be called
    // "Smith".
    EXPECT_NE(smith->Title, "Smith");
    // Joe came without a trade; being placed gives him the one of his template.
    EXPECT_EQ(town.Parties[1]->Characters()[0]->LocationType, "Guard Post");
}

TEST_F(StockTest, AKeepGetsInhabitantsForItsSpotsAndItsUnplacedChestsATile) {
    TPromptItem keep = Template("Border Keep", "Keep", 1);
    keep.Width = 8;
    keep.Height = 8;
    AddPrompt(keep);
    // Also fits a castle, but prefers terrain 2 while the place is stocked for terrain 1. The 8x8
    // in the request shows that the keep template was used.
    AddPrompt(Template("Forest Castle", "Castle", 2));
    TLocation& castle = AddPlace(ltCastle, "Stonewatch", "");
    castle.Chests.push_back(std::make_unique<TContainerOfInventory>(true));
    // -1 marks a chest that has no tile yet.
    castle.Chests[0]->X = -1;
    castle.Chests[0]->Y = -1;
    // Only the library has a matching template, so the hall stays empty and the castle ends up
    // with a single inhabitant.
    Server.ReplyNext(Fake::ChatText(MapReply(8, 8, 8, {{"Library", 2, 5}, {"Hall", 3, 3}})));
    EXPECT_TRUE(TLocationStocking(castle).Stock(&Adventure, 1));
    EXPECT_TRUE(Server.LastRequest().LastUserMessage().starts_with("You are going to build a 2-D 8x8 matrix"));
    const std::vector<TPerson> people = People(castle);
    ASSERT_EQ(people.size(), 1u);
    EXPECT_EQ(QList<int>({people[0].X, people[0].Y}), QList<int>({2, 5}));
    EXPECT_EQ(castle.Parties[0]->Characters()[0]->TemplateTitle, "Scholar");
    const TContainerOfInventory& chest = *castle.Chests[0];
    // The tile is not fixed, so any place on the 8 by 8 map will do: 0 to 7 in both directions.
    EXPECT_TRUE(chest.X >= 0 && chest.X < 8 && chest.Y >= 0 && chest.Y < 8);
}

TEST_F(StockTest, TheAdversarysDungeonIsBuiltFromItsTemplateAndLedByIt) {
    Context.PartyLevel = 2;
    // The open adventure has no adversary: only the one being built can lead.
    TAdventure open;
    Context.Adventure = &open;
    TMonster* lich = AddMonsterTemplate("Lich", mrLegendary, 3, "Throne");
    lich->IsAdvesary = true;
    AddMonsterTemplate("Rat", mrCommon, 1);
    TPromptItem crypt = Template("Crypt", "Dungeon", 1);
    // Ties the template to the adversary. The dungeon is stocked for terrain 2 although both
    // templates prefer 1, so this link and not the terrain leads to the crypt.
    crypt.Monster = "Lich";
    crypt.Prompt = "A crypt.";
    crypt.Width = 5;
    crypt.Height = 5;
    AddPrompt(crypt);
    AddPrompt(Template("Cave", "Dungeon", 1));
    // Must equal the monster template's title and the crypt's Monster, since the three are joined
    // by name.
    Adventure.AdvesaryPrompt = "Lich";

    TLocation& dungeon = AddPlace(ltDungeon, "Crypt of Bones", "");
    Server.ReplyNext(Fake::ChatText(MapReply(5, 5, 8, {{"Throne", 2, 2}, {"LAIR", 1, 3}, {"LAIR", 3, 1}})));
    EXPECT_TRUE(TLocationStocking(dungeon).Stock(&Adventure, 2));
    EXPECT_TRUE(Server.LastRequest().LastUserMessage().find("A crypt.") != std::string::npos);
    QStringList monsters;
    for (const auto& party : dungeon.Parties)
        monsters << party->Characters()[0]->TemplateTitle;
    EXPECT_EQ(monsters, QStringList({"Lich", "Rat"}));
    // The adversary comes first and stands on the throne, the spot its template names, not in one
    // of the lairs.
    EXPECT_EQ(People(dungeon)[0], (TPerson{"Lich", 2, 2}));
    // The number of chests varies from run to run, so only its limits are checked.
    EXPECT_GE(dungeon.Chests.size(), 1u);
    EXPECT_LE(dungeon.Chests.size(), 3u);
    // A template's look wins over the reply's (templates keep none in storage).
    EXPECT_EQ(QList<int>({dungeon.Icon, dungeon.Lighting}), QList<int>({0, 0}));
}

TEST_F(StockTest, ARuinOfTheBothTraitTakesTheDoubleCheckedMap) {
    TPromptItem ruin = Template("Old Walls", "Ruin", 1);
    ruin.Trait = "Both";
    AddPrompt(ruin);
    TLocation& place = AddPlace(ltRuin, "Old Tower", "");
    AddPair(place, "Hermit", "", "Ghostly Voice", "");
    // A usable map of another size, so that the 7 by 6 checked below can only come from the second
    // answer.
    Server.ReplyNext(Fake::ChatText(MapReply(4, 4, 0, {})));
    Server.ReplyNext(Fake::ChatText(MapReply(7, 6, 8, {{"Altar", 3, 3}})));
    EXPECT_TRUE(TLocationStocking(place).Stock(&Adventure, 1));
    ASSERT_EQ(Server.RequestCount(), 2u);
    EXPECT_TRUE(Server.LastRequest().LastUserMessage().starts_with("I want you to double check the map"));
    EXPECT_EQ(QList<int>({place.MapWidth, place.MapHeight}), QList<int>({7, 6}));
    // Nobody stands for a ruin's spots: both get a free tile of the new map.
    for (const TPerson& person : People(place)) {
        // Free tiles are not fixed either, so the test accepts any on the second map: 0 to 6
        // across and 0 to 5 down.
        EXPECT_TRUE(person.X >= 0 && person.X < 7 && person.Y >= 0 && person.Y < 6) << person.Title.toStdString();
    }
    EXPECT_EQ(People(place).size(), 2u);
}

TEST_F(StockTest, AFailedBuildReturnsFalseAndLeavesEveryoneUnplaced) {
    const struct {
        const char* Name;
        TFakeReply Reply;
    } cases[] = {
        {"ERROR", Fake::ChatWithoutContent()},
        {"CHAT ERROR", Fake::Error(500, "down")},
        {"not JSON", Fake::ChatText("I would rather not.")},
        {"no map", Fake::ChatText(R"({"LOCATIONS":[{"Title":"Tavern","X":1,"Y":1}]})")},
    };
    for (const auto& c : cases) {
        Server.ClearScript();
        Server.ReplyNext(c.Reply);
        // The empty title lets the fallback title show, and a new town per case keeps the people
        // of one case out of the next.
        TLocation& town = AddPlace(ltTown, "", "");
        AddPair(town, "Berta", "Tavern", "Joe", "Guard");
        EXPECT_FALSE(TLocationStocking(town).Stock(&Adventure, 1)) << c.Name;
        EXPECT_FALSE(town.Stocked) << c.Name;
        EXPECT_EQ(town.Title(), "Unknown town") << c.Name;
        // The pair is already split and its old position 9,9 cleared although no map arrived.
        // Nobody keeps coordinates that belong to no map.
        EXPECT_EQ(People(town), (std::vector<TPerson>{{"Berta", -1, -1}, {"Joe", -1, -1}})) << c.Name;
    }
}

TEST_F(StockTest, WithoutAWildernessOrOnceStockedNothingIsAsked) {
    TAdventure bare;
    TLocation town;
    town.LocationType = ltTown;
    AddPair(town, "Berta", "Tavern", "Joe", "Guard");
    // True means that nothing failed, not that the place was built: the town is still unstocked
    // afterwards. Callers that need a map must look at Stocked.
    EXPECT_TRUE(TLocationStocking(town).Stock(&bare, 1));
    EXPECT_TRUE(TLocationStocking(town).Stock(nullptr, 1));
    EXPECT_EQ(People(town), (std::vector<TPerson>{{"Berta", -1, -1}, {"Joe", -1, -1}}));
    EXPECT_FALSE(town.Stocked);

    // Now the adventure does have a wilderness, so the flag alone is what holds back the request.
    town.Stocked = true;
    EXPECT_TRUE(TLocationStocking(town).Stock(&Adventure, 1));
    EXPECT_EQ(Server.RequestCount(), 0u);
}

TEST_F(StockTest, TheWildernessIsStockedWithoutTheModel) {
    AddMonsterTemplate("Wolf", mrCommon, 1);
    // A wilderness is filled from the monster templates alone, so Stock succeeds here with no
    // reply scripted.
    EXPECT_TRUE(TLocationStocking(*Wilderness).Stock(&Adventure, 2));
    EXPECT_TRUE(Wilderness->Stocked);
    EXPECT_EQ(Wilderness->Parties.size(), 2u);
    EXPECT_EQ(Server.RequestCount(), 0u);
}

TEST_F(StockTest, TemplateChoice) {
    // The lambda keeps the inactive template's variable out of the test and hands back just its
    // ID.
    const int inactive = [&] {
        TPromptItem p = Template("Closed Floor", "Dungeon Floor", -1);
        p.Active = false;
        return AddPrompt(p)->ID;
    }();
    const int floor = AddPrompt(Template("Lower Floor", "Dungeon Floor", 3))->ID;
    const int town = AddPrompt(Template("Old Town", "Town", 1))->ID;
    TLocation place;

    // A floor takes any active floor template, whatever terrain it prefers.
    place.LocationType = ltDungeonFloor;
    // Repeated because a choice among several candidates may be random; a single call could pick
    // the right one by luck. The floor prefers terrain 3 and is still taken when -1 is asked for.
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(GetBestPrompt(place, &Adventure, -1), floor);
    // The older category names still serve.
    place.LocationType = ltTown;
    EXPECT_EQ(GetBestPrompt(place, &Adventure, 1), town);
    // Unlike a floor, a town must fit the terrain: its one template prefers 1, so asking for 2
    // gives -1 for "no template".
    EXPECT_EQ(GetBestPrompt(place, &Adventure, 2), -1);
    place.LocationType = ltWilderness;
    EXPECT_EQ(GetBestPrompt(place, &Adventure, -1), -1);
    // Confirms that the two floor templates have different IDs; if they shared one, the loop above
    // would prove nothing about skipping the inactive one.
    EXPECT_NE(inactive, floor);

    // Three templates for the adversary: the one for the terrain always wins.
    std::vector<TPromptItem*> list;
    // The tiles equal the positions in the list, so terrain 2 must give list[2] although all three
    // templates name the same monster.
    for (int tile : {0, 1, 2}) {
        TPromptItem p = Template(QString("Lair %1").arg(tile), "Dungeon", tile);
        p.Monster = "Lich";
        list.push_back(AddPrompt(p));
    }
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(GetBestDungeonPrompt(2, "Lich", list), list[2]->ID);
    // An empty adversary name matches nothing, and neither does a name that no template carries.
    // Both give -1 instead of falling back to a template that only fits the terrain.
    EXPECT_EQ(GetBestDungeonPrompt(2, "", list), -1);
    EXPECT_EQ(GetBestDungeonPrompt(2, "Dragon", list), -1);
}
