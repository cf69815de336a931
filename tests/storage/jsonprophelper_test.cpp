/*
 * Pins down how TJSONPropHelper finds values by property name. GetPropValue searches JSONInput
 * from its start on each call, while Load begins a walk that GetNextPropValue only moves forward
 * and Clear ends. A hit returns true and leaves its value in StrValue or IntValue; a miss returns
 * false with StrValue empty and IntValue at -1. The table of cases covers the one-off search, the
 * separate tests mainly the walk.
 */
#include "storage/jsonprophelper.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
// One search with its expected outcome. Str and Int are the helper's values after the call, and
// the one not filled stays at its empty state: the string "12" gives "12" and -1, the number 12
// gives an empty string and 12.
struct FoundCase {
    // Becomes part of the test name, so it must be unique in the table and made of letters, digits
    // or underscores, as GoogleTest requires.
    const char* Name;
    const char* Json;
    const char* Prop;
    bool Found;
    const char* Str;
    int Int;
};

// clang-format off
const FoundCase FirstValueCases[] = {
    {"NameMatchesWithoutCase", R"({"title":"Keep"})", "Title", true, "Keep", -1},
    {"ValueIsTakenExactly", R"({"TITLE":"kEEp"})", "title", true, "kEEp", -1},
    {"FoundAtAnyDepth", R"({"a":{"b":[{"c":1,"x":7}]}})", "x", true, "", 7},
    {"DecimalIsPassedOver", R"({"x":2.5})", "x", false, "", -1},
    {"DecimalSkippedForALaterValue", R"([{"x":2.5},{"x":3}])", "x", true, "", 3},
    {"BooleanAndNullArePassedOver", R"({"x":true,"y":null})", "x", false, "", -1},
    {"ArrayOfIntegersYieldsTheFirst", R"({"x":[4,5,6]})", "x", true, "", 4},
    {"DigitsInAStringStayAString", R"({"x":"12"})", "x", true, "12", -1},
    {"IntegerLeavesStrValueEmpty", R"({"x":12})", "x", true, "", 12},
    {"NegativeInteger", R"({"x":-3})", "x", true, "", -3},
    {"MissingPropertyIsNoError", R"({"title":"Keep"})", "name", false, "", -1},
    {"BlanksInTheNameAreCompared", R"({"title":"Keep"})", " title", false, "", -1},
    {"BlankNameIsNeverFound", R"({"":"Keep"})", "  ", false, "", -1},
    {"NameWithBlanks", R"({"Creative GTP Model":"gpt"})", "creative gtp model", true, "gpt", -1},
    {"HugeIntegerIsClamped", R"({"x":99999999999})", "x", true, "", 2147483647},
    {"BareFence", "```\n{\"title\":\"Keep\"}\n```", "title", true, "Keep", -1},
    {"FenceWithLanguageWord", "```json\n{\"title\":\"Keep\"}\n```", "title", true, "Keep", -1},
    {"BackticksInsideStringsGo", R"({"title":"`Keep`"})", "title", true, "Keep", -1},
    {"BlankInput", "   ", "title", false, "", -1},
};
// clang-format on

void PrintTo(const FoundCase& c, std::ostream* os) { *os << c.Name; }

class FirstValue : public ::testing::TestWithParam<FoundCase> {};
} // namespace

TEST_P(FirstValue, GetPropValue) {
    const FoundCase& c = GetParam();
    TJSONPropHelper helper;
    // No Load is needed, because the one-off search works from JSONInput directly.
    helper.JSONInput = QString::fromUtf8(c.Json);
    EXPECT_EQ(helper.GetPropValue(c.Prop), c.Found);
    EXPECT_EQ(helper.StrValue, QString::fromUtf8(c.Str));
    EXPECT_EQ(helper.IntValue, c.Int);
}

// The lambda names each test after its case; without it they would only be numbered.
INSTANTIATE_TEST_SUITE_P(JSONPropHelper, FirstValue, ::testing::ValuesIn(FirstValueCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(JSONPropHelper, NewHelperIsEmpty) {
    TJSONPropHelper helper;
    EXPECT_TRUE(helper.JSONInput.isEmpty());
    EXPECT_TRUE(helper.StrValue.isEmpty());
    EXPECT_EQ(helper.IntValue, -1);
    EXPECT_FALSE(helper.GetNextPropValue("title")); // no walk loaded
}

TEST(JSONPropHelper, ForwardWalkReadsEachPlaceInTurn) {
    TJSONPropHelper helper;
    helper.JSONInput = R"({"places":[{"title":"Keep","x":3,"y":4},{"title":"Ruin","x":10,"y":12}]})";
    helper.Load();
    // The names are asked for in the order of the text. Each call goes on behind the last value,
    // so the second "title" yields Ruin and not Keep again.
    const char* names[] = {"title", "x", "y", "title", "x", "y"};
    QStringList got;
    for (const char* name : names) {
        ASSERT_TRUE(helper.GetNextPropValue(name)) << name;
        // An empty StrValue means that the hit was an integer.
        got << (helper.StrValue.isEmpty() ? QString::number(helper.IntValue) : helper.StrValue);
    }
    EXPECT_EQ(got, (QStringList{"Keep", "3", "4", "Ruin", "10", "12"}));
    // The failed call must also clear the 12 left by the last hit.
    EXPECT_FALSE(helper.GetNextPropValue("title"));
    EXPECT_TRUE(helper.StrValue.isEmpty());
    EXPECT_EQ(helper.IntValue, -1);
}

TEST(JSONPropHelper, PropertyBehindTheWalkIsNotFoundAgain) {
    TJSONPropHelper helper;
    helper.JSONInput = R"({"title":"Keep","x":3})";
    helper.Load();
    ASSERT_TRUE(helper.GetNextPropValue("x"));
    // The walk passed "title" on its way to "x". Searching for it again uses up the rest of the
    // text, so the next call finds nothing either.
    EXPECT_FALSE(helper.GetNextPropValue("title"));
    EXPECT_FALSE(helper.GetNextPropValue("x")); // the walk stays at the end
    // The one-off search is independent of the walk.
    EXPECT_TRUE(helper.GetPropValue("title"));
    EXPECT_EQ(helper.StrValue, "Keep");
}

TEST(JSONPropHelper, EachCallStartsWithoutAPropertyName) {
    // The walk stopped inside the array of "x"; the next element is not an "x" of
    // the next call because that call has read no property name yet.
    TJSONPropHelper helper;
    helper.JSONInput = R"({"x":[1,2],"y":5,"x2":0})";
    helper.Load();
    ASSERT_TRUE(helper.GetNextPropValue("x"));
    EXPECT_EQ(helper.IntValue, 1);
    // The call skips the 2, passes "y" and reaches the end. "x2" is no hit, as names are compared
    // whole.
    EXPECT_FALSE(helper.GetNextPropValue("x"));
}

TEST(JSONPropHelper, LoadOfBlankInputAndClearTwice) {
    TJSONPropHelper helper;
    // Blank text loads without an error and gives a walk with nothing in it.
    helper.JSONInput = "\n  ";
    helper.Load();
    EXPECT_FALSE(helper.GetNextPropValue("title"));
    helper.JSONInput = R"({"title":"Keep"})";
    helper.Load();
    // The first Clear drops the walk just loaded; the second has nothing left to drop and must not
    // fail.
    helper.Clear();
    helper.Clear();
    EXPECT_FALSE(helper.GetNextPropValue("title"));
}

TEST(JSONPropHelper, LoadStripsTheFenceFromJSONInput) {
    TJSONPropHelper helper;
    helper.JSONInput = "```\n{\"x\":1}\n```";
    helper.Load();
    // Load changes the public field itself, so callers that read JSONInput afterwards see the text
    // without its fence.
    EXPECT_FALSE(helper.JSONInput.contains('`'));
    EXPECT_TRUE(helper.GetNextPropValue("x"));
}

TEST(JSONPropHelper, BrokenTextRaisesWhereTheSearchReachesIt) {
    TJSONPropHelper helper;
    // The text breaks off after the name "y", behind two complete values. Load must not raise,
    // because the fault shows only when a search gets that far.
    helper.JSONInput = R"({"title":"Keep","x":3,"y":)";
    helper.Load();
    ASSERT_TRUE(helper.GetNextPropValue("title"));
    EXPECT_EQ(helper.StrValue, "Keep");
    ASSERT_TRUE(helper.GetNextPropValue("x"));
    EXPECT_THROW(helper.GetNextPropValue("y"), EJsonError);

    // A one-off search that finds its value before the fault does not raise.
    EXPECT_TRUE(helper.GetPropValue("x"));
    // A name that does not occur forces the search to read on into the fault.
    EXPECT_THROW(helper.GetPropValue("missing"), EJsonError);
}
