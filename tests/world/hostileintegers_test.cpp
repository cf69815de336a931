// Integers from a file or a model reply at the ends of (and beyond) the int range,
// in every integer key of the adventure form and the location and character forms
// inside it: each is read without wrapping round, and the arithmetic done on what
// was read (IDs, neighbours, finders) does not overflow.
#include "tests/support/fakecatalogue.h"
#include "tests/support/fakegamecontext.h"
#include "world/adventure.h"
#include "world/location.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>

namespace {

QString GoldenAdventure() {
    QFile file(QStringLiteral(TORVEL_TEST_DATA_DIR "/world/adventure.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

struct THostile {
    const char* Text;
    std::int64_t Wrapped; // what a reader that narrows without a check would hold
};

// clang-format off
const THostile HostileValues[] = {
    {"2147483647", INT_MAX},
    {"-2147483648", INT_MIN},
    {"2147483648", INT_MIN},
    {"4294967298", 2},
    {"9223372036854775807", -1},
    {"-9223372036854775808", INT_MIN}, // wraps to 0, which readers also make of a value they pass over
};
// clang-format on

// Everything the world model works out from the numbers it has read.
void WorkWith(TAdventure& Adventure) {
    Adventure.GiveCharactersIDs();
    Adventure.GetNextID();
    Adventure.GetNextPlaceID();
    const TLocation* wilderness = Adventure.GetWildernessMap();
    const QStringList wildCodes = wilderness ? wilderness->MapCodes() : QStringList();
    for (const auto& location : Adventure.Locations) {
        int x = 0, y = 0;
        location->GetHiddenChestLocation(x, y);
        location->GetTownLocation(x, y);
        location->HasUsableMap();
        Adventure.MostFrequentNeighbor(location->XPos, location->YPos, wildCodes);
    }
    Adventure.MostFrequentNeighbor(INT_MAX, INT_MAX, wildCodes);
    Adventure.MostFrequentNeighbor(INT_MIN, INT_MIN, wildCodes);
}

class HostileIntegersTest : public ::testing::Test {
protected:
    HostileIntegersTest() {
        Catalogue.AddWeapon("Hammer");
        for (const char* title : {"Orc", "Ghost"}) {
            auto monster = std::make_unique<TMonster>();
            monster->Title = title;
            Catalogue.AddMonster(std::move(monster));
        }
    }
    TFakeCatalogue Catalogue;
};

} // namespace

// One key at a time, so that each reaches its reader among sound neighbours; the
// value written back at the same place is never one wrapped round (unless the
// file held it before, for a reader that passes such a value over).
TEST_F(HostileIntegersTest, EachIntegerKeyReadsClampedAndWorksWithoutOverflow) {
    const QString golden = GoldenAdventure();
    const nlohmann::json goldenDocument = nlohmann::json::parse(golden.toStdString());
    static const QRegularExpression integerValue(QStringLiteral(R"((?<=":)-?\d+)"));
    int keys = 0;
    for (auto match = integerValue.globalMatch(golden); match.hasNext();) {
        const QRegularExpressionMatch at = match.next();
        ++keys;
        const auto hostileText = [&](const char* Value) {
            return QString(golden).replace(at.capturedStart(), at.capturedLength(), QString::fromLatin1(Value));
        };
        // Where the key lies, found by a value the golden text does not hold.
        nlohmann::json::json_pointer pointer;
        const nlohmann::json marked = nlohmann::json::parse(hostileText("1234567890123").toStdString()).flatten();
        for (const auto& [key, value] : marked.items())
            if (value == 1234567890123LL)
                pointer = nlohmann::json::json_pointer(key);
        const std::int64_t before = goldenDocument.at(pointer).get<std::int64_t>();
        for (const THostile& hostile : HostileValues) {
            SCOPED_TRACE(pointer.to_string() + " = " + hostile.Text);
            TFakeGameContext context; // the play state of each load on its own
            context.MakeParty();
            TAdventure adventure;
            adventure.LoadFromJSON(hostileText(hostile.Text), true, true);
            WorkWith(adventure);
            const nlohmann::json saved = nlohmann::json::parse(adventure.SaveToJSON(true, false).toStdString());
            if (!saved.contains(pointer) || !saved.at(pointer).is_number_integer())
                continue; // a key the reader takes into another form
            const std::int64_t value = saved.at(pointer).get<std::int64_t>();
            if (hostile.Wrapped != INT_MAX && hostile.Wrapped != INT_MIN) {
                EXPECT_TRUE(value != hostile.Wrapped || value == before) << value;
            }
        }
    }
    EXPECT_GT(keys, 50);
}

// Every integer key at once, for the paths that need several of them hostile
// together (a map both wide and high, every character at the largest ID).
TEST_F(HostileIntegersTest, EveryIntegerKeyAtOnceWorksWithoutOverflow) {
    static const QRegularExpression integerValue(QStringLiteral(R"((?<=":)-?\d+)"));
    for (const THostile& hostile : HostileValues) {
        SCOPED_TRACE(hostile.Text);
        TFakeGameContext context;
        context.MakeParty();
        QString text = GoldenAdventure();
        text.replace(integerValue, QString::fromLatin1(hostile.Text));
        TAdventure adventure;
        adventure.LoadFromJSON(text, true, true);
        WorkWith(adventure);
    }
}

TEST_F(HostileIntegersTest, IDsPastTheLargestIntAreTakenFromTheLowestFree) {
    TAdventure adventure;
    adventure.LoadFromJSON(
        GoldenAdventure().replace(QStringLiteral(R"("ID":8,)"), QStringLiteral(R"("ID":2147483647,)")), true, false);
    EXPECT_EQ(adventure.GetNextID(), 0);
    TBaseCharacter* last = adventure.GetCharacterByID(INT_MAX);
    ASSERT_NE(last, nullptr);
    adventure.ForEachCharacter([](TBaseCharacter* Character) {
        if (Character->ID != INT_MAX)
            Character->ID = -1;
        return true;
    });
    adventure.GiveCharactersIDs();
    std::set<int> ids;
    adventure.ForEachCharacter([&ids](TBaseCharacter* Character) {
        EXPECT_GE(Character->ID, 0);
        ids.insert(Character->ID);
        return true;
    });
    EXPECT_EQ(ids.count(INT_MAX), 1u);
    EXPECT_EQ(ids.count(0), 1u);
}

TEST_F(HostileIntegersTest, APlaceIDPastTheLargestIntIsTheLowestFreeOne) {
    // The golden adventure: place 3, characters 8 and 12.
    TAdventure adventure;
    adventure.LoadFromJSON(GoldenAdventure(), true, false);
    EXPECT_EQ(adventure.GetNextPlaceID(), 13);
    adventure.Locations[0]->ID = INT_MAX;
    EXPECT_EQ(adventure.GetNextPlaceID(), 1);
    adventure.Locations[0]->ID = 1;
    adventure.GetCharacterByID(12)->ID = INT_MAX;
    EXPECT_EQ(adventure.GetNextPlaceID(), 2) << "1 is a place, 8 and the largest int characters";

    const struct {
        qint64 Greatest;
        std::set<int> Taken;
        int From;
        int Expected;
    } cases[] = {
        {5, {}, 1, 6}, {-1, {}, 0, 0}, {INT_MAX, {}, 1, 1}, {INT_MAX, {0, 1, 2, 4}, 0, 3}, {INT_MAX, {1, 2}, 1, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(IDAfter(c.Greatest, c.Taken, c.From), c.Expected) << c.Greatest << " from " << c.From;
}
