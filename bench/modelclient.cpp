// What the model client adds to a chat request on loopback, against a bare
// libcurl POST of the same body to the same fake server. Target: the client's
// request takes at most 1.5 times the bare one ("ratio" of BM_ClientOverBareCurl,
// the median over many rounds of both in turn).
#include "ai/aiagent.h"
#include "bench/benchreport.h"
#include "platform/httpclient.h"
#include "storage/datamodule.h"
#include "tests/support/fakeopenai.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>

namespace {

struct TBenchSetup {
    TFakeOpenAiServer Server;
    TScopedBaseUrl BaseUrl{Server.BaseUrl()};
    QTemporaryDir Folder;
    TdmData Data{Folder.path()};
    std::string Body;

    TBenchSetup() {
        Server.SetFallbackReply(TFakeOpenAiServer::ChatText(
            "The innkeeper looks up from the bar and points at the stairs: the room at the end of the hall is yours "
            "for three silver a night."));
        Data.SetChatKey("sk-bench");
        TdmData::TModelNames Names;
        Names.Creative = "creative-model";
        Data.SetModelNames(Names);
        dmData = &Data;
        // The body the agent sends, so the bare POST carries exactly the same bytes.
        TAiAgent Agent;
        Agent.StartingData() << "The party stands in the tavern of Riverford."
                             << "It is late evening.";
        Agent.SetPrompt(Question());
        Agent.SubmitPrompt();
        Body = Agent.PostData().toStdString();
        Server.ClearRequests();
    }
    ~TBenchSetup() { dmData = nullptr; }

    static QString Question() { return QStringLiteral("Is there a room free for the night?"); }
};

TBenchSetup& Setup() {
    static TBenchSetup Instance;
    return Instance;
}

size_t Discard(char* Data, size_t Size, size_t Count, void* Target) {
    static_cast<std::string*>(Target)->append(Data, Size * Count);
    return Size * Count;
}

void BareCurlPost(const std::string& Url, const std::string& Body) {
    std::string Reply;
    CURL* Handle = curl_easy_init();
    curl_slist* Headers = curl_slist_append(nullptr, "Authorization: Bearer sk-bench");
    Headers = curl_slist_append(Headers, "Content-Type: application/json");
    curl_easy_setopt(Handle, CURLOPT_URL, Url.c_str());
    curl_easy_setopt(Handle, CURLOPT_HTTPHEADER, Headers);
    curl_easy_setopt(Handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(Handle, CURLOPT_POSTFIELDS, Body.data());
    curl_easy_setopt(Handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(Body.size()));
    curl_easy_setopt(Handle, CURLOPT_WRITEFUNCTION, Discard);
    curl_easy_setopt(Handle, CURLOPT_WRITEDATA, &Reply);
    if (curl_easy_perform(Handle) != CURLE_OK)
        throw std::runtime_error("bare POST failed");
    curl_slist_free_all(Headers);
    curl_easy_cleanup(Handle);
    benchmark::DoNotOptimize(Reply);
}

void AgentRequest() {
    TAiAgent Agent;
    Agent.StartingData() << "The party stands in the tavern of Riverford."
                         << "It is late evening.";
    Agent.SetPrompt(TBenchSetup::Question());
    Agent.SubmitPrompt();
    benchmark::DoNotOptimize(Agent.Response());
}

void BM_BareCurlPost(benchmark::State& State) {
    TBenchSetup& S = Setup();
    const std::string Url = S.Server.BaseUrl() + "/chat/completions";
    for (auto _ : State)
        BareCurlPost(Url, S.Body);
}
BENCHMARK(BM_BareCurlPost)->Unit(benchmark::kMicrosecond);

void BM_AgentSubmitPrompt(benchmark::State& State) {
    Setup();
    for (auto _ : State)
        AgentRequest();
}
BENCHMARK(BM_AgentSubmitPrompt)->Unit(benchmark::kMicrosecond);

// Both requests in turn, in wall time (the work is shared with the server's
// thread and the wire), over many rounds; "ratio" is the median of the rounds'
// ratios of client time over bare time.
void BM_ClientOverBareCurl(benchmark::State& State) {
    TBenchSetup& S = Setup();
    const std::string Url = S.Server.BaseUrl() + "/chat/completions";
    const TRounds Rounds = TimeRounds(State, TTiming::Wall, AgentRequest, [&] { BareCurlPost(Url, S.Body); });
    ReportMedianRatio(State, Rounds, "client_ms", "bare_ms", 1.5);
}
BENCHMARK(BM_ClientOverBareCurl)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
