// The fake model server itself, driven with bare libcurl, so that the client
// tests can trust what it records and how it fails.
#include "tests/support/fakeopenai.h"

#include "platform/httpclient.h"

#include <QByteArray>
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>

namespace {

struct TCurlResult {
    CURLcode Code = CURLE_OK;
    long Status = 0;
    std::string Body;
};

// The write callback for libcurl, which may hand over one body in several pieces, so each is
// appended. The count returned must equal the bytes received: any other number makes libcurl abort
// the transfer with a write error.
size_t Collect(char* Data, size_t Size, size_t Count, void* Target) {
    static_cast<std::string*>(Target)->append(Data, Size * Count);
    return Size * Count;
}

// Makes one blocking request with a handle of its own and reports the transfer's result apart from
// the HTTP status. A null PostBody leaves the request a GET, though it still carries both headers.
TCurlResult Send(const std::string& Url, const std::string* PostBody, long TimeoutMs = 5000) {
    TCurlResult Result;
    CURL* Handle = curl_easy_init();
    curl_slist* Headers = nullptr;
    Headers = curl_slist_append(Headers, "Authorization: Bearer sk-test");
    Headers = curl_slist_append(Headers, "Content-Type: application/json");
    curl_easy_setopt(Handle, CURLOPT_URL, Url.c_str());
    curl_easy_setopt(Handle, CURLOPT_HTTPHEADER, Headers);
    // Keeps libcurl from using signals for its timeouts, which do not mix with other threads in
    // the process.
    curl_easy_setopt(Handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(Handle, CURLOPT_TIMEOUT_MS, TimeoutMs);
    curl_easy_setopt(Handle, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(Handle, CURLOPT_WRITEDATA, &Result.Body);
    // Setting the post fields is what turns the request into a POST. libcurl keeps only the
    // pointer, so the caller's string must live until the transfer ends. The explicit size spares
    // it from measuring the text up to a zero byte.
    if (PostBody) {
        curl_easy_setopt(Handle, CURLOPT_POSTFIELDS, PostBody->c_str());
        curl_easy_setopt(Handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(PostBody->size()));
    }
    Result.Code = curl_easy_perform(Handle);
    // Status stays 0 when no response line arrived, so a test that expects an answer looks at Code
    // first.
    curl_easy_getinfo(Handle, CURLINFO_RESPONSE_CODE, &Result.Status);
    // The handle refers to this list during the transfer, so it may be freed only after the
    // perform call.
    curl_slist_free_all(Headers);
    curl_easy_cleanup(Handle);
    return Result;
}

// Builds a conversation with two user turns, "earlier" and then the question, so that a test can
// tell matching on the last turn from matching on the whole body.
std::string ChatBody(const std::string& Question) {
    return nlohmann::json{{"model", "gpt-test"},
                          {"messages", nlohmann::json::array({{{"role", "system"}, {"content", "GM"}},
                                                              {{"role", "user"}, {"content", "earlier"}},
                                                              {{"role", "assistant"}, {"content", "fine"}},
                                                              {{"role", "user"}, {"content", Question}}})}}
        .dump();
}

} // namespace

TEST(FakeOpenAiServer, RecordsRequestAndAnswersByLastUserMessage) {
    TFakeOpenAiServer Server;
    Server.ReplyWhenAsked("dragon", TFakeOpenAiServer::ChatText("It sleeps."));
    Server.ReplyNext(TFakeOpenAiServer::ChatText("in order"));
    // "earlier" is an older user turn: only the last one counts for matching.
    Server.ReplyWhenAsked("earlier", TFakeOpenAiServer::ChatText("wrong rule"));

    // The "dragon" rule answers this one, although "in order" was already queued. The queued reply
    // is not used up and is still there for the next request.
    const std::string Body = ChatBody("Where is the dragon?");
    const TCurlResult First = Send(Server.BaseUrl() + "/chat/completions", &Body);
    ASSERT_EQ(First.Code, CURLE_OK);
    EXPECT_EQ(First.Status, 200);
    EXPECT_EQ(nlohmann::json::parse(First.Body)["choices"][0]["message"]["content"], "It sleeps.");

    // The recorded path includes the /v1 that is part of the base URL, while the test itself
    // appended only /chat/completions.
    const TRecordedRequest Request = Server.LastRequest();
    EXPECT_EQ(Request.Method, "POST");
    EXPECT_EQ(Request.Path, "/v1/chat/completions");
    // The header was sent as "Authorization": the lookup ignores case.
    EXPECT_EQ(Request.Header("authorization"), "Bearer sk-test");
    EXPECT_EQ(Request.Header("Content-Type"), "application/json");
    EXPECT_EQ(Request.Body, Body);
    EXPECT_EQ(Request.Json()["model"], "gpt-test");
    EXPECT_EQ(Request.LastUserMessage(), "Where is the dragon?");

    // "Hello" matches neither rule, so this request takes the reply from the queue.
    const std::string Other = ChatBody("Hello");
    EXPECT_EQ(nlohmann::json::parse(
                  Send(Server.BaseUrl() + "/chat/completions", &Other).Body)["choices"][0]["message"]["content"],
              "in order");
    // Queue used up: the fallback is a loud 500, never a silent success.
    EXPECT_EQ(Send(Server.BaseUrl() + "/chat/completions", &Other).Status, 500);
    // The request that got the 500 is counted as well: one by rule, one from the queue, one by
    // fallback.
    EXPECT_EQ(Server.RequestCount(), 3u);
}

TEST(FakeOpenAiServer, ErrorStatusCarriesJsonBody) {
    TFakeOpenAiServer Server;
    Server.ReplyNext(TFakeOpenAiServer::Error(401, "Incorrect API key provided"));
    const std::string Body = ChatBody("hi");
    const TCurlResult Result = Send(Server.BaseUrl() + "/chat/completions", &Body);
    // An HTTP error is still a completed transfer for libcurl, because Send does not ask it to
    // fail on error statuses. Hence the result is CURLE_OK and the 401 shows only in Status.
    ASSERT_EQ(Result.Code, CURLE_OK);
    EXPECT_EQ(Result.Status, 401);
    const auto Parsed = nlohmann::json::parse(Result.Body);
    EXPECT_EQ(Parsed["error"]["message"], "Incorrect API key provided");
    EXPECT_EQ(Parsed["error"]["code"], "invalid_api_key");
}

TEST(FakeOpenAiServer, SlowReplyRunsPastClientTimeout) {
    TFakeOpenAiServer Server;
    // The answer is held for 3 s while the client gives up after 300 ms. The 2 s bound below
    // proves that the client's timeout ended the call and not the arrival of the answer.
    Server.ReplyNext(TFakeOpenAiServer::ChatText("late").WithDelay(std::chrono::seconds(3)));
    const std::string Body = ChatBody("hi");
    const auto Start = std::chrono::steady_clock::now();
    const TCurlResult Result = Send(Server.BaseUrl() + "/chat/completions", &Body, 300);
    EXPECT_EQ(Result.Code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(2));
    // The request was recorded even though its answer never arrived.
    EXPECT_EQ(Server.RequestCount(), 1u);
}

TEST(FakeOpenAiServer, MalformedAndTruncatedBodies) {
    TFakeOpenAiServer Server;
    Server.ReplyNext(TFakeOpenAiServer::Malformed());
    // The two replies are taken in the order they were queued, so the requests below must keep
    // that order too.
    Server.ReplyNext(TFakeOpenAiServer::ChatText(std::string(2000, 'x')).Truncated());
    const std::string Body = ChatBody("hi");

    // Malformed breaks only the content: the transfer succeeds with status 200, and the body is
    // not JSON.
    const TCurlResult Malformed = Send(Server.BaseUrl() + "/chat/completions", &Body);
    ASSERT_EQ(Malformed.Code, CURLE_OK);
    EXPECT_EQ(Malformed.Status, 200);
    EXPECT_FALSE(nlohmann::json::accept(Malformed.Body));

    // Truncated breaks the transfer itself. libcurl reports a partial file when the connection
    // closes before the announced length has arrived, and what did arrive is JSON cut short.
    const TCurlResult Truncated = Send(Server.BaseUrl() + "/chat/completions", &Body);
    EXPECT_EQ(Truncated.Code, CURLE_PARTIAL_FILE);
    EXPECT_FALSE(nlohmann::json::accept(Truncated.Body));
}

TEST(FakeOpenAiServer, RefusedPortRefuses) {
    const std::string Body = ChatBody("hi");
    // The refused address comes from a static method, so no server object is needed here.
    EXPECT_EQ(Send(TFakeOpenAiServer::RefusedBaseUrl() + "/chat/completions", &Body).Code, CURLE_COULDNT_CONNECT);
}

TEST(FakeOpenAiServer, ImageRepliesAndServedBytes) {
    TFakeOpenAiServer Server;
    // The six bytes are 0x89, P, N, G, CR and LF. One beyond ASCII and a line break show that
    // served content passes through unchanged.
    const std::string Url = Server.ServeBytes("/files/picture.png", std::string("\x89PNG\r\n", 6));
    // Four replies for three endpoints are queued together. Each request below picks up the reply
    // of its own endpoint, and the two image replies come out in the order they went in.
    Server.ReplyNext(TFakeOpenAiServer::ImageUrl(Url));
    Server.ReplyNext(TFakeOpenAiServer::ImageB64("aGVsbG8="));
    Server.ReplyNext(TFakeOpenAiServer::Speech("ID3-bytes"));
    Server.ReplyNext(TFakeOpenAiServer::ChatFunctionCall("GiveItem", R"({"reason":"a sword"})"));

    const std::string Body = R"({"model":"dall-e-3","prompt":"a cat"})";
    const auto UrlReply = nlohmann::json::parse(Send(Server.BaseUrl() + "/images/generations", &Body).Body);
    EXPECT_EQ(UrlReply["data"][0]["url"], Url);
    // A null body makes this a GET. Fetching the file is recorded like any other request but uses
    // up no queued reply: the b64_json answer is still next for the image endpoint.
    const TCurlResult Picture = Send(Url, nullptr);
    EXPECT_EQ(Picture.Status, 200);
    EXPECT_EQ(Picture.Body, std::string("\x89PNG\r\n", 6));
    EXPECT_EQ(Server.LastRequest().Method, "GET");
    EXPECT_EQ(Server.LastRequest().Path, "/files/picture.png");

    const auto B64Reply = nlohmann::json::parse(Send(Server.BaseUrl() + "/images/generations", &Body).Body);
    EXPECT_EQ(B64Reply["data"][0]["b64_json"], "aGVsbG8=");
    EXPECT_EQ(Send(Server.BaseUrl() + "/audio/speech", &Body).Body, "ID3-bytes");

    // This body has a prompt and no messages, yet the chat endpoint answers it: an in-order reply
    // does not depend on what the request says.
    const auto Call = nlohmann::json::parse(Send(Server.BaseUrl() + "/chat/completions", &Body).Body);
    EXPECT_EQ(Call["choices"][0]["message"]["function_call"]["name"], "GiveItem");
    // The arguments are a string that itself holds JSON, not a nested object, so a reader has to
    // parse them a second time.
    EXPECT_EQ(Call["choices"][0]["message"]["function_call"]["arguments"], R"({"reason":"a sword"})");
}

TEST(FakeOpenAiServer, InOrderRepliesWaitForARequestOfTheirOwnEndpoint) {
    using Fake = TFakeOpenAiServer;
    Fake Server;
    Server.ReplyNext(Fake::ImageB64("aGVsbG8="));
    // For() moves the error to the speech queue. Without it the error would join the chat replies,
    // as the 500 below does.
    Server.ReplyNext(Fake::Error(503, "voice busy").For(Fake::cSpeech));
    Server.ReplyNext(Fake::ChatText("words"));
    Server.ReplyNext(Fake::Error(500, "chat down")); // no endpoint named: a chat reply

    const std::string Chat = ChatBody("hi");
    const std::string Picture = R"({"model":"dall-e-3","prompt":"a cat"})";
    auto Post = [&](const char* Endpoint, const std::string& Body) {
        const TCurlResult Result = Send(Server.BaseUrl() + Endpoint, &Body);
        // With exceptions turned off, a body that is not JSON gives a discarded value instead of
        // throwing out of the lambda.
        return std::make_pair(Result.Status, nlohmann::json::parse(Result.Body, nullptr, false));
    };
    // The picture queued first does not answer the chat request that comes first.
    const auto Words = Post(Fake::cChat, Chat);
    EXPECT_EQ(Words.first, 200);
    EXPECT_EQ(Words.second["choices"][0]["message"]["content"], "words");
    // Within one endpoint the order of queuing holds: "words" first, then the 500.
    const auto ChatDown = Post(Fake::cChat, Chat);
    EXPECT_EQ(ChatDown.first, 500);
    EXPECT_EQ(ChatDown.second["error"]["message"], "chat down");
    // Speech is asked before images although the picture was queued first, so neither queue holds
    // up the other.
    EXPECT_EQ(Post(Fake::cSpeech, Picture).first, 503);
    EXPECT_EQ(Post(Fake::cImages, Picture).second["data"][0]["b64_json"], "aGVsbG8=");
    // Every queue used up: the loud fallback, whatever the endpoint.
    for (const char* Endpoint : {Fake::cChat, Fake::cImages, Fake::cSpeech})
        EXPECT_EQ(Post(Endpoint, Picture).second["error"]["message"], "fake server: no reply scripted for this request")
            << Endpoint;
}

TEST(FakeOpenAiServer, ScopedBaseUrlRestoresTheUrlAndLeavesTheEnvironment) {
    // Both values are taken before any override, so the last two checks can tell a restored URL
    // from an environment that was changed and not put back.
    const QByteArray environment = qgetenv("OPENAI_BASE_URL");
    const QString before = ModelBaseUrl();
    {
        TScopedBaseUrl Outer("http://127.0.0.1:1/v1");
        EXPECT_EQ(ModelBaseUrl(), "http://127.0.0.1:1/v1");
        {
            // Overrides nest: the end of the inner scope brings back the outer address, not the
            // one from before both. Scopes must therefore end in the reverse order of their start,
            // as blocks do. Neither address is contacted.
            TScopedBaseUrl Inner("http://127.0.0.1:2/v1");
            EXPECT_EQ(ModelBaseUrl(), "http://127.0.0.1:2/v1");
        }
        EXPECT_EQ(ModelBaseUrl(), "http://127.0.0.1:1/v1");
    }
    EXPECT_EQ(ModelBaseUrl(), before);
    EXPECT_EQ(qgetenv("OPENAI_BASE_URL"), environment);
}
