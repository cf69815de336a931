#pragma once
// Blocking HTTP over libcurl: one easy handle per request, made and freed inside
// the call, so any thread may send requests at the same time. Callers run it in
// worker threads; only a few settings-page commands wait for it on the UI thread.
//
// A request that gets an answer returns it whatever its status; a request that
// gets none (no connection, time-out, a body cut off, a reply over its size cap)
// raises EHttpError with libcurl's description and the kind of failure.
//
// Cancelling: a thread may name a flag for its requests. Once the flag is set
// and WakeHttpRequests is called with it, the request in flight, and every
// later one of that thread, ends at once with EHttpCancelled: the request waits
// on libcurl's multi interface, which the wake-up interrupts, so a silent
// transfer does not hold the caller until libcurl's next progress tick. The
// owner of background work gives each worker thread such a flag, so closing the
// program or the window a request is for does not wait for the model's answer.
#include <QString>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Why a request got no answer, for a reason a player can read.
enum class THttpFailure { Other, Refused, Dropped, TimedOut, Cancelled, TooLarge };

class EHttpError : public std::runtime_error {
public:
    explicit EHttpError(const std::string& What, THttpFailure Kind = THttpFailure::Other)
        : std::runtime_error(What), FKind(Kind) {}
    THttpFailure Kind() const { return FKind; }

private:
    THttpFailure FKind;
};

class EHttpCancelled : public EHttpError {
public:
    EHttpCancelled() : EHttpError("HTTP request cancelled", THttpFailure::Cancelled) {}
};

// Makes Flag the cancel flag of the calling thread's requests (null: none). The
// flag must outlive every request the thread makes while it is set.
void SetHttpCancelFlag(const std::atomic<bool>* Flag);
// From any thread, after setting Flag: wakes every request in flight that
// watches it, so it ends now rather than at its next tick.
void WakeHttpRequests(const std::atomic<bool>* Flag);

using THttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct THttpRequest {
    enum class TMethod { Get, Post };
    TMethod Method = TMethod::Get;
    std::string Url;
    THttpHeaders Headers;
    std::string Body; // sent as is with a POST
    std::chrono::milliseconds ConnectTimeout{30000};
    // Whole transfer, connection included; 0 waits without end.
    std::chrono::milliseconds Timeout{30000};
    // Largest reply body accepted; 0 for no cap.
    std::size_t MaxReplyBytes = 0;
    // Redirects are followed only when asked for, and only to http or https.
    bool FollowRedirects = false;
};

struct THttpResponse {
    long Status = 0;
    std::string StatusText; // reason phrase of the status line ("Unauthorized")
    THttpHeaders Headers;   // of the final reply, in the order received
    std::string Body;

    // The first header of that name, letter case ignored; empty when absent.
    std::string Header(const std::string& Name) const;

    bool IsSuccess() const { return Status >= 200 && Status <= 299; }
    QString BodyText() const { return QString::fromUtf8(Body.data(), static_cast<qsizetype>(Body.size())); }
};

// Sends the request and waits for the whole reply.
THttpResponse HttpPerform(const THttpRequest& Request);

THttpResponse HttpPostJson(const std::string& Url, const std::string& Body, THttpHeaders Headers,
                           std::chrono::milliseconds Timeout);
THttpResponse HttpGet(const std::string& Url, std::chrono::milliseconds Timeout, std::size_t MaxReplyBytes);

// The model service's base URL without a trailing slash: the URL given to
// SetModelBaseUrl when there is one, else the environment variable
// OPENAI_BASE_URL, in either case the public endpoint when blank.
QString ModelBaseUrl();
// Points every later request at another service; std::nullopt goes back to the
// environment. Tools and tests use this instead of changing the environment,
// which worker threads and libcurl read without a lock. Returns the URL given
// before (std::nullopt: none), so a caller can put it back.
std::optional<QString> SetModelBaseUrl(std::optional<QString> Url);

// The largest reply the model service may send us; its text is untrusted and
// a runaway answer must not eat the memory.
inline constexpr std::size_t cMaxModelReplyBytes = 64 * 1024 * 1024;

// POSTs a JSON body to ModelBaseUrl() + Path ("/chat/completions") with the key
// as a bearer token. The key is sent in the Authorization header of this request
// and nowhere else; it is never written to a log or an error text.
THttpResponse PostModelJson(const QString& Path, const std::string& Body, const QString& Key,
                            std::chrono::milliseconds ConnectTimeout, std::chrono::milliseconds Timeout);
