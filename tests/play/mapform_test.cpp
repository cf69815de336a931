/*
 * Drives the map form without a real play screen: a fixture wires the form to a fake host, a small
 * party and scripted dialog answers, and the tests then call the form or its widgets directly.
 * Results are read back from the form's widgets and log, and from what the host recorded: loaded
 * adventures, saved parties, battle endings and engine calls. Tests that need an open adventure
 * set Host.Adventure themselves, and those that store notes or edit map tiles first open a data
 * module on a temporary folder. Members are borrowed pointers into the party, so a pointer is no
 * longer usable once its member dies or the party is cleared.
 */
#include "ai/gmeventmanager.h"
#include "platform/inifile.h"
#include "platform/picturetext.h"
#include "play/mapform.h"
#include "widgets/noteform.h"
#include "widgets/propertygrid.h"
#include "storage/datamodule.h"
#include "storage/questnote.h"
#include "tests/support/ui/answeringprompts.h"
#include "tests/support/fakegamecontext.h"
#include "tests/support/ui/fakeplayscreenhost.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/location.h"
#include "world/monster.h"
#include "world/spellitem.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QDir>
#include <QPushButton>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Member order matters here. Prompts exists before Installed refers to it, and both exist before
// Form is built; Host precedes Form and so outlives it. On the way out Data is destroyed before
// Settings, and Settings before the temporary Folder.
class MapFormTest : public ::testing::Test {
protected:
    TFakeGameContext Context;
    TFakePlayScreenHost Host;
    TAnsweringPrompts Prompts;
    TPromptsInstalled Installed{Prompts};
    TfrmMapForm Form;
    TParty& Party = Context.MakeParty();
    TAdventure Adventure;
    TGMEventManager Events;

    // A data module on a temporary folder, for the tests that store.
    QTemporaryDir Folder;
    std::unique_ptr<TIniFile> Settings;
    std::unique_ptr<TdmData> Data;

    // Leaves Host.Adventure alone, so a test starts with no adventure open until it sets one.
    MapFormTest() {
        Host.Party = &Party;
        Host.Events = &Events;
        Form.SetHost(&Host);
    }
    // The body runs before the members are destroyed, so the installed pointer is withdrawn while
    // Data still exists. Data is also set when loading failed part way through OpenData, and this
    // covers that case too.
    ~MapFormTest() override {
        if (Data)
            InstallDataModule(nullptr);
    }

    // ASSERT_TRUE only returns from this function, not from the calling test. Callers therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE; otherwise a test would carry on without an
    // installed data module.
    void OpenData() {
        Settings = std::make_unique<TIniFile>(QDir(Folder.path()).filePath("Adventures.ini"));
        Data = std::make_unique<TdmData>(Folder.path());
        ASSERT_TRUE(Data->LoadData(Settings.get())) << Data->LastLoadError().toStdString();
        InstallDataModule(Data.get());
    }
    // Opens a second, read-only connection to the file, so a test sees what was really written
    // rather than what the form or the data module holds in memory.
    SQLite::Database Database() const {
        return SQLite::Database(QDir(Folder.path()).filePath("Data/TorvelAdventure.db").toStdString(),
                                SQLite::OPEN_READONLY);
    }

    // The defaults give a healthy member at full hit points; passing 0 for HitPoints makes one
    // that the next UpdateParty removes as dead. Ownership moves to the party, and the returned
    // pointer is a borrowed one.
    TBaseCharacter* Member(const QString& Title, int HitPoints = 10, int MaxHitPoints = 10, int Strength = 12) {
        auto member = std::make_unique<TBaseCharacter>();
        member->Title = Title;
        member->ClassName = QStringLiteral("Fighter");
        member->HitPoints = HitPoints;
        member->MaxHitPoints = MaxHitPoints;
        member->Strength = Strength;
        member->Dexterity = 11;
        member->Intelligence = 10;
        member->ArmourClass = 14;
        return Party.Add(std::move(member));
    }
    // Gold goes in before the rations because the form shows the party's gold from the chest's
    // first item. The number of rations is kept in the item's HitPoints, so Rations = 10 appears
    // as "Rations: 10".
    void AddGoldAndRations(int Gold, int Rations) {
        auto gold = std::make_unique<TInventoryItem>();
        gold->ItemType = itGold;
        gold->GoldCoins = Gold;
        Party.Chest->InventoryItems.push_back(std::move(gold));
        auto rations = std::make_unique<TInventoryItem>();
        rations->ItemType = itRation;
        rations->HitPoints = Rations;
        Party.Chest->InventoryItems.push_back(std::move(rations));
    }
    TPropertyGrid& Grid() { return *Form.propCharacter; }
};

TEST_F(MapFormTest, ACancelOfferedUnderTheMapRunsItsHandlerUntilTakenAway) {
    int cancels = 0;
    // isHidden() looks at the button's own state, so it works although the form has not been
    // shown. isVisible() would be false in either case, because the parent is not on screen.
    EXPECT_TRUE(Form.btnCancelWait->isHidden());
    Form.OfferCancel([&] { ++cancels; });
    EXPECT_FALSE(Form.btnCancelWait->isHidden());
    EXPECT_EQ(Form.btnCancelWait->focusPolicy(), Qt::NoFocus); // the keys stay with the map
    Form.SetActivityIndicator(true);
    Form.resize(1366, 768);
    // Leaves a picture in the working directory. The result of save() is not checked, so a folder
    // that cannot be written to does not fail the test.
    Form.grab().save(QDir::current().filePath("mapform_cancel.png"));
    Form.btnCancelWait->click();
    EXPECT_EQ(cancels, 1);
    // A null handler withdraws the offer, and the button disappears with it.
    Form.OfferCancel(nullptr);
    EXPECT_TRUE(Form.btnCancelWait->isHidden());
}

// The party sheet of one member per case, row by row.
TEST_F(MapFormTest, PartySheetRowsFollowTheMember) {
    // These items live on the stack and the members hold plain pointers to them, so they must be
    // declared outside the loop that uses them.
    TWeaponItem sword, greatAxe;
    sword.Title = "Sword";
    sword.MinStrength = 10;
    greatAxe.Title = "Great Axe";
    greatAxe.TwoHandedWeapon = true;
    greatAxe.MinStrength = 10;
    TArmorItem plate;
    plate.Title = "Plate";
    plate.MinStrength = 14;
    TArmorAuxItem shield, helm;
    shield.Title = "Shield";
    helm.Title = "Helm";
    TSpellItem fire;
    fire.Title = "Fire Bolt";

    // Captions is compared as a whole, so a missing, extra or misplaced row fails the case. Texts
    // and Backgrounds check just the rows they name.
    struct Case {
        const char* Name;
        std::function<void(TBaseCharacter&)> Make;
        QStringList Captions;
        std::map<QString, QString> Texts;
        std::map<QString, QColor> Backgrounds; // invalid colour: a plain row
    };
    // The rows of a member without magic. A caster gets an MP row between HP and AC, which cannot
    // be made by appending, so the caster cases spell out their full list.
    const QStringList base{"Title", "Class", "HP", "AC", "Strength", "Dexterity", "Intelligence"};
    auto caster = [&](TBaseCharacter& m) {
        m.PrimarySkill = sklSorcery;
        m.MagicPoints = 2;
        m.MaxMagicPoints = 5;
        m.Spells = {&fire};
    };
    // The HP warning starts strictly below half: 4 of 10 is red, while 5 of 10 stays plain. MP is
    // marked in blue at 2 of 5 and is plain at 5 of 5.
    const std::vector<Case> cases{
        {"bloodied",
         [](TBaseCharacter& m) { m.HitPoints = 4; },
         base + QStringList{"Aux Armor"},
         {{"HP", "4 | 10"}, {"Aux Armor", ""}},
         {{"HP", Qt::red}}},
        {"half",
         [](TBaseCharacter& m) { m.HitPoints = 5; },
         base + QStringList{"Aux Armor"},
         {{"HP", "5 | 10"}},
         {{"HP", QColor()}}},
        {"two-handed",
         [&](TBaseCharacter& m) {
             m.Possesions->Weapons = {&greatAxe};
             // The shield is worn, yet the expected captions have no "Aux Armor" row: a two-handed
             // weapon takes that row off the sheet.
             m.Possesions->AuxArmor = {&shield};
         },
         base + QStringList{"Weapon"},
         {{"Weapon", "Great Axe"}},
         {{"Weapon", QColor()}}},
        {"one-handed with two aux",
         [&](TBaseCharacter& m) {
             m.Possesions->Weapons = {&sword};
             // Several auxiliary pieces share one row, their titles joined by a comma without a
             // space.
             m.Possesions->AuxArmor = {&shield, &helm};
         },
         base + QStringList{"Weapon", "Aux Armor"},
         {{"Aux Armor", "Shield,Helm"}},
         {}},
        {"armour too heavy",
         [&](TBaseCharacter& m) {
             // One point below the plate's MinStrength of 14, which turns the row red. The great
             // axe needs 10 against the default strength of 12, so its row stays plain.
             m.Strength = 13;
             m.Possesions->Armor = {&plate};
         },
         base + QStringList{"Armor", "Aux Armor"},
         {{"Armor", "Plate"}},
         {{"Armor", Qt::red}}},
        {"low magic",
         caster,
         QStringList{"Title", "Class", "HP", "MP", "AC", "Strength", "Dexterity", "Intelligence", "Aux Armor", "Spells",
                     "Selected Spell", "Range"},
         {{"MP", "2 | 5"}, {"Selected Spell", ""}, {"Range", ""}},
         {{"MP", Qt::blue}, {"Spells", Qt::black}}},
        {"poisoned caster",
         [&](TBaseCharacter& m) {
             caster(m);
             // Must follow caster(m), which sets the magic points to 2. With 5 of 5 the MP row
             // loses its warning, and the poison turns the Spells row from black to red.
             m.MagicPoints = 5;
             m.LastSelectedSpell = &fire;
             m.Poisoned = true;
         },
         QStringList{"Title", "Class", "HP", "MP", "AC", "Strength", "Dexterity", "Intelligence", "Aux Armor", "Spells",
                     "Selected Spell", "Range", "Poisoned"},
         {{"Selected Spell", "Fire Bolt"}, {"Poisoned", "True"}},
         {{"Spells", Qt::red}, {"Poisoned", Qt::red}, {"MP", QColor()}}},
    };
    Host.Adventure = &Adventure;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Party.Clear();
        TBaseCharacter* member = Member(c.Name);
        c.Make(*member);
        Form.UpdateCharacter(member);
        EXPECT_EQ(Form.SelectedCharacter(), member);
        // The name is accepted in either place: as the current entry or, when that is empty, as
        // the placeholder. No UpdateParty has filled the box with the party in this test.
        EXPECT_EQ(Form.cmbCharacter->currentText().isEmpty() ? Form.cmbCharacter->placeholderText()
                                                             : Form.cmbCharacter->currentText(),
                  c.Name);
        EXPECT_EQ(Grid().Captions(), c.Captions);
        for (const auto& [caption, text] : c.Texts)
            EXPECT_EQ(Grid().Text(caption), text) << caption.toStdString();
        for (const auto& [caption, colour] : c.Backgrounds) {
            EXPECT_EQ(Grid().Style(caption).Background, colour) << caption.toStdString();
            // Bold goes with the warning colours. Black is the usual background of a caster's
            // Spells row and an invalid colour means a plain row, so neither is checked for bold.
            if (colour.isValid() && colour != QColor(Qt::black)) {
                EXPECT_TRUE(Grid().Style(caption).Bold) << caption.toStdString();
            }
        }
    }

    Form.UpdateCharacter(nullptr);
    EXPECT_TRUE(Grid().Captions().isEmpty());
    EXPECT_EQ(Form.SelectedCharacter(), nullptr);
}

TEST_F(MapFormTest, PickingAMemberAndASpell) {
    Host.Adventure = &Adventure;
    TSpellItem fire, heal;
    fire.Title = "Fire Bolt";
    heal.Title = "Heal";
    Member("Aldo");
    TBaseCharacter* twin1 = Member("Twin");
    TBaseCharacter* twin2 = Member("Twin");
    twin1->HitPoints = 3;
    twin2->PrimarySkill = sklPrayer;
    twin2->MagicPoints = twin2->MaxMagicPoints = 4;
    twin2->Spells = {&fire, &heal};
    // Fills the box with one entry per member, repeated titles included, which is why three
    // entries are expected.
    Form.UpdateParty();
    ASSERT_EQ(Form.cmbCharacter->count(), 3);
    EXPECT_EQ(Form.SelectedCharacter(), Party.Characters().front());

    Form.cmbCharacter->setCurrentIndex(1);      // the player picks "Twin"
    EXPECT_EQ(Form.SelectedCharacter(), twin2); // repeated titles: the last one is shown

    auto* spells = qobject_cast<QComboBox*>(Grid().Editor("Selected Spell"));
    ASSERT_NE(spells, nullptr);
    // QComboBox emits activated when a user picks an entry, not when code changes the index, so
    // the signal is sent by hand to imitate the pick.
    emit spells->activated(spells->findText("Heal"));
    EXPECT_EQ(twin2->LastSelectedSpell, &heal);
    Grid().SetText("Selected Spell", "Unknown");
    Grid().PropertyChanged("Selected Spell");
    EXPECT_EQ(twin2->LastSelectedSpell, &heal); // no such spell: unchanged
    // Text of nothing but spaces counts as no choice and clears the spell, unlike an unknown name,
    // which leaves the earlier choice in place.
    Grid().SetText("Selected Spell", "  ");
    Grid().PropertyChanged("Selected Spell");
    EXPECT_EQ(twin2->LastSelectedSpell, nullptr);
}

TEST_F(MapFormTest, PortraitFromTheStoredPictureOrTheFirstFrame) {
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QImage blue(8, 8, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    TBaseCharacter* pictured = Member("Pictured");
    pictured->PersonalImageBytes = PNGToBase64(red);
    // Pictured has a blue frame as well as the red stored picture, so seeing red proves that the
    // stored picture goes first.
    pictured->Frames = {blue};
    TBaseCharacter* framed = Member("Framed");
    framed->Frames = {blue};
    TBaseCharacter* damaged = Member("Damaged");
    damaged->PersonalImageBytes = "not a picture";
    // Both test images are one flat colour, so a single pixel is enough to tell which one is
    // shown.
    auto shown = [&] { return Form.imgCharacter->pixmap().toImage().pixelColor(2, 2); };

    Form.UpdateCharacter(pictured);
    EXPECT_EQ(shown(), QColor(Qt::red));
    Form.UpdateCharacter(framed);
    EXPECT_EQ(shown(), QColor(Qt::blue));
    // This has to come right after the framed member: the blue seen next is left over from it,
    // since Damaged has neither a readable picture nor a frame. The property rows still move on to
    // the new member.
    Form.UpdateCharacter(damaged); // keeps what was shown
    EXPECT_EQ(shown(), QColor(Qt::blue));
    EXPECT_EQ(Grid().Text("Title"), "Damaged");
    Form.UpdateCharacter(nullptr);
    EXPECT_TRUE(Form.imgCharacter->pixmap().isNull());
}

TEST_F(MapFormTest, WithoutAnAdventureUpdatePartyChangesNothing) {
    Member("Aldo");
    // With an adventure open this member would be removed for having 0 hit points. Here both
    // members must remain.
    Member("Fallen", 0);
    AddGoldAndRations(100, 10);
    const QString goldBefore = TfrmMapForm::LabelMarkup(Form.lblGold);
    Form.UpdateParty();
    EXPECT_EQ(Party.Characters().size(), 2u);
    EXPECT_EQ(Form.cmbCharacter->count(), 0);
    EXPECT_EQ(TfrmMapForm::LabelMarkup(Form.lblGold), goldBefore);
    EXPECT_TRUE(Host.Status.empty());
    EXPECT_TRUE(Events.ActionItems.empty());
}

TEST_F(MapFormTest, UpdatePartyRemovesTheDeadAndShowsTheParty) {
    Host.Adventure = &Adventure;
    Member("Aldo", 10, 10, 12);
    TBaseCharacter* fallen = Member("Fallen", 0);
    // Something for the dead member to leave behind, so that the move of belongings to the chest
    // can be seen.
    auto torch = std::make_unique<TInventoryItem>();
    torch->ItemType = itTorch;
    fallen->Possesions->InventoryItems.push_back(std::move(torch));
    TBaseCharacter* bera = Member("Bera", 10, 10, 12);
    Member("Cedd", 10, 10, 12);
    AddGoldAndRations(100, 10);
    bera->Poisoned = true;

    Form.UpdateParty();
    ASSERT_EQ(Party.Characters().size(), 3u);
    ASSERT_EQ(Events.ActionItems.size(), 1u);
    EXPECT_EQ(Events.ActionItems[0]->ActionType, atPlayerKilled);
    // UpdateParty words a death as poison, whereas a death at a meal in UpdatePartyStatus is
    // worded as starvation.
    EXPECT_EQ(Events.ActionItems[0]->ActionText, "Fallen has perished by poison.");
    EXPECT_EQ(Party.Chest->InventoryItems.back()->ItemType, itTorch); // the belongings went to the chest
    // Fallen:0 is in the saved list although he is gone from the party by now, so the party is
    // stored before the dead are taken out.
    EXPECT_EQ(Host.SavedParties, QStringList{"Aldo:10,Fallen:0,Bera:10,Cedd:10"});
    EXPECT_EQ(Form.cmbCharacter->count(), 3);
    EXPECT_EQ(Form.SelectedCharacter(), Party.Characters().front());
    EXPECT_EQ(TfrmMapForm::LabelMarkup(Form.lblGold), "[COLOR=#808080]Party Gold: 100[/COLOR]");
    EXPECT_EQ(TfrmMapForm::LabelMarkup(Form.lblWeight), "[COLOR=#808080]Unencumbered[/COLOR]");
    EXPECT_EQ(TfrmMapForm::LabelMarkup(Form.lblRations), "[COLOR=#808080]Well Feed[/COLOR]");
    EXPECT_EQ(TfrmMapForm::LabelMarkup(Form.lblPoisoned), "[COLOR=#808080]Poisoned[/COLOR]");
    EXPECT_EQ(Host.Status[1], "Rations: 10");
    EXPECT_TRUE(Host.EndBattles.isEmpty());

    // Gold that is not the chest's first item is not shown as the party's.
    std::rotate(Party.Chest->InventoryItems.begin(), Party.Chest->InventoryItems.begin() + 1,
                Party.Chest->InventoryItems.end());
    bera->Poisoned = false;
    Form.UpdateParty();
    // The torch was appended behind gold and rations, so after the rotation the chest holds
    // rations, torch, gold. The first item is no longer gold and the label falls to 0, though the
    // 100 coins are still there.
    EXPECT_EQ(TfrmMapForm::LabelMarkup(Form.lblGold), "[COLOR=#808080]Party Gold: 0[/COLOR]");
    EXPECT_EQ(TfrmMapForm::LabelMarkup(Form.lblPoisoned), "");

    // The shown member dies of poison: it is no longer shown, the first member is.
    Form.UpdateCharacter(Party.Characters()[1]);
    // Hit points below zero count as dead just as 0 does. Index 1 is Bera, because Fallen has
    // already left the list.
    Party.Characters()[1]->HitPoints = -2;
    Form.UpdateParty();
    EXPECT_EQ(Party.Characters().size(), 2u);
    EXPECT_EQ(Form.SelectedCharacter(), Party.Characters().front());

    // A meal: the two unencumbered members eat one ration each.
    Form.UpdatePartyStatus(true);
    // 10 rations less one for Aldo and one for Cedd leaves 8.
    EXPECT_EQ(Host.Status[1], "Rations: 8");
    EXPECT_EQ(TfrmMapForm::LabelMarkup(Form.lblRations), "[COLOR=#808080]Sustained[/COLOR]");
}

// A defeat clears the party while its last member is on the sheet: the sheet
// forgets the member (freed with the party) and shows nobody.
TEST_F(MapFormTest, AClearedPartyIsShownWithNobodyOnTheSheet) {
    Host.Adventure = &Adventure;
    Member("Aldo", 3, 10);
    AddGoldAndRations(100, 10);
    Form.UpdateParty();
    ASSERT_NE(Form.SelectedCharacter(), nullptr);

    // The party and the chest are emptied first and the form is told afterwards. At that moment
    // the form's shown member is already freed, so ShowPartyCleared must drop it without reading
    // it.
    Party.Clear();
    Party.Chest->InventoryItems.clear();
    Form.ShowPartyCleared();
    EXPECT_EQ(Form.SelectedCharacter(), nullptr);
    EXPECT_EQ(Form.cmbCharacter->count(), 0);
    EXPECT_TRUE(Grid().Captions().isEmpty());
    EXPECT_EQ(TfrmMapForm::LabelMarkup(Form.lblGold), "[COLOR=#808080]Party Gold: 0[/COLOR]");
    EXPECT_EQ(TfrmMapForm::LabelMarkup(Form.lblWeight), "");
}

TEST_F(MapFormTest, StarvationKillsStoresTheDeadAndReportsTheDefeatOnce) {
    Host.Adventure = &Adventure;
    Member("Aldo", 5, 10);
    Member("Bera", 2, 10);
    Member("Cedd", 1, 10);
    // No rations are added, so each meal below makes the food status worse and costs hit points.
    // Aldo goes 5, 4, 2, 0; Bera goes 2, 1, -1; Cedd goes 1, 0.
    Party.FoodStatus = fsHungry;
    Form.UpdateParty();
    // Puts Cedd, the first to die, on the sheet, so his death also tests the fall back to the
    // first member.
    Form.UpdateCharacter(Party.Characters()[2]);

    // Hungry to malnourished: 1 point each; Cedd dies.
    Form.UpdatePartyStatus(true);
    // The newest entry stands at the top of the log, hence startsWith.
    EXPECT_TRUE(Form.LogText().startsWith("Lack of food.  Damage: -1"));
    ASSERT_EQ(Party.Characters().size(), 2u);
    EXPECT_EQ(Party.Characters()[0]->HitPoints, 4);
    EXPECT_EQ(Party.Characters()[1]->HitPoints, 1);
    EXPECT_EQ(Form.SelectedCharacter(), Party.Characters()[0]);
    EXPECT_EQ(TfrmMapForm::LabelMarkup(Form.lblRations), "[COLOR=#808080]Malnourished[/COLOR]");
    EXPECT_TRUE(Host.EndBattles.isEmpty());

    // Malnourished to starving: 2 points; Bera dies.
    Form.UpdatePartyStatus(true);
    ASSERT_EQ(Party.Characters().size(), 1u);
    // Starving: 2 points each meal; Aldo (2) dies and the party is gone.
    Form.UpdatePartyStatus(true);
    EXPECT_TRUE(Party.Characters().empty());
    // One entry after three deaths: the battle end is reported when the last member goes, not for
    // each death.
    EXPECT_EQ(Host.EndBattles, QStringList{"false"});
    EXPECT_EQ(Form.SelectedCharacter(), nullptr);

    ASSERT_EQ(Events.ActionItems.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Events.ActionItems[i]->ActionType, atPlayerKilled);
    EXPECT_EQ(Events.ActionItems[0]->ActionText, "Cedd has perished by starvation.");
    EXPECT_EQ(Events.ActionItems[2]->ActionText, "Aldo has perished by starvation.");

    // Every member was stored with its hit points before it left, so none comes
    // back; a meal nobody died of stores nothing.
    EXPECT_EQ(Host.SavedParties, (QStringList{"Aldo:4,Bera:1,Cedd:0", "Aldo:2,Bera:-1", "Aldo:0"}));
}

TEST_F(MapFormTest, TwoMembersDyingAtTheSameMealEndTheGameOnce) {
    Host.Adventure = &Adventure;
    // The meal costs 2 points, which takes Aldo from 2 to 0 and Bera from 1 to -1, so the party is
    // emptied in one step.
    Member("Aldo", 2, 10);
    Member("Bera", 1, 10);
    Party.FoodStatus = fsMalnourished;
    Form.UpdatePartyStatus(true);
    EXPECT_TRUE(Party.Characters().empty());
    ASSERT_EQ(Events.ActionItems.size(), 2u);
    EXPECT_EQ(Events.ActionItems[0]->ActionText, "Aldo has perished by starvation.");
    EXPECT_EQ(Events.ActionItems[1]->ActionText, "Bera has perished by starvation.");
    EXPECT_EQ(Host.EndBattles, QStringList{"false"});
    // Stored once, with both still in the party.
    EXPECT_EQ(Host.SavedParties, QStringList{"Aldo:0,Bera:-1"});
}

TEST_F(MapFormTest, QuestNotesShowTheirPictureAndRoundTripThroughTheDatabase) {
    ASSERT_NO_FATAL_FAILURE(OpenData());
    struct Case {
        const char* Notes;
        bool Main;
        int Image;
    };
    // The main quest flag goes before the text: "Self Note" gives 22 on an ordinary note but 37 on
    // a main quest.
    for (const Case& c : {Case{"Find the ring", false, 27}, Case{"Self Note", false, 22}, Case{"Self Note", true, 37},
                          Case{"Slay the wyrm", true, 37}}) {
        TQuestNoteItem note;
        note.Notes = c.Notes;
        note.IsMainQuest = c.Main;
        EXPECT_EQ(QuestNoteImageIndex(note), c.Image) << c.Notes << c.Main;
    }

    TQuestNoteItem quest, done;
    quest.Title = "Find the ring";
    quest.Notes = "The ring is in the ruin.";
    quest.IsMainQuest = true;
    done.Title = "Old errand";
    done.Completed = true;
    Data->SaveQuestNotes(&quest);
    Data->SaveQuestNotes(&done);
    Form.RefreshQuestNotes();
    ASSERT_EQ(Form.lvNotes->topLevelItemCount(), 1); // completed notes are not listed
    EXPECT_EQ(Form.lvNotes->topLevelItem(0)->text(1), "The ring is in the ruin.");
    EXPECT_EQ(Form.lvNotes->topLevelItem(0)->data(0, Qt::UserRole + 1).toInt(), 37);

    // Add: typed into the note window.
    QString typed = "Buy rope";
    // Stands in for the user when a dialog opens. It captures typed by reference, so a later
    // dialog gets whatever typed holds by then. The dialog ends as Rejected and the note is still
    // saved, so saving depends on the text and not on the dialog's result. EXPECT is used because
    // ASSERT cannot return from a lambda that yields an int.
    Prompts.OnDialog = [&](QDialog& Dialog) {
        auto* note = qobject_cast<TfrmNote*>(&Dialog);
        EXPECT_NE(note, nullptr);
        if (note)
            note->memNotes->setPlainText(typed);
        return int(QDialog::Rejected);
    };
    Form.AddNote();
    ASSERT_EQ(Form.lvNotes->topLevelItemCount(), 2);
    // findItems searches column 0, and value(0) gives null rather than failing when nothing
    // matches.
    QTreeWidgetItem* rope = Form.lvNotes->findItems("Buy rope", Qt::MatchExactly).value(0);
    ASSERT_NE(rope, nullptr);
    // The typed text became the title, while the notes column reads "Self Note", which is also
    // what selects picture 22.
    EXPECT_EQ(rope->text(1), "Self Note");
    EXPECT_EQ(rope->data(0, Qt::UserRole + 1).toInt(), 22);
    typed.clear();
    Form.AddNote(); // an empty note is not saved
    EXPECT_EQ(Form.lvNotes->topLevelItemCount(), 2);

    // Edit by double click.
    typed = "Buy a long rope";
    emit Form.lvNotes->itemDoubleClicked(rope, 0);
    EXPECT_EQ(Form.lvNotes->findItems("Buy a long rope", Qt::MatchExactly).size(), 1);

    // Delete, answered No and then Yes.
    Form.lvNotes->setCurrentItem(Form.lvNotes->findItems("Buy a long rope", Qt::MatchExactly).value(0));
    Prompts.YesNoAnswers = {false};
    Form.DeleteNote();
    EXPECT_EQ(Form.lvNotes->topLevelItemCount(), 2);
    // The row is looked up again by its text instead of through an older item pointer, which would
    // dangle if the list had been refilled.
    Form.lvNotes->setCurrentItem(Form.lvNotes->findItems("Buy a long rope", Qt::MatchExactly).value(0));
    Prompts.YesNoAnswers = {true};
    Form.DeleteNote();
    ASSERT_EQ(Prompts.Questions.size(), 2);
    EXPECT_EQ(Prompts.Questions[1].Prompt, "Are you sure you want to delete this note?");
    EXPECT_EQ(Form.lvNotes->topLevelItemCount(), 1);
    SQLite::Database db = Database();
    // The pattern matches both "Buy rope" and "Buy a long rope", so it would also catch an edit
    // that had added a second row instead of changing the first.
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM QuestItems WHERE Title LIKE '%rope%'").getInt(), 0);
}

TEST_F(MapFormTest, CastingGoesToTheEngineOfTheMode) {
    Host.Adventure = &Adventure;
    TSpellItem fire;
    fire.Title = "Fire Bolt";
    TBaseCharacter* mage = Member("Mage");
    mage->PrimarySkill = sklSorcery;
    mage->MagicPoints = mage->MaxMagicPoints = 10;
    mage->Spells = {&fire};
    mage->LastSelectedSpell = &fire;
    TBaseCharacter* friendly = Member("Bera");
    TMonster orc;
    orc.Title = "Orc";

    // An empty Call means that no engine may be called, as when a monster is targeted outside
    // battle. A dash inside a call stands for a null argument: in battle a party member as target
    // is passed on as none.
    struct Case {
        TMapMode Mode;
        bool OnMonster;
        QString Call;
    };
    for (const Case& c : {Case{mmOutDoor, false, "CastSpell(Fire Bolt, Mage, Bera)"},
                          Case{mmInDoor, false, "CastSpell(Fire Bolt, Mage, Bera)"},
                          Case{mmBattle, false, "CastBattleSpell(Fire Bolt, Mage, -)"},
                          Case{mmBattle, true, "CastBattleSpell(Fire Bolt, Mage, Orc)"}, Case{mmOutDoor, true, ""},
                          Case{mmInDoor, true, ""}}) {
        SCOPED_TRACE(testing::Message() << c.Mode << c.OnMonster);
        Host.Engines.clear();
        Host.Mode = c.Mode;
        Form.UpdateCharacter(mage);
        // The caster is passed as null in both calls, so the form has to use the member on its
        // sheet, here Mage.
        if (c.OnMonster)
            Form.CastSpellOnMonster(nullptr, &orc);
        else
            Form.CastSpell(nullptr, friendly);
        // Looks at the engines of all three modes, so a call that reached the wrong one fails the
        // case too.
        for (TMapMode mode : {mmOutDoor, mmInDoor, mmBattle})
            EXPECT_EQ(Host.Engines[mode].Calls,
                      mode == c.Mode && !c.Call.isEmpty() ? QStringList{c.Call} : QStringList());
    }

    // The rounds typed into the sheet go into the (shared) spell.
    Host.Engines.clear();
    Host.Mode = mmOutDoor;
    Form.UpdateCharacter(mage);
    // The test sends no PropertyChanged for this row, yet the value must be in fire.Rounds by the
    // time CastSpell returns.
    Grid().SetInteger("Range", 3);
    Form.CastSpell(mage, nullptr);
    EXPECT_EQ(fire.Rounds, 3);
    EXPECT_EQ(Host.Engines[mmOutDoor].Calls, QStringList{"CastSpell(Fire Bolt, Mage, -)"});

    // Nobody shown, or no spell chosen: the reason is logged and the engine leaves its spell mode.
    for (TMapMode mode : {mmOutDoor, mmBattle}) {
        Host.Engines.clear();
        Host.Mode = mode;
        Form.UpdateCharacter(nullptr);
        Form.CastSpell(nullptr, nullptr);
        EXPECT_TRUE(Form.LogText().startsWith("Please select a character."));
        // Naming the caster gets past the check for a shown member, but Bera has no spell
        // selected, so the second message appears instead of the first.
        Form.CastSpellOnMonster(friendly, &orc);
        EXPECT_TRUE(Form.LogText().startsWith("Please select a spell."));
        const QString empty = mode == mmBattle ? "CastBattleSpell(-, -, -)" : "CastSpell(-, -, -)";
        // Two entries, one for each failed cast, both with null arguments. The method called still
        // follows the mode.
        EXPECT_EQ(Host.Engines[mode].Calls, (QStringList{empty, empty}));
    }
}

TEST_F(MapFormTest, CtrlDoubleClickTurnsAWallOfAKeepIntoPath) {
    ASSERT_NO_FATAL_FAILURE(OpenData());
    Host.Adventure = &Adventure;
    TLocation keep;
    keep.LocationType = ltCastle;
    keep.MapWidth = 4;
    keep.MapHeight = 3;
    // Two characters per cell, row by row, four cells to a row; 7 builds a wall and 8 a path. The
    // paths are therefore at (1,1) and (2,1).
    keep.SetMapTiles(" 7 7 7 7 7 8 8 7 7 7 7 7");
    TInDoorPlace map;
    map.BuildMapFromLocation(&keep);
    TRecordingEngine& indoor = Host.Engines[mmInDoor];
    indoor.Map = &map;
    indoor.Camera = QPoint(1, 0);
    Host.Location = &keep;
    const QString before = keep.MapTiles();

    struct Case {
        const char* Name;
        QPoint Pixel;
        Qt::KeyboardModifiers Keys;
        TLocationType Type;
        bool Changes;
    };
    // A cell is the pixel divided by 32 plus the camera. (70, 40) gives (2, 1), and the camera at
    // (1, 0) makes it (3, 1), a wall at index 1 * 4 + 3 = 7. (101, 5) gives x = 4, just past a
    // width of 4. (5, 40) gives (1, 1), which is already a path.
    for (const Case& c : {
             Case{"without Ctrl", QPoint(70, 40), Qt::NoModifier, ltCastle, false},
             Case{"outside the map", QPoint(32 * 3 + 5, 5), Qt::ControlModifier, ltCastle, false},
             Case{"on a path", QPoint(5, 40), Qt::ControlModifier, ltCastle, false},
             Case{"in a dungeon", QPoint(70, 40), Qt::ControlModifier, ltDungeon, false},
             Case{"in a keep", QPoint(70, 40), Qt::ControlModifier, ltCastle, true},
         }) {
        SCOPED_TRACE(c.Name);
        keep.LocationType = c.Type;
        // Undoes the previous case. The tiles must be set before the map is rebuilt, since the map
        // is built from them.
        keep.SetMapTiles(before);
        map.BuildMapFromLocation(&keep);
        Form.GameScreenDblClick(c.Pixel, c.Keys);
        // Both copies are checked: the tile text of the location and the built map, indexed by x
        // and then y.
        EXPECT_EQ(keep.MapTiles(), c.Changes ? QString(" 7 7 7 7 7 8 8 8 7 7 7 7") : before);
        EXPECT_EQ(map.TheMap[3][1].TerrainType, c.Changes ? ttPath : ttWall);
    }

    // In a town, with a real double click on the map.
    keep.LocationType = ltTown;
    keep.SetMapTiles(before);
    map.BuildMapFromLocation(&keep);
    indoor.Camera = QPoint(0, 0);
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::ControlModifier);
    // sendEvent delivers at once, so the result can be read on the next line. With the camera at
    // the origin, pixel (5, 5) is cell (0, 0), the first tile of the text.
    QCoreApplication::sendEvent(Form.GameScreen, &click);
    EXPECT_EQ(keep.MapTiles(), QString(" 8 7 7 7 7 8 8 7 7 7 7 7"));

    // No adventure open: nothing.
    Host.Adventure = nullptr;
    // Pixel (40, 5) is the wall at (1, 0), which Ctrl would open in this town if an adventure were
    // open.
    Form.GameScreenDblClick(QPoint(40, 5), Qt::ControlModifier);
    EXPECT_EQ(map.TheMap[1][0].TerrainType, ttWall);
}

TEST_F(MapFormTest, DisplayAdventureLoadsItAndShowsTheFirstMember) {
    Form.DisplayAdventure(nullptr);
    EXPECT_TRUE(Host.Loaded.empty());
    TBaseCharacter* first = Member("Aldo");
    Member("Bera");
    // The test itself calls neither UpdateParty nor UpdateCharacter; DisplayAdventure alone has to
    // hand the adventure to the host and put the first member on the sheet.
    Form.DisplayAdventure(&Adventure);
    ASSERT_EQ(Host.Loaded.size(), 1u);
    EXPECT_EQ(Host.Loaded[0], &Adventure);
    EXPECT_EQ(Form.SelectedCharacter(), first);
    EXPECT_EQ(Grid().Text("Title"), "Aldo");
}

} // namespace

namespace {

TEST_F(MapFormTest, TheMapCaptionIsReadableOnTheBlackPage) {
    Form.resize(900, 700);
    Form.show();
    Form.grpMap->setTitle(QStringLiteral("Vale of Ash"));
    // Lets the pending layout and paint events run, so the group box has its final size and style
    // before it is grabbed.
    QCoreApplication::processEvents();
    // The caption's strip above the frame holds light text.
    const QImage strip = Form.grpMap->grab(QRect(0, 0, 200, Form.grpMap->fontMetrics().height())).toImage();
    // Counts pixels with a lightness above 150 out of 255. Dark text on the black page would leave
    // the count near zero, while more than 20 means the caption's strokes are light.
    int light = 0;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            light += QColor(strip.pixel(x, y)).lightness() > 150;
    EXPECT_GT(light, 20);
}

} // namespace
