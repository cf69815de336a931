/*
 * Runs the builders of towns, keeps, ruins, shrines and dungeons against a scripted model server
 * and checks both ends: the request that goes out and what the reply does to the place. The
 * builders block until they are done, so replies and dice must be scripted before the call, and
 * several replies are used up in order. A reply with a usable map sets the size, codes and Stocked
 * flag of the place. Any other leaves it unstocked, with a fallback title if it had none, and the
 * stocking object keeps the reason until a later build succeeds.
 */
#include "ai/locationstocking.h"
#include "ai/wildernessstocking.h"
#include "stockingfixture.h"
#include "tests/support/modelfailures.h"
#include "world/container.h"
#include "world/monstercharacter.h"
#include "world/party.h"

using Fake = TFakeOpenAiServer;

class LocationBuilderTest : public StockingTest {};

TEST_F(LocationBuilderTest, DefaultTownRequestAsksForEveryStoreOfTheOnlyTown) {
    TLocation& town = AddPlace(ltTown, "Tavernford", "A river town.");
    Server.ReplyNext(Fake::ChatText(MapReply(6, 5, 8, {{"Tavern", 1, 2}})));
    const QString reply = TLocationStocking(town).StockTown("", "", 25, 25, &Adventure, "");
    EXPECT_TRUE(reply.contains("LOCATIONS"));
    ASSERT_EQ(Server.RequestCount(), 1u);
    // The body is compared as text, so the wording of the prompt, the model and the settings are
    // all pinned by the golden file. An intended change to any of them needs a new golden file.
    EXPECT_EQ(Server.LastRequest().Body, Golden("town_request.json"));
    EXPECT_TRUE(town.Stocked);
    EXPECT_EQ(town.Lighting, 2);
    // The map in the reply decides the size, not the 25 and 25 passed in: 5 rows of 6 tiles, which
    // makes the 30 codes checked next.
    EXPECT_EQ(QList<int>({town.MapWidth, town.MapHeight}), QList<int>({6, 5}));
    EXPECT_EQ(town.MapCodes().size(), 30);
}

TEST_F(LocationBuilderTest, KeepWithTemplateTextAndLegendOnTheCreativeModel) {
    TLocation& keep = AddPlace(ltCastle, "Stonewatch", "A grim keep.");
    Server.ReplyNext(Fake::ChatText(MapReply(4, 4, 7, {{"Hall", 1, 1}})));
    // A template's own text and its legend of name=code pairs take the place of the empty strings
    // in the other tests. The text holds a Windows line break on purpose, and the golden file
    // fixes how it reaches the request.
    TLocationStocking(keep).StockCastle("Build a keep on a cliff.\r\nAdd a moat.", "grass=0,wall=7,cobblestone=8", 30,
                                        20, &Adventure, "Creative");
    EXPECT_EQ(Server.LastRequest().Body, Golden("keep_request.json"));
    EXPECT_TRUE(keep.Stocked);
}

TEST_F(LocationBuilderTest, RuinOfTheBothTraitIsDoubleCheckedInTheSameConversation) {
    TLocation& ruin = AddPlace(ltRuin, "Old Tower", "Broken stones.");
    // The first answer is a usable 2 by 2 map, the second one 3 by 3. The differing sizes show
    // which of them was kept.
    Server.ReplyNext(Fake::ChatText(R"({"MAP":[[0,1],[1,0]]})"));
    Server.ReplyNext(Fake::ChatText(MapReply(3, 3, 0, {{"Altar", 1, 1}})));
    TLocationStocking(ruin).StockRuin("", "", 25, 25, &Adventure, "Both");
    const auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Body, Golden("ruin_request.json"));
    EXPECT_EQ(requests[1].Body, Golden("ruin_doublecheck_request.json"));
    // The second answer is the map.
    EXPECT_EQ(QList<int>({ruin.MapWidth, ruin.MapHeight}), QList<int>({3, 3}));
    EXPECT_TRUE(ruin.Stocked);
}

TEST_F(LocationBuilderTest, ShrineAndDungeonDefaultRequests) {
    TLocation& shrine = AddPlace(ltShrine, "Dawn Shrine", "Light on a hill.");
    TLocation& dungeon = AddPlace(ltDungeon, "Deep Halls", "Dark and damp.");
    // Replies are handed out in the order they were queued: the first goes to the shrine, the
    // second to the dungeon.
    Server.ReplyNext(Fake::ChatText(MapReply(4, 4, 0, {})));
    Server.ReplyNext(Fake::ChatText(MapReply(4, 4, 8, {})));
    TLocationStocking(shrine).StockShrine("", "", 25, 25, &Adventure, "Creative");
    // Scripted between the two builds, so the roll is there for the dungeon. 51 is the lowest roll
    // that takes the thinking model.
    Script({51}); // the dungeon's model roll: above 50 takes the thinking model
    TLocationStocking(dungeon).StockDungeon("", "", 25, 25, &Adventure, "", "Creative");
    const auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Body, Golden("shrine_request.json"));
    EXPECT_EQ(requests[1].Body, Golden("dungeon_request.json"));
    EXPECT_EQ(dungeon.Lighting, 0);
}

TEST_F(LocationBuilderTest, AStockedPlaceSendsNothingButStillLiesInDaylight) {
    TLocation& town = AddPlace(ltTown, "Oakvale", "");
    town.Stocked = true;
    // A stocked place returns an empty reply without asking, but its lighting is still set. The
    // light must therefore not depend on a request being made.
    EXPECT_EQ(TLocationStocking(town).StockTown("", "", 25, 25, &Adventure, ""), "");
    EXPECT_EQ(town.Lighting, 2);
    EXPECT_EQ(Server.RequestCount(), 0u);
}

TEST_F(LocationBuilderTest, EveryReplyWithoutAMapLeavesThePlaceUnstockedWithItsFallbackTitle) {
    const struct {
        const char* Name;
        TFakeReply Reply;
        // Null means the returned text is not compared, for replies that are valid JSON but hold
        // no usable map.
        const char* Returned;
        const char* TownTitle;
        const char* RuinTitle;
    } cases[] = {
        {"no content", Fake::ChatWithoutContent(), "ERROR", "Unknown town", "Unknown ruin"},
        {"error status", Fake::Error(500, "down"), "CHAT ERROR", "Unknown town", "Unknown ruin"},
        {"not JSON", Fake::ChatText("Here is your map!"), "Here is your map!", "Unknown town", "Unknown ruin"},
        {"no map", Fake::ChatText(R"({"LOCATIONS":[{"Title":"Inn","X":1,"Y":1}]})"), nullptr, "Unknown town",
         "Unknown ruin"},
        {"rows of strings", Fake::ChatText(R"({"MAP":["0000","0000"]})"), nullptr, "Unknown town", "Unknown ruin"},
        // No reply at all: the town has no title for that, the ruin borrows the castle's.
        {"request failed", Fake::Malformed(), "ERROR", "", "Unknown castle"},
    };
    for (const auto& c : cases) {
        // Both places start without a title, since a fallback title shows only where none was
        // given. They belong to no adventure, and null is passed for it, so a build must get
        // through a failure without one.
        TLocation town;
        town.LocationType = ltTown;
        TLocation ruin;
        ruin.LocationType = ltRuin;
        Server.ClearScript();
        // A fallback reply answers every request, so the same failure meets both the town and the
        // ruin, however many requests each one makes. Replies left from the previous case are
        // cleared first, as they would be served before it.
        Server.SetFallbackReply(c.Reply);
        const QString townReply = TLocationStocking(town).StockTown("", "", 25, 25, nullptr, "");
        TLocationStocking(ruin).StockRuin("", "", 25, 25, nullptr, "");
        if (c.Returned) {
            EXPECT_EQ(townReply, c.Returned) << c.Name;
        }
        EXPECT_FALSE(town.Stocked) << c.Name;
        EXPECT_FALSE(ruin.Stocked) << c.Name;
        EXPECT_EQ(town.Title(), c.TownTitle) << c.Name;
        EXPECT_EQ(ruin.Title(), c.RuinTitle) << c.Name;
        // No one is placed after a failure, not even when the reply lists spots, as the "no map"
        // case does with its inn.
        EXPECT_TRUE(town.Parties.empty()) << c.Name;
    }
}

TEST_F(LocationBuilderTest, AFallbackTitleNeverReplacesAnAuthorsTitle) {
    TLocation& dungeon = AddPlace(ltDungeon, "Deep Halls", "");
    // The same reply gives an untitled place an "Unknown ..." title; here the title is already set
    // and has to survive.
    Server.SetFallbackReply(Fake::ChatWithoutContent());
    TLocationStocking(dungeon).StockDungeon("", "", 25, 25, &Adventure, "", "");
    EXPECT_EQ(dungeon.Title(), "Deep Halls");
    EXPECT_TRUE(dungeon.Parties.empty());
    EXPECT_TRUE(dungeon.Chests.empty());
}

// A build without a map keeps why: the client's reason for a failed request, or
// a reply that is not the map asked for. A wilderness asked for its map says
// the same; a build that succeeds after one that failed has no reason left.
TEST_F(LocationBuilderTest, ABuildWithoutAMapSaysWhy) {
    std::vector<TModelFailureCase> cases = ModelFailureCases();
    // Added to the shared cases because the request itself succeeds and the reply parses. Only the
    // map is absent, and that counts as the NotJson kind, the same as a reply that is no JSON at
    // all.
    cases.push_back({"no map", TModelFailureKind::NotJson, QStringLiteral("not the JSON asked for"),
                     Fake::ChatText(R"({"LOCATIONS":[]})"), false, true});
    for (const TModelFailureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLocation& town = AddPlace(ltTown, "Oakvale", "");
        TLocationStocking stocking(town);
        // Shortens the wait so that the time-out case ends quickly. It must be set before Stock
        // sends the request.
        stocking.SetChatTimeout(cFailureTimeout);
        {
            // The failure is in force only inside this block. The reason is read after it, so it
            // has to be kept by the stocking object.
            const auto scope = ScriptFailure(Server, c);
            EXPECT_FALSE(stocking.Stock(&Adventure, 1));
        }
        EXPECT_EQ(stocking.LastFailure().Kind(), c.Kind);
        EXPECT_TRUE(stocking.LastFailure().Reason().contains(c.ReasonPart))
            << stocking.LastFailure().Reason().toStdString();

        if (c.Kind == TModelFailureKind::TimedOut)
            continue; // the map request of a wilderness waits the client's full time
        TLocation wilderness;
        wilderness.LocationType = ltWilderness;
        TModelFailure why;
        {
            const auto scope = ScriptFailure(Server, c);
            // The wilderness is built by a free function, so there is no object to ask afterwards;
            // the reason comes back through the last argument.
            StockWilderness(wilderness, nullptr, 1, &why);
        }
        EXPECT_FALSE(wilderness.Stocked);
        EXPECT_EQ(why.Kind(), c.Kind);
        EXPECT_TRUE(why.Reason().contains(c.ReasonPart)) << why.Reason().toStdString();
    }
    TLocation& town = AddPlace(ltTown, "Oakvale", "");
    TLocationStocking stocking(town);
    Server.ReplyNext(Fake::Error(500, "down"));
    // The same object is used for both builds. The failed one leaves the town unstocked, so the
    // second really sends a request, and its success must wipe the reason of the first.
    EXPECT_FALSE(stocking.Stock(&Adventure, 1));
    Server.ReplyNext(Fake::ChatText(MapReply(4, 4, 8, {})));
    EXPECT_TRUE(stocking.Stock(&Adventure, 1));
    EXPECT_FALSE(stocking.LastFailure().IsFailed());
}
