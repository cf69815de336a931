/*
 * Checks the JSON form of a single inventory item: the exact text written, which values are
 * accepted on reading, and where the reader stands afterwards. Items are written as bare members
 * inside an object the caller opens, and are read from a reader already on that object's opening
 * brace, which is what lets a container list them in an array. Written and Read play that caller
 * for most tests.
 */
#include "platform/jsontokens.h"
#include "platform/jsonwriter.h"
#include "world/inventoryitem.h"

#include <gtest/gtest.h>

namespace {
std::string Written(const TInventoryItem& item) {
    TJsonTextWriter writer;
    writer.WriteStartObject();
    item.SaveToJSON(writer);
    writer.WriteEndObject();
    return writer.Utf8();
}

// Fills a fresh item, so whatever the text does not set shows its default.
TInventoryItem Read(const std::string& json) {
    TJsonTokenReader reader(json);
    reader.Read(); // the opening brace belongs to the caller
    TInventoryItem item;
    item.LoadFromJSON(reader);
    return item;
}
} // namespace

TEST(InventoryItem, NewItemHasItsDefaults) {
    TInventoryItem item;
    EXPECT_EQ(item.ID, -1);
    EXPECT_EQ(item.ItemType, itGold);
    EXPECT_EQ(item.ModifierType, mtDexterity);
    EXPECT_EQ(item.Rounds, 1);
    EXPECT_EQ(item.GoldCoins, 0);
    EXPECT_FALSE(item.WasQuestItem);
}

TEST(InventoryItem, WritesKeysInOrderWithoutBraces) {
    TInventoryItem item;
    item.ID = 7;
    item.Title = "Healing Potion";
    item.Description = "Restores \"20\" hit points";
    item.ItemType = itProvisions;
    item.HitPoints = 20;
    item.MinDamage = 1;
    item.MaxDamage = 3;
    item.ArmourClass = 2;
    item.GoldCoins = 15;
    item.Rounds = 10;
    item.ModifierType = mtStrength;
    item.HitModifier = 4; // not part of the form
    item.WasQuestItem = true;
    // Used directly instead of through Written, to show that the item adds no braces of its own.
    TJsonTextWriter writer;
    item.SaveToJSON(writer);
    EXPECT_EQ(writer.Utf8(), R"("title":"Healing Potion","description":"Restores \"20\" hit points","id":7,"type":1,)"
                             R"("hp":20,"min damage":1,"max damage":3,"ac":2,"value":15,"rounds":10,"modifier type":2,)"
                             R"("wasquestitem":true)");
}

TEST(InventoryItem, ReadsBackWhatItWrote) {
    TInventoryItem item;
    item.ID = 3;
    item.Title = "Seal of Ashes";
    item.Description = "A quest item";
    item.ItemType = itQuestItem;
    item.HitPoints = 5;
    item.GoldCoins = 99;
    // Zero rounds and mtNone differ from the defaults of 1 and mtDexterity, so a key lost on the
    // way would show up in the comparison.
    item.Rounds = 0;
    item.ModifierType = mtNone;
    item.WasQuestItem = true;
    TInventoryItem back = Read(Written(item));
    // Comparing texts covers just the written fields; HitModifier is not among them.
    EXPECT_EQ(Written(back), Written(item));
}

TEST(InventoryItem, KeysMatchInAnyLetterCase) {
    TInventoryItem item = Read(R"({"Title":"Torch","TYPE":4,"Max Damage":6,"WasQuestItem":true})");
    EXPECT_EQ(item.Title, "Torch");
    EXPECT_EQ(item.ItemType, itTorch);
    EXPECT_EQ(item.MaxDamage, 6);
    EXPECT_TRUE(item.WasQuestItem);
}

// Only an integer token sets "value": 15.0 is not rounded and "15" is not parsed. In the last case
// the inner "value" belongs to the nested object and must not reach the item.
TEST(InventoryItem, ValuesOfAnotherTokenKindAreSkipped) {
    struct Case {
        const char* Json;
    };
    // clang-format off
    const Case cases[] = {
        {R"({"value": 15.0})"},
        {R"({"value": "15"})"},
        {R"({"value": true})"},
        {R"({"value": null})"},
        {R"({"value": [15]})"},
        {R"({"value": {"value": 15}})"},
    };
    // clang-format on
    for (const Case& c : cases) {
        TInventoryItem item = Read(c.Json);
        EXPECT_EQ(item.GoldCoins, 0) << c.Json;
    }
    EXPECT_EQ(Read(R"({"title": 5, "wasquestitem": "true", "rounds": 2.5})").Title, "");
    // A number is not taken for a boolean, so 1 does not count as true.
    EXPECT_FALSE(Read(R"({"wasquestitem": 1})").WasQuestItem);
}

TEST(InventoryItem, UnknownKeysAndNestedValuesAreSkippedAndReadingStopsAtItsOwnBrace) {
    TJsonTokenReader reader(
        std::string(R"([{"a":{"title":"inner","b":[{"title":"deeper"}]},"title":"Rope","hp":2},"after"])"));
    // Two steps, onto the array's bracket and then the item's brace.
    reader.Read();
    reader.Read();
    TInventoryItem item;
    item.LoadFromJSON(reader);
    EXPECT_EQ(item.Title, "Rope");
    EXPECT_EQ(item.HitPoints, 2);
    // The reader is left on the item's own closing brace, not past it, so the caller's next Read
    // gives the following array element, "after".
    EXPECT_EQ(reader.TokenType(), TJsonToken::EndObject);
    reader.Read();
    EXPECT_EQ(reader.StringValue(), "after");
}
