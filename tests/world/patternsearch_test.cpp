// Many patterns searched for in many texts at once.
#include "world/patternsearch.h"

#include <gtest/gtest.h>

namespace {

std::u32string U(const char* Text) { return TPatternSearch::Folded(QString::fromUtf8(Text)); }

// Patterns that overlap, and that end inside one another, are where a shared
// automaton goes wrong: each must be found exactly where a plain search finds it.
TEST(PatternSearchTest, FindsWhatAPlainSearchFinds) {
    const std::vector<std::u32string> patterns = {U("he"), U("she"), U("his"), U("hers"), U(""), U("ushe"), U("x")};
    const TPatternSearch search(patterns);
    const char* texts[] = {"ushers", "sh", "hi", "ahishe", "", "shx", "this"};
    for (const char* text : texts) {
        const std::u32string folded = U(text);
        bool any = false;
        for (const std::u32string& pattern : patterns)
            any = any || (!pattern.empty() && folded.find(pattern) != std::u32string::npos);
        EXPECT_EQ(search.AnyIn(folded), any) << text;
    }
    const std::vector<bool> found = search.FoundInAny({U("ushers"), U("sh")});
    EXPECT_EQ(found, (std::vector<bool>{true, true, false, true, false, true, false}));
    EXPECT_EQ(search.FoundInAny({U("this")}), (std::vector<bool>{false, false, true, false, false, false, false}));
}

TEST(PatternSearchTest, FoldingIgnoresLetterCaseBeyondAscii) {
    EXPECT_EQ(U("ÄRGER Keep"), U("ärger keep"));
    EXPECT_TRUE(TPatternSearch({U("Øster")}).AnyIn(U("Gate of ØSTERHOLM")));
}

} // namespace
