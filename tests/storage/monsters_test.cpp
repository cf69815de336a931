/*
 * Checks the monster templates and the pictures stored with monsters and NPCs. LoadData seeds the
 * monster rows but leaves the list in memory empty, so the tests call LoadMonsters before they
 * look anything up. Facts compares the plain fields, while Frames are compared by their pixels,
 * with Tile and Colour making and reading test pictures of one colour. The last test repeats the
 * seeding with the module installed globally, so that the templates come with pictures.
 */
#include "storagefixture.h"

#include "world/basecharacter.h"
#include "world/monster.h"

#include <QColor>

namespace {

// Frames and ID are left out: pictures need a comparison of their own, and a freshly built
// template has no row number.
QString Facts(const TMonster& m) {
    return QStringList{m.Title,     m.Description,  m.MonsterType,  m.MonsterSubType,    m.MeleeAttack, m.RangeAttack,
                       m.PartyType, m.PartySubType, m.LocationType, m.VisualDescription, m.Image}
               .join('|') +
           QStringLiteral("|%1%2%3%4%5%6|%7|%8|%9|%10-%11|%12-%13|%14|%15-%16|%17-%18|%19-%20|%21-%22|%23|%24-%25|%26")
               .arg(m.InWilderness)
               .arg(m.WillEngageInCoversation)
               .arg(m.InDungeons)
               .arg(m.Ambushes)
               .arg(m.Poisonous)
               .arg(m.IsAdvesary)
               .arg(m.MinLevel)
               .arg(int(m.PurSuitMode))
               .arg(int(m.WildernessPreferance))
               .arg(m.MeleeMinDamage)
               .arg(m.MeleeMaxDamage)
               .arg(m.RangeMinDamage)
               .arg(m.RangeMaxDamage)
               .arg(m.RangeCount)
               .arg(m.HPMin)
               .arg(m.HPMax)
               .arg(m.IntMin)
               .arg(m.IntMax)
               .arg(m.DexMin)
               .arg(m.DexMax)
               .arg(m.PartyMin)
               .arg(m.PartyMax)
               .arg(int(m.Rarity))
               .arg(m.GoldMin)
               .arg(m.GoldMax)
               .arg(m.AC);
}

// The tile already has the 32 by 32 size expected after loading.
QImage Tile(QRgb AColour) {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(AColour);
    return image;
}

// pixel() returns the alpha value in the top byte, so an opaque red reads 0xFFFF0000; the mask
// reduces it to 0xFF0000. One pixel is enough because Tile fills the whole picture.
QRgb Colour(const QImage& AImage) { return AImage.pixel(5, 5) & 0xFFFFFF; }

} // namespace

TEST_F(StorageTest, FirstStartSeedsTheBuiltInMonsterTemplatesInListOrder) {
    auto module = Start();
    std::vector<std::unique_ptr<TMonster>> builtIn;
    TMonster::BuildStandardMonsters(builtIn);
    ASSERT_EQ(builtIn.size(), 26u);
    EXPECT_TRUE(module->Monsters().empty()); // the main window loads them after LoadData
    module->LoadMonsters();
    ASSERT_EQ(module->Monsters().size(), 26u);
    for (size_t i = 0; i < builtIn.size(); ++i) {
        // The list itself is ordered by title, so the seeding order is checked through the IDs:
        // built-in entry 0 is row 1.
        TMonster* stored = module->GetTemplateMonsterByID(int(i) + 1);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(Facts(*stored), Facts(*builtIn[i]));
    }
    const std::vector<TMonster*> loaded = module->Monsters();
    for (size_t i = 1; i < loaded.size(); ++i) {
        // Titles are compared without letter case, and equal titles must follow each other by
        // rising MinLevel.
        int order = loaded[i - 1]->Title.compare(loaded[i]->Title, Qt::CaseInsensitive);
        EXPECT_TRUE(order < 0 || (order == 0 && loaded[i - 1]->MinLevel <= loaded[i]->MinLevel));
    }
}

TEST_F(StorageTest, MonsterTitleLookupIgnoresLetterCaseAndEqualTitlesGoByLevel) {
    auto module = Start();
    TMonster high, low;
    high.Title = "Skeleton Lord";
    high.MinLevel = 4;
    low.Title = "skeleton lord";
    low.MinLevel = 2;
    // The higher level is saved first, so finding the lower one cannot come from the order of
    // saving.
    module->SaveMonster(&high);
    module->SaveMonster(&low);
    module->LoadMonsters();
    TMonster* found = module->GetMonsterByTitle("SKELETON LORD");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ID, low.ID);
    // Weapon titles, unlike monster titles, must match in letter case.
    EXPECT_EQ(module->GetWeaponByTitle("dagger"), nullptr);
    EXPECT_EQ(module->GetTemplateMonsterByID(-1), nullptr);

    // Deletes the level 2 entry by the loaded object's ID, so the same title then leads to the
    // level 4 one.
    module->DeleteMonster(found);
    TMonster unsaved;
    module->DeleteMonster(&unsaved);
    module->DeleteMonster(nullptr);
    module->LoadMonsters();
    EXPECT_EQ(module->GetMonsterByTitle("skeleton lord")->ID, high.ID);
}

TEST_F(StorageTest, TemplatePicturesTravelAsIconsAndFewerPicturesKeepTheOldThird) {
    auto module = Start();
    TMonster monster;
    monster.Title = "Imp";
    monster.Image = "iVBORw0KGgo=";
    // One picture more than a template stores: the fourth, 0xAABBCC, does not come back.
    monster.Frames = {Tile(0x112233), Tile(0x445566), Tile(0x778899), Tile(0xAABBCC)};
    module->SaveMonster(&monster);
    // The second save replaces the first two icons only, so the third still shows 0x778899 after
    // loading.
    monster.Frames = {Tile(0xFF0000), Tile(0x00FF00)};
    module->SaveMonster(&monster);

    TBaseCharacter npc(true);
    npc.Title = "Ostler";
    // The empty picture in the middle gives no frame on loading. The third one moves up, which is
    // why two frames are expected, with 0x070809 at index 1.
    npc.Frames = {Tile(0x010203), QImage(), Tile(0x070809)};
    module->SaveCharacter(&npc);

    module->LoadMonsters();
    module->LoadCharacters();
    TMonster* imp = module->GetMonsterByTitle("imp");
    ASSERT_NE(imp, nullptr);
    EXPECT_EQ(imp->Image, monster.Image);
    ASSERT_EQ(imp->Frames.size(), 3);
    EXPECT_EQ(Colour(imp->Frames[0]), 0xFF0000u);
    EXPECT_EQ(Colour(imp->Frames[1]), 0x00FF00u);
    EXPECT_EQ(Colour(imp->Frames[2]), 0x778899u);
    EXPECT_EQ(imp->Frames[0].size(), QSize(32, 32));

    TBaseCharacter* ostler = module->GetCharacterByTitle("Ostler");
    ASSERT_NE(ostler, nullptr);
    ASSERT_EQ(ostler->Frames.size(), 2);
    EXPECT_EQ(Colour(ostler->Frames[1]), 0x070809u);
}

TEST_F(StorageTest, IconTextThatIsNoPictureFailsTheLoadKeepingWhatWasRead) {
    auto module = Start();
    {
        // The row is changed through a separate connection, which the inner block closes before
        // the module reads the table.
        SQLite::Database db(DataPath("TorvelAdventure.db").toStdString(), SQLite::OPEN_READWRITE);
        db.exec("UPDATE Monsters SET Icon1 = 'not a picture' WHERE ID = 3");
    }
    EXPECT_ANY_THROW(module->LoadMonsters());
    // The exception leaves LoadMonsters midway, so the list cannot hold all 26 templates.
    EXPECT_LT(module->Monsters().size(), 26u);
}

TEST_F(StorageTest, InstalledModuleSeedsTheTemplatesWithItsOwnPictures) {
    auto module = NewModule();
    TdmData* previousModule = dmData;
    TCatalogueLookup* previousCatalogue = Catalogue();
    // Installed before LoadData, because the built-in templates are created during seeding and
    // take their pictures from the installed module.
    InstallDataModule(module.get());
    const bool loaded = module->LoadData(&Settings);
    // The globals are put back before the ASSERT, which on failure would leave the test at once
    // with dmData pointing to a destroyed module.
    dmData = previousModule;
    SetCatalogue(previousCatalogue);
    ASSERT_TRUE(loaded) << module->LastLoadError().toStdString();

    EXPECT_EQ(module->imlTerrain().size(), TTilePictures::TerrainCount);
    EXPECT_EQ(&module->GetImageTerrain(ttForest), &module->Pictures().ForestImage);
    EXPECT_EQ(module->AttackImage(), module->ilBattle()[0]);

    std::vector<std::unique_ptr<TMonster>> builtIn;
    {
        // The templates to compare with are also built while the module is installed, so that both
        // sides start from the same pictures.
        TdmData* saved = dmData;
        InstallDataModule(module.get());
        TMonster::BuildStandardMonsters(builtIn);
        dmData = saved;
        SetCatalogue(previousCatalogue);
    }
    module->LoadMonsters();
    int withPictures = 0;
    for (size_t i = 0; i < builtIn.size(); ++i) {
        TMonster* stored = module->GetTemplateMonsterByID(int(i) + 1);
        ASSERT_NE(stored, nullptr);
        // At most three pictures are stored: a template built with five is expected back with
        // three, one built with a single picture with one.
        const int expected = std::min<int>(3, builtIn[i]->Frames.size());
        ASSERT_EQ(stored->Frames.size(), expected) << stored->Title.toStdString();
        // Bitmap text keeps the colours; transparency does not survive it.
        for (int f = 0; f < expected; ++f)
            EXPECT_EQ(stored->Frames[f].convertToFormat(QImage::Format_RGB32),
                      builtIn[i]->Frames[f].convertToFormat(QImage::Format_RGB32));
        // The comparison counts as 1 or 0, so this totals the templates that have a picture.
        withPictures += expected > 0;
    }
    // Without this check the test would also pass if no template had any picture, since the loop
    // above would then compare nothing.
    EXPECT_GT(withPictures, 0);
    // COALESCE counts a NULL icon as empty, so each seeded NPC must have a first picture.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM NPCS WHERE COALESCE(Icon1, '') = ''"), 0);
}
