/*
 * Cleans text by removing or replacing characters in a copy, leaving the caller's string
 * untouched.
 */
#include "ai/textcleaning.h"

QString StripQuotesAndBreaks(const QString& Text, TCarriageReturns CarriageReturns, bool KeepDoubleQuotes) {
    QString Result = Text;
    Result.remove(QLatin1Char('\''));
    Result.remove(QStringLiteral("\n\n"));
    // Has to run before the single line feeds go: afterwards no pair would be left to match, and
    // "a\r\nb" would keep its carriage return.
    if (CarriageReturns == TCarriageReturns::DropBeforeLineFeed)
        Result.remove(QStringLiteral("\r\n"));
    Result.remove(QLatin1Char('\n'));
    if (CarriageReturns == TCarriageReturns::Drop)
        Result.remove(QLatin1Char('\r'));
    if (!KeepDoubleQuotes)
        Result.remove(QLatin1Char('"'));
    Result.remove(QLatin1Char('\\'));
    return Result;
}

QString QuotesToApostrophes(const QString& Text, const QString& LineBreak) {
    QString Result = Text.trimmed();
    Result.replace(QLatin1Char('"'), QLatin1Char('\''));
    Result.replace(QStringLiteral("\r\n"), LineBreak);
    return Result;
}
