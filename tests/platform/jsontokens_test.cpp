/*
 * Walks JSON texts token by token and checks the kind, value and depth reported at each step, then
 * checks the writer's output as exact text. The reader moves only when Read or Skip is called, so
 * the tests count their calls to land on a given token. Faults surface when the walk reaches them
 * and not when the reader is made, which lets a caller use what came before.
 */
#include "platform/jsontokens.h"
#include "platform/jsonwriter.h"

#include <gtest/gtest.h>

namespace {
// Collects the kinds until Read reports the end. A fault in the text would raise out of this
// helper.
std::vector<TJsonToken> Kinds(const std::string& text) {
    TJsonTokenReader reader(text);
    std::vector<TJsonToken> kinds;
    while (reader.Read())
        kinds.push_back(reader.TokenType());
    return kinds;
}
} // namespace

TEST(JsonTokenReader, YieldsEveryKindInDocumentOrder) {
    using K = TJsonToken;
    EXPECT_EQ(Kinds(R"({"a":1,"b":1.5,"c":"x","d":true,"e":null,"f":[2]})"),
              (std::vector<K>{K::StartObject, K::PropertyName, K::Integer, K::PropertyName, K::Float, K::PropertyName,
                              K::String, K::PropertyName, K::Boolean, K::PropertyName, K::Null, K::PropertyName,
                              K::StartArray, K::Integer, K::EndArray, K::EndObject}));
}

TEST(JsonTokenReader, DecimalWithZeroFractionIsNotAnInteger) {
    TJsonTokenReader reader(std::string(R"({"value": 15.0, "n": 15})"));
    // Three reads pass the opening brace and the name "value" and stop on 15.0. Two more pass "n"
    // and stop on 15.
    reader.Read();
    reader.Read();
    reader.Read();
    EXPECT_EQ(reader.TokenType(), TJsonToken::Float);
    reader.Read();
    reader.Read();
    EXPECT_EQ(reader.TokenType(), TJsonToken::Integer);
    EXPECT_EQ(reader.IntegerValue(), 15);
}

TEST(JsonTokenReader, SkipPassesAWholeNestedValue) {
    TJsonTokenReader reader(std::string(R"({"skip":{"a":[1,{"b":2}],"c":{}},"keep":"yes"})"));
    reader.Read(); // {
    reader.Read(); // "skip"
    // Called on a property name, Skip passes the name's whole value and stops on its last token,
    // here the brace that closes the outer object of "skip". The next Read therefore gives "keep".
    reader.Skip();
    EXPECT_EQ(reader.TokenType(), TJsonToken::EndObject);
    reader.Read();
    EXPECT_EQ(reader.StringValue(), "keep");
    reader.Read();
    EXPECT_EQ(reader.StringValue(), "yes");
}

TEST(JsonTokenReader, TruncatedTextRaisesWhereTheWalkReachesIt) {
    // The text ends after a colon. Four tokens are good: the brace, "title", "Keep" and "x". The
    // fifth Read needs a value and raises.
    TJsonTokenReader reader(std::string(R"({"title":"Keep","x":)"));
    ASSERT_TRUE(reader.Read());
    ASSERT_TRUE(reader.Read());
    ASSERT_TRUE(reader.Read());
    EXPECT_EQ(reader.StringValue(), "Keep");
    ASSERT_TRUE(reader.Read());
    EXPECT_THROW(reader.Read(), EJsonError);
}

TEST(JsonTokenReader, NonAsciiSurvivesTheRoundTrip) {
    TJsonTokenReader reader(QString::fromUtf8(R"(["Elven blade — it’s sharp"])"));
    reader.Read();
    reader.Read();
    EXPECT_EQ(reader.StringValue(), QString::fromUtf8("Elven blade — it’s sharp"));
}

TEST(JsonTokenReader, DecodesEveryEscape) {
    TJsonTokenReader reader(std::string(R"(["a\"b\\c\/d\b\f\n\r\t\u00e9\ud83d\ude00\u0000z"])"));
    reader.Read();
    reader.Read();
    // The zero is appended on its own, because fromUtf8 would stop at a zero byte inside a plain
    // literal.
    EXPECT_EQ(reader.StringValue(),
              QString::fromUtf8("a\"b\\c/d\b\f\n\r\t\xc3\xa9\xf0\x9f\x98\x80") + QChar(u'\0') + QStringLiteral("z"));
}

TEST(JsonTokenReader, IntegersBeyondSixtyFourBitsAreFloats) {
    // The first two are the limits of a signed 64-bit integer. The third is one past the upper
    // limit and becomes a float, and 1e-400 is too small for a double and becomes 0.
    TJsonTokenReader reader(std::string("[9223372036854775807,-9223372036854775808,9223372036854775808,1e-400]"));
    reader.Read();
    reader.Read();
    EXPECT_EQ(reader.IntegerValue(), INT64_MAX);
    reader.Read();
    EXPECT_EQ(reader.IntegerValue(), INT64_MIN);
    reader.Read();
    EXPECT_EQ(reader.TokenType(), TJsonToken::Float);
    EXPECT_DOUBLE_EQ(reader.FloatValue(), 9223372036854775808.0);
    reader.Read();
    EXPECT_EQ(reader.TokenType(), TJsonToken::Float);
    EXPECT_EQ(reader.FloatValue(), 0.0);
}

// Each text is valid up to its last token; the walk delivers that much and then
// raises, and after the error it reports the end.
TEST(JsonTokenReader, MalformedTextRaisesAtTheFault) {
    struct Case {
        const char* Text;
        int GoodTokens;
    };
    // clang-format off
    const Case cases[] = {
        {"", 0},
        {"   ", 0},
        {R"({"a":1,})", 3},
        {"[1,]", 2},
        {"[1 2]", 2},
        {R"({"a" 1})", 2},
        {R"({1:2})", 1},
        {"[1] [2]", 3},
        {"[tru]", 1},
        {"[01]", 2},
        {"[-]", 1},
        {"[1.]", 1},
        {"[1e]", 1},
        {"[1e400]", 1},
        {"[\"a\nb\"]", 1},
        {R"(["\x"])", 1},
        {R"(["\ud800"])", 1},
        {R"(["\udc00"])", 1},
        {R"(["\u12"])", 1},
        {R"(["open)", 1},
        {"[[[", 3},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Names the text in a failure message, as all cases share the same checks.
        SCOPED_TRACE(c.Text);
        TJsonTokenReader reader{std::string(c.Text)};
        // GoodTokens counts the reads that succeed. For {"a":1,} they are the brace, "a" and 1,
        // and the fourth read raises at the closing brace. In [01] the 0 is still a good token,
        // and the 1 after it is the fault.
        for (int i = 0; i < c.GoodTokens; ++i)
            ASSERT_TRUE(reader.Read());
        EXPECT_THROW(reader.Read(), EJsonError);
        EXPECT_EQ(reader.TokenType(), TJsonToken::None);
        EXPECT_FALSE(reader.Read());
    }
}

TEST(JsonTokenReader, ReportsDepthOfEachToken) {
    TJsonTokenReader reader(std::string(R"( {"a": [1, {"b": null}]} )"));
    std::vector<int> depths;
    while (reader.Read())
        depths.push_back(reader.Depth());
    // A bracket has the depth of what surrounds it, and its closing partner has the same. So "["
    // is 1, the 1 inside it is 2, "b" and null are 3, and the way back out is 2, 1, 0.
    EXPECT_EQ(depths, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 2, 1, 0}));
}

TEST(JsonTextWriter, WritesCompactJsonWithCommasAndEscapes) {
    TJsonTextWriter w;
    w.WriteStartObject();
    w.Write("Title", QString("Say \"hi\"\n"));
    w.Write("Count", 3);
    w.Write("Ok", true);
    // For a container the name is written by itself and the array follows as its value. The writer
    // sets the commas, so none are asked for here.
    w.WritePropertyName("List");
    w.WriteStartArray();
    w.WriteValue(QString("a"));
    w.WriteValue(QString("b"));
    w.WriteEndArray();
    w.WriteEndObject();
    EXPECT_EQ(w.Utf8(), R"({"Title":"Say \"hi\"\n","Count":3,"Ok":true,"List":["a","b"]})");
}

TEST(JsonTextWriter, EscapesNonAsciiOnlyWhenAsked) {
    EXPECT_EQ(TJsonTextWriter::Escape("it’s", false), "it’s");
    // The quote mark takes three bytes in UTF-8 but gives a single escape, made from its character
    // code 2019.
    EXPECT_EQ(TJsonTextWriter::Escape("it’s", true), "it\\u2019s");
    // JSON allows no raw control characters in a string, so this one is escaped even when
    // non-ASCII text is left as it is.
    EXPECT_EQ(TJsonTextWriter::Escape("\x01", false), "\\u0001");
}
