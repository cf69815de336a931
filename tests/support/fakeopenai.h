#pragma once
// A stand-in for the OpenAI HTTP API on loopback, so that no test reaches the
// internet. It listens on 127.0.0.1 on a free port in a thread of its own,
// records every request and answers from a script.
//
//   TFakeOpenAiServer Server;
//   TScopedBaseUrl Url(Server.BaseUrl());
//   Server.ReplyWhenAsked("dragon", TFakeOpenAiServer::ChatText("It sleeps."));
//   Server.ReplyNext(TFakeOpenAiServer::Error(401, "Incorrect API key provided"));
//   ... run the client ...
//   Server.LastRequest().Json()["model"]
//
// Answers are chosen in this order: the first rule whose text occurs in the
// content of the last "user" message of the request's "messages" array, then
// the queue of in-order replies of the request's endpoint, then the fallback
// reply (a 500 with a JSON error saying nothing was scripted, so a missing
// script shows up plainly). Each endpoint has a queue of its own, so a picture
// reply never answers a chat request that happens to come first.
#include <nlohmann/json.hpp>

#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

struct TRecordedRequest {
    std::string Method;
    std::string Path;  // without the query
    std::string Query; // raw query text after "?", empty when none
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;

    // The first header of that name, letter case ignored; empty when absent.
    std::string Header(const std::string& Name) const;
    bool HasHeader(const std::string& Name) const;
    // The body parsed as JSON; throws nlohmann::json::parse_error when it is not.
    nlohmann::json Json() const;
    // Content of the last message with role "user", empty when there is none.
    std::string LastUserMessage() const;
};

struct TFakeReply {
    int Status = 200;
    std::string Body;
    std::string ContentType = "application/json";
    std::vector<std::pair<std::string, std::string>> Headers;
    // Wait this long before answering (a slow reply, past a client's time-out).
    std::chrono::milliseconds Delay{0};
    // Announce the whole body's length but send only its first half, then drop
    // the connection (a truncated transfer).
    bool Truncate = false;
    // The endpoint whose queue an in-order reply waits in: it answers only a
    // request whose path ends with it. The chat, picture and speech builders set
    // theirs; any other reply waits for a chat request unless told otherwise.
    std::string Endpoint;

    TFakeReply& For(std::string Value) {
        Endpoint = std::move(Value);
        return *this;
    }
    TFakeReply& WithDelay(std::chrono::milliseconds Value) {
        Delay = Value;
        return *this;
    }
    TFakeReply& Truncated() {
        Truncate = true;
        return *this;
    }
};

class TFakeOpenAiServer {
public:
    static constexpr const char* cChat = "/chat/completions";
    static constexpr const char* cImages = "/images/generations";
    static constexpr const char* cSpeech = "/audio/speech";

    TFakeOpenAiServer();
    ~TFakeOpenAiServer();
    TFakeOpenAiServer(const TFakeOpenAiServer&) = delete;
    TFakeOpenAiServer& operator=(const TFakeOpenAiServer&) = delete;

    int Port() const { return FPort; }
    // "http://127.0.0.1:PORT" and "http://127.0.0.1:PORT/v1".
    std::string Origin() const;
    std::string BaseUrl() const;

    // Script. Rules stay in force for every matching request; in-order replies
    // are used once each.
    void ReplyWhenAsked(const std::string& Substring, TFakeReply Reply);
    void ReplyNext(TFakeReply Reply);
    void SetFallbackReply(TFakeReply Reply);
    // Serves these bytes for GET requests of Path ("/files/cat.png"); returns the
    // full URL, ready for ImageUrl.
    std::string ServeBytes(const std::string& Path, std::string Bytes, const std::string& ContentType = "image/png");
    void ClearScript();

    // Recorded requests, oldest first (the served files' GETs included).
    std::vector<TRecordedRequest> Requests() const;
    size_t RequestCount() const;
    TRecordedRequest LastRequest() const; // throws std::out_of_range when none
    void ClearRequests();
    // Blocks until at least Count requests arrived or the time ran out.
    bool WaitForRequests(size_t Count, std::chrono::milliseconds Timeout) const;

    // Builders of the replies the model client reads.
    static TFakeReply ChatText(const std::string& Content);
    // A chat completion whose message calls a function, in the "function_call"
    // shape: {"name": Name, "arguments": Arguments} with the arguments as text.
    static TFakeReply ChatFunctionCall(const std::string& Name, const std::string& Arguments);
    // A chat completion whose "content" is JSON null (no text at all).
    static TFakeReply ChatWithoutContent();
    static TFakeReply ImageB64(const std::string& Base64Png);
    static TFakeReply ImageUrl(const std::string& Url);
    static TFakeReply Speech(std::string Bytes, const std::string& ContentType = "audio/mpeg");
    // {"error": {"message": Message, "type": ..., "code": ...}} with the status.
    static TFakeReply Error(int Status, const std::string& Message);
    static TFakeReply Json(const nlohmann::json& Body, int Status = 200);
    static TFakeReply Raw(std::string Body, int Status = 200, const std::string& ContentType = "application/json");
    static TFakeReply Malformed(); // a 200 whose body is not JSON

    // A loopback port with nothing listening: connecting to it is refused.
    static int RefusedPort();
    static std::string RefusedBaseUrl();

private:
    struct TRule {
        std::string Substring;
        TFakeReply Reply;
    };
    TFakeReply ChooseReply(const TRecordedRequest& Request);
    void Record(TRecordedRequest Request);
    // Waits for Delay unless the server shuts down first.
    void SleepUnlessStopping(std::chrono::milliseconds Delay);

    std::unique_ptr<httplib::Server> FServer;
    std::thread FThread;
    int FPort = 0;

    mutable std::mutex FLock;
    mutable std::condition_variable FChanged;
    bool FStopping = false;
    std::vector<TRecordedRequest> FRequests;
    std::vector<TRule> FRules;
    std::map<std::string, std::deque<TFakeReply>> FQueues; // by endpoint
    TFakeReply FFallback;
    std::map<std::string, std::pair<std::string, std::string>> FFiles; // path -> bytes, type
};

// Points the model client at a URL for the life of the object, restoring the
// previous one afterwards. The environment stays as the test program set it
// before any worker started: changing it while workers read it is a race.
class TScopedBaseUrl {
public:
    explicit TScopedBaseUrl(const std::string& Url);
    ~TScopedBaseUrl();
    TScopedBaseUrl(const TScopedBaseUrl&) = delete;
    TScopedBaseUrl& operator=(const TScopedBaseUrl&) = delete;

private:
    std::optional<QString> FPrevious;
};
