/*
 * Drives the HTTP client against a local fake server and checks both sides: what the caller gets
 * back and what the server recorded. An answer with an error status is returned as a response,
 * while a transfer that fails raises an error with its kind. Model requests add the base URL,
 * which a scoped override can replace, and the key. The last test shares a cancel flag between two
 * threads, where the order of setting, waking and joining matters.
 */
#include "platform/httpclient.h"
#include "tests/support/fakeopenai.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace std::chrono_literals;

TEST(HttpClient, PostReturnsStatusReasonAndBodyWhateverTheStatus) {
    TFakeOpenAiServer Server;
    Server.ReplyNext(TFakeOpenAiServer::ChatText("hello"));
    Server.ReplyNext(TFakeOpenAiServer::Error(401, "Incorrect API key provided"));

    // Only X-Test is passed in. The Content-Type checked below is added by the call itself.
    const THttpResponse Ok = HttpPostJson(Server.BaseUrl() + "/chat/completions", R"({"a":1})", {{"X-Test", "1"}}, 5s);
    EXPECT_TRUE(Ok.IsSuccess());
    EXPECT_EQ(Ok.StatusText, "OK");
    EXPECT_NE(Ok.Body.find("hello"), std::string::npos);
    const TRecordedRequest Sent = Server.LastRequest();
    EXPECT_EQ(Sent.Method, "POST");
    EXPECT_EQ(Sent.Body, R"({"a":1})");
    EXPECT_EQ(Sent.Header("X-Test"), "1");
    EXPECT_EQ(Sent.Header("Content-Type"), "application/json");

    // The 401 does not raise: the caller gets the status, the reason and the body, and has to look
    // at IsSuccess.
    const THttpResponse Denied = HttpPostJson(Server.BaseUrl() + "/chat/completions", "{}", {}, 5s);
    EXPECT_FALSE(Denied.IsSuccess());
    EXPECT_EQ(Denied.Status, 401);
    EXPECT_EQ(Denied.StatusText, "Unauthorized");
    EXPECT_NE(Denied.Body.find("Incorrect API key provided"), std::string::npos);
}

// Each raises with the kind of failure, which the model client turns into a
// reason the player reads.
TEST(HttpClient, TransportFailuresRaiseWithTheirKind) {
    TFakeOpenAiServer Server;
    Server.ReplyNext(TFakeOpenAiServer::ChatText("late").WithDelay(3s));
    Server.ReplyNext(TFakeOpenAiServer::ChatText(std::string(4000, 'y')).Truncated());
    // Runs a request and gives back the kind of its failure. A request that does not raise is
    // recorded as a test failure, and Other is returned only so that the lambda has a value.
    // Exceptions of another type pass through.
    auto KindOf = [](const std::function<void()>& Request) {
        try {
            Request();
        } catch (const EHttpError& Error) {
            return Error.Kind();
        }
        ADD_FAILURE() << "the request must raise";
        return THttpFailure::Other;
    };

    const auto Start = std::chrono::steady_clock::now();
    // Takes the late reply, since it was queued first: 300 ms of patience against a 3 s delay. The
    // next request has 5 s, so its failure comes from the cut-off body and not from time.
    EXPECT_EQ(KindOf([&] { HttpPostJson(Server.BaseUrl() + "/chat/completions", "{}", {}, 300ms); }),
              THttpFailure::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - Start, 2s);
    EXPECT_EQ(KindOf([&] { HttpPostJson(Server.BaseUrl() + "/chat/completions", "{}", {}, 5s); }),
              THttpFailure::Dropped);
    try {
        HttpPostJson(TFakeOpenAiServer::RefusedBaseUrl() + "/x", "{}", {}, 5s);
        FAIL() << "a refused connection must raise";
    } catch (const EHttpError& Error) {
        EXPECT_NE(std::string(Error.what()).find("Failed to connect"), std::string::npos) << Error.what();
        EXPECT_EQ(Error.Kind(), THttpFailure::Refused);
    }
}

TEST(HttpClient, TheFinalRepliesHeadersAreKept) {
    TFakeOpenAiServer Server;
    TFakeReply Reply = TFakeOpenAiServer::Error(429, "Rate limit reached");
    // The blanks around 20 must be gone when the header is read back, and the name must be found
    // in any case.
    Reply.Headers.emplace_back("Retry-After", " 20 ");
    Server.ReplyNext(Reply);
    const THttpResponse Got = HttpPostJson(Server.BaseUrl() + "/chat/completions", "{}", {}, 5s);
    EXPECT_EQ(Got.Status, 429);
    EXPECT_EQ(Got.Header("retry-after"), "20");
    EXPECT_EQ(Got.Header("Content-Type"), "application/json");
    EXPECT_EQ(Got.Header("X-Absent"), "");
}

TEST(HttpClient, DownloadSizeCapAndSchemes) {
    TFakeOpenAiServer Server;
    const std::string Url = Server.ServeBytes("/files/big.png", std::string(10000, 'p'));
    // The cap is inclusive: 10000 bytes pass a limit of 10000, and the same file raises at 9999.
    EXPECT_EQ(HttpGet(Url, 5s, 10000).Body.size(), 10000u);
    try {
        HttpGet(Url, 5s, 9999);
        FAIL() << "a reply over the cap must raise";
    } catch (const EHttpError& Error) {
        EXPECT_NE(std::string(Error.what()).find("larger than 9999"), std::string::npos) << Error.what();
    }
    // A URL out of a reply must not reach the local files.
    EXPECT_THROW(HttpGet("file:///etc/hostname", 5s, 0), EHttpError);
}

TEST(HttpClient, ModelBaseUrlFollowsEnvironmentUnlessGivenOne) {
    // Set by the test program before any test runs (a refused port, unless the
    // caller chose one).
    EXPECT_EQ(ModelBaseUrl(), qEnvironmentVariable("OPENAI_BASE_URL"));
    {
        TScopedBaseUrl Scoped("");
        EXPECT_EQ(ModelBaseUrl(), "https://api.openai.com/v1");
    }
    {
        // Outer blanks and the final slash are dropped, so appending a path such as
        // /chat/completions gives exactly one slash between them.
        TScopedBaseUrl Scoped(" http://127.0.0.1:9/v1/ ");
        EXPECT_EQ(ModelBaseUrl(), "http://127.0.0.1:9/v1");
    }
}

TEST(HttpClient, ModelRequestCarriesKeyOnlyAsBearer) {
    TFakeOpenAiServer Server;
    TScopedBaseUrl Scoped(Server.BaseUrl());
    Server.ReplyNext(TFakeOpenAiServer::ChatText("ok"));
    const THttpResponse Reply = PostModelJson("/chat/completions", R"({"model":"m"})", "sk-secret", 5s, 5s);
    EXPECT_TRUE(Reply.IsSuccess());
    const TRecordedRequest Sent = Server.LastRequest();
    EXPECT_EQ(Sent.Path, "/v1/chat/completions");
    EXPECT_EQ(Sent.Header("Authorization"), "Bearer sk-secret");
    EXPECT_TRUE(Sent.Query.empty());
    EXPECT_EQ(Sent.Body.find("sk-secret"), std::string::npos);
    // Counts the headers whose value holds the key. Exactly one may, and that is Authorization,
    // checked above. The query and the body must not contain it either.
    int Mentions = 0;
    for (const auto& [Name, Value] : Sent.Headers)
        Mentions += Value.find("sk-secret") != std::string::npos;
    EXPECT_EQ(Mentions, 1);
}

// A thread's cancel flag, once woken, ends its request in flight at once and
// refuses later ones; a request of another thread is not touched.
TEST(HttpClient, CancelFlagEndsTheRequestInFlight) {
    TFakeOpenAiServer Server;
    // A 20 s delay and 30 s timeouts mean that a quick end can come only from the cancel flag.
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText("late").WithDelay(20s));
    // The client is given the address of this flag, so it has to outlive the requests that watch
    // it. The join below sees to that.
    std::atomic<bool> Cancel{false};
    std::chrono::steady_clock::duration Waited{};
    bool Cancelled = false;
    std::thread Requester([&] {
        // The flag belongs to the calling thread, so it must be set in here. Set by the main
        // thread, it would cancel that thread's own requests and leave this one waiting.
        SetHttpCancelFlag(&Cancel);
        try {
            HttpPostJson(Server.BaseUrl() + "/chat/completions", "{}", {}, 30s);
        } catch (const EHttpCancelled&) {
            Cancelled = true;
        }
        // The flag is still set, so a second request must be refused before it waits for anything.
        const auto Start = std::chrono::steady_clock::now();
        EXPECT_THROW(HttpPostJson(Server.BaseUrl() + "/chat/completions", "{}", {}, 30s), EHttpCancelled);
        Waited = std::chrono::steady_clock::now() - Start;
    });
    // Waits until the server has the request. Cancelling earlier would test only the refusal of a
    // new request, not the end of one in flight.
    ASSERT_TRUE(Server.WaitForRequests(1, 5s));
    std::this_thread::sleep_for(50ms); // deep in its wait for the answer
    const auto Start = std::chrono::steady_clock::now();
    // The flag is set before the wake, so that a request that wakes up finds it true.
    Cancel = true;
    WakeHttpRequests(&Cancel);
    // Cancelled and Waited are plain variables written by the other thread. They may be read only
    // after the join.
    Requester.join();
    const auto Took = std::chrono::steady_clock::now() - Start;
    EXPECT_TRUE(Cancelled);
    // At once, not at the transfer's next tick (about 100 ms is the aim; the
    // bound is loose for a loaded machine).
    EXPECT_LT(Took, 500ms) << std::chrono::duration_cast<std::chrono::milliseconds>(Took).count() << " ms";
    EXPECT_LT(Waited, 100ms);
    // Still one: the refused request never reached the server.
    EXPECT_EQ(Server.RequestCount(), 1u);

    // This thread has no flag: its request runs to the answer.
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText("soon"));
    EXPECT_TRUE(HttpPostJson(Server.BaseUrl() + "/chat/completions", "{}", {}, 5s).IsSuccess());
}
