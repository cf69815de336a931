// The built-in NPC templates and the first-name tables, against golden files.
#include "platform/random.h"
#include "tests/support/fakecatalogue.h"
#include "world/basecharacter.h"
#include "world/firstnames.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <set>

namespace {

// Splits the file at line feeds and drops the empty piece that a closing line feed leaves, so
// "a\nb\n" gives two lines. A file that cannot be opened gives an empty list, which the callers
// then report as a failed comparison.
QStringList GoldenLines(const QString& Name) {
    QFile file(QStringLiteral(TORVEL_TEST_DATA_DIR "/world/") + Name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The enum value is used directly as the index, so the names must stand in the order of the enum's
// values, and a new store type needs an entry here before a template may use it.
const char* StoreName(TStoreType Type) {
    static const char* names[] = {"stNone",  "stArmory",     "stHealer",  "stTavern",
                                  "stMagic", "stProvisions", "stTinkerer"};
    return names[Type];
}

// Indexed by enum value like StoreName. The texts go into the golden comparison, so renaming one
// here also means changing the golden file wherever that skill occurs.
const char* SkillName(TSkillSet Skill) {
    static const char* names[] = {"sklNone",        "sklSorcery", "sklPrayer",    "sklHandToHand",
                                  "skRangeWeapons", "sklDefense", "sklTinkering", "sklRanging"};
    return names[Skill];
}

QString Range(int Min, int Max) { return QStringLiteral("%1-%2").arg(Min).arg(Max); }

// The citizen index a picture came from (the fake catalogue colours them by index).
int PictureIndex(const QImage& Picture) { return static_cast<int>(Picture.pixel(0, 0) & 0xFFFFFF); }

TEST(StandardCharacters, TwentyTemplatesAsGiven) {
    TFakeCatalogue catalogue;
    std::vector<std::unique_ptr<TBaseCharacter>> list;
    // This blank entry must not survive: the golden file's 40 lines leave room for 20 templates
    // only, so the builder has to replace what the list held.
    list.push_back(std::make_unique<TBaseCharacter>());
    TBaseCharacter::BuildStandardCharacters(list);

    QStringList built;
    for (const auto& c : list) {
        // Stops the test here when a picture is missing, because both frames are indexed further
        // down.
        ASSERT_EQ(c->Frames.size(), 2) << c->Title.toStdString();
        QStringList fields = {
            c->Title,
            StoreName(c->StoreType),
            c->LocationType,
            QString::number(c->ArmourClass),
            Range(c->HPMin, c->HPMax),
            Range(c->StrMin, c->StrMax),
            Range(c->DexMin, c->DexMax),
            Range(c->IntMin, c->IntMax),
            Range(c->GoldMin, c->GoldMax),
            c->MeleeAttack + " " + Range(c->MeleeMinDamage, c->MeleeMaxDamage),
            c->CanBePartyMember ? "yes" : "no",
            SkillName(c->PrimarySkill),
            SkillName(c->SecondarySkill),
            c->RangeAttack + " " + Range(c->RangeMinDamage, c->RangeMaxDamage),
            QStringLiteral("pictures %1,%2").arg(PictureIndex(c->Frames[0])).arg(PictureIndex(c->Frames[1]))};
        // Each template adds two lines, its facts joined by tabs and then its description, so 20
        // templates make 40 lines.
        built << fields.join('\t') << c->Description;
    }
    QStringList golden = GoldenLines("standardcharacters.txt");
    // Checked first so that a golden file that is absent or cut short shows up as a wrong size and
    // not as a long text difference.
    ASSERT_EQ(golden.size(), 40);
    EXPECT_EQ(built, golden);

    for (const auto& c : list) {
        EXPECT_EQ(c->ID, -1);
        EXPECT_TRUE(c->VisualDescription.isEmpty());
        EXPECT_TRUE(c->TempermentTraits.isEmpty());
        EXPECT_EQ(c->RangeCount, 0);
        EXPECT_EQ(c->Alignment, altNeutral);
    }
    // Each template owns its pictures, even where two share a citizen index.
    EXPECT_NE(list[0]->Frames[0].constBits(), list[1]->Frames[0].constBits());
}

TEST(StandardCharacters, DescriptionsKeepTheirTypography) {
    TFakeCatalogue catalogue;
    std::vector<std::unique_ptr<TBaseCharacter>> list;
    TBaseCharacter::BuildStandardCharacters(list);
    ASSERT_EQ(list.size(), 20u);
    // Built from its code point, so that the dash cannot be mistaken for a hyphen when reading or
    // editing this test.
    const QChar emDash(0x2014);
    EXPECT_TRUE(list[3]->Description.contains(emDash));
    EXPECT_TRUE(list[7]->Description.contains(emDash));
    EXPECT_TRUE(list[9]->Description.contains(emDash));
    EXPECT_TRUE(list[13]->Description.contains(emDash));
    // The two blanks after the full stop belong to the text; tidying them to one would fail here.
    EXPECT_TRUE(list[10]->Description.contains("expertise.  Leather"));
    EXPECT_TRUE(list[13]->Description.contains("strength.  Clerics"));
}

TEST(FirstNames, TablesAsGivenWithTheirDuplicates) {
    struct Case {
        bool Female;
        const char* File;
        int Count;
        const char* Twice;
    };
    const Case cases[] = {{true, "firstnames_women.txt", 191, "Adelaide"},
                          {false, "firstnames_men.txt", 199, "Walter"}};
    for (const Case& c : cases) {
        const std::vector<QString>& names = FirstNames(c.Female);
        QStringList golden = GoldenLines(c.File);
        ASSERT_EQ(static_cast<int>(names.size()), c.Count);
        EXPECT_EQ(QStringList(names.begin(), names.end()), golden);
        EXPECT_EQ(std::count(names.begin(), names.end(), QString(c.Twice)), 2);
        // Together with the count of 2 above, one distinct name fewer than entries proves that no
        // other name repeats: 191 women's names hold 190 different ones.
        EXPECT_EQ(std::set<QString>(names.begin(), names.end()).size(), names.size() - 1);
    }
}

TEST(FirstNames, DrawnUniformlyFromTheTable) {
    TRandomService::Instance().ClearScript();
    // The values are table indexes, used in call order: 0 and 190 are the first and last of the
    // 191 women's names, 0 and 198 the ends of the 199 men's names, and 11 is one of the two
    // places of "Adelaide".
    TRandomService::Instance().Script({0, 190, 0, 198, 11});
    EXPECT_EQ(RandomFirstName(true), "Eleanor");
    EXPECT_EQ(RandomFirstName(true), "Tressa");
    EXPECT_EQ(RandomFirstName(false), "William");
    EXPECT_EQ(RandomFirstName(false), "Zoran");
    EXPECT_EQ(RandomFirstName(true), "Adelaide");
    // Five calls have used up five values, so a name costs exactly one roll.
    EXPECT_FALSE(TRandomService::Instance().HasScript());
}

} // namespace
