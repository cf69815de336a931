/*
 * Checks a text search over the pages of a book: one call to Search collects the places, then Step
 * moves a current place among them. Step is told which page the viewer shows and picks its place
 * from that page and the current place together. While both are on the same page it goes on to the
 * neighbouring place, otherwise it starts afresh from the page shown. Both directions wrap round
 * at the ends.
 */
#include "play/booksearch.h"

#include <gtest/gtest.h>

namespace {

// Pages 0 and 2 hold "ring" twice and once, page 1 never, page 3 once.
const QStringList Pages = {"The Ring of the king, the RING.", "Nothing here.", "A ring.", "rings and ropes"};

struct TStep {
    int PageShown;
    bool Backwards;
    TBookHit Expected;
};

// The null check has to be an ASSERT, because the next line reads through the pointer. It leaves
// only Walk, so the calling test goes on after a failure.
void Walk(TBookSearch& Search, const QList<TStep>& Steps) {
    for (int i = 0; i < Steps.size(); ++i) {
        SCOPED_TRACE(i);
        const TBookHit* hit = Search.Step(Steps[i].PageShown, Steps[i].Backwards);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(*hit, Steps[i].Expected);
        EXPECT_EQ(Search.Current(), hit);
    }
}

TEST(BookSearchTest, FindsEveryPlaceOnEveryPageLetterCaseIgnored) {
    TBookSearch search;
    search.Search(Pages, "ring");
    // A hit is page, start, length. "king" on page 0 holds no "ring", so the second hit there is
    // the capital one at 26, and "rings" on page 3 counts because whole words are not required.
    EXPECT_EQ(search.Hits(), (QList<TBookHit>{{0, 4, 4}, {0, 26, 4}, {2, 2, 4}, {3, 0, 4}}));
    for (const TBookHit& hit : search.Hits())
        EXPECT_EQ(Pages[hit.Page].mid(hit.Start, hit.Length).toLower(), "ring");
    // Searching alone selects nothing; a place becomes current with the first Step.
    EXPECT_EQ(search.Current(), nullptr);

    // Places do not overlap: "aa" stands twice in "aaaa", not three times.
    search.Search({"aaaa"}, "aa");
    EXPECT_EQ(search.Hits(), (QList<TBookHit>{{0, 0, 2}, {0, 2, 2}}));
}

TEST(BookSearchTest, StepsThroughEveryPlaceInOrderAndRound) {
    TBookSearch search;
    search.Search(Pages, "ring");
    // Each step stays on the page of the place it shows, as the viewer does.
    Walk(search, {{0, false, {0, 4, 4}},
                  {0, false, {0, 26, 4}},
                  {0, false, {2, 2, 4}},
                  {2, false, {3, 0, 4}},
                  {3, false, {0, 4, 4}},
                  {0, true, {3, 0, 4}},
                  {3, true, {2, 2, 4}},
                  {2, true, {0, 26, 4}},
                  {0, true, {0, 4, 4}}});
}

TEST(BookSearchTest, AfterTheReaderTurnsAwayTheSearchGoesOnFromThePageShown) {
    struct TCase {
        const char* Name;
        int PageShown;
        bool Backwards;
        TBookHit Expected;
    };
    const QList<TCase> cases = {
        {"on a page with places, its first", 2, false, {2, 2, 4}},
        {"on a page with none, the next", 1, false, {2, 2, 4}},
        {"past the last place, round to the first", 9, false, {0, 4, 4}},
        {"backwards on a page with places, its last", 0, true, {0, 26, 4}},
        {"backwards on a page with none, the one before", 1, true, {0, 26, 4}},
        {"backwards before the first, round to the last", -1, true, {3, 0, 4}},
    };
    for (const TCase& step : cases) {
        SCOPED_TRACE(step.Name);
        TBookSearch search;
        search.Search(Pages, "ring");
        // The first step of a search, and a step after a place on another page, alike.
        ASSERT_NE(search.Step(step.PageShown, step.Backwards), nullptr);
        EXPECT_EQ(*search.Current(), step.Expected);
        search.Step(3, false); // a place on page 3 shown
        // The current place now lies on another page than PageShown, so it must not influence the
        // result: the answer equals that of the first step.
        EXPECT_EQ(*search.Step(step.PageShown, step.Backwards), step.Expected);
    }
}

TEST(BookSearchTest, TextThatStandsNowhereGivesNoPlace) {
    TBookSearch search;
    search.Search(Pages, "dragon");
    EXPECT_TRUE(search.Hits().isEmpty());
    EXPECT_EQ(search.Step(0, false), nullptr);
    EXPECT_EQ(search.Current(), nullptr);
    // An empty text would match at every position of a plain string search, so it has to count as
    // found nowhere.
    search.Search(Pages, "");
    EXPECT_EQ(search.Step(0, true), nullptr);
    search.Search({}, "ring");
    EXPECT_EQ(search.Step(0, false), nullptr);
}

} // namespace
