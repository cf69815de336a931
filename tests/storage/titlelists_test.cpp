/*
 * Checks how the data module reads and replaces its lists of monster categories and location types
 * in the database. Each test starts a module on a fresh folder, writes lists through it and reads
 * them back, first in normal use and then with a trigger that makes one insert fail.
 */
#include "storagefixture.h"

TEST_F(StorageTest, TitleListsReadTheSeededRowsAndReplaceThemInListOrder) {
    auto module = Start();
    // The stale entry must vanish: reading replaces the caller's list and does not append to it.
    QStringList titles{"stale"};
    module->GetMonsterPrimaryCategories(&titles);
    EXPECT_EQ(titles, QStringList({"Humanoid", "Goblinoid", "Undead", "Monster", "Animal", "Elemental", "Giant"}));
    module->GetMonsterSecondaryCategories(&titles);
    EXPECT_EQ(titles, QStringList({"Leader", "Minion"}));
    module->GetLocationTypes(&titles, true);
    EXPECT_EQ(titles, QStringList({"Lair", "Path"}));

    // Taken as they stand: apostrophes, empty strings and repeats.
    const QStringList kin{"Dragon's Kin", "", "zombie", "Zombie", "ant"};
    module->SetMonsterPrimaryCategories(&kin);
    module->GetMonsterPrimaryCategories(&titles);
    EXPECT_EQ(titles, kin);
    module->SetMonsterSecondaryCategories(&kin);
    module->GetMonsterSecondaryCategories(&titles);
    EXPECT_EQ(titles, kin);

    module->SetLocationTypes(&kin, false);
    module->GetLocationTypes(&titles, false);
    // The two spellings of zombie tie when case is ignored and are expected in the order they were
    // written.
    EXPECT_EQ(titles, QStringList({"", "ant", "Dragon's Kin", "zombie", "Zombie"})); // by title, case ignored
    module->GetLocationTypes(&titles, true);
    EXPECT_EQ(titles, QStringList({"Lair", "Path"})); // the other kind stays

    // An empty list clears the kind it is given for; the five titles of the other kind remain.
    const QStringList none;
    module->SetLocationTypes(&none, true);
    module->GetLocationTypes(&titles, true);
    EXPECT_TRUE(titles.isEmpty());
    module->GetLocationTypes(&titles, false);
    EXPECT_EQ(titles.size(), 5);

    module->SetMonsterPrimaryCategories(nullptr);
    module->GetMonsterPrimaryCategories(nullptr);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MonsterCategories"), 5);
}

TEST_F(StorageTest, TitleListWriteFailingHalfWayKeepsTheEarlierList) {
    auto module = Start();
    // Cave is written before Broken fails, so the old rows survive only if the whole replacement
    // is rolled back.
    FailWritesTo("Locations", "INSERT", "NEW.Title = 'Broken'");
    const QStringList kinds{"Cave", "Broken", "Tower"};
    EXPECT_THROW(module->SetLocationTypes(&kinds, true), std::exception);
    // The trigger has to go before the same list is stored again, or Broken would fail once more.
    StopFailing();
    QStringList titles;
    module->GetLocationTypes(&titles, true);
    EXPECT_EQ(titles, QStringList({"Lair", "Path"}));
    // The module is usable afterwards: the failed transaction is closed.
    module->SetLocationTypes(&kinds, true);
    module->GetLocationTypes(&titles, true);
    EXPECT_EQ(titles, QStringList({"Broken", "Cave", "Tower"}));
}
