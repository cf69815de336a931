#include "platform/httpclient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>

namespace {

void EnsureCurlInitialised() {
    // curl_global_init is not thread-safe itself; once per process, before any
    // worker makes its first handle.
    static std::once_flag Once;
    std::call_once(Once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw EHttpError("HTTP client: libcurl could not be initialised");
    });
}

thread_local const std::atomic<bool>* ThreadCancelFlag = nullptr;

// The multi handles of the requests in flight, by the cancel flag they watch,
// so a cancel from another thread can wake them. A handle is listed only while
// it lives: it leaves the list, under the lock, before it is freed.
std::mutex InFlightLock;
std::multimap<const std::atomic<bool>*, CURLM*> InFlight;

class TInFlightEntry {
public:
    TInFlightEntry(const std::atomic<bool>* Flag, CURLM* Multi) : FFlag(Flag) {
        if (!FFlag)
            return;
        std::lock_guard Guard(InFlightLock);
        FEntry = InFlight.emplace(FFlag, Multi);
    }
    ~TInFlightEntry() {
        if (!FFlag)
            return;
        std::lock_guard Guard(InFlightLock);
        InFlight.erase(FEntry);
    }
    TInFlightEntry(const TInFlightEntry&) = delete;
    TInFlightEntry& operator=(const TInFlightEntry&) = delete;

private:
    const std::atomic<bool>* FFlag;
    std::multimap<const std::atomic<bool>*, CURLM*>::iterator FEntry;
};

bool IsCancelled(const std::atomic<bool>* Flag) { return Flag && Flag->load(); }

THttpFailure FailureOf(CURLcode Code) {
    switch (Code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return THttpFailure::Refused;
    case CURLE_OPERATION_TIMEDOUT: return THttpFailure::TimedOut;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return THttpFailure::Dropped;
    default: return THttpFailure::Other;
    }
}

bool SameName(const std::string& A, const std::string& B) {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y));
           });
}

std::string Trimmed(const std::string& Text) {
    const auto First = Text.find_first_not_of(" \t\r\n");
    if (First == std::string::npos)
        return {};
    return Text.substr(First, Text.find_last_not_of(" \t\r\n") - First + 1);
}

struct TTransfer {
    THttpResponse* Response = nullptr;
    std::size_t MaxBytes = 0;
    bool OverCap = false;
};

size_t WriteBody(char* Data, size_t Size, size_t Count, void* UserData) {
    auto* Transfer = static_cast<TTransfer*>(UserData);
    const size_t Bytes = Size * Count;
    if (Transfer->MaxBytes != 0 && Transfer->Response->Body.size() + Bytes > Transfer->MaxBytes) {
        Transfer->OverCap = true;
        return 0; // makes libcurl stop with a write error
    }
    Transfer->Response->Body.append(Data, Bytes);
    return Bytes;
}

// Keeps the reason phrase and the headers of the last reply (after redirects,
// the final one).
size_t ReadHeader(char* Data, size_t Size, size_t Count, void* UserData) {
    auto* Transfer = static_cast<TTransfer*>(UserData);
    const size_t Bytes = Size * Count;
    std::string Line(Data, Bytes);
    if (Line.rfind("HTTP/", 0) != 0) {
        const auto Colon = Line.find(':');
        if (Colon != std::string::npos)
            Transfer->Response->Headers.emplace_back(Trimmed(Line.substr(0, Colon)), Trimmed(Line.substr(Colon + 1)));
    } else {
        Transfer->Response->Headers.clear();
        while (!Line.empty() && (Line.back() == '\r' || Line.back() == '\n'))
            Line.pop_back();
        // "HTTP/1.1 401 Unauthorized": the reason follows the second blank.
        const auto First = Line.find(' ');
        const auto Second = First == std::string::npos ? First : Line.find(' ', First + 1);
        Transfer->Response->StatusText = Second == std::string::npos ? std::string() : Line.substr(Second + 1);
    }
    return Bytes;
}

struct TCurlDeleter {
    void operator()(CURL* Handle) const { curl_easy_cleanup(Handle); }
};
struct TSlistDeleter {
    void operator()(curl_slist* List) const { curl_slist_free_all(List); }
};
struct TMultiDeleter {
    void operator()(CURLM* Multi) const { curl_multi_cleanup(Multi); }
};

// The easy handle belongs to the multi handle while the transfer runs.
class TMultiTransfer {
public:
    TMultiTransfer(CURLM* Multi, CURL* Easy) : FMulti(Multi), FEasy(Easy) {
        if (curl_multi_add_handle(FMulti, FEasy) != CURLM_OK)
            throw EHttpError("HTTP client: the request could not be started");
    }
    ~TMultiTransfer() { curl_multi_remove_handle(FMulti, FEasy); }
    TMultiTransfer(const TMultiTransfer&) = delete;
    TMultiTransfer& operator=(const TMultiTransfer&) = delete;

private:
    CURLM* FMulti;
    CURL* FEasy;
};

// Runs the transfer of Easy to its end and returns libcurl's result for it;
// raises EHttpCancelled as soon as the flag is set and the request woken.
CURLcode RunTransfer(CURL* Easy, const std::atomic<bool>* CancelFlag) {
    std::unique_ptr<CURLM, TMultiDeleter> Multi(curl_multi_init());
    if (!Multi)
        throw EHttpError("HTTP client: no libcurl multi handle");
    // Declared after the multi handle, so it leaves the list before the handle is freed.
    const TInFlightEntry Entry(CancelFlag, Multi.get());
    const TMultiTransfer Transfer(Multi.get(), Easy);
    for (;;) {
        // A cancel set before the entry was listed has not woken anything: read it here.
        if (IsCancelled(CancelFlag))
            throw EHttpCancelled();
        int Running = 0;
        if (curl_multi_perform(Multi.get(), &Running) != CURLM_OK)
            throw EHttpError("HTTP client: the transfer failed");
        if (Running == 0)
            break;
        // libcurl shortens the wait to its own next time-out; the ceiling only
        // bounds how long a lost wake-up could go unnoticed.
        if (curl_multi_poll(Multi.get(), nullptr, 0, 200, nullptr) != CURLM_OK)
            throw EHttpError("HTTP client: waiting for the transfer failed");
    }
    int Left = 0;
    while (CURLMsg* Message = curl_multi_info_read(Multi.get(), &Left)) {
        if (Message->msg == CURLMSG_DONE && Message->easy_handle == Easy)
            return Message->data.result;
    }
    return CURLE_RECV_ERROR;
}

} // namespace

void SetHttpCancelFlag(const std::atomic<bool>* Flag) { ThreadCancelFlag = Flag; }

void WakeHttpRequests(const std::atomic<bool>* Flag) {
    std::lock_guard Guard(InFlightLock);
    const auto [First, Last] = InFlight.equal_range(Flag);
    for (auto It = First; It != Last; ++It)
        curl_multi_wakeup(It->second);
}

std::string THttpResponse::Header(const std::string& Name) const {
    for (const auto& [Key, Value] : Headers)
        if (SameName(Key, Name))
            return Value;
    return {};
}

THttpResponse HttpPerform(const THttpRequest& Request) {
    const std::atomic<bool>* CancelFlag = ThreadCancelFlag;
    if (IsCancelled(CancelFlag))
        throw EHttpCancelled();
    EnsureCurlInitialised();
    std::unique_ptr<CURL, TCurlDeleter> Handle(curl_easy_init());
    if (!Handle)
        throw EHttpError("HTTP client: no libcurl handle");

    std::unique_ptr<curl_slist, TSlistDeleter> Headers;
    auto AddHeader = [&Headers](const std::string& Line) {
        curl_slist* Extended = curl_slist_append(Headers.get(), Line.c_str());
        if (!Extended)
            throw EHttpError("HTTP client: out of memory for headers");
        (void)Headers.release(); // the extended list starts with the old nodes
        Headers.reset(Extended);
    };
    for (const auto& [Name, Value] : Request.Headers)
        AddHeader(Name + ": " + Value);

    THttpResponse Response;
    TTransfer Transfer{&Response, Request.MaxReplyBytes, false};
    char ErrorText[CURL_ERROR_SIZE] = {};

    CURL* H = Handle.get();
    curl_easy_setopt(H, CURLOPT_URL, Request.Url.c_str());
    // Only the web's two schemes: a URL from a reply must not reach files or
    // other protocols libcurl happens to speak.
    curl_easy_setopt(H, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never leaves TLS once the request started with it.
    const bool Secure = Request.Url.rfind("https:", 0) == 0;
    curl_easy_setopt(H, CURLOPT_REDIR_PROTOCOLS_STR, Secure ? "https" : "http,https");
    curl_easy_setopt(H, CURLOPT_FOLLOWLOCATION, Request.FollowRedirects ? 1L : 0L);
    curl_easy_setopt(H, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(H, CURLOPT_NOSIGNAL, 1L); // time-outs without SIGALRM in threads
    curl_easy_setopt(H, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(Request.ConnectTimeout.count()));
    curl_easy_setopt(H, CURLOPT_TIMEOUT_MS, static_cast<long>(Request.Timeout.count()));
    curl_easy_setopt(H, CURLOPT_ERRORBUFFER, ErrorText);
    curl_easy_setopt(H, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(H, CURLOPT_WRITEDATA, &Transfer);
    curl_easy_setopt(H, CURLOPT_HEADERFUNCTION, ReadHeader);
    curl_easy_setopt(H, CURLOPT_HEADERDATA, &Transfer);
    if (Request.MaxReplyBytes != 0)
        curl_easy_setopt(H, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(Request.MaxReplyBytes));
    if (Request.Method == THttpRequest::TMethod::Post) {
        curl_easy_setopt(H, CURLOPT_POST, 1L);
        // No "Expect: 100-continue" round trip before larger bodies.
        AddHeader("Expect:");
        curl_easy_setopt(H, CURLOPT_POSTFIELDS, Request.Body.data());
        curl_easy_setopt(H, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Request.Body.size()));
    } else {
        curl_easy_setopt(H, CURLOPT_HTTPGET, 1L);
    }

    if (Headers)
        curl_easy_setopt(H, CURLOPT_HTTPHEADER, Headers.get());

    const CURLcode Code = RunTransfer(H, CancelFlag);
    if (Code != CURLE_OK) {
        if (Transfer.OverCap || Code == CURLE_FILESIZE_EXCEEDED)
            throw EHttpError("HTTP reply larger than " + std::to_string(Request.MaxReplyBytes) + " bytes",
                             THttpFailure::TooLarge);
        const std::string Detail = ErrorText[0] ? std::string(ErrorText) : std::string(curl_easy_strerror(Code));
        throw EHttpError("HTTP request failed: " + Detail, FailureOf(Code));
    }
    curl_easy_getinfo(H, CURLINFO_RESPONSE_CODE, &Response.Status);
    return Response;
}

THttpResponse HttpPostJson(const std::string& Url, const std::string& Body, THttpHeaders Headers,
                           std::chrono::milliseconds Timeout) {
    THttpRequest Request;
    Request.Method = THttpRequest::TMethod::Post;
    Request.Url = Url;
    Request.Headers = std::move(Headers);
    Request.Headers.emplace_back("Content-Type", "application/json");
    Request.Body = Body;
    Request.ConnectTimeout = Timeout;
    Request.Timeout = Timeout;
    return HttpPerform(Request);
}

THttpResponse HttpGet(const std::string& Url, std::chrono::milliseconds Timeout, std::size_t MaxReplyBytes) {
    THttpRequest Request;
    Request.Url = Url;
    Request.ConnectTimeout = Timeout;
    Request.Timeout = Timeout;
    Request.MaxReplyBytes = MaxReplyBytes;
    Request.FollowRedirects = true;
    return HttpPerform(Request);
}

namespace {
std::mutex BaseUrlLock;
std::optional<QString> BaseUrlOverride;
} // namespace

std::optional<QString> SetModelBaseUrl(std::optional<QString> Url) {
    std::lock_guard Guard(BaseUrlLock);
    std::swap(BaseUrlOverride, Url);
    return Url;
}

QString ModelBaseUrl() {
    std::optional<QString> Given;
    {
        std::lock_guard Guard(BaseUrlLock);
        Given = BaseUrlOverride;
    }
    QString Url = (Given ? *Given : qEnvironmentVariable("OPENAI_BASE_URL")).trimmed();
    if (Url.isEmpty())
        Url = QStringLiteral("https://api.openai.com/v1");
    while (Url.endsWith(QLatin1Char('/')))
        Url.chop(1);
    return Url;
}

THttpResponse PostModelJson(const QString& Path, const std::string& Body, const QString& Key,
                            std::chrono::milliseconds ConnectTimeout, std::chrono::milliseconds Timeout) {
    THttpRequest Request;
    Request.Method = THttpRequest::TMethod::Post;
    Request.Url = (ModelBaseUrl() + Path).toStdString();
    Request.Headers = {{"Authorization", "Bearer " + Key.toStdString()}, {"Content-Type", "application/json"}};
    Request.Body = Body;
    Request.ConnectTimeout = ConnectTimeout;
    Request.Timeout = Timeout;
    Request.MaxReplyBytes = cMaxModelReplyBytes;
    return HttpPerform(Request);
}
