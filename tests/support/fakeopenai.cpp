/*
 * Runs an HTTP server on a background thread, copies incoming requests into a list and answers
 * them from replies a test has scripted. For each request the handler records first, then chooses
 * a reply, waits if the reply asks for it, and writes status, headers and body. The script and the
 * list are shared between the test's thread and the handler's, so both sides take FLock; FChanged
 * signals a new request as well as shutdown. The static builders make replies without needing a
 * server object.
 */
#include "tests/support/fakeopenai.h"

#include "platform/httpclient.h"

#include <chrono>
#include <thread>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

// The sizes are compared first because this form of std::equal reads as many characters from B as
// A has. The casts keep bytes above 127 from reaching tolower as negative values, which is
// undefined.
bool SameTextIgnoringCase(const std::string& A, const std::string& B) {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y));
           });
}

nlohmann::json ChatCompletion(nlohmann::json Message, const std::string& FinishReason) {
    return {
        {"id", "chatcmpl-fake"},
        {"object", "chat.completion"},
        {"created", 0},
        {"model", "fake-model"},
        {"choices",
         nlohmann::json::array({{{"index", 0}, {"message", std::move(Message)}, {"finish_reason", FinishReason}}})},
        {"usage", {{"prompt_tokens", 1}, {"completion_tokens", 1}, {"total_tokens", 2}}},
    };
}

} // namespace

std::string TRecordedRequest::Header(const std::string& Name) const {
    for (const auto& [Key, Value] : Headers)
        if (SameTextIgnoringCase(Key, Name))
            return Value;
    return {};
}

// Tells a header sent with an empty value from a missing one, which Header reports alike.
bool TRecordedRequest::HasHeader(const std::string& Name) const {
    return std::any_of(Headers.begin(), Headers.end(),
                       [&](const auto& Item) { return SameTextIgnoringCase(Item.first, Name); });
}

nlohmann::json TRecordedRequest::Json() const { return nlohmann::json::parse(Body); }

std::string TRecordedRequest::LastUserMessage() const {
    // With exceptions switched off, a body that is not JSON yields a discarded value, which fails
    // is_object below. ChooseReply relies on this, since it also passes in requests with an empty
    // body.
    const nlohmann::json Parsed = nlohmann::json::parse(Body, nullptr, false);
    if (!Parsed.is_object() || !Parsed.contains("messages") || !Parsed["messages"].is_array())
        return {};
    const auto& Messages = Parsed["messages"];
    // Searches from the end; a user message whose content is not a string is passed over in favour
    // of an earlier one.
    for (auto It = Messages.rbegin(); It != Messages.rend(); ++It)
        if (It->is_object() && It->value("role", "") == "user" && It->contains("content") &&
            (*It)["content"].is_string())
            return (*It)["content"].get<std::string>();
    return {};
}

TFakeOpenAiServer::TFakeOpenAiServer() : FServer(std::make_unique<httplib::Server>()) {
    FFallback = Error(500, "fake server: no reply scripted for this request");
    // One request per connection: the client makes a new connection for each
    // request anyway, and a lingering keep-alive would hold up shutdown.
    FServer->set_keep_alive_max_count(1);
    FServer->set_read_timeout(5, 0);
    FServer->set_write_timeout(5, 0);

    // Recording comes before the choice and the delay, so WaitForRequests can return while a slow
    // reply is still pending.
    auto Handler = [this](const httplib::Request& Req, httplib::Response& Res) {
        TRecordedRequest Request;
        Request.Method = Req.method;
        Request.Path = Req.path;
        // The query is cut from the raw target because Req.path no longer holds it:
        // "/v1/models?limit=5" gives "limit=5".
        const auto QueryAt = Req.target.find('?');
        if (QueryAt != std::string::npos)
            Request.Query = Req.target.substr(QueryAt + 1);
        for (const auto& [Key, Value] : Req.headers)
            Request.Headers.emplace_back(Key, Value);
        Request.Body = Req.body;
        Record(Request);

        // The reply is a copy, so the delay and the writing below happen without FLock held.
        const TFakeReply Reply = ChooseReply(Request);
        if (Reply.Delay.count() > 0)
            SleepUnlessStopping(Reply.Delay);
        Res.status = Reply.Status;
        for (const auto& [Key, Value] : Reply.Headers)
            Res.set_header(Key, Value);
        if (!Reply.Truncate) {
            Res.set_content(Reply.Body, Reply.ContentType.c_str());
            return;
        }
        // Promise the whole length, deliver half, then give up: the client sees
        // the connection close in the middle of the body.
        const std::string Body = Reply.Body;
        // The provider runs after this handler has returned, hence its own copy of the body. For
        // 10 bytes, the first call at offset 0 writes 5; the next comes at offset 5 and returns
        // false, which makes httplib drop the connection.
        Res.set_content_provider(Body.size(), Reply.ContentType,
                                 [Body](size_t Offset, size_t, httplib::DataSink& Sink) {
                                     if (Offset != 0)
                                         return false;
                                     Sink.write(Body.data(), Body.size() / 2);
                                     return true;
                                 });
    };
    // The pattern accepts whatever path is asked for, so an unexpected endpoint is recorded and
    // gets the fallback instead of httplib's own 404.
    FServer->Get(R"(.*)", Handler);
    FServer->Post(R"(.*)", Handler);
    FServer->Put(R"(.*)", Handler);
    FServer->Delete(R"(.*)", Handler);

    FPort = FServer->bind_to_any_port("127.0.0.1");
    if (FPort <= 0)
        throw std::runtime_error("fake OpenAI server: cannot bind a loopback port");
    // The socket already listens after the bind, so connections made before this
    // thread reaches accept() wait in the backlog instead of being refused.
    FThread = std::thread([this] { FServer->listen_after_bind(); });
    // The server's stop() does nothing until its loop has started, so a server that is
    // torn down at once (a test that asks nothing) would leave the loop running and
    // the join in the destructor waiting for ever. Wait for the loop here.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!FServer->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TFakeOpenAiServer::~TFakeOpenAiServer() {
    {
        // The flag changes under the lock so that a handler in SleepUnlessStopping cannot miss it
        // between testing the flag and starting to wait. Without the wake-up, the join below would
        // last as long as the scripted delay.
        std::lock_guard Guard(FLock);
        FStopping = true;
    }
    FChanged.notify_all();
    FServer->stop();
    if (FThread.joinable())
        FThread.join();
}

std::string TFakeOpenAiServer::Origin() const { return "http://127.0.0.1:" + std::to_string(FPort); }

std::string TFakeOpenAiServer::BaseUrl() const { return Origin() + "/v1"; }

// Rules are tried in the order they were added, so of two that match, the earlier one answers.
void TFakeOpenAiServer::ReplyWhenAsked(const std::string& Substring, TFakeReply Reply) {
    std::lock_guard Guard(FLock);
    FRules.push_back({Substring, std::move(Reply)});
}

void TFakeOpenAiServer::ReplyNext(TFakeReply Reply) {
    std::lock_guard Guard(FLock);
    // Taken out before Reply is moved from. A reply without an endpoint, such as a plain Error,
    // lands in the chat queue.
    const std::string Endpoint = Reply.Endpoint.empty() ? cChat : Reply.Endpoint;
    FQueues[Endpoint].push_back(std::move(Reply));
}

void TFakeOpenAiServer::SetFallbackReply(TFakeReply Reply) {
    std::lock_guard Guard(FLock);
    FFallback = std::move(Reply);
}

// Path needs its leading slash: it is appended to the origin and later compared with the whole
// request path. Serving the same path again replaces the bytes.
std::string TFakeOpenAiServer::ServeBytes(const std::string& Path, std::string Bytes, const std::string& ContentType) {
    std::lock_guard Guard(FLock);
    FFiles[Path] = {std::move(Bytes), ContentType};
    return Origin() + Path;
}

// Resets the replies only; recorded requests stay until ClearRequests.
void TFakeOpenAiServer::ClearScript() {
    std::lock_guard Guard(FLock);
    FRules.clear();
    FQueues.clear();
    FFiles.clear();
    FFallback = Error(500, "fake server: no reply scripted for this request");
}

// Returns a copy, so the caller can read it while handlers go on appending.
std::vector<TRecordedRequest> TFakeOpenAiServer::Requests() const {
    std::lock_guard Guard(FLock);
    return FRequests;
}

size_t TFakeOpenAiServer::RequestCount() const {
    std::lock_guard Guard(FLock);
    return FRequests.size();
}

TRecordedRequest TFakeOpenAiServer::LastRequest() const {
    std::lock_guard Guard(FLock);
    if (FRequests.empty())
        throw std::out_of_range("fake OpenAI server: no request recorded");
    return FRequests.back();
}

void TFakeOpenAiServer::ClearRequests() {
    std::lock_guard Guard(FLock);
    FRequests.clear();
}

bool TFakeOpenAiServer::WaitForRequests(size_t Count, std::chrono::milliseconds Timeout) const {
    std::unique_lock Guard(FLock);
    // The wait releases FLock, letting Record append meanwhile. The count starts from the last
    // ClearRequests, and the result is false if the time runs out first.
    return FChanged.wait_for(Guard, Timeout, [&] { return FRequests.size() >= Count; });
}

void TFakeOpenAiServer::Record(TRecordedRequest Request) {
    {
        std::lock_guard Guard(FLock);
        FRequests.push_back(std::move(Request));
    }
    // Wakes all waiters because test threads and delayed handlers share FChanged; a single wake-up
    // could go to a handler that merely resumes its sleep.
    FChanged.notify_all();
}

TFakeReply TFakeOpenAiServer::ChooseReply(const TRecordedRequest& Request) {
    std::lock_guard Guard(FLock);
    // Served files are looked up before rules and queues, so fetching a picture does not use up a
    // queued reply.
    if (Request.Method == "GET") {
        const auto File = FFiles.find(Request.Path);
        if (File != FFiles.end())
            return Raw(File->second.first, 200, File->second.second);
    }
    // Requests without user text, such as picture requests with no messages, skip the rules and go
    // on to the queues.
    const std::string Question = Request.LastUserMessage();
    if (!Question.empty())
        for (const auto& Rule : FRules)
            if (Question.find(Rule.Substring) != std::string::npos)
                return Rule.Reply;
    // Matches the end of the path: "/v1/chat/completions" has 20 characters and the chat endpoint
    // 17, so the comparison starts at 3. The size test keeps that subtraction from wrapping round.
    for (auto& [Endpoint, Queue] : FQueues)
        if (!Queue.empty() && Request.Path.size() >= Endpoint.size() &&
            Request.Path.compare(Request.Path.size() - Endpoint.size(), Endpoint.size(), Endpoint) == 0) {
            TFakeReply Reply = std::move(Queue.front());
            Queue.pop_front();
            return Reply;
        }
    return FFallback;
}

void TFakeOpenAiServer::SleepUnlessStopping(std::chrono::milliseconds Delay) {
    std::unique_lock Guard(FLock);
    // A new request also wakes this wait, but the predicate sends it back to sleep for the rest of
    // the delay.
    FChanged.wait_for(Guard, Delay, [&] { return FStopping; });
}

// For returns a reference to the temporary reply; returning by value copies it before the
// temporary is destroyed.
TFakeReply TFakeOpenAiServer::ChatText(const std::string& Content) {
    return Json(ChatCompletion({{"role", "assistant"}, {"content", Content}}, "stop")).For(cChat);
}

// Arguments goes in as a JSON string, not an object, so {"a":1} is sent with its quotes escaped
// and the client has to parse it a second time.
TFakeReply TFakeOpenAiServer::ChatFunctionCall(const std::string& Name, const std::string& Arguments) {
    return Json(ChatCompletion({{"role", "assistant"},
                                {"content", nullptr},
                                {"function_call", {{"name", Name}, {"arguments", Arguments}}}},
                               "function_call"))
        .For(cChat);
}

TFakeReply TFakeOpenAiServer::ChatWithoutContent() {
    return Json(ChatCompletion({{"role", "assistant"}, {"content", nullptr}}, "stop")).For(cChat);
}

TFakeReply TFakeOpenAiServer::ImageB64(const std::string& Base64Png) {
    return Json({{"created", 0}, {"data", nlohmann::json::array({{{"b64_json", Base64Png}, {"revised_prompt", ""}}})}})
        .For(cImages);
}

TFakeReply TFakeOpenAiServer::ImageUrl(const std::string& Url) {
    return Json({{"created", 0}, {"data", nlohmann::json::array({{{"url", Url}}})}}).For(cImages);
}

TFakeReply TFakeOpenAiServer::Speech(std::string Bytes, const std::string& ContentType) {
    return Raw(std::move(Bytes), 200, ContentType).For(cSpeech);
}

// Only 401 gets the invalid key code; another status, say 429, is sent as "server_error" with a
// null code. No endpoint is set, so call For to queue an error for pictures or speech.
TFakeReply TFakeOpenAiServer::Error(int Status, const std::string& Message) {
    std::string Type = Status == 401 ? "invalid_request_error" : "server_error";
    nlohmann::json Body = {{"error",
                            {{"message", Message},
                             {"type", Type},
                             {"param", nullptr},
                             {"code", Status == 401 ? nlohmann::json("invalid_api_key") : nlohmann::json(nullptr)}}}};
    return Json(Body, Status);
}

// dump throws on strings that are not valid UTF-8; use Raw to send such bytes.
TFakeReply TFakeOpenAiServer::Json(const nlohmann::json& Body, int Status) {
    return Raw(Body.dump(), Status, "application/json");
}

TFakeReply TFakeOpenAiServer::Raw(std::string Body, int Status, const std::string& ContentType) {
    TFakeReply Reply;
    Reply.Status = Status;
    Reply.Body = std::move(Body);
    Reply.ContentType = ContentType;
    return Reply;
}

// The text stops inside a string, so parsing fails although the status signals success.
TFakeReply TFakeOpenAiServer::Malformed() {
    return Raw(R"({"id": "chatcmpl-fake", "choices": [{"message": {"content": "cut off)", 200);
}

int TFakeOpenAiServer::RefusedPort() {
    // A socket bound to a port but never listening makes the kernel refuse every
    // connection to it; holding it for the whole run keeps the port from being
    // taken by someone else in between.
    static const int Port = [] {
        const int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
        if (Socket < 0)
            throw std::runtime_error("fake OpenAI server: no socket for the refused port");
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, which getsockname then reads back in network
        // byte order.
        Address.sin_port = 0;
        socklen_t Length = sizeof(Address);
        if (::bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) != 0 ||
            ::getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Length) != 0)
            throw std::runtime_error("fake OpenAI server: cannot bind the refused port");
        return static_cast<int>(ntohs(Address.sin_port));
    }();
    return Port;
}

std::string TFakeOpenAiServer::RefusedBaseUrl() { return "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/v1"; }

// SetModelBaseUrl hands back the earlier setting, so nested scopes must end in reverse order.
TScopedBaseUrl::TScopedBaseUrl(const std::string& Url) : FPrevious(SetModelBaseUrl(QString::fromStdString(Url))) {}

TScopedBaseUrl::~TScopedBaseUrl() { SetModelBaseUrl(FPrevious); }
