/*
 * Exercises the data module's weapon, armour, auxiliary armour and spell catalogues: seeding,
 * saving, deleting, title lookup and saves from several threads. Saves and deletes act on the
 * database at once, while the lists in memory change only at the next load, so the tests reload
 * before they look for a change there. Facts turns an item into one text without its ID, and
 * ExpectCatalogueIsBuiltIn uses that text to compare a loaded list with freshly built items.
 */
#include "storagefixture.h"

#include "world/armorauxitem.h"
#include "world/armoritem.h"
#include "world/spellitem.h"
#include "world/weaponitem.h"

#include <thread>

namespace {

// Every stored fact of a catalogue entry, so two entries compare as a whole.
QString Facts(const TWeaponItem& w) {
    // Title and Description go in through one two-argument call, so a marker such as %2 inside a
    // title is not replaced by the description. A newly stored field has to be added here too, or
    // its loss in the database would go unnoticed.
    return QStringLiteral("%1|%2|%3-%4|%5|%6|%7|%8|%9|%10|%11|%12|%13-%14|%15|%16")
        .arg(w.Title, w.Description)
        .arg(w.MinDamage)
        .arg(w.MaxDamage)
        .arg(w.TwoHandedWeapon)
        .arg(int(w.WeaponSource))
        .arg(w.Charges)
        .arg(w.MinStrength)
        .arg(w.CanCast)
        .arg(w.HitModifier)
        .arg(w.ACModifier)
        .arg(int(w.ModifierType))
        .arg(w.GoldMin)
        .arg(w.GoldMax)
        .arg(int(w.HitEffect))
        .arg(w.MeleeWeapon);
}
// Serves both armour and auxiliary armour, since both convert to TArmorPiece.
QString Facts(const TArmorPiece& a) {
    return QStringLiteral("%1|%2|%3|%4-%5|%6|%7|%8")
        .arg(a.Title, a.Description)
        .arg(a.AC)
        .arg(a.GoldMin)
        .arg(a.GoldMax)
        .arg(a.MinStrength)
        .arg(a.AllowRangeAttack)
        .arg(int(a.ArmorSource));
}
QString Facts(const TSpellItem& s) {
    return QStringLiteral("%1|%2|%3-%4|%5|%6-%7|%8|%9|%10|%11")
        .arg(s.Title, s.Description)
        .arg(s.MinDamage)
        .arg(s.MaxDamage)
        .arg(int(s.SpellType))
        .arg(s.GoldMin)
        .arg(s.GoldMax)
        .arg(s.Rounds)
        .arg(s.Level)
        .arg(s.MagicPoints)
        .arg(s.MinIntelligence);
}

// ABuild fills the empty vector with new built-in items that live only for this comparison. The
// sizes are asserted first because the loop indexes ALoaded by the built-in count; a failed ASSERT
// leaves only this helper, and the calling test goes on. IDs must follow list order from 1, so the
// item at index 0 has ID 1. AWhat tells the catalogues apart in failure messages.
template <class T, class Build>
void ExpectCatalogueIsBuiltIn(const std::vector<T*>& ALoaded, Build ABuild, const char* AWhat) {
    std::vector<std::unique_ptr<T>> builtIn;
    ABuild(builtIn);
    ASSERT_EQ(ALoaded.size(), builtIn.size()) << AWhat;
    for (size_t i = 0; i < builtIn.size(); ++i) {
        EXPECT_EQ(ALoaded[i]->ID, int(i) + 1) << AWhat;
        EXPECT_EQ(Facts(*ALoaded[i]), Facts(*builtIn[i])) << AWhat;
    }
}

} // namespace

TEST_F(StorageTest, FirstStartSeedsTheBuiltInCataloguesNumberedInListOrder) {
    auto module = Start();
    ExpectCatalogueIsBuiltIn(module->CommonWeapons(), &TWeaponItem::BuildStandardWeapons, "weapons");
    ExpectCatalogueIsBuiltIn(module->CommonArmor(), &TArmorItem::BuildStandardArmor, "armour");
    ExpectCatalogueIsBuiltIn(module->CommonSpells(), &TSpellItem::BuildStandardSpells, "spells");
    EXPECT_EQ(module->CommonSpells().size(), 15u);
    // The auxiliary armour is seeded but joins the memory only when the main window loads it.
    EXPECT_TRUE(module->CommonAuxArmor().empty());
    module->LoadCommonAuxArmor();
    ExpectCatalogueIsBuiltIn(module->CommonAuxArmor(), &TArmorAuxItem::BuildStandardAuxArmor, "aux armour");
    // Reads the rows directly, so the numbering is proved in the database and not just in the
    // loaded objects.
    EXPECT_EQ(Texts("SELECT ID || ':' || Title FROM Weapons ORDER BY ID LIMIT 2"),
              QStringList({"1:Dagger", "2:Short Sword"}));
}

TEST_F(StorageTest, SavingANewWeaponGivesItsIdentityAndSavingAgainUpdatesTheRow) {
    auto module = Start();
    TWeaponItem wand;
    wand.Title = "Wand of O'Brien";
    // Quotes and semicolons would break a statement put together from text, so an unchanged
    // read-back shows that the values are stored purely as data.
    wand.Description = "Quotes ' and \" and ; DROP TABLE Weapons; --";
    wand.MinDamage = 3;
    wand.MaxDamage = 7;
    wand.TwoHandedWeapon = true;
    wand.WeaponSource = itemSourceTreasure;
    wand.Charges = 12;
    wand.MinStrength = 4;
    wand.CanCast = true;
    wand.HitModifier = -2;
    wand.ACModifier = 1;
    wand.ModifierType = weapModifierIntelligence;
    wand.GoldMin = 100;
    wand.GoldMax = 300;
    wand.HitEffect = weapHitEffectStun;
    wand.MeleeWeapon = false;
    module->SaveWeapon(&wand);
    // Nine weapons are seeded, so the new row is number 10, and SaveWeapon writes that number into
    // the caller's object.
    EXPECT_EQ(wand.ID, 10);
    EXPECT_EQ(module->CommonWeapons().size(), 9u); // the list changes only at the next load

    wand.Charges = 11;
    module->SaveWeapon(&wand);
    EXPECT_EQ(wand.ID, 10);
    // The ID from the first save turned the second one into an update, so there are still ten
    // rows.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Weapons"), 10);

    // A null item is accepted and stores nothing; the reload below still finds ten weapons.
    module->SaveWeapon(nullptr);
    // This pointer is read again after the reload, which works only as long as the module keeps
    // replaced objects alive.
    TWeaponItem* oldDagger = module->CommonWeapons().front();
    module->LoadCommonWeapons();
    ASSERT_EQ(module->CommonWeapons().size(), 10u);
    // The list runs by ID, so the weapon saved last is at the back.
    EXPECT_EQ(Facts(*module->CommonWeapons().back()), Facts(wand));
    // Characters holding the earlier objects keep them.
    EXPECT_NE(module->CommonWeapons().front(), oldDagger);
    EXPECT_EQ(oldDagger->Title, "Dagger");
}

TEST_F(StorageTest, SavedArmourAndSpellsReadBackUnchanged) {
    auto module = Start();
    TArmorItem armor;
    armor.Title = "Dragon's Kin Scale";
    armor.Description = "Scales";
    armor.AC = 17;
    armor.GoldMin = 1;
    armor.GoldMax = 2;
    armor.MinStrength = 3;
    armor.AllowRangeAttack = true;
    armor.ArmorSource = itemSourceTreasure;
    TArmorAuxItem buckler;
    buckler.Title = "Buckler";
    buckler.AC = 1;
    buckler.AllowRangeAttack = true;
    TSpellItem spell;
    spell.Title = "Frost";
    spell.Description = "Cold";
    spell.MinDamage = 2;
    spell.MaxDamage = 9;
    spell.SpellType = stCharm;
    spell.GoldMin = 5;
    spell.GoldMax = 6;
    spell.Rounds = 4;
    spell.Level = 3;
    spell.MagicPoints = 8;
    spell.MinIntelligence = 15;
    module->SaveArmor(&armor);
    module->SaveAuxArmor(&buckler);
    module->SaveSpell(&spell);
    // Each number follows the seeded rows of its own table: six armours, one auxiliary piece and
    // fifteen spells.
    EXPECT_EQ(armor.ID, 7);
    EXPECT_EQ(buckler.ID, 2);
    EXPECT_EQ(spell.ID, 16);

    module->LoadCommonArmor();
    module->LoadCommonAuxArmor();
    module->LoadSpells();
    EXPECT_EQ(Facts(*module->CommonArmor().back()), Facts(armor));
    EXPECT_EQ(Facts(*module->CommonAuxArmor().back()), Facts(buckler));
    EXPECT_EQ(Facts(*module->CommonSpells().back()), Facts(spell));
}

TEST_F(StorageTest, DeletingRemovesTheRowOnlyAndTheHolderKeepsItsObject) {
    auto module = Start();
    TWeaponItem* dagger = module->GetWeaponByTitle("Dagger");
    ASSERT_NE(dagger, nullptr);
    module->DeleteWeapon(dagger);
    module->DeleteArmor(module->CommonArmor().front());
    module->DeleteWeapon(nullptr);
    // The delete leaves the list alone, so the dagger stays in front until the next load.
    EXPECT_EQ(module->CommonWeapons().front(), dagger);
    module->LoadCommonWeapons();
    module->LoadCommonArmor();
    EXPECT_EQ(module->GetWeaponByTitle("Dagger"), nullptr);
    EXPECT_EQ(dagger->Title, "Dagger");
    EXPECT_EQ(module->CommonArmor().front()->Title, "Leather Armor");
    // Rows are not renumbered: with row 1 gone, the first weapon is the one with ID 2.
    EXPECT_EQ(module->CommonWeapons().front()->ID, 2);
}

TEST_F(StorageTest, TitleLookupsAreExactAndResolveThroughTheWorldCatalogue) {
    auto module = Start();
    // Saved so that the null expected for an empty title below is not simply due to there being no
    // such row.
    TWeaponItem blank;
    blank.Title = "";
    module->SaveWeapon(&blank);
    module->LoadCommonWeapons();

    EXPECT_EQ(module->GetWeaponByTitle("Dagger"), module->CommonWeapons()[0]);
    EXPECT_EQ(module->GetWeaponByTitle("dagger"), nullptr);
    EXPECT_EQ(module->GetWeaponByTitle(""), nullptr);
    EXPECT_EQ(module->GetArmorByTitle("Plate"), module->CommonArmor()[5]);
    EXPECT_EQ(module->GetArmorByTitle("plate"), nullptr);

    // Both globals are noted before the install, because later tests in the same process would
    // otherwise see this test's module.
    TCatalogueLookup* before = Catalogue();
    TdmData* previous = dmData;
    InstallDataModule(module.get());
    EXPECT_EQ(dmData, module.get());
    EXPECT_EQ(Catalogue()->GetSpellByTitle("Fireball"), module->CommonSpells()[6]);
    InstallDataModule(previous);
    // Set after the reinstall, so that this value is the one that stays. If the noted catalogue
    // was this very module, null is set instead, since the module goes away with the test.
    SetCatalogue(before == module.get() ? nullptr : before);
}

TEST_F(StorageTest, SeedingBrokenAfterTheArmourLeavesNoHalfCatalogueBehind) {
    {
        // The inner block ends the failed module before the next one starts on the same database.
        auto module = NewModule();
        // The hook gets the name of the seeding step. The exception thrown at "Armor" does not
        // leave LoadData, which reports the failure by returning false.
        module->OnSeedStep = [](const QString& AStep) {
            if (AStep == "Armor")
                throw std::runtime_error("power cut");
        };
        EXPECT_FALSE(module->LoadData(&Settings));
    }
    // The table itself must be missing, not just its rows, so that the next start seeds everything
    // from the beginning.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'Weapons'"), 0);
    auto module = Start();
    ExpectCatalogueIsBuiltIn(module->CommonWeapons(), &TWeaponItem::BuildStandardWeapons, "weapons");
    ExpectCatalogueIsBuiltIn(module->CommonArmor(), &TArmorItem::BuildStandardArmor, "armour");
}

TEST_F(StorageTest, SavesFromSeveralThreadsEachGetTheirOwnRow) {
    auto module = Start();
    constexpr int cThreads = 4, cEach = 25;
    std::vector<std::unique_ptr<TWeaponItem>> weapons;
    for (int i = 0; i < cThreads * cEach; ++i) {
        weapons.push_back(std::make_unique<TWeaponItem>());
        weapons.back()->Title = QStringLiteral("Blade %1").arg(i);
    }
    std::vector<std::thread> threads;
    // Each thread saves its own slice of 25 weapons, thread 2 for example those from 50 to 74, so
    // no item is shared and the threads meet only inside the module.
    for (int t = 0; t < cThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < cEach; ++i)
                module->SaveWeapon(weapons[t * cEach + i].get());
        });
    // All saves must have finished before the reload, which then has to find 9 + 4 * 25 = 109
    // weapons.
    for (std::thread& t : threads)
        t.join();
    module->LoadCommonWeapons();
    ASSERT_EQ(module->CommonWeapons().size(), 9u + cThreads * cEach);
    // The ID put into each object must belong to the row with its title. Were one thread handed
    // the row number of another's insert, the two would differ here.
    for (const auto& w : weapons)
        EXPECT_EQ(module->GetWeaponByTitle(w->Title)->ID, w->ID);
}
