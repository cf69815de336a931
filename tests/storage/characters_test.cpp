/*
 * Checks the NPC templates from seeding through lookup to deletion. The rows are stored in
 * built-in order but held in memory by title, so the tests compare rows by ID and loaded objects
 * by title. Facts joins an entry's fields without its ID, which lets a stored template be compared
 * with a freshly built one.
 */
#include "storagefixture.h"

#include "world/basecharacter.h"

namespace {

QString Facts(const TBaseCharacter& c) {
    // The texts are joined outside the arg chain, so a percent sign in a description cannot be
    // taken for a marker. The gold range and the skill pair are each formatted first and fill a
    // single marker.
    return QStringList{c.Title,       c.ClassName,    c.Description,       c.MeleeAttack,
                       c.RangeAttack, c.LocationType, c.VisualDescription, c.TempermentTraits}
               .join('|') +
           QStringLiteral("|%1-%2|%3-%4|%5|%6-%7|%8-%9|%10-%11|%12-%13|%14|%15|%16|%17|%18")
               .arg(c.MeleeMinDamage)
               .arg(c.MeleeMaxDamage)
               .arg(c.RangeMinDamage)
               .arg(c.RangeMaxDamage)
               .arg(c.RangeCount)
               .arg(c.HPMin)
               .arg(c.HPMax)
               .arg(c.IntMin)
               .arg(c.IntMax)
               .arg(c.DexMin)
               .arg(c.DexMax)
               .arg(c.StrMin)
               .arg(c.StrMax)
               .arg(QStringLiteral("%1-%2").arg(c.GoldMin).arg(c.GoldMax))
               .arg(c.ArmourClass)
               .arg(c.CanBePartyMember)
               .arg(int(c.StoreType))
               .arg(QStringLiteral("%1/%2").arg(int(c.PrimarySkill)).arg(int(c.SecondarySkill)));
}

} // namespace

TEST_F(StorageTest, FirstStartSeedsTheNPCTemplatesAndLoadsThemByTitle) {
    auto module = Start();
    std::vector<std::unique_ptr<TBaseCharacter>> builtIn;
    TBaseCharacter::BuildStandardCharacters(builtIn);
    ASSERT_EQ(builtIn.size(), 20u);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM NPCS"), 20);
    // Stored in built-in order ...
    SQLite::Database db = Open();
    // Row IDs start at 1, so built-in entry 0 is expected in row 1.
    for (size_t i = 0; i < builtIn.size(); ++i) {
        SQLite::Statement q(db, "SELECT Title FROM NPCS WHERE ID = ?");
        q.bind(1, int(i) + 1);
        ASSERT_TRUE(q.executeStep());
        EXPECT_EQ(QString::fromUtf8(q.getColumn(0).getText()), builtIn[i]->Title);
    }
    // ... and held in memory ordered by title, every fact read back.
    const std::vector<TBaseCharacter*> loaded = module->Characters();
    ASSERT_EQ(loaded.size(), 20u);
    for (size_t i = 1; i < loaded.size(); ++i)
        EXPECT_LE(loaded[i - 1]->Title.compare(loaded[i]->Title, Qt::CaseInsensitive), 0);
    // The two lists are ordered differently, so entries are paired by title and not by index.
    for (const auto& original : builtIn) {
        TBaseCharacter* stored = module->GetCharacterByTitle(original->Title);
        ASSERT_NE(stored, nullptr) << original->Title.toStdString();
        EXPECT_EQ(Facts(*stored), Facts(*original));
        EXPECT_EQ(module->GetTemplateCharacterByID(stored->ID), stored);
    }
}

TEST_F(StorageTest, NPCTemplateLookupsAndDeletes) {
    auto module = Start();
    TBaseCharacter twin(true);
    twin.Title = module->Characters().front()->Title;
    // The class name is what tells the twin from the seeded template with the same title.
    twin.ClassName = "Second";
    module->SaveCharacter(&twin);
    EXPECT_EQ(twin.ID, 21);
    module->LoadCharacters();
    TBaseCharacter* first = module->GetCharacterByTitle(twin.Title);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->ClassName, "Second"); // equal titles: the first in list order
    EXPECT_EQ(module->GetCharacterByTitle(twin.Title.toUpper() + "x"), nullptr);
    EXPECT_EQ(module->GetCharacterByTitle(""), nullptr);
    EXPECT_EQ(module->GetTemplateCharacterByID(999), nullptr);

    TBaseCharacter unsaved(true);
    // A template that was never saved has no row, so this delete and the null one change nothing.
    // Only the twin goes, by the ID its save gave it, which takes the table from 21 rows back to
    // 20.
    module->DeleteCharacter(&unsaved);
    module->DeleteCharacter(nullptr);
    module->DeleteCharacter(&twin);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM NPCS"), 20);
}
