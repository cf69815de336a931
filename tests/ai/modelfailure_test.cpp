// The readable reason the model client keeps for every failed request.
#include "ai/aiagent.h"
#include "ai/modelfailure.h"
#include "platform/httpclient.h"
#include "tests/support/modelfailures.h"
#include "tests/support/modelfixture.h"

#include <QDateTime>
#include <QTimeZone>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;
using Fake = TFakeOpenAiServer;

class ModelFailureTest : public TModelTest {};

// Each failure keeps the result word the callers compare with, or raises as
// before, and says why; the next good answer clears the reason.
TEST_F(ModelFailureTest, EveryFailureOfAChatRequestHasItsReason) {
    for (const TModelFailureCase& Case : ModelFailureCases()) {
        SCOPED_TRACE(Case.Name);
        TAiAgent Agent;
        Agent.SetChatTimeout(cFailureTimeout);
        Agent.SetPrompt("Hello?");
        {
            // The block limits the failure to one request; the good answer scripted further down
            // must not meet it.
            const auto Scope = ScriptFailure(Server, Case);
            // Failures come in two forms. If the case counts as answered, the call returns and the
            // response holds a failure word; otherwise the call throws. Callers have to handle
            // both.
            if (Case.Answered) {
                Agent.SubmitPrompt();
            } else {
                EXPECT_ANY_THROW(Agent.SubmitPrompt());
            }
        }
        if (Case.Answered) {
            EXPECT_TRUE(TAiAgent::IsFailure(Agent.Response())) << Agent.Response().toStdString();
        }
        // The reason is recorded in both forms, so it can also be read after an exception was
        // caught.
        EXPECT_EQ(Agent.LastFailure().Kind(), Case.Kind);
        EXPECT_TRUE(Agent.LastFailure().Reason().contains(Case.ReasonPart))
            << Agent.LastFailure().Reason().toStdString();
        // A failed prompt must not stay behind in the agent, or the next request would carry it
        // along.
        EXPECT_TRUE(Agent.Prompts().isEmpty());

        Server.ReplyNext(Fake::ChatText("Good day."));
        // The same agent is used again without any reset, to show that a failure does not stick to
        // it.
        Agent.SetPrompt("Hello again?");
        Agent.SubmitPrompt();
        EXPECT_EQ(Agent.Response(), "Good day.");
        EXPECT_FALSE(Agent.LastFailure().IsFailed());
    }
}

TEST_F(ModelFailureTest, TheServiceStatusAndMessageAreShownAndTheWordsStay) {
    Server.ReplyNext(Fake::Error(401, "Incorrect API key provided"));
    TAiAgent Agent;
    Agent.SetPrompt("Hi");
    Agent.SubmitPrompt();
    EXPECT_EQ(Agent.Response(), "CHAT ERROR");
    // Error() holds the raw body, including the error code, while the reason is a composed
    // sentence with the status and the message only.
    EXPECT_TRUE(Agent.Error().contains("invalid_api_key")); // the body as the service sent it
    EXPECT_EQ(Agent.LastFailure().Reason(),
              "The model service answered HTTP 401 Unauthorized: Incorrect API key provided");
    // -1 means that no time for another try is known.
    EXPECT_EQ(Agent.LastFailure().RetryAfterSeconds(), -1);

    // Limits the reply to the picture endpoint. A failed picture has its own result word but gets
    // its reason in the same form as a chat.
    Server.ReplyNext(Fake::Error(503, "Slow down").For(Fake::cImages));
    Agent.SetPrompt("A picture");
    Agent.DrawPicture();
    EXPECT_EQ(Agent.Response(), "PICTURE ERROR");
    EXPECT_EQ(Agent.LastFailure().Reason(), "The model service answered HTTP 503 Service Unavailable: Slow down");

    // A good status with an empty picture list is no HTTP failure: the call throws instead of
    // setting a word, and still leaves a reason.
    Server.ReplyNext(Fake::Json({{"data", nlohmann::json::array()}}).For(Fake::cImages));
    EXPECT_ANY_THROW(Agent.DrawPicture());
    EXPECT_EQ(Agent.LastFailure().Reason(), "No image data returned.");
}

// A cancelled request says so, and is told apart from a failed one.
TEST_F(ModelFailureTest, ACancelledRequestIsReportedAsCancelled) {
    // Far longer than the test needs, so the request cannot end by itself before it is cancelled.
    Server.SetFallbackReply(Fake::ChatText("late").WithDelay(20s));
    std::atomic<bool> Cancel{false};
    TAiAgent Agent;
    Agent.SetPrompt("Hi");
    // SubmitPrompt blocks, so it runs on a second thread while this one cancels it. The flag is
    // set from inside the thread that sends the request, and is taken back afterwards because it
    // points to a local variable of the test.
    std::thread Requester([&] {
        SetHttpCancelFlag(&Cancel);
        EXPECT_THROW(Agent.SubmitPrompt(), EHttpCancelled);
        SetHttpCancelFlag(nullptr);
    });
    // Waits until the request is really under way; cancelling earlier would test a request that
    // was never sent.
    ASSERT_TRUE(Server.WaitForRequests(1, 5s));
    // The flag goes up before the wake-up call. A request woken first could find the flag still
    // down and go back to waiting.
    Cancel = true;
    WakeHttpRequests(&Cancel);
    // The agent is written by the other thread without a lock, so it may be read only after the
    // join.
    Requester.join();
    EXPECT_TRUE(Agent.LastFailure().IsCancelled());
    EXPECT_EQ(Agent.LastFailure().Reason(), "The request was cancelled.");
    // A worker that reports the exception through the agent keeps the reason.
    Agent.MarkFailed("HTTP request cancelled");
    EXPECT_EQ(Agent.Response(), "CHAT ERROR");
    EXPECT_TRUE(Agent.LastFailure().IsCancelled());
}

// Retry-After comes as seconds or as an HTTP date; anything else names no time.
TEST(ModelFailure, RetryAfterInSecondsOrAsADate) {
    // The current time is passed in, so the dates give exact results: 07:28:00 is 60 seconds after
    // 07:27:00, and 07:00:00, 27 minutes earlier, becomes 0 rather than a negative wait.
    const QDateTime Now(QDate(2026, 10, 21), QTime(7, 27, 0), QTimeZone::utc());
    struct TCase {
        const char* Header;
        int Seconds;
    };
    // clang-format off
    const TCase Cases[] = {
        {"20", 20},
        {"1", 1},
        {"Wed, 21 Oct 2026 07:28:00 GMT", 60},
        {"Wed, 21 Oct 2026 07:00:00 GMT", 0},  // already past: try now
        {"soon", -1},
        {"-5", -1},
        {"", -1},
    };
    // clang-format on
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Header);
        THttpResponse Reply;
        Reply.Status = 429;
        Reply.StatusText = "Too Many Requests";
        Reply.Body = R"({"error":{"message":"Rate limit reached"}})";
        // The row with the empty text stands for a reply without the header, not for a header with
        // no value.
        if (*Case.Header)
            Reply.Headers.emplace_back("retry-after", Case.Header);
        const TModelFailure Failure = TModelFailure::FromStatus(Reply, Now);
        EXPECT_EQ(Failure.RetryAfterSeconds(), Case.Seconds);
        EXPECT_TRUE(Failure.Reason().endsWith("HTTP 429 Too Many Requests: Rate limit reached"));
        // The hint comes in front of the usual sentence whenever a time is known, and 0 counts as
        // known. That is why the line above looks only at the end of the reason.
        EXPECT_EQ(Failure.Reason().startsWith("Try again in "), Case.Seconds >= 0) << Failure.Reason().toStdString();
    }
    THttpResponse Plain;
    Plain.Status = 500;
    Plain.Headers.emplace_back("Retry-After", "20"); // only a 429 is told when to come back
    // With no status text and no body, the sentence closes right after the number.
    EXPECT_EQ(TModelFailure::FromStatus(Plain, Now).Reason(), "The model service answered HTTP 500.");
}

// The service's words are untrusted: one line, no control characters, bounded.
TEST(ModelFailure, TheReasonIsOneShortCleanLine) {
    THttpResponse Reply;
    Reply.Status = 500;
    // The message mixes an escape character, a line break, a tab and a mark that reverses the
    // reading direction, then runs far past the length limit.
    Reply.Body =
        nlohmann::json({{"error", {{"message", "bad\x1b[31m red\r\nline\t\u202Eevil" + std::string(5000, 'z')}}}})
            .dump();
    const QString Reason = TModelFailure::FromStatus(Reply).Reason();
    EXPECT_LE(Reason.size(), TModelFailure::cMaxReasonLength);
    EXPECT_TRUE(Reason.endsWith("..."));
    // Each run of unwanted characters becomes one blank: the escape gives "bad [31m", the line
    // break "red line", and the tab with the direction mark after it "line evil".
    EXPECT_TRUE(Reason.startsWith("The model service answered HTTP 500: bad [31m red line evilzzz"))
        << Reason.toStdString();
    for (const QChar Char : Reason)
        EXPECT_FALSE(Char.category() == QChar::Other_Control || Char.category() == QChar::Other_Format);

    Reply.Body = "<html><body><h1>502 Bad Gateway</h1></body></html>";
    Reply.Status = 502;
    Reply.StatusText = "Bad Gateway";
    // A body that is not JSON is used as plain text with its tags removed. The page's own heading
    // repeats the status here, so the words appear twice.
    EXPECT_EQ(TModelFailure::FromStatus(Reply).Reason(),
              "The model service answered HTTP 502 Bad Gateway: 502 Bad Gateway");

    // Without a failure the word comes back unchanged. With one, the reason follows on a line of
    // its own, so the first line is still the bare word.
    EXPECT_EQ(WithReason("CHAT ERROR", TModelFailure()), "CHAT ERROR");
    EXPECT_EQ(WithReason("CHAT ERROR", TModelFailure::Empty()),
              "CHAT ERROR\nThe reply of the model service has no text.");
}
