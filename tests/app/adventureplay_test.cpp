// Playing an adventure in the main window: opening it, keys, the changes of
// map mode by window message, saving, ladders, the shrine and the defeat.
#include "app/mainenginehost.h"
#include "app/welcomeform.h"
#include "engines/enginehost.h"
#include "play/chatform.h"
#include "tests/support/fakeopenai.h"
#include "tests/support/waituntil.h"
#include "tests/app/playfixture.h"
#include "storage/datamodule.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/monstercharacter.h"
#include "world/gamecontext.h"
#include "world/spellitem.h"
#include "world/weaponitem.h"
#include "world/armoritem.h"
#include "world/armorauxitem.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <SQLiteCpp/Database.h>

#include <algorithm>

// Plays adventures in the main window with keys, menu actions and window messages, then checks the
// map mode, the position, the status bar, the log and the store. A typical test builds an
// adventure, sets its start cell or last place, opens it and acts. Many changes of map mode are
// posted as messages, so Messages() has to run before the result is looked at. LoadAdventure is
// given a plain pointer while the test keeps the adventure, which must therefore live as long as
// it is played. Tests that reopen a game go through the store instead.
TEST_F(PlayTest, OpenTheLastAdventureTakesTheFirstTitleAndItsStartCell) {
    struct TCase {
        const char* Name;
        // A start of -1 means that no start cell is set. LastLocation is -1 for an adventure never
        // saved, 0 for the wilderness and otherwise the ID of the place the party was in; the last
        // position counts within that place.
        int StartX, StartY, LastLocation, LastX, LastY;
        QPoint Expected;
    };
    // With LastLocation 0 the stored position is used. Otherwise the start cell counts, and
    // failing that the cell south of the last town: the town is at 5,5, which gives 5,6. A start
    // of 30,4 is off the map and falls back to the town rule, while a stored 40,-3 goes to the
    // middle, 6,6.
    const TCase cases[] = {
        {"start cell", 3, 4, -1, -1, -1, QPoint(3, 4)},
        {"south of the last town", -1, -1, -1, -1, -1, QPoint(5, 6)},
        {"start off the map: the town rule", 30, 4, -1, -1, -1, QPoint(5, 6)},
        {"stored position", -1, -1, 0, 7, 2, QPoint(7, 2)},
        {"stored position off the map: the middle", -1, -1, 0, 40, -3, QPoint(6, 6)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Data->DeleteAdventures();
        // "Zeal" is stored before "Ashes", so opening "Ashes" shows that the choice goes by title
        // and not by the order of storing.
        auto later = MakeAdventure(QStringLiteral("Zeal"));
        auto first = MakeAdventure(QStringLiteral("Ashes"));
        first->StartX = c.StartX;
        first->StartY = c.StartY;
        first->LastLocation = c.LastLocation;
        first->LastPosX = c.LastX;
        first->LastPosY = c.LastY;
        Store(*later);
        Store(*first);
        Main->SetActiveAdventure(nullptr);
        Main->OpenLastAdventure();
        ASSERT_NE(Main->ActiveAdventure(), nullptr);
        EXPECT_EQ(Main->ActiveAdventure()->Title, "Ashes");
        EXPECT_EQ(Main->Session().MapMode(), mmOutDoor);
        EXPECT_EQ(Pos(), c.Expected);
        EXPECT_EQ(Main->MapForm()->grpMap->title(), "Ashes");
        EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('|').toStdString();
    }
}

TEST_F(PlayTest, OpeningRefusesWithoutALivingPartyOrAfterTheEnd) {
    struct TCase {
        const char* Name;
        // Spoils the party or the adventure just before it is opened. Each case sets up one reason
        // for refusal, and the whole message list is compared with that one reason.
        std::function<void(TParty&, TAdventure&)> Arrange;
        QString Message;
    };
    const TCase cases[] = {
        {"no party", [](TParty& P, TAdventure&) { P.Clear(); }, "Please build a party first."},
        {"all dead",
         [](TParty& P, TAdventure&) {
             for (TBaseCharacter* m : P.Characters())
                 m->HitPoints = 0;
         },
         "All party members are deceased.  Please build a party first."},
        {"completed", [](TParty&, TAdventure& A) { A.Completed = true; },
         "You have completed this adventure. Time to create a new one!"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Prompts.Messages.clear();
        auto adventure = MakeAdventure();
        c.Arrange(*Main->MyParty(), *adventure);
        Main->LoadAdventure(adventure.get());
        EXPECT_EQ(Main->ActiveAdventure(), nullptr);
        EXPECT_EQ(Prompts.Messages, QStringList{c.Message});
        // The first two cases ruin the party that all cases share, so a living member is put back.
        // Without this the completed adventure would be refused for its party and its own message
        // never reached. The test for an empty list comes first because [0] may only be read when
        // somebody is there.
        if (Main->MyParty()->Characters().empty() || Main->MyParty()->Characters()[0]->HitPoints == 0) {
            Main->MyParty()->Clear();
            Main->MyParty()->Add(PartyMember("Mira", 14, 10));
        }
    }
    // With the store emptied there is no title to take, so this is the one refusal here that comes
    // from OpenLastAdventure itself.
    Data->DeleteAdventures();
    Prompts.Messages.clear();
    Main->OpenLastAdventure();
    EXPECT_EQ(Prompts.Messages, QStringList{"You need to create an adventure first."});
}

TEST_F(PlayTest, KeysMoveThePartyOnlyWhileTheMapHasTheFocus) {
    auto adventure = MakeAdventure();
    adventure->StartX = 3;
    adventure->StartY = 3;
    Main->LoadAdventure(adventure.get());
    ASSERT_EQ(Pos(), QPoint(3, 3));
    FocusMap();
    Release(VK_RIGHT);
    EXPECT_EQ(Pos(), QPoint(4, 3));
    // While a key is held down, Qt sends further releases marked as auto-repeat. They must not
    // count as steps, so the position stays at 4,3.
    Release(VK_RIGHT, true); // auto-repeat
    EXPECT_EQ(Pos(), QPoint(4, 3));

    // Typing in a text box moves nothing.
    auto* box = new QLineEdit(Main->MapForm()->docPanelLog);
    box->show();
    box->setFocus();
    // If the box did not really have the focus, the unmoved party in the next check would prove
    // nothing.
    ASSERT_TRUE(box->hasFocus());
    Release(VK_DOWN);
    EXPECT_EQ(Pos(), QPoint(4, 3));
    // The same key after a click on the map does.
    QTest::mouseClick(Main->MapForm()->GameScreen, Qt::LeftButton);
    Release(VK_DOWN);
    EXPECT_EQ(Pos(), QPoint(4, 4));
    delete box;
}

// A member chosen in the party panel's list, from its pop-up or with a key on
// the list itself, hands the arrow keys back to the map; the key that chose
// stays with the list (Enter on a town's cell does not enter it).
TEST_F(PlayTest, AfterAMemberIsChosenInThePartyPanelTheArrowKeysWalk) {
    auto adventure = MakeAdventure();
    adventure->StartX = 5;
    adventure->StartY = 5;
    Main->LoadAdventure(adventure.get());
    QComboBox* members = Main->MapForm()->cmbCharacter;
    ASSERT_EQ(members->count(), 2);
    const auto chosen = [&] { return Main->MapForm()->SelectedCharacter()->Title; };
    // Sends the key to whichever widget has the focus at that moment, so it also tests where the
    // focus went: on the map an arrow walks, on the list it changes the member.
    const auto press = [&](Qt::Key Key) {
        QTest::keyClick(QApplication::focusWidget(), Key);
        Messages();
    };

    members->setFocus(); // as a click on the list gives it
    members->showPopup();
    QTest::keyClick(members->view(), Qt::Key_Down);
    // Enter chooses in the pop-up, which closes; its release reaches the list.
    QTest::keyPress(members->view(), Qt::Key_Return);
    // The pop-up closed on the press, so the release goes to the widget that has the focus now.
    // The party stands on the town's cell 5,5, where an Enter that reached the map would go in.
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    Messages();
    EXPECT_EQ(chosen(), "Brom");
    EXPECT_EQ(Main->Session().MapMode(), mmOutDoor);
    EXPECT_TRUE(Main->MapForm()->GameScreenHasFocus());
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Right);
    EXPECT_EQ(Pos(), QPoint(8, 5));
    EXPECT_EQ(chosen(), "Brom");

    members->setFocus();
    // On the closed list the arrow changes the member from Brom to Mira. The party must stay at
    // 8,5, because the key that chose belongs to the list.
    press(Qt::Key_Up);
    EXPECT_EQ(chosen(), "Mira");
    EXPECT_EQ(Pos(), QPoint(8, 5));
    EXPECT_TRUE(Main->MapForm()->GameScreenHasFocus());
    // The focus is back on the map by now, so the same kind of key walks: two steps down take 8,5
    // to 8,7 and leave Mira chosen.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(Pos(), QPoint(8, 7));
    EXPECT_EQ(chosen(), "Mira");
}

TEST_F(PlayTest, EnterOnATownEntersItAndSteppingOffTheEdgeReturns) {
    auto adventure = MakeAdventure();
    // The helper makes fatal assertions of its own, and those end only the helper. The wrapper
    // ends the test as well, so nothing below runs outside a town.
    ASSERT_NO_FATAL_FAILURE(OpenInTown(*adventure));
    TLocation* town = adventure->GetLocationByID(2);
    EXPECT_EQ(Main->NextLocation(), town);
    // The status bar follows the party into the town at once.
    const QPoint inside = Main->Session().IndoorEngine()->PlayerPos;
    // In a place the panel shows the bare "x,y"; in the wilderness the same panel reads "Map
    // Location: x,y". The position is read from the engine, so the check does not depend on where
    // the town lets the party in.
    EXPECT_EQ(Main->StatusPanel(0)->text(), QString::number(inside.x()) + "," + QString::number(inside.y()));
    EXPECT_EQ(Main->MapForm()->grpMap->title(), "Oakvale");
    EXPECT_EQ(Loops().last(), "Town");
    EXPECT_FALSE(town->Described); // the voice is "None": no narration yet
    EXPECT_FALSE(Main->Session().IndoorEngine()->Paused());

    // Walk south off the map's edge.
    for (int i = 0; i < 12 && Main->Session().MapMode() == mmInDoor; ++i)
        Release(VK_DOWN);
    // The loop gives up after twelve steps, so a town that cannot be left ends in a failure here
    // and not in an endless loop.
    EXPECT_EQ(Main->Session().MapMode(), mmOutDoor);
    EXPECT_EQ(Main->NextLocation(), nullptr);
    EXPECT_EQ(Main->MapForm()->grpMap->title(), "Vale of Ash");
    EXPECT_EQ(Loops().last(), "Outdoor");
    EXPECT_FALSE(Main->Session().OutDoorEngine()->Paused());
    // The wilderness position, not the last one in the town.
    EXPECT_EQ(Main->StatusPanel(0)->text(), "Map Location: 5,5");
}

TEST_F(PlayTest, TheStatusBarShowsThePositionAsSoonAsAnAdventureOpens) {
    EXPECT_EQ(Main->StatusPanel(0)->text(), "Open an adventure to start...");
    auto adventure = MakeAdventure();
    adventure->StartX = 3;
    adventure->StartY = 4;
    Main->LoadAdventure(adventure.get());
    EXPECT_EQ(Main->StatusPanel(0)->text(), "Map Location: 3,4");

    // An adventure saved inside the town opens there, with the town's position.
    auto inTown = MakeAdventure();
    // 2 is the town's ID, so 4,6 is a cell of the town's own map and not one of the wilderness.
    inTown->LastLocation = 2;
    inTown->LastPosX = 4;
    inTown->LastPosY = 6;
    // Opened over the first adventure without closing it, so the panel must replace "Map Location:
    // 3,4" and not just fill an empty text.
    Main->LoadAdventure(inTown.get());
    ASSERT_EQ(Main->Session().MapMode(), mmInDoor);
    EXPECT_EQ(Main->StatusPanel(0)->text(), "4,6");
}

TEST_F(PlayTest, ASealedTownOpensOnlyWithAKey) {
    auto adventure = MakeAdventure();
    // 5,5 is the town's cell, so Enter tries the seal at once, without a step before it.
    adventure->StartX = 5;
    adventure->StartY = 5;
    TLocation* town = adventure->GetLocationByID(2);
    town->IsSealed = true;
    Main->LoadAdventure(adventure.get());
    FocusMap();
    Release(VK_RETURN);
    EXPECT_EQ(Main->Session().MapMode(), mmOutDoor);
    EXPECT_EQ(Main->NextLocation(), nullptr);
    EXPECT_TRUE(Main->MapForm()->LogText().contains("Oakvale is locked and can not be entered without a seal."));
    // A refused try must leave the seal in place, or a second try would simply walk in.
    EXPECT_TRUE(town->IsSealed);
}

TEST_F(PlayTest, AnUnstockedPlaceIsRefusedAndThePartyWalksOn) {
    auto adventure = MakeAdventure();
    adventure->StartX = 5;
    adventure->StartY = 5;
    // Marks the town as not yet filled. Entering it has to be turned down with a message before
    // the map mode changes.
    adventure->GetLocationByID(2)->Stocked = false;
    Main->LoadAdventure(adventure.get());
    FocusMap();
    Release(VK_RETURN);
    EXPECT_EQ(Prompts.Messages, QStringList{"You need to repair the campaign using the campaign builder."});
    EXPECT_EQ(Main->Session().MapMode(), mmOutDoor);
    EXPECT_EQ(Main->NextLocation(), nullptr);
    // A step after the refusal shows that the wilderness engine still takes keys and was not left
    // paused: 5,5 becomes 4,5.
    Release(VK_LEFT);
    EXPECT_EQ(Pos(), QPoint(4, 5));
}

TEST_F(PlayTest, ReturningToTheWildernessRemovesEveryEmptiedParty) {
    auto adventure = MakeAdventure();
    // Two empty parties stand side by side before the one that gets the wolf. A removal that skips
    // the element after the one it erased would leave one of them.
    for (int i = 0; i < 3; ++i)
        adventure->Parties.push_back(std::make_unique<TParty>());
    adventure->Parties.back()->Add(PartyMember("Wolf", 10, 4));
    Main->LoadAdventure(adventure.get());
    // The party is in the wilderness already; the message is enough to run the clearing of emptied
    // parties.
    PostWindowMessage(Main.get(), WM_RETURN_TO_WILDERNESS);
    Messages();
    ASSERT_EQ(adventure->Parties.size(), 1u);
    EXPECT_EQ(adventure->Parties[0]->Characters()[0]->Title, "Wolf");
}

TEST_F(PlayTest, ASecondBattleMessageIsIgnored) {
    auto adventure = MakeAdventure();
    Main->LoadAdventure(adventure.get());
    TMonsterCharacter wolf;
    wolf.Title = "Wolf";
    // The session is given a plain pointer to a local monster. It has to be handed over before the
    // battle messages are delivered, and it is taken back at the end before wolf goes out of
    // scope.
    Main->Session().MeetInBattle(&wolf);
    PostWindowMessage(Main.get(), WM_START_BATTLE);
    PostWindowMessage(Main.get(), WM_START_BATTLE);
    Messages();
    EXPECT_EQ(Main->Session().MapMode(), mmBattle);
    // Starting a battle starts its sound loop, so one entry shows that the second message did
    // nothing.
    EXPECT_EQ(Loops().count("Battle"), 1);
    Main->Session().MeetInBattle(nullptr);
}

TEST_F(PlayTest, SavingInATownRefusesButSavesTheParty) {
    auto adventure = MakeAdventure();
    ASSERT_NO_FATAL_FAILURE(OpenInTown(*adventure));
    Main->FileSave();
    EXPECT_EQ(Prompts.Messages, QStringList{"You can only save when in the wilderness."});
    Data->LoadAdventures();
    EXPECT_TRUE(Data->Adventures().empty());
    // A separate party filled from the store, so the check sees what was written and not what the
    // window has in memory.
    TParty stored;
    Data->LoadParty(&stored);
    EXPECT_EQ(stored.Characters().size(), 2u);

    PostWindowMessage(Main.get(), WM_RETURN_TO_WILDERNESS);
    Messages();
    // The position is set on the engine and nowhere else, so finding 7,1 after reopening shows
    // that the save takes it from there.
    Main->Session().OutDoorEngine()->PlayerPos = QPoint(7, 1);
    Main->FileSave();
    EXPECT_TRUE(Main->MapForm()->LogText().contains("Campaign saved."));
    Data->LoadAdventures();
    ASSERT_EQ(Data->Adventures().size(), 1u);
    // Closed before reopening, so that the position checked below is the one read from the store.
    Main->SetActiveAdventure(nullptr);
    Main->OpenLastAdventure();
    EXPECT_EQ(Pos(), QPoint(7, 1));
}

// A full disk: the player reads what failed, then the engine's reason;
// the stored game stays as it was and no "Campaign saved." is written.
TEST_F(PlayTest, SavingOnAFullDiskSaysWhatCouldNotBeSaved) {
    auto adventure = MakeAdventure();
    Main->LoadAdventure(adventure.get());
    Main->FileSave();
    ASSERT_TRUE(Prompts.Messages.isEmpty());
    Data->LoadAdventures();
    ASSERT_EQ(Data->Adventures().size(), 1u);
    // Kept as the measure for the end of the test: after the failed saves the stored text must
    // still equal this one.
    const QString storedJSON = Data->Adventures().front()->AdventureJSON;

    // SQLite does not let the file grow beyond max_page_count. Set to the present count, it makes
    // the next write that needs a new page fail as on a full disk, without filling one. The texts
    // of 200000 characters below are there to need such pages.
    const int pages = Data->Connection().execAndGet("PRAGMA page_count").getInt();
    Data->Connection().exec("PRAGMA max_page_count = " + std::to_string(pages));
    adventure->Description = QString(200000, 'w');
    Main->MyParty()->Characters()[0]->Description = QString(200000, 'p');
    // Taken just before the action, because the first save has already written "Campaign saved."
    // to the log. Only an unchanged text shows that the failed save did not write it again.
    const QString log = Main->MapForm()->LogText();
    Main->findChild<QAction*>(QStringLiteral("actSave"))->trigger();
    // The adventure and the party are stored together: one refusal, told once.
    EXPECT_EQ(Prompts.Messages,
              QStringList{"The adventure and the party could not be saved: database or disk is full. Free some space "
                          "on the disk, then try again."});
    EXPECT_EQ(Main->MapForm()->LogText(), log);
    Prompts.Messages.clear();
    // The party saved by itself has its own wording, so the message names only what was asked for.
    Main->findChild<QAction*>(QStringLiteral("actSaveParty"))->trigger();
    EXPECT_EQ(
        Prompts.Messages,
        QStringList{
            "The party could not be saved: database or disk is full. Free some space on the disk, then try again."});

    Data->LoadAdventures();
    ASSERT_EQ(Data->Adventures().size(), 1u);
    EXPECT_EQ(Data->Adventures().front()->AdventureJSON, storedJSON);
    TParty stored;
    Data->LoadParty(&stored);
    ASSERT_EQ(stored.Characters().size(), 2u);
    // The text that could not be stored has 200000 characters, so a length under 1000 means that
    // the earlier party is still in the store.
    EXPECT_LT(stored.Characters()[0]->Description.size(), 1000);
}

// A member left behind (D) is still the player's: after File > Save, closing
// the program and opening it again, it waits where it was left and rejoins (J)
// with all it had.
TEST_F(PlayTest, AMemberLeftBehindRejoinsWithAllItHadAfterSaveAndReopen) {
    TBaseCharacter* brom = Main->MyParty()->Characters()[1];
    ASSERT_GE(Data->CommonSpells().size(), 2u);
    brom->Possesions->Weapons = {Data->CommonWeapons().at(1)};
    brom->Possesions->Armor = {Data->CommonArmor().at(0)};
    brom->Possesions->AuxArmor = {Data->CommonAuxArmor().at(0)};
    // Given in the reverse of the catalogue's order, so that a load which sorts the spells as the
    // catalogue does would change the kit text.
    brom->Spells = {Data->CommonSpells().at(1), Data->CommonSpells().at(0)};
    brom->MagicPoints = 3;
    // Puts name, points and titles into one text. The member himself does not outlive the restart
    // below, so this text is what can be compared across it.
    const auto kit = [](const TBaseCharacter& C) {
        QStringList titles{C.Title, QString::number(C.HitPoints), QString::number(C.MagicPoints)};
        for (const TWeaponItem* w : C.Possesions->Weapons)
            titles << w->Title;
        for (const TArmorItem* a : C.Possesions->Armor)
            titles << a->Title;
        for (const TArmorAuxItem* a : C.Possesions->AuxArmor)
            titles << a->Title;
        for (const TSpellItem* s : C.Spells)
            titles << s->Title;
        return titles.join('|').toStdString();
    };
    const std::string before = kit(*brom);
    // Eight entries make seven bars: name, hit points, magic points, one weapon, one armour, one
    // auxiliary armour and two spells. The check makes sure that there is a full kit to lose
    // before anything is compared.
    ASSERT_EQ(std::count(before.begin(), before.end(), '|'), 7) << before;

    // Stored as the party editor leaves it.
    Main->SaveParty();
    auto adventure = MakeAdventure();
    adventure->StartX = 3;
    adventure->StartY = 3;
    Main->LoadAdventure(adventure.get());
    ASSERT_NO_FATAL_FAILURE(FocusMap());
    // D acts on the member chosen in the panel, so Brom must be chosen first or somebody else
    // would be left behind.
    Main->MapForm()->UpdateCharacter(brom);
    // The arrow after D names the side on which the member is left and is not a step: after
    // reopening the party is still at 3,3.
    Release(KeyOfChar('D'));
    Release(VK_RIGHT);
    ASSERT_EQ(Main->MyParty()->Characters().size(), 1u);
    ASSERT_EQ(Main->MyDroppedOffParty()->Characters().size(), 1u);
    Main->FileSave();
    // Saved again, as the game does on the way: nothing of the member is lost.
    Main->FileSave();
    ASSERT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('|').toStdString();

    // The window is stopped before the adventure it points to is freed. Start() then works from
    // the store alone. The pointer brom leads into the old party and must not be used from here
    // on.
    Stop();
    adventure.reset();
    Start();
    // The new window has to be shown and active before it can have the focus, without which the J
    // below would not reach the map.
    Main->resize(1366, 768);
    Main->show();
    Main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
    Main->OpenLastAdventure();
    ASSERT_NE(Main->ActiveAdventure(), nullptr);
    ASSERT_EQ(Main->MyParty()->Characters().size(), 1u);
    ASSERT_EQ(Main->MyDroppedOffParty()->Characters().size(), 1u);
    EXPECT_EQ(Pos(), QPoint(3, 3));
    ASSERT_NO_FATAL_FAILURE(FocusMap());
    // J works like D: the arrow that follows points at the cell where the member waits, to the
    // right of 3,3.
    Release(KeyOfChar('J'));
    Release(VK_RIGHT);
    EXPECT_TRUE(Main->MapForm()->LogText().contains("Brom has joined the party."));
    ASSERT_EQ(Main->MyParty()->Characters().size(), 2u);
    EXPECT_TRUE(Main->MyDroppedOffParty()->Characters().empty());
    // A member who joins goes to the end of the list, so Brom is at index 1 again. Comparing the
    // texts covers his points, his gear and the order of his spells in one check.
    EXPECT_EQ(kit(*Main->MyParty()->Characters()[1]), before);
    EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('|').toStdString();
    Main->SetActiveAdventure(nullptr);
}

// The saves the play makes on its own fail on a full disk: each tells what could
// not be saved and why, as File > Save does, but only once the event that made
// it has been handled, so no message box runs inside an engine's key handling.
// One failure told twice in one event is one message.
TEST_F(PlayTest, SavesThePlayMakesOnAFullDiskAreToldOnceTheEventIsHandled) {
    const QString partyFailed =
        "The party could not be saved: database or disk is full. Free some space on the disk, then try again.";
    const QString adventureFailed =
        "The adventure could not be saved: database or disk is full. Free some space on the disk, then try again.";
    auto adventure = MakeAdventure();
    adventure->StartX = 3;
    adventure->StartY = 3;
    Main->LoadAdventure(adventure.get());
    Main->FileSave();
    ASSERT_TRUE(Prompts.Messages.isEmpty());
    // The present page count becomes the limit, so each later store that needs more room fails
    // while what is already stored can still be read.
    const int pages = Data->Connection().execAndGet("PRAGMA page_count").getInt();
    Data->Connection().exec("PRAGMA max_page_count = " + std::to_string(pages));
    TParty& party = *Main->MyParty();
    party.Characters()[0]->Description = QString(200000, 'p');

    // Battles and places store the party through the engines' host; a failure
    // there reaches neither the engine nor, for now, the player.
    const std::unique_ptr<TEngineHost> host = MakeMainEngineHost(*Main);
    // Called twice within one event on purpose: both calls fail in the same way, and after
    // Messages() there must be one message and not two.
    EXPECT_NO_THROW(host->SaveParty(&party));
    EXPECT_NO_THROW(host->SaveParty(&party));
    EXPECT_TRUE(Prompts.Messages.isEmpty());
    Messages();
    EXPECT_EQ(Prompts.Messages, QStringList{partyFailed});
    Prompts.Messages.clear();

    // Hunger kills a member on a step in the wilderness (a meal every 15 steps).
    party.FoodStatus = fsStarving;
    // Without rations in the chest the next meal is missed, and with one hit point left the second
    // member cannot live through the hunger that follows.
    party.Chest->InventoryItems.clear();
    party.Characters()[1]->HitPoints = 1;
    ASSERT_NO_FATAL_FAILURE(FocusMap());
    // Fourteen steps, to the right and back in turn, end on the cell they began on and stay one
    // short of the meal at the fifteenth. Both members must still be alive after them.
    for (int step = 0; step < 14; ++step)
        Release(step % 2 ? VK_LEFT : VK_RIGHT);
    ASSERT_EQ(party.Characters().size(), 2u);
    EXPECT_TRUE(Prompts.Messages.isEmpty());
    // The fifteenth step. sendEvent handles the key at once and delivers nothing that was posted,
    // so the death can be seen before Messages() gets a chance to tell of a failed save.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &release);
    ASSERT_EQ(party.Characters().size(), 1u);
    // The same failure, already told, is not told again while no store went through.
    Messages();
    EXPECT_TRUE(Prompts.Messages.isEmpty());

    // Places on one cell are moved apart as the wilderness opens, and stored.
    auto crowded = MakeAdventure(QStringLiteral("Crowded"));
    crowded->Description = QString(200000, 'w');
    TLocation& dungeon = *crowded->Locations[2];
    // 5,5 is the town's cell, so two places now share it and one has to be moved when the
    // wilderness opens.
    dungeon.XPos = 5;
    dungeon.YPos = 5;
    Main->LoadAdventure(crowded.get());
    EXPECT_NE(QPoint(dungeon.XPos, dungeon.YPos), QPoint(5, 5));
    EXPECT_TRUE(Prompts.Messages.isEmpty());
    Messages();
    // This message differs from the one already told about the party, so it is shown, and again
    // only after the event has been handled.
    EXPECT_EQ(Prompts.Messages, QStringList{adventureFailed});
    Main->SetActiveAdventure(nullptr);
}

// Opening draws the map once, where the party stands: in the wilderness and in
// a place alike, on a first open and on an open over another adventure.
TEST_F(PlayTest, OpeningDrawsTheMapOnce) {
    struct TCase {
        const char* Name;
        int LastLocation;
        TMapMode Mode;
    };
    // All cases run in one window and their order matters: the last one opens the wilderness after
    // a case that ended in a town, when the other engine was the one that drew.
    const TCase cases[] = {
        {"never played", -1, mmOutDoor},
        {"saved in the wilderness", 0, mmOutDoor},
        {"left in a town", 2, mmInDoor},
        {"saved in the wilderness again", 0, mmOutDoor},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Data->DeleteAdventures();
        auto adventure = MakeAdventure();
        adventure->LastLocation = c.LastLocation;
        adventure->LastPosX = 3;
        adventure->LastPosY = 4;
        Store(*adventure);
        Main->SetActiveAdventure(nullptr);
        // Read after the old adventure was closed, so that only frames shown by the opening itself
        // are counted. The difference must be exactly 1.
        const int before = Main->MapForm()->GameScreen->FramesShown();
        Main->OpenLastAdventure();
        EXPECT_EQ(Main->Session().MapMode(), c.Mode);
        EXPECT_EQ(Main->MapForm()->GameScreen->FramesShown() - before, 1);
    }
}

// The stored text of the adventure is written once a save: counted by the
// context the text's writer asks whether deeds are kept.
TEST_F(PlayTest, SavingWritesTheAdventureTextOnce) {
    // Stands in for the real context during one save and passes every call on, so the save sees
    // the same game as usual. Only HasEventManager() does more: it counts the question before it
    // answers.
    class TCountingContext : public TGameContext {
    public:
        explicit TCountingContext(TGameContext& AInner) : Inner(AInner) {}
        TGameContext& Inner;
        int Writes = 0;
        TParty* MyParty() override { return Inner.MyParty(); }
        void LogMessage(const QString& Text) override { Inner.LogMessage(Text); }
        bool PlaySoundItem(const QString& Name, bool Loop) override { return Inner.PlaySoundItem(Name, Loop); }
        TAdventure* ActiveAdventure() override { return Inner.ActiveAdventure(); }
        TParty* MyDroppedOffParty() override { return Inner.MyDroppedOffParty(); }
        void ShowPartyMember(TBaseCharacter* Character) override { Inner.ShowPartyMember(Character); }
        bool HasEventManager() override {
            ++Writes;
            return Inner.HasEventManager();
        }
        QString Deeds() override { return Inner.Deeds(); }
        void SetDeeds(const QString& Deeds) override { Inner.SetDeeds(Deeds); }
        TLocation* NextLocation() override { return Inner.NextLocation(); }
        std::vector<TQuestFacts> ActiveQuests() override { return Inner.ActiveQuests(); }
        bool QuestItemAlreadyReceived(int QuestID) override { return Inner.QuestItemAlreadyReceived(QuestID); }
        int CurrentPartyLevel() override { return Inner.CurrentPartyLevel(); }
    };
    auto adventure = MakeAdventure();
    Main->LoadAdventure(adventure.get());
    ASSERT_EQ(Main->Session().MapMode(), mmOutDoor);
    TCountingContext counting(*GameContext());
    // The context is shared by the whole program, while counting is a local. It must be replaced
    // by the inner one again before the test ends, or later calls would reach a dead object.
    SetGameContext(&counting);
    Main->FileSave();
    SetGameContext(&counting.Inner);
    EXPECT_EQ(counting.Writes, 1);
    EXPECT_TRUE(Main->MapForm()->LogText().contains("Campaign saved."));
    Data->LoadAdventures();
    ASSERT_EQ(Data->Adventures().size(), 1u);
    EXPECT_EQ(Data->Adventures().front()->AdventureJSON, adventure->AdventureJSON);
    // Needed beside the comparison above, because two empty texts would be equal as well.
    EXPECT_FALSE(adventure->AdventureJSON.isEmpty());
}

TEST_F(PlayTest, LaddersLeadToTheMatchingFloor) {
    auto adventure = MakeAdventure();
    TLocation* crypt = adventure->GetLocationByID(3);
    // A floor of 9 by 9 open cells with one ladder up at 2,2. The adventure holds its places by
    // pointer, so this reference stays good when another floor is added further down.
    TLocation& lower =
        Place(*adventure, 5, ltDungeonFloor, "Lower Crypt", 8, 8, 9, 9, MapText(9, 9, ttPath, {{2, 2, ttUpLadder}}));
    // The link is set on both floors: down from the crypt to 5, and up from there to 3. The way
    // down is found by the first, while the second makes the crypt the floor above.
    crypt->DownStairsID = 5;
    lower.UpStairsID = 3;
    Main->LoadAdventure(adventure.get());
    Main->UseLadder(crypt, true); // no floor above
    Messages();
    EXPECT_EQ(Main->Session().MapMode(), mmOutDoor);

    Main->UseLadder(crypt, false);
    Messages();
    EXPECT_EQ(Main->Session().MapMode(), mmInDoor);
    EXPECT_EQ(Main->NextLocation(), &lower);
    const QPoint at = Main->Session().IndoorEngine()->PlayerPos;
    // The party must arrive on the ladder that leads back. The terrain under it is checked and not
    // the cell 2,2, so the test does not depend on where the engine puts the ladder. The map is
    // indexed by column, then row.
    EXPECT_EQ(Main->Session().IndoorEngine()->MainMap.TheMap[at.x()][at.y()].TerrainType, ttUpLadder);

    // A floor that is not stocked keeps the party on the floor it was on.
    lower.DownStairsID = 6;
    TLocation& unstocked = Place(*adventure, 6, ltDungeonFloor, "Pit", 8, 8, 9, 9, MapText(9, 9, ttPath));
    unstocked.Stocked = false;
    const QPoint before = Main->Session().IndoorEngine()->PlayerPos;
    Main->UseLadder(&lower, false);
    Messages();
    EXPECT_EQ(Main->NextLocation(), &lower);
    EXPECT_EQ(Main->Session().MapMode(), mmInDoor);
    // The refused floor must not leave the present one paused, or the party would be stuck on it.
    EXPECT_FALSE(Main->Session().IndoorEngine()->Paused());
    // Keys still move it (on open floor: the floor's walls are drawn at random).
    for (auto& column : Main->Session().IndoorEngine()->MainMap.TheMap)
        for (auto& cell : column)
            cell.TerrainType = ttPath;
    FocusMap();
    // From column 2, for example, the step goes right to 3, and from column 6 left to 5. Either
    // way the party stays on the map of 9 columns.
    Release(before.x() >= 4 ? VK_LEFT : VK_RIGHT); // away from the edge, which leads out
    EXPECT_EQ(Main->Session().MapMode(), mmInDoor);
    EXPECT_NE(Main->Session().IndoorEngine()->PlayerPos, before);
}

TEST_F(PlayTest, PrayingHealsOncePerLevelAndTeachesAPrayer) {
    auto adventure = MakeAdventure();
    Main->LoadAdventure(adventure.get());
    TLocation* shrine = adventure->GetLocationByID(4);
    TBaseCharacter* mira = Main->MyParty()->Characters()[0];
    mira->PrimarySkill = sklPrayer;
    // Brought down to 3 so that the healing can be seen: a member with full points would pass the
    // next check without any prayer.
    mira->HitPoints = 3;
    Main->UseAlter(shrine);
    EXPECT_EQ(mira->HitPoints, mira->MaxHitPoints);
    const QString log = Main->MapForm()->LogText();
    EXPECT_TRUE(log.contains(
        "Praying at the shrine gives everyone knowledge on the principles of wisdom and healing for all."));
    // Whether the catalogue has a spell of one of these four kinds. If it has none there is
    // nothing to learn, and the checks of the spell and its log line are left out.
    const bool learnt = std::any_of(Data->CommonSpells().begin(), Data->CommonSpells().end(), [](TSpellItem* S) {
        return S->SpellType == stMove || S->SpellType == stGuidance || S->SpellType == stHeal ||
               S->SpellType == stDispel;
    });
    if (learnt) {
        ASSERT_EQ(mira->Spells.size(), 1u);
        EXPECT_TRUE(log.contains(", Mira knowledge of the spell \"" + mira->Spells[0]->Title + "\" "));
    }
    // Hurt again before the second prayer. At an unchanged level the shrine must refuse, so the
    // points have to stay at 3.
    mira->HitPoints = 3;
    Main->UseAlter(shrine);
    EXPECT_EQ(mira->HitPoints, 3);
    EXPECT_TRUE(Main->MapForm()->LogText().contains(
        "You have already gained knowledge at this shrine.  Try to gain more levels."));
    for (TBaseCharacter* member : Main->MyParty()->Characters())
        member->Strength = 18; // the party rises in level
    Main->UseAlter(shrine);
    EXPECT_EQ(mira->HitPoints, mira->MaxHitPoints);
}

TEST_F(PlayTest, ADefeatShowsTheDefeatPageDeletesThePartyAndItsChestOnce) {
    auto adventure = MakeAdventure();
    // The text has an apostrophe and double quotes in it. The defeat page is expected to show it
    // without either, as "The vales shadows win."
    adventure->DefeatedMessage = "The vale's \"shadows\" win.";
    Main->LoadAdventure(adventure.get());
    auto crown = std::make_unique<TInventoryItem>();
    crown->ItemType = itQuestItem;
    crown->Title = "Ember Crown";
    Main->MyParty()->Chest->InventoryItems.push_back(std::move(crown));
    // The crown is stored as well as held in memory, so the defeat has to clear both places for
    // the checks below to pass.
    Main->SaveParty();
    // An empty party stands for a battle in which everybody fell; false then reports the battle as
    // lost.
    Main->MyParty()->Clear();
    Main->EndBattle(false);
    EXPECT_EQ(Main->MapForm()->CurrentPage(), Main->WelcomeForm());
    EXPECT_TRUE(Main->WelcomeForm()->lblTitle->text().contains("You have been defeated :("));
    EXPECT_TRUE(Main->WelcomeForm()->lblMessage->text().contains("The vales shadows win."));
    // The next party starts with nothing of the fallen one's: not in memory, not
    // from the store (which gives only fresh starting gold).
    EXPECT_TRUE(Main->MyParty()->Chest->InventoryItems.empty());
    EXPECT_FALSE(Main->WelcomeForm()->HasPicture()); // none stored: no empty box either
    TParty stored;
    Data->LoadParty(&stored);
    EXPECT_TRUE(stored.Characters().empty());
    ASSERT_EQ(stored.Chest->InventoryItems.size(), 1u);
    EXPECT_EQ(stored.Chest->InventoryItems[0]->ItemType, itGold);
    // Reported once: a second end changes nothing.
    Main->WelcomeForm()->SetTitle("x");
    // The title "x" serves as a marker: if the defeat were reported a second time, the page would
    // write its own title over it.
    Main->EndBattle(false);
    EXPECT_EQ(Main->WelcomeForm()->lblTitle->text(), "x");
}

// The status bar belongs to the game being played: a defeat leaves it as at
// start-up, and the next adventure shows only its own position and rations.
TEST_F(PlayTest, ADefeatClearsTheStatusBarForTheNextAdventure) {
    const auto panels = [&] {
        QStringList texts;
        for (int i = 0; i < 5; ++i)
            texts << Main->StatusPanel(i)->text();
        return texts;
    };
    auto rations = std::make_unique<TInventoryItem>();
    rations->ItemType = itRation;
    // A ration item keeps its number in HitPoints, so this one is shown as "Rations: 12".
    rations->HitPoints = 12;
    Main->MyParty()->Chest->InventoryItems.push_back(std::move(rations));
    auto lost = MakeAdventure();
    lost->StartX = 3;
    lost->StartY = 4;
    Main->LoadAdventure(lost.get());
    FocusMap();
    Release(VK_RIGHT);
    Release(VK_RIGHT);
    // Two steps to the right take 3,4 to 5,4, and with a meal every 15 steps 13 are left. The
    // forage and rest counts shown here come back unchanged after the next adventure has been
    // opened.
    EXPECT_EQ(panels(), QStringList({"Map Location: 5,4", "Rations: 12", "Meal in 13 moves.",
                                     "You can Forage in 8 moves.", "You can Rest in 19 moves."}));

    Main->MyParty()->Clear();
    Main->EndBattle(false);
    ASSERT_EQ(Main->MapForm()->CurrentPage(), Main->WelcomeForm());
    EXPECT_EQ(panels(), QStringList({"Open an adventure to start...", "", "", "", ""}));
    // Writes a picture of the window into the current directory for a look by eye. The test itself
    // checks only that it could be written.
    EXPECT_TRUE(Main->grab().save(QDir::current().filePath("statusbar_after_defeat.png")));

    // A new party opens a new adventure.
    Main->MyParty()->Add(PartyMember("Sela", 13, 9));
    auto next = MakeAdventure(QStringLiteral("Ember Fen"));
    next->StartX = 7;
    next->StartY = 2;
    Main->LoadAdventure(next.get());
    // Were the opening refused, the panels would still show the texts of the defeat, and the check
    // below would fail without giving the reason. "Rations: 0" there shows that the twelve went
    // with the lost party.
    ASSERT_EQ(Main->ActiveAdventure(), next.get());
    // The forage and rest counters are the engine's and go on across games.
    EXPECT_EQ(panels(), QStringList({"Map Location: 7,2", "Rations: 0", "", "You can Forage in 8 moves.",
                                     "You can Rest in 19 moves."}));
    EXPECT_TRUE(Main->grab().save(QDir::current().filePath("statusbar_next_adventure.png")));
}

TEST_F(PlayTest, EscapeEndsInTheWilderness) {
    auto adventure = MakeAdventure();
    ASSERT_NO_FATAL_FAILURE(OpenInTown(*adventure));
    Main->EscapeBattle();
    Messages();
    // The escape began in a town, yet it ends in the wilderness, with no next place left that the
    // party could be taken to.
    EXPECT_EQ(Main->Session().MapMode(), mmOutDoor);
    EXPECT_EQ(Main->NextLocation(), nullptr);
}

TEST_F(PlayTest, TheConversationPageShowsTheOpeningLineAndLeavesResumingTheEngine) {
    auto adventure = MakeAdventure();
    Main->LoadAdventure(adventure.get());
    TBaseCharacter smith;
    Main->StartConversation(&smith, "Well met, traveller.");
    // The engine stands still as long as the conversation is open, and the button that ends it is
    // what starts the engine again.
    EXPECT_TRUE(Main->Session().OutDoorEngine()->Paused());
    EXPECT_FALSE(Main->MapForm()->docChat->isHidden());
    EXPECT_EQ(Main->ChatForm()->Character(), &smith);
    EXPECT_EQ(Main->ChatForm()->ResponseText(), "Well met, traveller.");
    EXPECT_TRUE(Main->ChatForm()->btnGive->isHidden()) << "the opening line is no answer";
    Main->ChatForm()->btnReturn->click();
    EXPECT_TRUE(Main->MapForm()->docChat->isHidden());
    EXPECT_FALSE(Main->Session().OutDoorEngine()->Paused());
    // The page is closed by now, so the log is where the player can still read what was said.
    EXPECT_TRUE(Main->MapForm()->LogText().contains("Well met, traveller."));
    // The focus must go back to the map, or the arrow keys would do nothing after a conversation.
    EXPECT_TRUE(Main->MapForm()->GameScreen->hasFocus());
}

TEST_F(PlayTest, TheHandOverMessageReachesOnlyAnOpenConversation) {
    TFakeOpenAiServer Server;
    TScopedBaseUrl BaseUrl{Server.BaseUrl()};
    Data->SetChatKey(QStringLiteral("sk-test"));
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText("As you wish."));
    auto adventure = MakeAdventure();
    Main->LoadAdventure(adventure.get());
    TBaseCharacter smith;
    int offers = 0;
    // Answers every dialog as a player who declines, and counts them, so that offers tells how
    // often the hand-over was really opened.
    Prompts.OnDialog = [&](QDialog&) {
        ++offers;
        return int(QDialog::Rejected);
    };
    // sendEvent handles the event before it returns and does not take it over, so it may live on
    // the stack and offers can be read straight away. No conversation is open yet, so there must
    // be neither an offer nor a request.
    QEvent late(WM_GIVE_INVENTORY_ITEM);
    QCoreApplication::sendEvent(Main.get(), &late);
    EXPECT_EQ(offers, 0);
    EXPECT_EQ(Server.RequestCount(), 0u);

    Main->StartConversation(&smith, "Well met, traveller.");
    QEvent hold(WM_GIVE_INVENTORY_ITEM);
    QCoreApplication::sendEvent(Main.get(), &hold);
    EXPECT_EQ(offers, 1);
    // The reply comes in the background. Once it is on the page, the request that led to it is
    // sure to be on record for the search below.
    ASSERT_TRUE(WaitUntil([&] { return Main->ChatForm()->ResponseText() == QStringLiteral("As you wish."); }));
    // The window may also ask for a portrait meanwhile: look among the chat requests.
    bool declined = false;
    // The refusal is told to the model as the last sentence of the player's message, so the end of
    // that text is compared and whatever stands before it is left open.
    for (const auto& request : Server.Requests())
        declined |= request.Path.ends_with("/chat/completions") &&
                    request.LastUserMessage().ends_with("The player has declined your offer.");
    EXPECT_TRUE(declined);
}

TEST_F(PlayTest, RestartGoAndAStockedLocationReachTheEngines) {
    auto adventure = MakeAdventure();
    Main->LoadAdventure(adventure.get());
    // Kept for its address alone: after the restart the engine must hold another map object, and
    // this pointer must no longer be followed.
    const TOutDoorMap* before = Main->Session().OutDoorEngine()->MainMap.get();
    Main->RestartClick();
    EXPECT_NE(Main->Session().OutDoorEngine()->MainMap.get(), before);
    EXPECT_TRUE(Main->Session().OutDoorEngine()->Initialized);

    // Paused by hand first, so that the running engine after the Go button is the work of that
    // button.
    Main->PauseEngines();
    Main->btnGoClick();
    EXPECT_FALSE(Main->Session().OutDoorEngine()->Paused());
    EXPECT_TRUE(Main->MapForm()->LogText().contains("Campaign Resumed."));

    TLocation* town = adventure->GetLocationByID(2);
    // Enters the place within the call: the mode and the next place are checked without Messages()
    // in between.
    Main->OnLocationStocked(town);
    EXPECT_EQ(Main->Session().MapMode(), mmInDoor);
    EXPECT_EQ(Main->NextLocation(), town);
    EXPECT_EQ(Main->Session().IndoorEngine()->Location(), town);
    // The wilderness must stand still while the party is in the town, so that only the indoor
    // engine goes on.
    EXPECT_TRUE(Main->Session().OutDoorEngine()->Paused());
}
