// The first build step against the fake model server: the requests it sends, how
// it repairs the adventure, and how each failure ends.
#include "creation/campaignbuilder.h"
#include "tests/creation/creationfixture.h"

#include "platform/random.h"

#include <SQLiteCpp/Statement.h>

using Fake = TFakeOpenAiServer;

namespace {

// Runs the first build step from start to stored row. A test scripts the replies first, then Build
// hands a new worker the Adventure member and returns the id it reported, and the checks read
// three places: the requests the server recorded, the adventure in memory and its row in the
// store. Adventure and Status last for the whole test, so a second Build in one test goes on with
// the adventure the first one left.
class CampaignBuilderTest : public CreationTest {
protected:
    // Runs a builder on a new adventure; the adventure stays for the checks.
    int Build(int Level = 1, const QString& Lore = QString()) {
        auto* builder = new TCampaignBuilder();
        builder->Level = Level;
        builder->Lore = Lore;
        // Preset, so a run that reports no id returns 99 instead of an uninitialised number.
        int id = 99;
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and would not
        // compile in a function returning int.
        EXPECT_TRUE(RunWorker(builder, &Adventure, id, Status));
        return id;
    }
    QString StoredText(const char* Column) {
        // Declared before the query, so the statement is finished and destroyed while the lock is
        // still held.
        std::lock_guard guard(Data.Lock());
        // SQL parameters cannot stand for column names, so the name is pasted in; callers pass
        // literals. Without a WHERE only the first row is read, and "<no row>" keeps an empty
        // table apart from an empty text.
        SQLite::Statement query(Data.Connection(), std::string("SELECT ") + Column + " FROM Adventures");
        return query.executeStep() ? QString::fromUtf8(query.getColumn(0).getText()) : QStringLiteral("<no row>");
    }

    TAdventure Adventure;
    QString Status;
};

} // namespace

TEST(StripQuotesAndBreaks, RemovesQuotesBackslashesAndLineFeedsButKeepsCarriageReturns) {
    // Dropped characters leave no space behind: "of\n\nold\n" becomes "ofold", and "C:\lore"
    // becomes "C:lore". The carriage return stays between "lore" and "of".
    EXPECT_EQ(StripQuotesAndBreaks("It's \"the\" C:\\lore\r\n\nof\n\nold\n"), "Its the C:lore\rofold");
    EXPECT_EQ(StripQuotesAndBreaks(""), "");
}

TEST_F(CampaignBuilderTest, DescriptionAndRulesRequestsOnEmptyCataloguesMatchTheGoldenBodies) {
    ScriptCleanBuild(Sound());
    // With empty catalogues a repair request may follow the rules, so it gets an answer too. Only
    // the first two bodies are compared, whatever comes after them.
    Server.ReplyWhenAsked(cErrorsFixAsked, Fake::ChatText(Sound()));
    EXPECT_EQ(Build(), cBuildDone);
    const auto requests = Server.Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].Body, Golden("description_request.json"));
    EXPECT_EQ(requests[1].Body, Golden("rules_request.json"));
}

TEST_F(CampaignBuilderTest, CleanFirstJSONTakesThreeRequestsAndIsSaved) {
    AddGuardAndDragon();
    ScriptCleanBuild(Sound());
    EXPECT_EQ(Build(), cBuildDone);
    EXPECT_EQ(Status, "100% Complete");
    // One request each for the description, the campaign JSON under the rules, and the text for
    // the player; a sound campaign needs no repair between them.
    EXPECT_EQ(Server.RequestCount(), 3u);
    // The catalogue's titles fill the placeholders; a reasoning model writes it.
    const auto first = Server.Requests()[0];
    EXPECT_EQ(first.Json()["model"], "thinking-model");
    EXPECT_NE(first.LastUserMessage().find("slaying adversarial boss monsters such as Dragon,"), std::string::npos);
    EXPECT_NE(first.LastUserMessage().find("Use only these NPC types for the characters of the adventure: Guard."),
              std::string::npos);
    EXPECT_NE(Server.Requests()[1].LastUserMessage().find("adversary monster titles: Dragon"), std::string::npos);

    // Two descriptions are kept apart: the first reply stays in DescriptionFromAI, while
    // Description ends up with the last reply, the text the player reads. The title comes from the
    // JSON.
    EXPECT_EQ(Adventure.DescriptionFromAI, "A tale of a crypt.");
    EXPECT_EQ(Adventure.Description, "Slay the wyrm of the crypt.");
    EXPECT_EQ(Adventure.Title, "The Black Crypt");
    // The builder leaves the step at 0; moving it on is left to whoever runs the pipeline.
    EXPECT_EQ(Adventure.LastBuildStep, 0);
    // An adventure that was never saved has the ID -1, so another value shows the save took place.
    EXPECT_NE(Adventure.ID, -1);
    EXPECT_EQ(StoredText("Description"), "Slay the wyrm of the crypt.");
    EXPECT_EQ(StoredText("DescriptionFromAI"), "A tale of a crypt.");
}

TEST_F(CampaignBuilderTest, SealAndValidationRepairsRunInOrderAndStopAfterThreePasses) {
    AddGuardAndDragon();
    ScriptCleanBuild(SealMissing());
    // The seal repair brings back a campaign with a different error, which hands the work on to
    // the second kind of repair. That one returns the same campaign each time, so only the limit
    // on passes can end it.
    Server.ReplyWhenAsked(cSealFixAsked, Fake::ChatText(WithoutEndGame()));
    Server.ReplyWhenAsked(cErrorsFixAsked, Fake::ChatText(WithoutEndGame()));
    EXPECT_EQ(Build(), cBuildDone);
    const auto messages = UserMessages();
    // Description, rules, one seal repair, three error repairs and the player's text make seven.
    ASSERT_EQ(messages.size(), 7u);
    EXPECT_EQ(messages[2], "Fix the following locked dungeon error ideally by giving a character the seal. Review the "
                           "other locked dungeons. Return the entire JSON even if no corrections. Error: Black Crypt "
                           "is locked but missing a Dungeon Seal to unlock it.");
    for (int pass = 3; pass <= 5; ++pass)
        EXPECT_EQ(messages[pass], "Fix the following adventure error(s).  Return the entire JSON even if no "
                                  "corrections. Error(s): There is no endgame to this adventure.  Please specify an "
                                  "endgame when either a monster is killed or a quest item revceived.");
    EXPECT_EQ(messages[6], "Provide a short non-JSON text description for this adventure that the player will read.");
    // Saved anyway: the errors left are the next step's business.
    EXPECT_EQ(StoredText("Title"), "The Black Crypt");
}

TEST_F(CampaignBuilderTest, TemplateErrorsAddTheAllowedTitles) {
    AddGuardAndDragon();
    nlohmann::json wrong = SoundCampaign();
    // The catalogue holds only Guard as a character, so this title cannot be matched.
    wrong["Locations"][1]["NPCs"][0]["Template Title"] = "Wizard";
    ScriptCleanBuild(wrong.dump());
    Server.ReplyWhenAsked(cErrorsFixAsked, Fake::ChatText(Sound()));
    EXPECT_EQ(Build(), cBuildDone);
    const auto messages = UserMessages();
    // Description, rules, one repair and the player's text: the sound reply ends the repairs after
    // a single pass.
    ASSERT_EQ(messages.size(), 4u);
    // The error and the hint stand together without a space because the line break between them is
    // lost when the message is sent.
    EXPECT_NE(messages[2].find("A character has an invalid Template Title: Wizard"
                               "Please use only these Template Titles for Characters: Guard"),
              std::string::npos);
}

TEST_F(CampaignBuilderTest, AdventureTemplateAndWildernessLinesShapeTheDescriptionPrompt) {
    AddGuardAndDragon();
    // The adventure template below refers to this item by its title, Moors; what reaches the
    // prompt is its description.
    TPromptItem wilderness;
    wilderness.Category = "Wilderness";
    wilderness.Title = "Moors";
    wilderness.Description = "Misty moors";
    AddPrompt(wilderness);
    TPromptItem story;
    story.Category = "Adventure";
    story.Title = "Story";
    // Must equal the level given to Build, or the template is passed over and the built-in prompt
    // is used.
    story.Level = 1;
    story.Trait = "Creative";
    story.Wilderness = "Moors";
    // The placeholder stands twice to show that each occurrence is replaced, not just the first.
    story.Description = "Tell of <AdvesaryMonsters> and <AdvesaryMonsters>.";
    story.Prompt = "Make it grim.";
    AddPrompt(story);
    ScriptCleanBuild(Sound());
    // The lore loses its apostrophe, quotes and line feed on the way, so it arrives as "Lores
    // oldways".
    EXPECT_EQ(Build(1, "Lore's \"old\"\nways"), cBuildDone);
    const auto first = Server.Requests()[0];
    EXPECT_EQ(first.Json()["model"], "creative-model");
    // The agent runs the lines together when it sends them.
    const std::string sent = first.LastUserMessage();
    // Compares only what comes before the rules. Were " Rules:" missing, find would give npos,
    // substr the whole message, and the comparison would fail. The order is template description,
    // wilderness, template prompt, lore.
    EXPECT_EQ(sent.substr(0, sent.find(" Rules:")),
              "Tell of Dragon and Dragon.The wilderness is described as Misty moorsMake it grim."
              "Here is some background Lore to help:Lores oldways");
    // Characters, which the template does not mention, follow as a list; the monsters appear
    // through the placeholder and get no list of their own.
    EXPECT_NE(sent.find("Here is a list of Characters than you can use:Guard"), std::string::npos);
    EXPECT_EQ(sent.find("Here is a list of Monsters"), std::string::npos);
    EXPECT_EQ(Adventure.WildernessPrompt, "Moors");
}

TEST_F(CampaignBuilderTest, TemplateWithoutWildernessClearsTheChoiceAndNoneAtTheLevelKeepsIt) {
    AddGuardAndDragon();
    TPromptItem story;
    story.Category = "Adventure";
    // Only a build at level 3 finds this template. The one at level 2 falls back to the built-in
    // prompt and leaves the wilderness alone, while the one at level 3 takes over the template's
    // empty wilderness.
    story.Level = 3;
    AddPrompt(story);
    ScriptCleanBuild(Sound());
    Adventure.WildernessPrompt = "Chosen Map";
    EXPECT_EQ(Build(2), cBuildDone);
    EXPECT_EQ(Adventure.WildernessPrompt, "Chosen Map");
    EXPECT_NE(Server.Requests()[0].LastUserMessage().find("Describe an adventure game set in medieval times"),
              std::string::npos);

    // Forgets the recorded requests only; the scripted replies stay and serve the second build.
    Server.ClearRequests();
    EXPECT_EQ(Build(3), cBuildDone);
    EXPECT_EQ(Adventure.WildernessPrompt, "");
}

TEST_F(CampaignBuilderTest, RulesFromTheProgramFolderReplaceTheBuiltInOnes) {
    AddGuardAndDragon();
    QFile rules(QDir(Folder.path()).filePath("AdventureRules.txt"));
    ASSERT_TRUE(rules.open(QIODevice::WriteOnly));
    // The file starts with a UTF-8 byte order mark and ends with a line break. Neither may reach
    // the model, while the two-byte letter in the middle must arrive unchanged.
    rules.write("\xEF\xBB\xBFOwn rules \xC3\xA9 for <AdvesaryMonsterTitles> and <CharacterTitles>.\r\n");
    // Closing writes out the buffered bytes, so the builder finds the whole text.
    rules.close();
    // Scripted one by one, because the rules request is recognised here by the words of the file.
    Server.ReplyWhenAsked(cDescriptionAsked, Fake::ChatText("A tale."));
    Server.ReplyWhenAsked("Own rules", Fake::ChatText(Sound()));
    Server.ReplyWhenAsked(cPlayerTextAsked, Fake::ChatText("Go."));
    EXPECT_EQ(Build(), cBuildDone);
    EXPECT_EQ(Server.Requests()[1].LastUserMessage(), "Own rules \xC3\xA9 for Dragon and Guard.");
}

TEST_F(CampaignBuilderTest, FailedPlayerDescriptionKeepsTheOneOfTheCampaign) {
    AddGuardAndDragon();
    Server.ReplyWhenAsked(cDescriptionAsked, Fake::ChatText("A tale."));
    Server.ReplyWhenAsked(cRulesAsked, Fake::ChatText(Sound()));
    // Only the last request fails. By then the campaign is complete, so the step still succeeds
    // and the description from the JSON stands.
    Server.ReplyWhenAsked(cPlayerTextAsked, Fake::Error(500, "busy"));
    EXPECT_EQ(Build(), cBuildDone);
    EXPECT_EQ(Adventure.Description, "A crypt from the campaign JSON.");
}

TEST_F(CampaignBuilderTest, EveryFailedRequestEndsTheStepWithItsMessageAndSavesNothing) {
    AddGuardAndDragon();
    // Five kinds of failure are tried on four requests, which makes twenty builds, each with its
    // own adventure.
    struct TFailure {
        const char* Name;
        TFakeReply Reply;
    };
    const TFailure failures[] = {
        {"ERROR", Fake::ChatWithoutContent()},
        {"service error", Fake::Error(500, "down")},
        {"time-out", Fake::ChatText("late").WithDelay(std::chrono::milliseconds(1500))},
        {"truncated", Fake::ChatText(Sound()).Truncated()},
        {"not JSON", Fake::Malformed()},
    };
    struct TRequest {
        std::string Asked;
        std::string Setup; // the reply that leads to the request
        const char* Message;
    };
    // Setup is the campaign that makes the builder send the request in question: a missing seal
    // leads to the seal repair, a missing endgame to the error repair. The first two requests
    // share one message.
    const TRequest requests[] = {
        {cDescriptionAsked, Sound(), "Error creating adventure description."},
        {cRulesAsked, Sound(), "Error creating adventure description."},
        {cSealFixAsked, SealMissing(), "Error validating campaign."},
        {cErrorsFixAsked, WithoutEndGame(), "Error validating adventure."},
    };
    for (const TRequest& request : requests)
        for (const TFailure& failure : failures) {
            SCOPED_TRACE(request.Asked + " / " + failure.Name);
            Server.ClearScript();
            // Entered before the clean build's replies, which may answer the same question; the
            // failure has to be the one that is used.
            Server.ReplyWhenAsked(request.Asked, failure.Reply);
            ScriptCleanBuild(request.Setup);
            Server.ReplyWhenAsked(cSealFixAsked, Fake::ChatText(Sound()));
            // New in each round, so an ID of -1 at the end proves that this very run saved
            // nothing.
            TAdventure fresh;
            auto* builder = new TCampaignBuilder();
            int id = 99;
            const bool late = std::string(failure.Name) == "time-out";
            // The late reply takes 1500 ms and must outlast the short timeout. The other failures
            // get five seconds, so that a slow machine does not turn them into time-outs.
            ASSERT_TRUE(RunWorker(builder, &fresh, id, Status, late ? cShortTimeout : std::chrono::seconds(5)));
            EXPECT_EQ(id, cBuildFailed);
            EXPECT_EQ(Status, request.Message);
            EXPECT_EQ(fresh.ID, -1);
        }
    // A reply the reader cannot take as JSON fails like a refused one.
    Server.ClearScript();
    // Has an opening brace, so a reader that merely looks for one would be misled.
    ScriptCleanBuild("The adventure { is not JSON");
    EXPECT_EQ(Build(), cBuildFailed);
    EXPECT_EQ(Status, "Error creating adventure description.");
    EXPECT_TRUE(Adventure.AdventureJSON.isEmpty());
    // No connection at all.
    TScopedBaseUrl refused(Fake::RefusedBaseUrl());
    // The refused address stays in force until the test ends, which is why this case comes last.
    EXPECT_EQ(Build(), cBuildFailed);
    EXPECT_EQ(Status, "Error creating adventure description.");
}

TEST_F(CampaignBuilderTest, WithoutAnAdventureReportsAtOnce) {
    auto* builder = new TCampaignBuilder();
    int id = 99;
    ASSERT_TRUE(RunWorker(builder, nullptr, id, Status));
    EXPECT_EQ(id, cBuildFailed);
    EXPECT_EQ(Status, "Please create an adventure.");
    // The missing adventure is noticed before anything is sent.
    EXPECT_EQ(Server.RequestCount(), 0u);
}

TEST_F(CampaignBuilderTest, DumpsOnlyIntoAnExistingDebugFolder) {
    AddGuardAndDragon();
    ScriptCleanBuild(WithoutEndGame());
    Server.ReplyWhenAsked(cErrorsFixAsked, Fake::ChatText(Sound()));
    EXPECT_EQ(Build(), cBuildDone);
    // The builder does not create the folder itself; its presence is what switches the dumps on.
    EXPECT_FALSE(QDir(Folder.path()).exists("Debug"));

    MakeDebugFolder();
    // Same script and same adventure as before; only the folder is new.
    EXPECT_EQ(Build(), cBuildDone);
    for (const char* name :
         {"OriginalAdventureDescription.txt", "OriginalAdventure.JSON", "originaladventure_1.JSON", "campaign.JSON"})
        EXPECT_TRUE(QFile::exists(DebugFile(name))) << name;
    // The first repair already returns a sound campaign, so there is a dump numbered 1 and none
    // numbered 2.
    EXPECT_FALSE(QFile::exists(DebugFile("originaladventure_2.JSON")));
    QFile description(DebugFile("OriginalAdventureDescription.txt"));
    ASSERT_TRUE(description.open(QIODevice::ReadOnly));
    // The dump ends with a Windows line break that the reply did not have.
    EXPECT_EQ(description.readAll(), "A tale of a crypt.\r\n");
}
