// The monster template page: sorted list rows, preferences kept through Save,
// New with a base template, duplicate titles, import of new categories, the
// picture box and the test battle.
#include "creation/gridview.h"
#include "creation/monsterseditor.h"
#include "creation/newtemplatedialog.h"
#include "creation/testlocationform.h"
#include "engines/battleengine.h"
#include "play/characterimageform.h"
#include "widgets/propertygrid.h"
#include "tests/creation/creationfixture.h"
#include "tests/creation/screenshot.h"
#include "tests/support/ui/answeringprompts.h"
#include "world/monster.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Fixture with one stored monster and the page opened on it. Spider has a value in each field the
// tests follow through Save, New and import, so a lost or reset field shows up.
class MonstersTest : public CreationTest {
protected:
    MonstersTest() {
        TMonster spider;
        spider.Title = "Spider";
        spider.Description = "Eight legs.";
        spider.VisualDescription = "Hairy.";
        spider.MonsterType = "Insect";
        spider.MonsterSubType = "Minion";
        spider.PartySubType = "Leader";
        spider.LocationType = "Cave";
        spider.Poisonous = true;
        spider.WildernessPreferance = wpGrass;
        spider.Rarity = mrLegendary;
        spider.HPMax = 12;
        spider.MeleeAttack = "Bite";
        spider.PartyType = "Insect";
        QImage frame(32, 32, QImage::Format_ARGB32);
        frame.fill(Qt::red);
        spider.Frames = {frame};
        spider.Image = "";
        // The monster is stored and the catalogue loaded before Page.Init, so the page starts with
        // Spider in its list.
        Data.SaveMonster(&spider);
        Data.LoadMonsters();
        Page.resize(1200, 700);
        Page.SetChooseMonsterPicture(ChooseMonsterPicture);
        Page.Init();
    }
    // Opens a monster by title the way a double click on its row does, and returns the page's
    // selection. It gives null when the title is not in the catalogue.
    TMonster* Open(const QString& Title) {
        for (TMonster* monster : Data.Monsters())
            if (monster->Title == Title) {
                Page.tvMonstersCellDblClick(monster->ID);
                return Page.SelectedMonster();
            }
        return nullptr;
    }
    // Scripts the next New dialogs: the handler fills in the title, a fixed description and the
    // base's name, then accepts. The texts are captured by value because the handler runs after
    // this method has returned.
    void AnswerNew(const QString& Title, const QString& Base) {
        Prompts.OnDialog = [Title, Base](QDialog& Dialog) {
            // A dialog of another type is cancelled, so an unexpected window leads to failed
            // checks and not to a bad cast.
            auto* dialog = qobject_cast<TfrmNewMonster*>(&Dialog);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->edtTitle->setText(Title);
            dialog->memDescription->setPlainText("Made anew.");
            dialog->cmbMonster->setEditText(Base);
            return int(QDialog::Accepted);
        };
    }

    QTemporaryDir Dir;
    // Order matters here: Installed refers to Prompts, and members are destroyed in reverse, so
    // the page goes first while the scripted prompts are still in place.
    TAnsweringPrompts Prompts;
    TPromptsInstalled Installed{Prompts};
    TfrmMonsters Page;
};

TEST_F(MonstersTest, RowsAreSortedAndKeptThroughSave) {
    TMonster* spider = Open("Spider");
    ASSERT_NE(spider, nullptr);
    auto* rarity = qobject_cast<QComboBox*>(Page.propMonster->Editor("Rarity"));
    ASSERT_NE(rarity, nullptr);
    QStringList items;
    for (int i = 0; i < rarity->count(); ++i)
        items << rarity->itemText(i);
    // The expected order is alphabetical, with Legendary before Rare, so a row's index cannot be
    // taken for the enum's value.
    EXPECT_EQ(items, QStringList({"Common", "Legendary", "Rare"}));
    EXPECT_EQ(Page.propMonster->Text("Rarity"), "Legendary");
    EXPECT_EQ(Page.propMonster->Text("Wilderness Preference"), "Grass");
    EXPECT_EQ(Page.propMonster->Kind("StrMax"), TPropertyGrid::rkReadOnly);
    EXPECT_EQ(Page.propMonster->Text("StrMax"), "10");

    Page.propMonster->SetInteger("HPMax", 20);
    Page.btnSave->click();
    // The same pointer is still selected, so this Save updates the open monster without replacing
    // the catalogue object.
    EXPECT_EQ(Page.SelectedMonster(), spider);
    ASSERT_EQ(Data.Monsters().size(), 1u);
    const TMonster& stored = *Data.Monsters().front();
    // HPMax was the one edited row. The other values must come back as the fixture set them, which
    // shows that Save does not reset what the user left alone.
    EXPECT_EQ(stored.WildernessPreferance, wpGrass);
    EXPECT_EQ(stored.Rarity, mrLegendary);
    EXPECT_EQ(stored.HPMax, 20);
    EXPECT_EQ(stored.MonsterSubType, "Minion");
}

TEST_F(MonstersTest, DesertIsShownByNameAndKeptThroughAnUntouchedSave) {
    TMonster* spider = Open("Spider");
    spider->WildernessPreferance = wpDesert;
    // The value was changed behind the page's back, so the monster is opened again to fill the
    // rows from it.
    Open("Spider");
    EXPECT_EQ(Page.propMonster->Text("Wilderness Preference"), "Desert");
    Page.btnSave->click();
    EXPECT_EQ(Data.Monsters().front()->WildernessPreferance, wpDesert);
}

TEST_F(MonstersTest, NewCopiesTheBaseByItsRulesAndRefusesDuplicates) {
    // The base is named by its title, as if typed into the combo box.
    AnswerNew("Cave Spider", "Spider");
    Page.btnNew->click();
    ASSERT_EQ(Data.Monsters().size(), 2u);
    const TMonster* made = nullptr;
    for (const TMonster* monster : Data.Monsters())
        if (monster->Title == "Cave Spider")
            made = monster;
    ASSERT_NE(made, nullptr);
    // These fields are not taken from the base: Spider is poisonous, a Minion, a Leader and has a
    // visual description, yet the new monster starts without them. Its location type becomes
    // "Lair" although Spider has "Cave".
    EXPECT_FALSE(made->Poisonous);
    EXPECT_TRUE(made->MonsterSubType.isEmpty());
    EXPECT_TRUE(made->PartySubType.isEmpty());
    EXPECT_EQ(made->LocationType, "Lair");
    EXPECT_TRUE(made->Image.isEmpty());
    EXPECT_TRUE(made->VisualDescription.isEmpty());
    // From here on the values come from Spider, except the description, which is the one entered
    // in the dialog.
    EXPECT_EQ(made->HPMax, 12);
    EXPECT_EQ(made->MeleeAttack, "Bite");
    EXPECT_EQ(made->MonsterType, "Insect");
    EXPECT_EQ(made->PartyType, "Insect");
    EXPECT_EQ(made->Rarity, mrLegendary);
    EXPECT_EQ(made->Frames.size(), 1);
    EXPECT_EQ(made->Description, "Made anew.");
    EXPECT_EQ(Page.tvMonsters->RowCount(), 2);

    // A duplicate is refused without a reload: the catalogue objects stay.
    const TMonster* before = Data.Monsters().front();
    // The title differs from "Cave Spider" in case and outer spaces, and still counts as a
    // duplicate.
    AnswerNew("  cave SPIDER ", "");
    Page.btnNew->click();
    EXPECT_EQ(Prompts.Messages, QStringList("A monster with this title already exists."));
    EXPECT_EQ(Data.Monsters().size(), 2u);
    EXPECT_EQ(Data.Monsters().front(), before);
}

TEST_F(MonstersTest, ACancelledNewReloadsTheCatalogueAndDropsTheSelection) {
    TMonster* spider = Open("Spider");
    // The address is kept for comparison only: a reload builds new objects, so a changed address
    // shows that it happened.
    const TMonster* before = Data.Monsters().front();
    Prompts.OnDialog = [](QDialog&) { return int(QDialog::Rejected); };
    Page.btnNew->click();
    EXPECT_NE(Data.Monsters().front(), before) << "the catalogue was reloaded";
    EXPECT_EQ(Page.SelectedMonster(), nullptr);
    Page.img1DblClick();
    EXPECT_EQ(spider->Frames.size(), 1) << "commands do nothing without a selection";
    EXPECT_TRUE(Prompts.Messages.isEmpty());
}

TEST_F(MonstersTest, ImportAddsItsCategoryAndSubCategory) {
    TMonster* spider = Open("Spider");
    // The answer has no extension, and the export is expected to add ".JSON" to it.
    Prompts.FileAnswers.push_back(Dir.filePath("spider"));
    Page.btnExport->click();
    const QString written = Dir.filePath("spider.JSON");
    ASSERT_TRUE(QFile::exists(written));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    // The quotes are part of the search text, so whole JSON strings are replaced and a longer text
    // containing the word is left alone. The result is a monster with a new title and with
    // categories the catalogue does not have yet.
    text.replace("\"Spider\"", "\"Giant Beetle\"")
        .replace("\"Insect\"", "\"Crawler\"")
        .replace("\"Minion\"", "\"Swarm\"");
    const QString other = Dir.filePath("beetle.JSON");
    QFile out(other);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    // The file is closed before the import reads it, so all the text has reached the disk.
    out.close();
    Prompts.FileAnswers.push_back(other);
    Page.btnImport->click();
    EXPECT_EQ(Prompts.Messages, QStringList("Giant Beetle imported.")) << text.toStdString();
    QStringList primary, secondary;
    Data.GetMonsterPrimaryCategories(&primary);
    Data.GetMonsterSecondaryCategories(&secondary);
    // Neither category existed before, so finding them here means that the import added them along
    // with the monster.
    EXPECT_TRUE(primary.contains("Crawler"));
    EXPECT_TRUE(secondary.contains("Swarm"));
    EXPECT_EQ(Data.Monsters().size(), 2u);
    EXPECT_EQ(spider->Title, "Spider");
}

TEST_F(MonstersTest, ClearingThePictureEmptiesImage) {
    TMonster* spider = Open("Spider");
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // The picture box's handler is called directly with a picture, which must reach the monster's
    // Image at once, before any Save.
    Page.imgMainPropertiesEditValueChanged(picture);
    EXPECT_FALSE(spider->Image.isEmpty());
    Page.btnSave->click();
    EXPECT_FALSE(Data.Monsters().front()->Image.isEmpty());
    Open("Spider");
    // A null QImage stands for a cleared picture box. It must empty Image and hide the box.
    Page.imgMainPropertiesEditValueChanged(QImage());
    EXPECT_TRUE(Page.SelectedMonster()->Image.isEmpty());
    EXPECT_TRUE(Page.imgMain->isHidden());
}

TEST_F(MonstersTest, UploadTakesThePortraitWindowsPicture) {
    TMonster* spider = Open("Spider");
    const QString file = Dir.filePath("portrait.png");
    QImage picture(24, 24, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(file));
    Prompts.FileAnswers.push_back(file);
    // The portrait window is driven as a user would: its Open command takes the file answer queued
    // above, and accepting hands the picture to the page.
    Prompts.OnDialog = [](QDialog& Dialog) {
        auto* window = qobject_cast<TfrmCharacterImage*>(&Dialog);
        EXPECT_NE(window, nullptr);
        if (!window)
            return int(QDialog::Rejected);
        window->btnOpenClick();
        return int(QDialog::Accepted);
    };
    Page.btnUpload->click();
    // The prompts' messages are printed on failure, since an error shown to the user would explain
    // a missing picture.
    ASSERT_FALSE(spider->Image.isEmpty()) << Prompts.Messages.join('\n').toStdString();
    EXPECT_FALSE(Page.imgMain->isHidden());
    Page.btnSave->click();
    EXPECT_FALSE(Data.Monsters().front()->Image.isEmpty());
}

TEST_F(MonstersTest, TestBattleOpensTheTestWindowOnATwelveByTwelveGrid) {
    TBaseCharacter knight(true);
    knight.Title = "Knight";
    knight.CanBePartyMember = true;
    knight.HitPoints = knight.MaxHitPoints = 12;
    Data.SaveCharacter(&knight);
    // The catalogue is loaded again so that the stored knight can be found when the battle is set
    // up.
    Data.LoadCharacters();
    Open("Spider");
    bool opened = false;
    QPoint size;
    Prompts.OnDialog = [&](QDialog& Dialog) {
        if (auto* window = qobject_cast<TfrmTestLocation*>(&Dialog)) {
            // The window is examined inside the handler, while it is open. The map size is copied
            // out, so the checks after the click do not touch the window.
            opened = window->BattleEngine() != nullptr;
            if (opened)
                size = window->BattleEngine()->MainMap.MapSize;
            SaveScreenshot(*window, "monster-battle");
        }
        return int(QDialog::Rejected);
    };
    Page.btnTest->click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(size, QPoint(12, 12));
    EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('\n').toStdString();
}

TEST_F(MonstersTest, ScreenshotWithATemplateOpen) {
    Open("Spider");
    SaveScreenshot(Page, "monsters");
}

} // namespace
