#include "platform/jsontokens.h"
#include "platform/jsonwriter.h"

#include <gtest/gtest.h>

namespace {
std::vector<TJsonToken> Kinds(const std::string& text) {
    TJsonTokenReader reader(text);
    std::vector<TJsonToken> kinds;
    while (reader.Read()) kinds.push_back(reader.TokenType());
    return kinds;
}
} // namespace

TEST(JsonTokenReader, YieldsEveryKindInDocumentOrder) {
    using K = TJsonToken;
    EXPECT_EQ(Kinds(R"({"a":1,"b":1.5,"c":"x","d":true,"e":null,"f":[2]})"),
              (std::vector<K>{K::StartObject, K::PropertyName, K::Integer, K::PropertyName, K::Float,
                              K::PropertyName, K::String, K::PropertyName, K::Boolean, K::PropertyName,
                              K::Null, K::PropertyName, K::StartArray, K::Integer, K::EndArray,
                              K::EndObject}));
}

TEST(JsonTokenReader, DecimalWithZeroFractionIsNotAnInteger) {
    TJsonTokenReader reader(std::string(R"({"value": 15.0, "n": 15})"));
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
    reader.Read();  // {
    reader.Read();  // "skip"
    reader.Skip();
    EXPECT_EQ(reader.TokenType(), TJsonToken::EndObject);
    reader.Read();
    EXPECT_EQ(reader.StringValue(), "keep");
    reader.Read();
    EXPECT_EQ(reader.StringValue(), "yes");
}

TEST(JsonTokenReader, TruncatedTextRaisesWhereTheWalkReachesIt) {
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

TEST(JsonTextWriter, WritesCompactJsonWithCommasAndEscapes) {
    TJsonTextWriter w;
    w.WriteStartObject();
    w.Write("Title", QString("Say \"hi\"\n"));
    w.Write("Count", 3);
    w.Write("Ok", true);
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
    EXPECT_EQ(TJsonTextWriter::Escape("it’s", true), "it\\u2019s");
    EXPECT_EQ(TJsonTextWriter::Escape("\x01", false), "\\u0001");
}
