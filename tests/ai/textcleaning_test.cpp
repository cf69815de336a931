// The one cleaner of texts for requests, picture prompts, lore and label markup,
// in each of the forms its callers use; the cases are where the forms differ.
#include "ai/aiagent.h"
#include "ai/imagethread.h"
#include "ai/textcleaning.h"

#include <gtest/gtest.h>

TEST(StripQuotesAndBreaks, CarriageReturnsAndQuotesByForm) {
    struct TCase {
        QString Text;
        QString Kept;    // lore and ending texts: carriage returns stay
        QString Picture; // picture prompts: only those before a line feed go
        QString Request; // request texts: all go
    };
    const TCase Cases[] = {
        {"It's \"the\" C:\\lore", "Its the C:lore", "Its the C:lore", "Its the C:lore"},
        {"a\r\nb", "a\rb", "ab", "ab"},
        {"a\rb\n\nc\n", "a\rbc", "a\rbc", "abc"},
        // An apostrophe between the two goes first, so the pair meets and goes too.
        {"a\r'\nb", "a\rb", "ab", "ab"},
        // A pair of line feeds goes before the carriage-return pairs are looked for.
        {"a\r\n\nb", "a\rb", "a\rb", "ab"},
        // A double quote between them goes only after the line feeds.
        {"a\r\"\nb", "a\rb", "a\rb", "ab"},
        {"", "", "", ""},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Text.toStdString());
        EXPECT_EQ(StripQuotesAndBreaks(Case.Text), Case.Kept);
        EXPECT_EQ(StripQuotesAndBreaks(Case.Text, TCarriageReturns::DropBeforeLineFeed), Case.Picture);
        EXPECT_EQ(CleanImagePrompt(Case.Text), Case.Picture);
        EXPECT_EQ(StripQuotesAndBreaks(Case.Text, TCarriageReturns::Drop), Case.Request);
        EXPECT_EQ(TAiAgent::SanitizeForJSON(Case.Text, false), Case.Request);
    }
    EXPECT_EQ(StripQuotesAndBreaks("say \"hi\"\r\n", TCarriageReturns::Drop, true), "say \"hi\"");
}

TEST(QuotesToApostrophes, TrimsAndReplacesTheLineBreakPairs) {
    struct TCase {
        QString Text, LineBreak, Expected;
    };
    const TCase Cases[] = {
        {"  Where is \"the\" key?\r\n ", "", "Where is 'the' key?"},
        {"one\r\ntwo\nthree\rfour", "", "onetwo\nthree\rfour"},
        {"one\r\ntwo", " ", "one two"},
        {"\"quoted\"", " ", "'quoted'"},
        {" \r\n ", " ", ""},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(QuotesToApostrophes(Case.Text, Case.LineBreak), Case.Expected) << Case.Text.toStdString();
}
