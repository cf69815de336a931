/*
 * Checks how a wilderness is filled with monster parties, and how it gets a map from the fake
 * model server when it has none. The draws are scripted in the order the stocking code takes them,
 * so adding, dropping or reordering a draw there shifts the values that follow. Hidden people come
 * first, then three draws for each monster: rarity, candidate and tile. The Stocked flag guards
 * against a second run, so tests that stock again clear it first.
 */
#include "ai/wildernessmaprequest.h"
#include "ai/wildernessstocking.h"
#include "platform/jsontokens.h"
#include "stockingfixture.h"
#include "world/monstercharacter.h"
#include "world/party.h"

using Fake = TFakeOpenAiServer;

namespace {
// Returns the monsters' template titles in party order. It also expects one character in each
// party, so it suits a wilderness holding lone monsters; a character that is not a monster is left
// out of the titles.
QStringList MonsterTemplates(const TLocation& Location) {
    QStringList titles;
    for (const auto& party : Location.Parties) {
        EXPECT_EQ(party->Characters().size(), 1u);
        for (const TBaseCharacter* character : party->Characters())
            if (dynamic_cast<const TMonsterCharacter*>(character))
                titles << character->TemplateTitle;
    }
    return titles;
}
} // namespace

class WildernessStockingTest : public StockingTest {
protected:
    // Pike, Dragon and Mole each carry a different trait that can rule a monster out: a water
    // preference, the adversary flag and staying out of the wilderness. Order matters, because a
    // candidate draw of 0 takes the first that fits.
    WildernessStockingTest() {
        AddMonsterTemplate("Wolf", mrCommon, 1);
        AddMonsterTemplate("Bear", mrRare, 2)->WildernessPreferance = wpForest;
        AddMonsterTemplate("Pike", mrCommon, 1)->WildernessPreferance = wpWater;
        TMonster* dragon = AddMonsterTemplate("Dragon", mrLegendary, 2);
        dragon->IsAdvesary = true;
        AddMonsterTemplate("Mole", mrCommon, 1)->InWilderness = false;
    }
    // On the fixture's 5 by 5 forest, draw 18 is tile (3, 3), deep enough in
    // the forest to be a monster's tile at the first draw.
    static constexpr int cDeepForest = 18;
};

TEST_F(WildernessStockingTest, TheLevelIsTheNumberOfMonsterPartiesByRarity) {
    // Level 2: rarity roll common (Wolf or Pike: the first), then rare (Bear);
    // the adversary of level 2 and the dungeon dweller never come.
    Script({10, 0, cDeepForest, 70, 0, cDeepForest});
    StockWilderness(*Wilderness, &Adventure, 2);
    EXPECT_TRUE(ScriptUsed());
    EXPECT_TRUE(Wilderness->Stocked);
    EXPECT_EQ(MonsterTemplates(*Wilderness), QStringList({"Wolf", "Bear"}));
    const TBaseCharacter* wolf = Wilderness->Parties[0]->Characters()[0];
    // Draw 18 on a map 5 wide is column 18 % 5 = 3 and row 18 / 5 = 3, counted from zero. The
    // start position is set along with the current one.
    EXPECT_EQ(QList<int>({wolf->X, wolf->Y, wolf->StartX, wolf->StartY}), QList<int>({3, 3, 3, 3}));
    EXPECT_EQ(Server.RequestCount(), 0u);

    // Stocked: nothing happens. Restocked at level 2 with two parties there: none added.
    StockWilderness(*Wilderness, &Adventure, 2);
    // With the flag cleared, the party count alone holds the total at two: level 2 less two
    // parties leaves nothing to add.
    Wilderness->Stocked = false;
    StockWilderness(*Wilderness, &Adventure, 2);
    EXPECT_EQ(Wilderness->Parties.size(), 2u);
}

TEST_F(WildernessStockingTest, LevelZeroGivesAtMostOneMonster) {
    AddMonsterTemplate("Sprite", mrCommon, 0);
    // Level 0 spends one extra draw on whether a monster comes at all: 52 means none, 51 below
    // lets one through.
    Script({52});
    StockWilderness(*Wilderness, &Adventure, 0);
    EXPECT_TRUE(Wilderness->Parties.empty());
    // An empty result still counts as stocked, so the next call does not roll again.
    EXPECT_TRUE(Wilderness->Stocked);

    Wilderness->Stocked = false;
    Script({51, 40, 0, cDeepForest});
    StockWilderness(*Wilderness, &Adventure, 0);
    // Wolf and Pike are common too and stand earlier in the catalogue, but their minimum level of
    // 1 keeps them out at level 0, so candidate 0 is the Sprite.
    EXPECT_EQ(MonsterTemplates(*Wilderness), QStringList({"Sprite"}));
}

TEST_F(WildernessStockingTest, AForestWildernessGetsOnlyForestOrUnfussyMonsters) {
    Wilderness->MonsterPreference = wpForest;
    // Common rolls: Wolf is the one common candidate left (Pike wants water).
    Script({10, 0, cDeepForest, 10, 0, cDeepForest, 80, 0, cDeepForest});
    // Level 3 takes nine draws, three to a monster: rarity 10 gives a common one twice and 80 a
    // rare one, the Bear, whose own preference is forest.
    StockWilderness(*Wilderness, &Adventure, 3);
    EXPECT_EQ(MonsterTemplates(*Wilderness), QStringList({"Wolf", "Wolf", "Bear"}));
}

TEST_F(WildernessStockingTest, ItsPeopleHideInTheForestAndTheAdversaryKeepsToItsLair) {
    auto party = std::make_unique<TParty>();
    auto guide = std::make_unique<TBaseCharacter>(true);
    guide->Title = "Guide";
    auto tyrant = std::make_unique<TMonsterCharacter>();
    tyrant->Title = "Tyrant";
    tyrant->ID = 50;
    tyrant->X = 4;
    tyrant->Y = 4;
    party->Add(std::move(guide));
    party->Add(std::move(tyrant));
    Wilderness->Parties.push_back(std::move(party));
    auto quest = std::make_unique<TQuestItem>(&Adventure);
    quest->QuestType = qtSlay;
    // Ties the quest to the Tyrant through its ID of 50, which must match the one set above.
    quest->MonsterToDefeatID = 50;
    quest->EndsGame = true;
    Adventure.QuestItems.push_back(std::move(quest));

    // Each is hidden at (column, row) drawn; then one monster for level 3.
    Script({1, 3, 3, 1, 10, 0, cDeepForest});
    StockWilderness(*Wilderness, &Adventure, 3);
    EXPECT_TRUE(ScriptUsed());
    // The shared party is split, one for the guide and one for the tyrant, before monsters are
    // counted: 3 less 2 leaves one to add. Counting the single original party would have added
    // two.
    ASSERT_EQ(Wilderness->Parties.size(), 3u);
    const TBaseCharacter* guideHidden = Wilderness->Parties[0]->Characters()[0];
    const TBaseCharacter* tyrantHidden = Wilderness->Parties[1]->Characters()[0];
    EXPECT_EQ(tyrantHidden->Title, "Tyrant");
    EXPECT_EQ(QList<int>({guideHidden->X, guideHidden->Y, tyrantHidden->X, tyrantHidden->Y}), QList<int>({1, 3, 3, 1}));
    EXPECT_EQ(guideHidden->MovementType, charMTNormal);
    EXPECT_EQ(tyrantHidden->MovementType, charMTLair);
}

TEST_F(WildernessStockingTest, AWildernessWithoutAMapAsksTheModelForOne) {
    // Without tiles, stocking has to send a map request before it can place anything.
    Wilderness->SetMapTiles(QString());
    Wilderness->CanEdit = true;
    Wilderness->SetTitle("");
    Wilderness->CanEdit = false;
    Server.ReplyNext(Fake::ChatText(
        R"({"CAMPAIGN":"Wolves roam.","TITLE":"The Grey Wood","MAP":[[1,1,1,1,1],[1,1,1,1,1],[1,1,1,1,1],[1,1,1,1,1],[1,1,1,1,1]]})"));
    Script({10, 0, cDeepForest});
    StockWilderness(*Wilderness, &Adventure, 1);
    ASSERT_EQ(Server.RequestCount(), 1u);
    // The body is compared with the stored file as a whole, so a change to the request's wording
    // or field order needs that file updated too.
    EXPECT_EQ(Server.LastRequest().Body, Golden("wilderness_map_request.json"));
    EXPECT_EQ(Wilderness->Title(), "The Grey Wood");
    EXPECT_EQ(QList<int>({Wilderness->MapWidth, Wilderness->MapHeight}), QList<int>({5, 5}));
    EXPECT_EQ(MonsterTemplates(*Wilderness), QStringList({"Wolf"}));
    EXPECT_TRUE(Wilderness->Stocked);
}

TEST_F(WildernessStockingTest, NoMapFromTheModelLeavesTheWildernessUnstockedAndEmpty) {
    const TFakeReply replies[] = {Fake::ChatText("No map today."), Fake::ChatText(R"({"MAP":[]})"),
                                  Fake::Error(503, "busy"), Fake::Malformed()};
    for (const TFakeReply& reply : replies) {
        Wilderness->SetMapTiles(QString());
        Server.ClearScript();
        Server.ReplyNext(reply);
        StockWilderness(*Wilderness, &Adventure, 2);
        // The flag stays false after a failed request, so a later call can try again.
        EXPECT_FALSE(Wilderness->Stocked) << reply.Body;
        EXPECT_TRUE(Wilderness->Parties.empty()) << reply.Body;
    }
    // The map request itself reports a reply that is not JSON to its caller.
    Server.ReplyNext(Fake::ChatText("No map today."));
    TLocation place;
    // The loop above fed the same reply through StockWilderness without an exception getting out,
    // so the stocking code handles this error itself; a direct caller of GenerateDMMap must catch
    // it.
    EXPECT_THROW(GenerateDMMap(place), EJsonError);
}
