// What the wilderness view shows: frames drawn offscreen and probed by pixel, and
// one saved screenshot to look at.
#include "tests/engines/outdoorfixture.h"

#include <QDir>

namespace {

class OutDoorView : public TWildernessTest {
protected:
    // The top-left pixel of map cell (X, Y) in the view.
    QPoint Pixel(int X, int Y) const { return 32 * (QPoint(X, Y) - Engine->CameraPos); }
    // Map cell (X, Y) as drawn, without its alpha.
    QImage ViewCell(int X, int Y) const {
        // QImage equality needs the same format on both sides and ignores the alpha byte in RGB32,
        // so each picture is converted before it is compared.
        return Engine->Frame().copy(QRect(Pixel(X, Y), QSize(32, 32))).convertToFormat(QImage::Format_RGB32);
    }
    static QImage Plain(const QImage& Picture) { return Picture.convertToFormat(QImage::Format_RGB32); }
    bool ShowsTile(int X, int Y, TTerrainType Terrain) const {
        return ViewCell(X, Y) == Plain(*Catalogue.TileImage(Terrain));
    }
    // Takes a map cell like ViewCell, not a place in the view. A cell the party can't see is drawn
    // fully black.
    bool IsBlack(int I, int J) const {
        QImage black(32, 32, QImage::Format_RGB32);
        black.fill(Qt::black);
        return ViewCell(I, J) == black;
    }
};

// The view is 320 pixels, or ten cells, wide, so a map of five cells puts the camera at 5 - 10 =
// -5. Cell (4, 4) then starts at 32 * (4 + 5) = 288, and the map area at 32 * 5 = 160.
TEST_F(OutDoorView, AMapSmallerThanTheViewLiesAgainstItsRightAndBottomEdgesOnDarkGrey) {
    AddMember("Ayla");
    SetGrass(5, 5);
    Start(0, 0);
    EXPECT_EQ(Engine->ViewportSize, QPoint(10, 10));
    EXPECT_EQ(Engine->CameraPos, QPoint(-5, -5));
    EXPECT_EQ(Engine->Frame().pixel(10, 10), qRgb(32, 32, 32));
    // This pixel lies within the map's columns but above its first row at 160, so the grey has to
    // fill the top strip as well as the left one.
    EXPECT_EQ(Engine->Frame().pixel(319, 100), qRgb(32, 32, 32));
    EXPECT_TRUE(ShowsTile(4, 4, ttGrass));
    EXPECT_EQ(Pixel(4, 4), QPoint(288, 288));
    EXPECT_EQ(Screen.LastFrame.size(), QSize(320, 320));
    // The screen is told where the map lies, to show it in its middle.
    EXPECT_EQ(Screen.MapArea, QRect(160, 160, 160, 160));
}

// The party looks along row 2 from x 2. The mountain at x 4 ends that line of sight: it is drawn
// itself, while x 5 and x 6 behind it stay black.
TEST_F(OutDoorView, AMountainHidesWhatLiesBehindItButIsShownItself) {
    AddMember("Ayla");
    SetMap({"..........", "..........", "....M.....", ".........."});
    Start(2, 2);
    EXPECT_TRUE(ShowsTile(3, 2, ttGrass));
    EXPECT_TRUE(ShowsTile(4, 2, ttMountain));
    EXPECT_TRUE(IsBlack(5, 2));
    EXPECT_TRUE(IsBlack(6, 2));
    EXPECT_TRUE(ShowsTile(6, 0, ttGrass)); // off the line through the mountain
}

// Distance is counted as columns plus rows. From (1, 1), cell (7, 1) is 6 away and shown, (8, 1)
// is 7 and black; one row down, (6, 2) is 5 + 1 and shown.
TEST_F(OutDoorView, OnForestThePartySeesSixCells) {
    AddMember("Ayla");
    SetMap({"............", ".F..........", "............"});
    Start(1, 1);
    EXPECT_TRUE(ShowsTile(7, 1, ttGrass));
    EXPECT_TRUE(IsBlack(8, 1));
    EXPECT_TRUE(ShowsTile(6, 2, ttGrass));
    EXPECT_TRUE(IsBlack(7, 2));       // Manhattan distance 6 + 1
    Engine->PlayerPos = QPoint(2, 1); // on grass the radius is 50
    // The position was set directly, without a step, so Resize is what brings the frame up to
    // date.
    Engine->Resize();
    EXPECT_TRUE(ShowsTile(8, 1, ttGrass));
}

TEST_F(OutDoorView, AHiddenChestInSightShowsAsAWhiteDotAndAVisibleOneAsAChest) {
    AddMember("Ayla");
    SetGrass(10, 10);
    AddChest(4, 2, false);
    AddChest(6, 2, true);
    Start(2, 2);
    // Probes the middle of the 32 pixel cell, where the dot is drawn.
    EXPECT_EQ(Engine->Frame().pixel(Pixel(4, 2) + QPoint(16, 16)), qRgb(255, 255, 255));
    EXPECT_TRUE(ShowsTile(4, 3, ttGrass));
    EXPECT_EQ(ViewCell(6, 2), Plain(TestPictures().ChestImage));
}

// The mountain at x 4 would hide the cells behind it in normal play. Test mode lifts both limits,
// the line of sight and the Visible flags of the chest and the character.
TEST_F(OutDoorView, TestModeShowsEverything) {
    SetMap({"..........", "..........", "....M.....", ".........."});
    AddChest(6, 2, false);
    TBaseCharacter* hidden = AddNPC(8, 2);
    hidden->Visible = false;
    hidden->Frames = {QImage(32, 32, QImage::Format_RGB32)};
    hidden->Frames[0].fill(QColor(200, 10, 10));
    Start(2, 2, true);
    EXPECT_TRUE(ShowsTile(5, 2, ttGrass));
    EXPECT_EQ(ViewCell(6, 2), Plain(TestPictures().ChestImage));
    EXPECT_EQ(Engine->Frame().pixel(Pixel(8, 2) + QPoint(5, 5)), qRgb(200, 10, 10));
}

TEST_F(OutDoorView, APoisonStrikeShowsTheAttackPictureForThreeDraws) {
    AddMember("Ayla");
    SetGrass(10, 10);
    Start(2, 2);
    // Kept from before the strike, as the picture the cell must return to.
    const QImage party = ViewCell(2, 2);
    // Sets the flag a poison strike would set, so no steps or rolls are needed. The third draw
    // clears it, and the fourth shows the party again.
    TOutDoorEngineProbe::DrawDamage(*Engine) = true;
    for (int draw = 0; draw < 3; ++draw) {
        Engine->GameTimerTimer();
        EXPECT_NE(ViewCell(2, 2), party) << draw;
    }
    EXPECT_FALSE(TOutDoorEngineProbe::DrawDamage(*Engine));
    Engine->GameTimerTimer();
    EXPECT_EQ(ViewCell(2, 2), party);
}

TEST_F(OutDoorView, Screenshot) {
    // 640 by 384 pixels are 20 by 12 cells, exactly the size of the map below, so the whole map
    // fits in the picture.
    Screen.Size = QSize(640, 384);
    AddMember("Ayla");
    SetMap({"FFFFF....WWWWWWWWWWW", "FFFF.....WWWWWWWWWWW", "FF...PPPPPPP..WWWWWW", "F...TP.....P...WWWWW",
            "....P..MM..P....rrrr", "....P..MMM.PPPPPD..r", "SS..P...M.......eeee", "SSS.P.......HH..nnnn",
            "SSSSP..h....HH..nnnn", "SSSSPPPPPPPPPPPPPPPP", "........FFFF........", "........FFFFF......."});
    TLocation& town = AddLocation(Adventure, 1, ltTown);
    town.XPos = 4;
    town.YPos = 3;
    TLocation& dungeon = AddLocation(Adventure, 2, ltDungeon);
    dungeon.XPos = 16;
    dungeon.YPos = 5;
    TLocation& shrine = AddLocation(Adventure, 3, ltShrine);
    shrine.XPos = 7;
    shrine.YPos = 8;
    AddChest(6, 7);
    AddChest(13, 2, false);
    auto marker = std::make_unique<TVisualMarker>();
    marker->X = 2;
    marker->Y = 5;
    Wilderness->VisualMarkers.push_back(std::move(marker));
    TBaseCharacter* npc = AddNPC(9, 3);
    npc->Frames = {TestPictures().imlCitizens.value(3)};
    TMonsterCharacter* wolf = AddMonster(12, 3, charMTFixed);
    wolf->Frames = {TestPictures().ilMonsters.value(5)};
    Start(5, 3);
    EXPECT_EQ(Engine->Frame().pixel(Pixel(13, 2) + QPoint(16, 16)), qRgb(255, 255, 255));
    // The picture is written to the working directory of the test run and stays there afterwards,
    // to be looked at by eye.
    const QString path = QDir::current().filePath("wilderness_view.png");
    ASSERT_TRUE(Engine->Frame().save(path));
    EXPECT_EQ(Engine->Frame().size(), QSize(640, 384));
}

} // namespace
