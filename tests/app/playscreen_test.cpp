/*
 * Builds parties by hand and checks how the main window, the play screen and the stored data
 * follow them. The tests fill the party or Data first and then call a refresh such as
 * UpdateParty() or RefreshQuestNotes(), because the widgets are read after that call. The first
 * test follows one cleric through casting, notes and starvation. The second sets up a richer
 * scene, checks two grid colours and saves a picture of the window in the dark theme.
 */
#include "app/apptheme.h"
#include "play/mapform.h"
#include "widgets/propertygrid.h"
#include "storage/questnote.h"
#include "tests/app/appfixture.h"
#include "tests/support/ui/fakeplayscreenhost.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/party.h"
#include "world/spellitem.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStyle>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QTreeWidget>

namespace {

class PlayScreenTest : public AppWithAdventureTest {
protected:
    // Adds a member with fixed abilities, so tests choose just name, class and hit points. The
    // party takes ownership; the returned pointer is for further setup while the member is in the
    // party.
    TBaseCharacter* Member(const QString& Title, const QString& ClassName, int HitPoints, int MaxHitPoints) {
        auto member = std::make_unique<TBaseCharacter>();
        member->Title = Title;
        member->ClassName = ClassName;
        member->HitPoints = HitPoints;
        member->MaxHitPoints = MaxHitPoints;
        member->Strength = 13;
        member->Dexterity = 12;
        member->Intelligence = 14;
        member->ArmourClass = 15;
        return Main->MyParty()->Add(std::move(member));
    }
};

// Goes through the main window's own methods and reads the result from the map form, the status
// bar and the party.
TEST_F(PlayScreenTest, TheMainWindowForwardsToThePlayScreen) {
    TSpellItem heal;
    heal.Title = "Heal";
    TBaseCharacter* cleric = Member("Mira", "Cleric", 8, 10);
    cleric->PrimarySkill = sklPrayer;
    cleric->MagicPoints = cleric->MaxMagicPoints = 6;
    // Spells and LastSelectedSpell take the address of the local item, which stays owned by this
    // test.
    cleric->Spells = {&heal};
    cleric->LastSelectedSpell = &heal;
    Main->UpdateParty();
    EXPECT_EQ(Main->MapForm()->SelectedCharacter(), cleric);
    EXPECT_EQ(Main->StatusPanel(1)->text(), "Rations: 0");

    // The cast goes to the engine of the current mode: the wilderness engine's
    // Heal restores the whole party.
    Main->Session().PlayInWilderness();
    // No spell or target is set up here beyond LastSelectedSpell. The cleric goes from 8 to the
    // maximum of 10.
    Main->CastSpell(nullptr);
    EXPECT_EQ(cleric->HitPoints, 10);
    EXPECT_EQ(Main->MapForm()->propCharacter->Text("Title"), "Mira");

    TQuestNoteItem note;
    note.Title = "Find the lost map";
    note.Notes = "Self Note";
    Data->SaveQuestNotes(&note);
    Main->RefreshQuestNotes();
    ASSERT_EQ(Main->MapForm()->lvNotes->topLevelItemCount(), 1);

    // Starving to death ends the battle as a defeat, once.
    Main->MyParty()->FoodStatus = fsStarving;
    // Two hit points are few enough for one starving update to kill the last member. Nothing is
    // read through the cleric pointer after that update.
    cleric->HitPoints = 2;
    Main->MapForm()->UpdatePartyStatus(true);
    EXPECT_TRUE(Main->MyParty()->Characters().empty());
    EXPECT_EQ(Main->EndBattleCalls(), 1);
}

// A look at the play screen with a party of three, at the smallest screen we aim for.
TEST_F(PlayScreenTest, ScreenshotWithAPartyOfThree) {
    // The items are locals whose addresses go into the members' lists. Member() gives Strength 13,
    // which meets the sword's 12 but not the plate mail's 14.
    TWeaponItem sword, staff;
    sword.Title = "Long Sword";
    sword.MinStrength = 12;
    staff.Title = "Quarterstaff";
    staff.TwoHandedWeapon = true;
    TArmorItem plate;
    plate.Title = "Plate Mail";
    plate.MinStrength = 14;
    TArmorAuxItem shield;
    shield.Title = "Round Shield";
    TSpellItem fire, light;
    fire.Title = "Fire Bolt";
    light.Title = "Light";

    TBaseCharacter* fighter = Member("Aldric the Bold", "Fighter", 4, 12);
    fighter->Possesions->Weapons = {&sword};
    fighter->Possesions->Armor = {&plate};
    fighter->Possesions->AuxArmor = {&shield};
    TBaseCharacter* mage = Member("Selene", "Mage", 7, 7);
    mage->PrimarySkill = sklSorcery;
    mage->MagicPoints = 3;
    mage->MaxMagicPoints = 14;
    mage->Spells = {&fire, &light};
    mage->LastSelectedSpell = &fire;
    mage->Possesions->Weapons = {&staff};
    mage->Poisoned = true;
    Member("Brom", "Ranger", 10, 10);
    auto gold = std::make_unique<TInventoryItem>();
    gold->ItemType = itGold;
    gold->GoldCoins = 120;
    // Gold goes to the front of the chest and rations to its end, around whatever the chest
    // already holds.
    Main->MyParty()->Chest->InventoryItems.insert(Main->MyParty()->Chest->InventoryItems.begin(), std::move(gold));
    auto rations = std::make_unique<TInventoryItem>();
    rations->ItemType = itRation;
    rations->HitPoints = 12;
    Main->MyParty()->Chest->InventoryItems.push_back(std::move(rations));

    TQuestNoteItem quest;
    quest.Title = "Recover the Sunstone from the Ruin of Karth";
    quest.Notes = "The elder of Oakvale asked for it.";
    quest.IsMainQuest = true;
    Data->SaveQuestNotes(&quest);
    Main->RefreshQuestNotes();

    TfrmMapForm& form = *Main->MapForm();
    form.grpMap->setTitle("Oakvale");
    QImage map(550, 550, QImage::Format_RGB32);
    {
        // The inner scope ends the painter before the image is handed to the screen. Tiles are
        // laid every 32 pixels, and the last row and column are clipped at 550. The cell at x 64,
        // y 96 gives 2 + 3 = 5, remainder 0, so forest; its left neighbour gives 4, so grass.
        QPainter p(&map);
        for (int x = 0; x < 550; x += 32)
            for (int y = 0; y < 550; y += 32)
                p.drawImage(x, y, Data->GetImageTerrain((x / 32 + y / 32) % 5 ? ttGrass : ttForest));
    }
    form.GameScreen->ShowFrame(map);
    form.ShowMap();
    form.LogMessage("You enter [B]Oakvale[/B].");
    Main->UpdateParty();
    // Puts the mage into the character grid; the two colour checks below are about her, with 3 of
    // 14 magic points.
    form.UpdateCharacter(mage);

    EXPECT_EQ(form.propCharacter->Style("Spells").Background, QColor(Qt::red));
    EXPECT_EQ(form.propCharacter->Style("MP").Background, QColor(Qt::blue));

    // In the program's own look; the plain one comes back for the other tests.
    const QPalette palette = QApplication::palette();
    // Style and palette belong to the whole application. The style is kept by name so that it can
    // be created again, and the palette is set after it so that the saved colours are the ones
    // that remain.
    const QString style = QApplication::style()->name();
    ApplyDarkTheme(*qApp);
    Main->resize(1366, 768);
    Main->show();
    // Lets pending layout and paint events run before the window is grabbed.
    QCoreApplication::processEvents();
    const QImage shot = Main->grab().toImage();
    QApplication::setStyle(style);
    QApplication::setPalette(palette);
    EXPECT_EQ(shot.width(), 1366);
    // The folder must exist, because saving an image does not create it.
    QDir().mkpath(QCoreApplication::applicationDirPath() + "/screenshots");
    EXPECT_TRUE(shot.save(QCoreApplication::applicationDirPath() + "/screenshots/playscreen.png"));
}

} // namespace
