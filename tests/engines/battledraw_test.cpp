// What the battle looks like: the program's own tiles and figures, the acting
// member framed, a bloodied monster marked. The frame is saved as
// battle_screenshot.png in the working folder for a look.
#include "tests/engines/battlefixture.h"

#include "storage/tilepictures.h"

#include <QDir>

using BattleDrawTest = TBattleTest;

TEST_F(BattleDrawTest, ShowsTheActingMemberFramedAndABloodiedMonster) {
    TTilePictures Pictures;
    TBaseCharacter* Ana = AddMember("Ana", 1);
    TBaseCharacter* Bo = AddMember("Bo", 2, 6);
    Ana->Frames = {Pictures.imlCitizens[0]};
    Bo->Frames = {Pictures.imlCitizens[3]};
    Template->Frames = {Pictures.ilMonsters[10], Pictures.ilMonsters[11]};
    TRandomService::Instance().Seed(7); // the forest clumps
    Engine.MainMap.GenerateMap(ttForest, ttGrass, ttGrass);
    for (int X = 0; X < 12; ++X)
        for (int Y = 0; Y < 12; ++Y) {
            TTerrain& Cell = Engine.MainMap.TheMap[X][Y];
            Cell.Image = &Pictures.GetImageTerrain(Cell.TerrainType);
        }
    StartBattle(2);
    Place(Ana, 5, 6);
    Place(Bo, 6, 6);
    Place(Monster(0), 9, 3);
    Place(Monster(1), 2, 9);
    Place(Monster(2), 6, 8);
    Monster(1)->HPMax = 8;
    Monster(1)->HitPoints = 3; // bloodied
    Monster(2)->HPMax = 8;
    Monster(2)->HitPoints = 8;
    Engine.Resize();

    const QImage Frame = Screen.LastFrame;
    ASSERT_EQ(Frame.size(), QSize(384, 384));
    ASSERT_TRUE(Frame.save(QDir::current().filePath("battle_screenshot.png")));
    // Bo acts first: his cell has the grey frame; Ana, unhurt, none.
    EXPECT_EQ(Frame.pixelColor(6 * 32 + 1, 6 * 32 + 16), QColor(87, 87, 87));
    EXPECT_NE(Frame.pixelColor(5 * 32 + 1, 6 * 32 + 16), QColor(87, 87, 87));
    EXPECT_NE(Frame.pixelColor(5 * 32 + 1, 6 * 32 + 16), QColor(Qt::red));
    // The bloodied monster has the red frame, the healthy one none.
    EXPECT_EQ(Frame.pixelColor(2 * 32, 9 * 32 + 16), QColor(Qt::red));
    EXPECT_NE(Frame.pixelColor(6 * 32, 8 * 32 + 16), QColor(Qt::red));
    // Black pixels of a figure let the tile below show through.
    EXPECT_NE(Frame.pixelColor(5 * 32, 6 * 32), QColor(Qt::black));
}

TEST_F(BattleDrawTest, InADungeonOnlyCellsNearTheCentreAreDrawn) {
    TTilePictures Pictures;
    AddMember("Ana", 1);
    Engine.MainMap.InDungeon = true;
    for (int X = 0; X < 12; ++X)
        for (int Y = 0; Y < 12; ++Y)
            Engine.MainMap.TheMap[X][Y].Image = &Pictures.GrassImage;
    Screen.Size = QSize(20 * 32, 14 * 32);
    StartBattle();
    const QImage& Frame = Screen.LastFrame;
    EXPECT_EQ(Frame.pixelColor(0 * 32 + 5, 0 * 32 + 5), QColor(32, 32, 32));
    EXPECT_EQ(Frame.pixelColor(6 * 32 + 5, 6 * 32 + 5), Pictures.GrassImage.pixelColor(5, 5));
    EXPECT_EQ(Screen.MapArea, QRect(0, 0, 12 * 32, 12 * 32));
}

// The Thief template and the Bandit monsters wear the same figure in the
// program's pictures: on one field the member gets a ring at its feet, so the
// two cells never look alike; a member with a figure of its own gets none.
// The frame is saved as battle_member_ring.png in the working folder.
TEST_F(BattleDrawTest, AMemberWhoseFigureAMonsterWearsIsMarked) {
    TTilePictures Pictures;
    TBaseCharacter* Thief = AddMember("Thief", 1);
    TBaseCharacter* Hero = AddMember("Hero", 2);
    Thief->Frames = {Pictures.imlCitizens[25], Pictures.imlCitizens[26]};
    Hero->Frames = {Pictures.imlCitizens[0]};
    // The same pictures once more, stored as text and read back in another format.
    Template->Frames = {Pictures.ilMonsters[35].convertToFormat(QImage::Format_RGB32), Pictures.ilMonsters[36],
                        Pictures.ilMonsters[37]};
    ASSERT_TRUE(SharesAPicture(Thief->Frames, Template->Frames));
    ASSERT_FALSE(SharesAPicture(Hero->Frames, Template->Frames));
    for (auto& Column : Engine.MainMap.TheMap)
        for (TTerrain& Cell : Column)
            Cell.Image = &Pictures.GrassImage;
    StartBattle(1);
    Place(Thief, 5, 6);
    Place(Hero, 7, 6);
    Place(Monster(0), 2, 2);
    Place(Monster(1), 9, 9);
    Engine.Resize(); // draws with every frame index at its first picture

    const QImage& Frame = Screen.LastFrame;
    ASSERT_TRUE(Frame.save(QDir::current().filePath("battle_member_ring.png")));
    auto cell = [&Frame](int X, int Y) { return Frame.copy(X * 32, Y * 32, 32, 32); };
    EXPECT_NE(cell(5, 6), cell(2, 2));
    EXPECT_NE(cell(5, 6), cell(9, 9));
    bool ringed = false;
    for (int X = 0; X < 32; ++X)
        ringed = ringed || cell(5, 6).pixelColor(X, 29) == QColor(64, 170, 255);
    EXPECT_TRUE(ringed);
    for (int X = 0; X < 32; ++X)
        for (int Y = 24; Y < 32; ++Y)
            ASSERT_NE(cell(7, 6).pixelColor(X, Y), QColor(64, 170, 255));
}
