#pragma once
// Texts going to the model, or from the model and the adventure into label markup,
// lose the characters that break a hand-built request body or a label: the one
// cleaner every request, picture prompt, lore text and ending message goes through.
#include <QString>

// What happens to carriage returns. A lore text keeps them; a picture prompt loses
// those standing before a line feed; a request loses them all.
enum class TCarriageReturns { Keep, DropBeforeLineFeed, Drop };

// Removes, in this order: apostrophes, pairs of line feeds, (carriage-return
// line-feed pairs), the other line feeds, (carriage returns), double quotes unless
// kept, backslashes. The order matters for the pairs: a carriage return that an
// apostrophe parted from its line feed goes with it.
QString StripQuotesAndBreaks(const QString& Text, TCarriageReturns CarriageReturns = TCarriageReturns::Keep,
                             bool KeepDoubleQuotes = false);

// A question or prompt quoted inside a longer text: trimmed, its double quotes
// turned into apostrophes, every carriage-return line-feed pair replaced by
// LineBreak (empty: removed).
QString QuotesToApostrophes(const QString& Text, const QString& LineBreak);
