#pragma once
// Why a request to the model service failed, in words a player can read. The
// model client keeps one for its last request; callers show it on its own line
// after their own fixed text ("CHAT ERROR", "Error creating adventure
// description."), and tell a request the player cancelled from one that failed.
//
// The service's texts are untrusted: a reason is one line without control
// characters and at most cMaxReasonLength characters long.
#include <QDateTime>
#include <QString>

#include <exception>

struct THttpResponse;
class EHttpError;

enum class TModelFailureKind {
    None,          // the last request did not fail
    ServiceStatus, // the service answered with a status outside 200..299
    Refused,       // no connection to the service
    Dropped,       // the connection broke before the reply was complete
    TimedOut,      // no reply in time
    Cancelled,     // the player, a closing window or the program ended it
    NotJson,       // the reply is not the JSON asked for
    Empty,         // the reply has no text
    Other,
};

class TModelFailure {
public:
    static constexpr int cMaxReasonLength = 300;

    TModelFailure() = default;
    TModelFailure(TModelFailureKind Kind, const QString& Reason, int RetryAfterSeconds = -1);

    // A reply with an error status: its status, the service's own message
    // ({"error": {"message": ...}}, else the body) and, for a 429, when to try
    // again from its Retry-After header (seconds or an HTTP date, against Now).
    static TModelFailure FromStatus(const THttpResponse& Reply, const QDateTime& Now = QDateTime::currentDateTimeUtc());
    static TModelFailure FromHttpError(const EHttpError& Error);
    // The exception being handled; call it inside a catch block.
    static TModelFailure FromCurrentException();
    static TModelFailure NotJson();
    static TModelFailure Empty();
    static TModelFailure Cancelled();

    TModelFailureKind Kind() const { return FKind; }
    bool IsFailed() const { return FKind != TModelFailureKind::None; }
    bool IsCancelled() const { return FKind == TModelFailureKind::Cancelled; }
    const QString& Reason() const { return FReason; }
    // Seconds the service asked us to wait, -1 when it named none.
    int RetryAfterSeconds() const { return FRetryAfter; }

    // Text cleaned for showing: control characters and runs of blanks become
    // one blank, trimmed, cut to cMaxReasonLength.
    static QString Clean(const QString& Text);

private:
    TModelFailureKind FKind = TModelFailureKind::None;
    QString FReason;
    int FRetryAfter = -1;
};

// A caller's own text with the reason on a line of its own after it; the text
// alone when nothing failed.
QString WithReason(const QString& Text, const TModelFailure& Failure);
