#include "ai/dungeonmonsters.h"
#include "ai/locationstocking.h"
#include "stockingfixture.h"
#include "world/container.h"
#include "world/monstercharacter.h"
#include "world/party.h"

using Fake = TFakeOpenAiServer;

namespace {
struct TPlaced {
    QString Template;
    int X;
    int Y;
    bool operator==(const TPlaced&) const = default;
};

void PrintTo(const TPlaced& P, std::ostream* Out) { *Out << P.Template.toStdString() << "@" << P.X << "," << P.Y; }

std::vector<TPlaced> Monsters(const TLocation& Location) {
    std::vector<TPlaced> placed;
    for (const auto& party : Location.Parties)
        for (const TBaseCharacter* character : party->Characters())
            if (const auto* monster = dynamic_cast<const TMonsterCharacter*>(character)) {
                EXPECT_EQ(QList<int>({monster->StartX, monster->StartY}), QList<int>({monster->X, monster->Y}));
                placed.push_back({monster->TemplateTitle, monster->X, monster->Y});
            }
    return placed;
}
} // namespace

class DungeonStockingTest : public StockingTest {
protected:
    DungeonStockingTest() {
        Rat = AddMonsterTemplate("Rat", mrCommon, 1);
        Wraith = AddMonsterTemplate("Wraith", mrRare, 2);
        Wraith->MonsterType = "Undead";
        Lich = AddMonsterTemplate("Lich", mrLegendary, 3, "Throne");
        Lich->IsAdvesary = true;
        Lich->PartyType = "Undead";
    }

    // On a 3 by 3 map a chest's tile is found without a roll.
    TLocation& SmallDungeon() {
        TLocation& dungeon = AddPlace(ltDungeon, "Deep Halls", "");
        dungeon.MapWidth = 3;
        dungeon.MapHeight = 3;
        dungeon.SetMapTiles(" 8 8 8 8 8 8 8 8 8");
        return dungeon;
    }

    TMonster* Rat = nullptr;
    TMonster* Wraith = nullptr;
    TMonster* Lich = nullptr;
};

TEST_F(DungeonStockingTest, PartyLevelThreeFillsThreeOfFiveLairsAndAddsChests) {
    Context.PartyLevel = 3;
    TLocation dungeon;
    dungeon.LocationType = ltDungeon;
    Server.ReplyNext(Fake::ChatText(
        MapReply(3, 3, 8, {{"LAIR", 0, 0}, {"LAIR", 1, 0}, {"LAIR", 2, 0}, {"LAIR", 0, 1}, {"LAIR", 1, 1}},
                 {{"Lighting", 1}, {"Icon", 3}})));
    // Model roll; rarity rolls rare, common, legendary (no legendary lair
    // dweller: the first common one); two chests of gold only, the first locked.
    Script({40, 70, 10, 95, 1, 20, 50, 50, 50, 80, 30, 50, 50, 50, 10});
    TLocationStocking(dungeon).StockDungeon("", "", 25, 25, &Adventure, "", "Creative");
    EXPECT_TRUE(ScriptUsed());
    EXPECT_TRUE(dungeon.Stocked);
    EXPECT_EQ(QList<int>({dungeon.Lighting, dungeon.Icon}), QList<int>({1, 3}));
    EXPECT_EQ(Monsters(dungeon), (std::vector<TPlaced>{{"Wraith", 0, 0}, {"Rat", 1, 0}, {"Rat", 2, 0}}));
    ASSERT_EQ(dungeon.Chests.size(), 2u);
    EXPECT_EQ(dungeon.Chests[0]->InventoryItems[0]->GoldCoins, 20);
    EXPECT_TRUE(dungeon.Chests[0]->Locked);
    EXPECT_FALSE(dungeon.Chests[1]->Locked);
    EXPECT_EQ(Server.LastRequest().Json()["model"], "cheap-model");
}

TEST_F(DungeonStockingTest, TheAdversaryLeadsItsOwnDungeonOnceWithItsKind) {
    Context.PartyLevel = 2;
    Adventure.AdvesaryPrompt = "Lich";
    TLocation& dungeon = SmallDungeon();
    const std::string reply = MapReply(3, 3, 8, {{"Throne", 1, 1}, {"LAIR", 2, 2}, {"LAIR", 0, 2}});
    // The adversary's kind (one Undead) is enough for the second place: a rare roll.
    Script({70});
    EXPECT_EQ(PopulateDungeon(dungeon, QString::fromStdString(reply), "lich", &Adventure), 2);
    EXPECT_TRUE(ScriptUsed());
    EXPECT_EQ(Monsters(dungeon), (std::vector<TPlaced>{{"Lich", 1, 1}, {"Wraith", 2, 2}}));

    // Stocked again with one monster gone, it does not get a second adversary:
    // the throne goes to a random one of its kind, moved off the taken tile.
    dungeon.Parties.pop_back();
    Script({0});
    EXPECT_EQ(PopulateDungeon(dungeon, QString::fromStdString(reply), "Lich", &Adventure), 1);
    EXPECT_EQ(Monsters(dungeon), (std::vector<TPlaced>{{"Lich", 1, 1}, {"Wraith", 2, 2}}));
}

TEST_F(DungeonStockingTest, HowManyMonstersTheLevelAndTheSpotsAllow) {
    TLocation& dungeon = SmallDungeon();
    const QString twoLairs = QString::fromStdString(MapReply(3, 3, 8, {{"LAIR", 0, 0}, {"LAIR", 1, 1}}));

    // Level 0: two titles give n = 0, then 1; the common lair dweller whatever the roll.
    Context.PartyLevel = 0;
    Rat->MinLevel = 0;
    Script({99});
    EXPECT_EQ(PopulateDungeon(dungeon, twoLairs, "", &Adventure), 1);
    EXPECT_EQ(Monsters(dungeon), (std::vector<TPlaced>{{"Rat", 0, 0}}));

    // A dungeon already holding n parties gets none.
    EXPECT_EQ(PopulateDungeon(dungeon, twoLairs, "", &Adventure), 0);

    // A negative level places nothing, nor does an empty pool.
    Context.PartyLevel = -1;
    EXPECT_EQ(PopulateDungeon(dungeon, twoLairs, "", &Adventure), 0);
    Context.PartyLevel = 5;
    Catalogue.MonsterList.clear();
    EXPECT_EQ(PopulateDungeon(dungeon, twoLairs, "", &Adventure), 0);
    EXPECT_EQ(dungeon.Parties.size(), 1u);
}

TEST_F(DungeonStockingTest, ASpotOffTheMapTakesTheMonsterTileFinder) {
    Context.PartyLevel = 2;
    TLocation& dungeon = SmallDungeon();
    const QString reply = QString::fromStdString(MapReply(3, 3, 8, {{"LAIR", 40, 1}, {"LAIR", -3, 0}}));
    Script({10, 10});
    EXPECT_EQ(PopulateDungeon(dungeon, reply, "", &Adventure), 2);
    // The free tile of a map this small is its lower right corner.
    EXPECT_EQ(Monsters(dungeon), (std::vector<TPlaced>{{"Rat", 2, 2}, {"Rat", 2, 2}}));
}
