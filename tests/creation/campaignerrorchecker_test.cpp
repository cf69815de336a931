// The error checker against the fake model server: its context prompts, its
// three repair requests and what it hands over.
#include "creation/campaignerrorchecker.h"
#include "creation/creationtexts.h"
#include "tests/creation/creationfixture.h"

using Fake = TFakeOpenAiServer;

namespace {

class ErrorCheckerTest : public CreationTest {
protected:
    // The campaigns used here build on the Guard and Dragon templates, so these are stored before
    // any check.
    ErrorCheckerTest() { AddGuardAndDragon(); }

    // Sets the adventure both as text and as loaded objects before the worker starts, then returns
    // the result the worker left in id. Its message goes to Status. One test may call this several
    // times on the same Adventure.
    int Check(const std::string& JSON, std::chrono::milliseconds Timeout = std::chrono::seconds(5)) {
        Adventure.AdventureJSON = QString::fromStdString(JSON);
        Adventure.DescriptionFromAI = "A tale of a crypt.";
        Adventure.LoadFromJSON(Adventure.AdventureJSON, true, false);
        int id = 99;
        EXPECT_TRUE(RunWorker(new TCampaignErrorChecker(), &Adventure, id, Status, Timeout));
        return id;
    }

    TAdventure Adventure;
    QString Status;
};

} // namespace

TEST_F(ErrorCheckerTest, CleanAdventureIsHandedOverAtOnce) {
    EXPECT_EQ(Check(Sound()), cBuildDone);
    EXPECT_EQ(Status, "");
    // With nothing to repair, not even the context prompts are sent, and the ID of -1 shows that
    // the checker stored nothing.
    EXPECT_EQ(Server.RequestCount(), 0u);
    EXPECT_EQ(Adventure.ID, -1);
}

TEST_F(ErrorCheckerTest, MisplacedSealGetsContextAndOneSealRequestThenPasses) {
    // Only the seal request is answered with a repaired adventure. The context prompts fall
    // through to the plain "Understood.", which need not be JSON.
    Server.ReplyWhenAsked(cSealFixAsked, Fake::ChatText(Sound()));
    Server.SetFallbackReply(Fake::ChatText("Understood."));
    EXPECT_EQ(Check(SealMissing()), cBuildDone);
    const auto messages = UserMessages();
    // Three context prompts (rules, description, JSON) and one repair make four.
    ASSERT_EQ(messages.size(), 4u);
    // The rules go unfilled: the placeholders reach the model as written.
    EXPECT_EQ(messages[0].rfind("I am going to give you the rules, description, campaign JSON and then the campaign "
                                "errors.  Lets start with the rules: Take the adventure",
                                0),
              0u);
    EXPECT_NE(messages[0].find("NPC template titles: <CharacterTitles>"), std::string::npos);
    EXPECT_EQ(messages[1], "Here is the campaign Description: A tale of a crypt.");
    EXPECT_EQ(messages[2].rfind("Here is campaign JSON we will be looking at: ", 0), 0u);
    EXPECT_EQ(messages[3], "Fix the following locked dungeon error and review the other locked dungeons.  Try putting "
                           "a dungeon seal in a chest in a location or as an inventory item for a character. Return "
                           "the entire JSON even if no corrections. Error: Black Crypt is locked but missing a "
                           "Dungeon Seal to unlock it.");
    // Context answers are plain text; the repairs are asked for as JSON.
    EXPECT_FALSE(Server.Requests()[2].Json().contains("response_format"));
    EXPECT_TRUE(Server.Requests()[3].Json().contains("response_format"));
    // Unlike a clean adventure, a repaired one is stored, and this gives it an ID.
    EXPECT_NE(Adventure.ID, -1);
    EXPECT_FALSE(Adventure.Locations[1]->IsSealed);
}

TEST_F(ErrorCheckerTest, ErrorsLeftAfterTheListGetOneMoreRequestAndAskForAnotherValidation) {
    // The first repair returns the same fault, which forces the second request. The two search
    // texts part after "error", with "(s)" against " and review", so neither can answer the
    // other's request.
    Server.ReplyWhenAsked("Fix the following adventure error(s)", Fake::ChatText(WithoutEndGame()));
    Server.ReplyWhenAsked("Fix the following adventure error and review", Fake::ChatText(Sound()));
    Server.SetFallbackReply(Fake::ChatText("Understood."));
    // The last reply is sound, but the result is still "changed" and not "done", so it is left to
    // the caller to validate once more.
    EXPECT_EQ(Check(WithoutEndGame()), cBuildChanged);
    const auto messages = UserMessages();
    // Three context prompts, the request with the list and the one for the error that was left
    // make five.
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[4], "Fix the following adventure error and review the other adventures.  Return the entire JSON "
                           "even if no corrections. Error: There is no endgame to this adventure.  Please specify an "
                           "endgame when either a monster is killed or a quest item revceived.");
    // The last reply is read in and stored.
    EXPECT_TRUE(Adventure.QuestItems[0]->EndsGame);
    // The text has to be replaced as well as the objects. The search is exact, in letter case and
    // in having no blank after the colon.
    EXPECT_TRUE(Adventure.AdventureJSON.contains("\"Ends Game when Completed\":true"));
}

TEST_F(ErrorCheckerTest, RepairThatLeavesNothingHandsOverDoneAfterReadingItAgain) {
    Server.ReplyWhenAsked("Fix the following adventure error(s)", Fake::ChatText(Sound()));
    Server.SetFallbackReply(Fake::ChatText("Understood."));
    EXPECT_EQ(Check(WithoutEndGame()), cBuildDone);
    // Three context prompts and one repair. A fifth request would mean that the checker went on
    // although the repaired adventure had no error left.
    EXPECT_EQ(Server.RequestCount(), 4u);
    EXPECT_TRUE(Adventure.QuestItems[0]->EndsGame);
}

TEST_F(ErrorCheckerTest, FailuresOfEveryRequestEndWithTheCheckersMessage) {
    // An answer without content, a server error, an unreadable body and a late answer. The late
    // one fails only as long as its 1500 ms are longer than cShortTimeout.
    const TFakeReply failures[] = {Fake::ChatWithoutContent(), Fake::Error(500, "down"), Fake::Malformed(),
                                   Fake::ChatText("late").WithDelay(std::chrono::milliseconds(1500))};
    // The context prompts count only when they raise.
    for (const std::string& asked : {cContextAsked, cSealFixAsked, cErrorsFixAsked})
        for (const TFakeReply& failure : failures) {
            const bool context = asked == cContextAsked;
            // An error status or a null content does not raise in the context prompts, so these
            // pairs are left out and the others still run.
            if (context && (failure.Status != 200 || failure.Body.find("content\":null") != std::string::npos))
                continue;
            SCOPED_TRACE(asked + " " + std::to_string(failure.Status));
            // Drops the failure scripted in the round before, which would otherwise still answer
            // its own request.
            Server.ClearScript();
            Server.ReplyWhenAsked(asked, failure);
            // Every other request gets a sound adventure, so a failed check can come only from the
            // request under test.
            Server.SetFallbackReply(Fake::ChatText(Sound()));
            // The rounds share one Adventure, so the ID is reset to prove that this round stored
            // nothing.
            Adventure.ID = -1;
            // Only the late answer needs the short limit. With five seconds it would arrive in
            // time and the check would pass.
            const auto timeout = failure.Delay > std::chrono::milliseconds(0) ? cShortTimeout : std::chrono::seconds(5);
            // The input has to provoke the request under test: a missing end of the game leads to
            // the error list, a missing seal to the seal request. The context prompts come with
            // either.
            EXPECT_EQ(Check(asked == cErrorsFixAsked ? WithoutEndGame() : SealMissing(), timeout), cBuildFailed);
            EXPECT_EQ(Status, "Error validating campaign.");
            EXPECT_EQ(Adventure.ID, -1);
        }
    // A repair that is not an adventure JSON at all.
    Server.ClearScript();
    // This answer arrives without trouble and even has an opening brace, but no object can be read
    // from it. It must end like a lost answer, with the same message.
    Server.ReplyWhenAsked(cSealFixAsked, Fake::ChatText("I cannot { do that"));
    Server.SetFallbackReply(Fake::ChatText("Understood."));
    EXPECT_EQ(Check(SealMissing()), cBuildFailed);
    EXPECT_EQ(Status, "Error validating campaign.");
}

TEST_F(ErrorCheckerTest, DumpsBeforeAndAfterIntoTheDebugFolder) {
    // Made before the check, because both dumps are expected in it. The stop file shows that a
    // repaired run reaches its end.
    MakeDebugFolder();
    Server.ReplyWhenAsked(cSealFixAsked, Fake::ChatText(Sound()));
    Server.SetFallbackReply(Fake::ChatText("Understood."));
    EXPECT_EQ(Check(SealMissing()), cBuildDone);
    EXPECT_TRUE(QFile::exists(DebugFile("errorchecking_start.JSON")));
    EXPECT_TRUE(QFile::exists(DebugFile("errorchecking_stop.JSON")));
}
