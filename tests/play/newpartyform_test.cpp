/*
 * Drives the party editor as a player would and checks the party, its chest, the stored copy and
 * the widgets afterwards. The fixture installs a data module on a temporary folder and prompts
 * that answer from a script, so no dialog waits for a person. Tests fill the party with AddMember,
 * open an editor on it with Init, then call the click handlers directly. Answers and dialog
 * handlers must be set before the click that needs them, and the editor works on the same TParty
 * object the tests read.
 */
#include "play/addpartymembersform.h"
#include "play/iconeditorseam.h"
#include "play/newpartyform.h"
#include "widgets/propertygrid.h"
#include "platform/picturetext.h"
#include "storage/datamodule.h"
#include "tests/support/ui/answeringprompts.h"
#include "world/basecharacter.h"
#include "world/cataloguelookup.h"
#include "world/container.h"
#include "world/firstnames.h"
#include "world/newpartymember.h"
#include "world/party.h"
#include "world/spellitem.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The party editor on a party of the player, against a seeded temporary database.
class PartyEditorTest : public ::testing::Test {
protected:
    // The order of these fields matters: Data opens on Folder's path and Installed refers to
    // Prompts, so each must be built after the one it uses and destroyed before it.
    QTemporaryDir Folder;
    TdmData Data{Folder.path()};
    TAnsweringPrompts Prompts;
    TPromptsInstalled Installed{Prompts};
    TParty Party;

    PartyEditorTest() {
        InstallDataModule(&Data);
        EXPECT_TRUE(Data.LoadData(nullptr)) << Data.LastLoadError().toStdString();
        Data.LoadCommonAuxArmor();
    }
    // This body runs before the fields are destroyed, so the data module is uninstalled while Data
    // still exists.
    ~PartyEditorTest() override { InstallDataModule(nullptr); }

    // The titles of the characters that may join a party, in the data module's order. The tests
    // use the position in this list as the row in the add-members dialog.
    QStringList PartyTemplates() const {
        QStringList titles;
        for (const TBaseCharacter* npc : Data.Characters())
            if (npc->CanBePartyMember)
                titles << npc->Title;
        return titles;
    }
    // Adds a member straight to the party, without the dialog or its limit of five.
    TBaseCharacter* AddMember(const QString& Template) {
        return AddNewPartyMember(Party, *Data.GetCharacterByTitle(Template));
    }
    // Reads the first inventory item as the gold. The result is -1 when the chest has no item,
    // which differs from a chest with zero coins.
    int Gold() const {
        return Party.Chest->InventoryItems.empty() ? -1 : Party.Chest->InventoryItems.front()->GoldCoins;
    }
    // Ticks the first Count entries of the add-members dialog and presses OK.
    void TickAndConfirm(int Count) {
        // Count is copied into the handler, because the handler runs later, when the click opens
        // the dialog. It stays in place for later dialogs too. The cast is to a reference, so a
        // dialog of another type throws instead of passing unnoticed.
        Prompts.OnDialog = [Count](QDialog& Dialog) {
            auto& add = dynamic_cast<TfrmAddPartyMembers&>(Dialog);
            for (int row = 0; row < Count; ++row)
                add.SetTicked(row, true);
            return int(QDialog::Accepted);
        };
    }
    // Takes any container of pointers to things with a Title, so that weapons, armour, spells and
    // characters share it.
    static QStringList Titles(const auto& Items) {
        QStringList titles;
        for (const auto* item : Items)
            titles << item->Title;
        return titles;
    }
};

TEST_F(PartyEditorTest, NewAddsUpToFiveMembersThenSaysTheLimit) {
    const QStringList templates = PartyTemplates();
    ASSERT_GE(templates.size(), 3);
    // The remainder reuses templates when there are fewer than four: with three, the fourth member
    // is made from template 0 again.
    for (int i = 0; i < 4; ++i)
        AddMember(templates[i % templates.size()]);
    TfrmNewParty editor(Party);
    editor.Init(0);
    // Four members and three ticks would make seven. The first tick fills the fifth place, the
    // others are refused, and the limit is told once.
    TickAndConfirm(3);
    editor.btnNewClick();
    EXPECT_EQ(Party.Characters().size(), 5u);
    EXPECT_EQ(Prompts.Messages, QStringList{"A maximum of 5 characters are allowed in a party."});
    EXPECT_EQ(editor.lvPlayers->count(), 5);
    // The member that got in comes from the first ticked row.
    EXPECT_EQ(Party.Characters().back()->ClassName, templates[0]);

    // A full party is refused before the dialog opens.
    Prompts.Messages.clear();
    editor.btnNewClick();
    // The count is still 1 from the first click, so this click opened no dialog.
    EXPECT_EQ(Prompts.DialogCount, 1);
    EXPECT_EQ(Prompts.Messages, QStringList{"A maximum of 5 characters are allowed in a party."});
}

TEST_F(PartyEditorTest, NewMemberCarriesTheStartingKitANameAndPaysGold) {
    for (const QString& title : PartyTemplates()) {
        SCOPED_TRACE(title.toStdString());
        // The party and the chest's inventory are emptied for each template, so that Gold() below
        // starts from the first member's payment alone.
        Party.Clear();
        Party.Chest->InventoryItems.clear();
        TfrmNewParty editor(Party);
        TBaseCharacter* member = AddMember(title);
        EXPECT_GE(Gold(), 10);
        EXPECT_LE(Gold(), 39);
        // A second member pays into the same first item, so its share is the difference: 25 coins
        // before and 45 after would mean it brought 20.
        const int before = Gold();
        AddMember(title);
        EXPECT_GE(Gold() - before, 10);
        EXPECT_LE(Gold() - before, 39);

        EXPECT_EQ(member->ClassName, title);
        // A new member is not stored yet; MemberEditorAndGrid sees the ID turn positive after a
        // save.
        EXPECT_EQ(member->ID, -1);
        const auto& names = FirstNames(member->IsFemale);
        EXPECT_NE(std::find(names.begin(), names.end(), member->Title), names.end()) << member->Title.toStdString();
        EXPECT_TRUE(Titles(member->Possesions->Weapons).contains("Dagger"));
        EXPECT_TRUE(Titles(member->Possesions->Armor).contains("Cloth Armor"));
        const QStringList spells = Titles(member->Spells);
        // Teleport needs sorcery as well as the ability to cast, while Unseal comes with casting
        // alone.
        EXPECT_EQ(spells.contains("Teleport"), member->CanCastSpells() && member->HasSorcery());
        EXPECT_EQ(spells.contains("Unseal"), member->CanCastSpells());
    }
}

TEST_F(PartyEditorTest, DeleteKeepsEachChestItemOnceAndClearThenNewGivesFreshGold) {
    const QStringList templates = PartyTemplates();
    AddMember(templates[0]);
    AddMember(templates[1]);
    // Made from the same template as the member to be deleted, so only the title set next tells
    // the two apart.
    TBaseCharacter* kept = AddMember(templates[0]);
    kept->Title = "Keeper";
    Party.Chest->Weapons.push_back(Catalogue()->GetWeaponByTitle("Dagger"));
    Party.Chest->Armor.push_back(Catalogue()->GetArmorByTitle("Cloth Armor"));
    Party.Chest->AuxArmor.push_back(Catalogue()->CommonAuxArmor().front());
    // The party is stored before the delete, so the reload below would show a chest item written
    // twice or a member left behind.
    Data.SaveParty(&Party);

    TfrmNewParty editor(Party);
    editor.Init(0);
    editor.SelectPlayer(0);
    // One answer is queued for the one question that the delete asks.
    Prompts.YesNoAnswers = {true};
    editor.DeleteCharacterClick();
    EXPECT_EQ(Prompts.Questions.front().Prompt, "Do you want to delete this party member?");
    ASSERT_EQ(Party.Characters().size(), 2u);
    EXPECT_EQ(Party.Characters().back()->Title, "Keeper");
    // The deleted member must not stay selected, or the editor would go on showing a character
    // that has left the party.
    EXPECT_EQ(editor.SelectedPlayer(), nullptr);
    EXPECT_EQ(editor.lvPlayers->count(), 2);
    auto once = [](const TContainerOfInventory& Chest) {
        EXPECT_EQ(Chest.Weapons.size(), 1u);
        EXPECT_EQ(Chest.Armor.size(), 1u);
        EXPECT_EQ(Chest.AuxArmor.size(), 1u);
    };
    once(*Party.Chest);
    // A second party read from the database shows what the delete stored, apart from what is in
    // memory.
    TParty reloaded;
    Data.LoadParty(&reloaded);
    EXPECT_EQ(reloaded.Characters().size(), 2u);
    once(*reloaded.Chest);

    // Clear empties the chest, gold included; the next member brings fresh gold.
    Prompts.YesNoAnswers = {true};
    editor.btnClearClick();
    // Questions pile up over the test: the first is the delete's, the last is this one.
    EXPECT_EQ(Prompts.Questions.back().Prompt,
              "This will delete all the party members and clear the inventory.  Continue?");
    EXPECT_TRUE(Party.Characters().empty());
    EXPECT_TRUE(Party.Chest->InventoryItems.empty());
    EXPECT_TRUE(Party.Chest->Weapons.empty());
    TickAndConfirm(1);
    editor.btnNewClick();
    ASSERT_EQ(Party.Characters().size(), 1u);
    ASSERT_EQ(Party.Chest->InventoryItems.size(), 1u);
    EXPECT_EQ(Party.Chest->InventoryItems.front()->ItemType, itGold);
    // Gold left from the three earlier members would be at least 30, and with the new member's 10
    // at least 40, so the upper bound also catches old gold that was kept.
    EXPECT_GE(Gold(), 10);
    EXPECT_LE(Gold(), 39);
}

TEST_F(PartyEditorTest, NoOnDeleteOrClearChangesNothing) {
    AddMember(PartyTemplates()[0]);
    TfrmNewParty editor(Party);
    editor.Init(0);
    editor.SelectPlayer(0);
    // No answers are queued here, and the prompts then answer No. Both questions must still have
    // been asked.
    editor.DeleteCharacterClick();
    editor.btnClearClick();
    EXPECT_EQ(Party.Characters().size(), 1u);
    EXPECT_EQ(Prompts.Questions.size(), 2u);
}

TEST_F(PartyEditorTest, MoveUpAndDownSwapNeighboursButNotPastTheEnds) {
    const QString t = PartyTemplates()[0];
    for (const char* name : {"A", "B", "C"})
        AddMember(t)->Title = name;
    TfrmNewParty editor(Party);
    editor.Init(0);
    auto order = [&] { return Titles(Party.Characters()); };
    struct TCase {
        int Row;
        bool Up;
        QStringList Expected;
    } cases[] = {{0, true, {"A", "B", "C"}},
                 {2, false, {"A", "B", "C"}},
                 {0, false, {"B", "A", "C"}},
                 {2, true, {"B", "C", "A"}}};
    // The moves act on the list's current row, and each case starts from the order the last one
    // left. The first two are at the ends and change nothing; then row 0 down gives B, A, C, and
    // row 2 up gives B, C, A.
    for (const TCase& c : cases) {
        editor.lvPlayers->setCurrentRow(c.Row);
        c.Up ? editor.pmiMoveUpClick() : editor.pmiMoveDownClick();
        EXPECT_EQ(order(), c.Expected);
        EXPECT_EQ(editor.lvPlayers->item(0)->text(), c.Expected[0]);
    }
}

TEST_F(PartyEditorTest, MemberEditorAndGrid) {
    TBaseCharacter* member = AddMember(PartyTemplates()[0]);
    // A title equal to the class name counts as no name yet, so the title box below is empty.
    member->Title = member->ClassName;
    member->Strength = 15; // level 2
    member->Dexterity = 10;
    member->Intelligence = 10;
    member->MaxHitPoints = 15;
    // 7 of 15 is below half, since twice 7 is 14, so the HP row takes the warning colour.
    member->HitPoints = 7;
    member->PrimarySkill = sklDefense;
    TfrmNewParty editor(Party);
    editor.Init(2);
    EXPECT_EQ(editor.PartyLevelText(), "Party Level:2");
    editor.SelectPlayer(0);
    ASSERT_NE(editor.edtTitle, nullptr);
    EXPECT_EQ(editor.edtTitle->text(), "");
    TPropertyGrid& grid = *editor.propCharacter;
    EXPECT_EQ(grid.Style("HP").Background, TPropertyGrid::WarningStyle.Background);
    EXPECT_EQ(grid.Text("Weapon"), "Dagger");
    EXPECT_TRUE(grid.Captions().contains("Aux Armor"));
    EXPECT_EQ(grid.Kind("Primary Skill"), TPropertyGrid::rkReadOnly);
    EXPECT_EQ(grid.Text("Primary Skill"), "Defense");

    // Save at level 2 stores the party and only renames the entry.
    editor.edtTitle->setText("Bram");
    // QLineEdit sends textEdited for typing but not for setText, so the test sends it by hand.
    emit editor.edtTitle->textEdited("Bram");
    editor.SaveCharacterClick();
    EXPECT_EQ(member->Title, "Bram");
    EXPECT_EQ(member->PrimarySkill, sklDefense);
    EXPECT_EQ(editor.lvPlayers->item(0)->text(), "Bram");
    // The ID was -1 for a new member; a positive one shows that the save reached the database.
    EXPECT_GT(member->ID, 0);

    // 8 of 15 is not below half; below level 2 the skills are choices.
    member->HitPoints = 8;
    member->Strength = 10;
    editor.ShowCharacterEditor();
    EXPECT_EQ(grid.Style("HP").Background, QColor());
    EXPECT_EQ(grid.Kind("Primary Skill"), TPropertyGrid::rkList);
    const TSkillSet secondary = member->SecondarySkill;
    grid.SetText("Primary Skill", "Ranging");
    // A text that names no skill must leave the old value in place, while the valid primary skill
    // beside it is still saved.
    grid.SetText("Secondary Skill", "no such skill");
    editor.SaveCharacterClick();
    EXPECT_EQ(member->PrimarySkill, sklRanging);
    EXPECT_EQ(member->SecondarySkill, secondary);

    // Sex and description go to the member at once.
    editor.cbxSex->setCurrentText("Female");
    // Choosing an entry in code does not send activated, which Qt keeps for the user's choice. No
    // save follows, so the change must come from this signal.
    emit editor.cbxSex->activated(1);
    EXPECT_TRUE(member->IsFemale);
}

TEST_F(PartyEditorTest, WeaponAndAuxArmourRowsFollowTheFirstWeapon) {
    TBaseCharacter* member = AddMember(PartyTemplates()[0]);
    member->Strength = 10;
    TfrmNewParty editor(Party);
    editor.Init(0);
    editor.SelectPlayer(0);
    struct TCase {
        const char* Weapon; // nullptr: none
        bool WeaponRow, Warning, AuxRow;
    } cases[] = {{nullptr, false, false, true},
                 {"Dagger", true, false, true},
                 {"Broad Sword", true, true, true},    // needs strength 12
                 {"Quaterstaff", true, false, false}}; // two-handed
    // Each case replaces the member's weapons and refreshes the grid. Strength 10 is enough for
    // the Dagger but not for the Broad Sword, which needs 12, so only that row warns. The
    // Quaterstaff takes both hands, and the Aux Armor row goes.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Weapon ? c.Weapon : "none");
        member->Possesions->Weapons.clear();
        if (c.Weapon)
            member->Possesions->Weapons.push_back(Catalogue()->GetWeaponByTitle(c.Weapon));
        editor.ShowCharacterProperties();
        const QStringList rows = editor.propCharacter->Captions();
        EXPECT_EQ(rows.contains("Weapon"), c.WeaponRow);
        EXPECT_EQ(editor.propCharacter->Style("Weapon").Background == TPropertyGrid::WarningStyle.Background,
                  c.Warning);
        EXPECT_EQ(rows.contains("Aux Armor"), c.AuxRow);
    }
}

TEST_F(PartyEditorTest, IconBoxesEditTheFrameAppendTheNextOrDoNothing) {
    TBaseCharacter* member = AddMember(PartyTemplates()[0]);
    member->Frames.clear();
    TfrmNewParty editor(Party);
    editor.Init(0);
    editor.SelectPlayer(0);
    // Slots count from 1, so slot 1 is Frames[0] and imgIcons[0]. Only the next free slot may add
    // a frame, and with no frames that is slot 1.
    editor.IconClick(3); // two short of slot 3
    EXPECT_TRUE(member->Frames.isEmpty());
    editor.IconClick(1); // the stand-in editor cancels, and the new bitmap is kept
    ASSERT_EQ(member->Frames.size(), 1);
    EXPECT_EQ(member->Frames[0].size(), QSize(32, 32));

    // This editor paints the bitmap red and returns true, as if the user had accepted the drawing.
    SetIconEditor([](QWidget*, QImage& Bitmap) {
        Bitmap.fill(Qt::red);
        return true;
    });
    editor.IconClick(1);
    // The hook is set outside the fixture, and its teardown does not reset it, so it is emptied
    // here before another test can meet the red painter.
    SetIconEditor({});
    EXPECT_EQ(member->Frames[0].pixelColor(0, 0), QColor(Qt::red));
    EXPECT_FALSE(editor.imgIcons[0]->icon().isNull());
}

// The member's actions stay in sight under the scrolling editor, even for a
// member with a portrait, in a window that fits a 1366 by 768 screen.
TEST_F(PartyEditorTest, SaveAndDeleteAreInSightAt1366By768) {
    const QStringList templates = PartyTemplates();
    AddMember(templates[0]);
    // With a single template the remainder is 0, so the index stays in range.
    TBaseCharacter* pictured = AddMember(templates[1 % templates.size()]);
    QImage portrait(200, 200, QImage::Format_RGB32);
    portrait.fill(QColor(120, 90, 60));
    pictured->PersonalImageBytes = PNGToBase64(portrait);
    TfrmNewParty editor(Party);
    editor.Init(1);
    editor.show();
    EXPECT_TRUE(editor.grpActions->isHidden()) << "no member, no actions";
    editor.SelectPlayer(1);
    QApplication::processEvents();
    // The frame geometry includes the title bar and borders, which also have to fit on the screen.
    EXPECT_LE(editor.frameGeometry().width(), 1366);
    EXPECT_LE(editor.frameGeometry().height(), 768);
    for (QToolButton* button : {editor.btnEditPersonalImage, editor.btnSaveCharacter, editor.btnDeleteCharacter}) {
        SCOPED_TRACE(button->toolTip().toStdString());
        EXPECT_TRUE(button->isVisible());
        // The button's rectangle is moved into the editor's coordinates first, since the button
        // sits inside nested widgets.
        EXPECT_TRUE(editor.rect().contains(QRect(button->mapTo(&editor, QPoint(0, 0)), button->size())));
        // isVisible stays true for a widget scrolled out of sight; the visible region shrinks when
        // a parent clips it, so it must equal the whole button.
        EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect());
    }
    ASSERT_TRUE(editor.grab().save(QDir::current().filePath("partyeditor_actions.png")));
    // Delete acts on the member the editor shows.
    Prompts.YesNoAnswers = {true};
    QTest::mouseClick(editor.btnDeleteCharacter, Qt::LeftButton);
    ASSERT_EQ(Prompts.Questions.size(), 1);
    EXPECT_EQ(Prompts.Questions[0].Prompt, "Do you want to delete this party member?");
    EXPECT_EQ(Party.Characters().size(), 1u);
    EXPECT_TRUE(editor.grpActions->isHidden());
}

TEST_F(PartyEditorTest, Screenshot) {
    const QStringList templates = PartyTemplates();
    for (int i = 0; i < 4; ++i)
        AddMember(templates[i % templates.size()]);
    TfrmNewParty editor(Party);
    editor.Init(1);
    editor.show();
    editor.SelectPlayer(1);
    QApplication::processEvents();
    EXPECT_LE(editor.width(), 1366);
    EXPECT_LE(editor.height(), 768);
    ASSERT_TRUE(editor.grab().save(QDir::current().filePath("partyeditor.png")));

    TfrmAddPartyMembers add;
    add.Init();
    add.show();
    QApplication::processEvents();
    ASSERT_TRUE(add.grab().save(QDir::current().filePath("addpartymembers.png")));
}

} // namespace
