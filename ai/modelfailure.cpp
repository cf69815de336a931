/*
 * Turns an HTTP error status, a transport error or the exception in flight into a failure value
 * with a kind, a showable reason and a retry delay. The factories only compose text: the
 * constructor passes each reason through Clean, so a returned value keeps the length limit
 * whatever the service sent. For an error status the JSON error message is tried first, then the
 * body without markup. WithReason finally joins such a reason to a caller's own text.
 */
#include "ai/modelfailure.h"

#include "platform/httpclient.h"
#include "platform/jsontokens.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <climits>

namespace {

// The prefix goes because FromHttpError puts this detail in brackets inside a sentence that
// already says what failed.
QString HttpDetail(const EHttpError& Error) {
    QString Text = QString::fromUtf8(Error.what());
    Text.remove(QStringLiteral("HTTP request failed: "));
    return Text;
}

// The message of an OpenAI error body; empty when the body has none.
QString ServiceMessage(const QString& Body) {
    // A body that isn't JSON is expected here: the parse error is swallowed and the empty result
    // sends FromStatus to the body itself.
    try {
        TJsonTokenReader Reader(Body);
        QString LastName;
        bool InError = false;
        while (Reader.Read()) {
            if (Reader.TokenType() == TJsonToken::PropertyName) {
                LastName = Reader.LowerName();
                // Each property at depth 1 sets or clears the flag, so only a message directly
                // inside the error object counts. {"error": {"message": "Busy"}} gives "Busy",
                // while a message at the top level or inside a sibling object is passed over.
                if (Reader.Depth() == 1)
                    InError = LastName == QLatin1String("error");
            } else if (Reader.TokenType() == TJsonToken::String && InError && Reader.Depth() == 2 &&
                       LastName == QLatin1String("message")) {
                return Reader.StringValue();
            }
        }
    } catch (const EJsonError&) {}
    return {};
}

// An error page of a proxy or gateway: its words without the markup.
QString PlainText(const QString& Body) {
    if (!Body.trimmed().startsWith(QLatin1Char('<')))
        return Body;
    // Each tag becomes a blank rather than nothing, so "<b>Bad</b><i>Gateway</i>" doesn't run
    // together; Clean later collapses the extra blanks.
    static const QRegularExpression Markup(QStringLiteral("<[^>]*>"));
    QString Text = Body;
    Text.replace(Markup, QStringLiteral(" "));
    return Text;
}

// Retry-After is either whole seconds or an HTTP date (RFC 9110).
int ParseRetryAfter(const QString& Value, const QDateTime& Now) {
    const QString Text = Value.trimmed();
    if (Text.isEmpty())
        return -1;
    // A negative count is treated as no advice (-1), and a count beyond the int range is capped at
    // INT_MAX instead of wrapping in the cast.
    bool IsNumber = false;
    const qlonglong Seconds = Text.toLongLong(&IsNumber);
    if (IsNumber)
        return Seconds < 0 ? -1 : static_cast<int>(std::min<qlonglong>(Seconds, INT_MAX));
    // The C locale keeps the English day and month names readable whatever language the player's
    // system uses.
    QDateTime When = QLocale::c().toDateTime(Text, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (!When.isValid())
        When = QDateTime::fromString(Text, Qt::RFC2822Date);
    if (!When.isValid())
        return -1;
    // GMT is matched as plain text in the pattern above, so the parsed value still counts as local
    // time. Setting the zone keeps the clock reading and makes it UTC; without this the wait would
    // be off by the player's UTC offset.
    When.setTimeZone(QTimeZone::utc());
    // A date already past gives 0, retry at once, which stays distinct from -1. With Now at
    // 12:00:00 and a date of 12:00:30 the result is 30.
    return static_cast<int>(std::clamp<qint64>(Now.secsTo(When), 0, INT_MAX));
}

} // namespace

TModelFailure::TModelFailure(TModelFailureKind Kind, const QString& Reason, int RetryAfterSeconds)
    : FKind(Kind), FReason(Clean(Reason)), FRetryAfter(RetryAfterSeconds) {}

QString TModelFailure::Clean(const QString& Text) {
    QString Result;
    Result.reserve(std::min<qsizetype>(Text.size(), cMaxReasonLength + 1));
    bool PendingBlank = false;
    for (const QChar Char : Text) {
        const QChar::Category Category = Char.category();
        const bool Blank = Char.isSpace() || Category == QChar::Other_Control || Category == QChar::Other_Format ||
                           Category == QChar::Separator_Line || Category == QChar::Separator_Paragraph;
        if (Blank) {
            // A blank is only remembered here and written when a visible character follows.
            // Leading and trailing blanks therefore vanish, and "a\r\n\tb" becomes "a b".
            PendingBlank = !Result.isEmpty();
            continue;
        }
        if (PendingBlank)
            Result += QLatin1Char(' ');
        PendingBlank = false;
        Result += Char;
        // Going past the limit proves the text is too long, so the rest of a huge body is never
        // scanned.
        if (Result.size() > cMaxReasonLength)
            break;
    }
    if (Result.size() > cMaxReasonLength) {
        // Three places are kept for the dots: 297 characters plus "..." make 300. A text of
        // exactly 300 is left whole.
        Result.truncate(cMaxReasonLength - 3);
        // Never end on half of a surrogate pair.
        if (!Result.isEmpty() && Result.back().isHighSurrogate())
            Result.chop(1);
        Result += QStringLiteral("...");
    }
    return Result;
}

TModelFailure TModelFailure::FromStatus(const THttpResponse& Reply, const QDateTime& Now) {
    QString Reason = QStringLiteral("The model service answered HTTP %1").arg(Reply.Status);
    const QString StatusText = QString::fromStdString(Reply.StatusText).trimmed();
    if (!StatusText.isEmpty())
        Reason += QLatin1Char(' ') + StatusText;
    QString Message = ServiceMessage(Reply.BodyText());
    if (Message.trimmed().isEmpty())
        Message = PlainText(Reply.BodyText());
    // Cleaned before the test below, so a message made only of control characters counts as empty
    // and the reason ends in a full stop instead of a dangling colon.
    Message = Clean(Message);
    Reason += Message.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + Message;
    int RetryAfter = -1;
    if (Reply.Status == 429) {
        // A missing or unreadable header gives -1, which adds no advice; 0 still does, as "Try
        // again in 0 seconds."
        RetryAfter = ParseRetryAfter(QString::fromStdString(Reply.Header("Retry-After")), Now);
        // The service's message is cut to fit, so the advice goes first.
        if (RetryAfter >= 0)
            Reason =
                QStringLiteral("Try again in %1 second%2. ").arg(RetryAfter).arg(RetryAfter == 1 ? "" : "s") + Reason;
    }
    return {TModelFailureKind::ServiceStatus, Reason, RetryAfter};
}

TModelFailure TModelFailure::FromHttpError(const EHttpError& Error) {
    switch (Error.Kind()) {
    case THttpFailure::Cancelled: return Cancelled();
    case THttpFailure::Refused:
        return {TModelFailureKind::Refused,
                QStringLiteral("The model service could not be reached (%1).").arg(HttpDetail(Error))};
    case THttpFailure::Dropped:
        return {TModelFailureKind::Dropped,
                QStringLiteral("The connection to the model service was dropped (%1).").arg(HttpDetail(Error))};
    case THttpFailure::TimedOut:
        return {TModelFailureKind::TimedOut,
                QStringLiteral("The model service did not answer in time (%1).").arg(HttpDetail(Error))};
    default: return {TModelFailureKind::Other, QString::fromUtf8(Error.what())};
    }
}

TModelFailure TModelFailure::FromCurrentException() {
    try {
        // Rethrowing lets the handlers sort the exception by type, the specific ones ahead of
        // std::exception because the first match wins. With no exception being handled, this
        // statement ends the program through std::terminate.
        throw;
    } catch (const EHttpError& Error) {
        return FromHttpError(Error);
    } catch (const EJsonError&) {
        return NotJson();
    } catch (const std::exception& Error) {
        return {TModelFailureKind::Other, QString::fromUtf8(Error.what())};
    } catch (...) {
        return {TModelFailureKind::Other, QStringLiteral("Unknown error")};
    }
}

TModelFailure TModelFailure::NotJson() {
    return {TModelFailureKind::NotJson, QStringLiteral("The reply of the model service is not the JSON asked for.")};
}

TModelFailure TModelFailure::Empty() {
    return {TModelFailureKind::Empty, QStringLiteral("The reply of the model service has no text.")};
}

TModelFailure TModelFailure::Cancelled() {
    return {TModelFailureKind::Cancelled, QStringLiteral("The request was cancelled.")};
}

QString WithReason(const QString& Text, const TModelFailure& Failure) {
    // The second test covers an exception with an empty text, which would otherwise leave a bare
    // line break. A cancelled request counts as failed here, so its sentence is appended too.
    if (!Failure.IsFailed() || Failure.Reason().isEmpty())
        return Text;
    return Text + QLatin1Char('\n') + Failure.Reason();
}
