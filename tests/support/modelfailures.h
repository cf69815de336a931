#pragma once
// The ways a model request fails, as the fake server (or a port nothing listens
// on) produces them, with the words the readable reason must carry. Tests of
// the model client and of every window that shows its failures walk this table.
#include "ai/modelfailure.h"
#include "tests/support/fakeopenai.h"

#include <QString>

#include <chrono>
#include <memory>
#include <vector>

struct TModelFailureCase {
    const char* Name;
    TModelFailureKind Kind;
    QString ReasonPart; // a piece of the reason a player reads
    // Scripts the server's next answer; a refused case points the client elsewhere.
    TFakeReply Reply;
    bool Refused = false;
    // Whether the result word is "CHAT ERROR" ("ERROR" for an empty reply);
    // the others raise out of the model client.
    bool Answered = false;
};

// Time-outs need the caller's wait shortened below cFailureDelay.
inline constexpr std::chrono::milliseconds cFailureTimeout{300};
inline constexpr std::chrono::milliseconds cFailureDelay{3000};

inline std::vector<TModelFailureCase> ModelFailureCases(bool WithTimeOut = true) {
    TFakeReply RateLimited = TFakeOpenAiServer::Error(429, "Rate limit reached for requests");
    RateLimited.Headers.emplace_back("Retry-After", "20");
    std::vector<TModelFailureCase> Cases = {
        {"500 with a message", TModelFailureKind::ServiceStatus, QStringLiteral("HTTP 500"),
         TFakeOpenAiServer::Error(500, "The server had an error while processing your request"), false, true},
        {"429 with Retry-After", TModelFailureKind::ServiceStatus, QStringLiteral("Try again in 20 seconds."),
         RateLimited, false, true},
        {"refused", TModelFailureKind::Refused, QStringLiteral("could not be reached"), {}, true, false},
        {"dropped", TModelFailureKind::Dropped, QStringLiteral("was dropped"),
         TFakeOpenAiServer::ChatText(std::string(3000, 'x')).Truncated(), false, false},
        {"not JSON", TModelFailureKind::NotJson, QStringLiteral("not the JSON asked for"),
         TFakeOpenAiServer::Malformed(), false, false},
        {"empty", TModelFailureKind::Empty, QStringLiteral("has no text"), TFakeOpenAiServer::ChatWithoutContent(),
         false, true},
    };
    if (WithTimeOut)
        Cases.push_back({"time-out", TModelFailureKind::TimedOut, QStringLiteral("did not answer in time"),
                         TFakeOpenAiServer::ChatText("late").WithDelay(cFailureDelay), false, false});
    return Cases;
}

// Scripts one case on Server; keep the result alive for the request (a refused
// case points OPENAI_BASE_URL at a closed port for its life).
inline std::unique_ptr<TScopedBaseUrl> ScriptFailure(TFakeOpenAiServer& Server, const TModelFailureCase& Case) {
    if (Case.Refused)
        return std::make_unique<TScopedBaseUrl>(TFakeOpenAiServer::RefusedBaseUrl());
    Server.ReplyNext(Case.Reply);
    return nullptr;
}
