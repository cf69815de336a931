// The weapons and armour page: its rows and their mappings, save, delete and
// reload, new entries handed to the party before they are saved, and failures
// shown as messages.
#include "creation/catalogueeditorpage.h"
#include "creation/gridview.h"
#include "creation/newtemplatedialog.h"
#include "creation/weaponseditor.h"
#include "widgets/propertygrid.h"
#include "tests/creation/creationfixture.h"
#include "tests/creation/screenshot.h"
#include "tests/support/datafilefaults.h"
#include "tests/support/ui/answeringprompts.h"
#include "world/armorauxitem.h"
#include "world/armoritem.h"
#include "world/container.h"
#include "world/party.h"
#include "world/weaponitem.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <functional>
#include <memory>

namespace {

// Works the weapons and armour page through its own widgets and compares the page, the loaded
// catalogue and the party's chest after each action. The fixture leaves one sword and one mail in
// the tables, loads the catalogues and then starts the page. Opening a row fills the title and the
// property grid; edits stay there until a save writes them and reloads the catalogue, which
// replaces its objects. Message boxes, questions and dialogs are answered by the installed
// prompts, which also record each message. The later tests make the data file or the session
// refuse writes and check the wording shown.
class WeaponsTest : public CreationTest {
protected:
    WeaponsTest() {
        {
            std::lock_guard guard(Data.Lock());
            Data.Connection().exec("DELETE FROM Weapons; DELETE FROM Armor; DELETE FROM AuxArmor;");
        }
        TWeaponItem sword;
        sword.Title = "Sword";
        sword.Description = "A sharp blade.";
        sword.ModifierType = weapModifierNone;
        sword.HitEffect = weapHitEffectStun;
        sword.WeaponSource = itemSourceTreasure;
        sword.MinDamage = 2;
        sword.MaxDamage = 8;
        Data.SaveWeapon(&sword);
        TArmorItem mail;
        mail.Title = "Chain Mail";
        mail.Description = "Rings of iron.";
        mail.AC = 4;
        mail.AllowRangeAttack = true;
        Data.SaveArmor(&mail);
        Data.LoadCommonWeapons();
        Data.LoadCommonArmor();
        Data.LoadCommonAuxArmor();
        Page.resize(1200, 680);
        // The page starts on the armour view, so tests that want armour open the first row without
        // choosing a view.
        Page.Init();
    }
    // Setting the text already shown makes the combo box signal no change, so a test that needs
    // the view rebuilt goes to another one and back.
    void View(const QString& Text) { Page.cmbView->setCurrentText(Text); }
    void OpenFirst() {
        // A failed assertion leaves this helper but not the calling test, so a test checks the
        // selection itself before relying on it.
        ASSERT_GT(Page.tvItems->RowCount(), 0);
        Page.tvItemsCellDblClick(Page.tvItems->VisibleIDs().front());
    }
    // Answers the new-entry dialog with a title and a description.
    void AnswerNew(const QString& Title, const QString& Description) {
        // The strings are captured by value because the dialog opens later, on the click on New,
        // when this function's arguments may be gone.
        Prompts.OnDialog = [Title, Description](QDialog& Dialog) {
            auto* dialog = qobject_cast<TfrmNewMonster*>(&Dialog);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return int(QDialog::Rejected);
            EXPECT_TRUE(dialog->layCombo->isHidden());
            dialog->edtTitle->setText(Title);
            dialog->memDescription->setPlainText(Description);
            return int(QDialog::Accepted);
        };
    }
    QStringList Values() const {
        QStringList values;
        for (const QString& caption : Page.propItem->Captions())
            values << caption + "=" + Page.propItem->Text(caption);
        return values;
    }

    // Members are destroyed in reverse order: the page goes first, while its prompts are still
    // installed, and the answers go last.
    TAnsweringPrompts Prompts;
    TPromptsInstalled Installed{Prompts};
    TfrmWeapons Page;
};

TEST_F(WeaponsTest, WeaponRowsShowAndReadBackTheirMappings) {
    View("Weapons");
    ASSERT_EQ(Page.tvItems->RowCount(), 1);
    OpenFirst();
    ASSERT_NE(Page.SelectedWeapon(), nullptr);
    EXPECT_EQ(Page.edtTitle->text(), "Sword");
    // The sword sets just its damage, modifier, hit effect and source; the other values are the
    // defaults of a new TWeaponItem after a save and a load.
    EXPECT_EQ(Values(),
              QStringList({"Min Damage=2", "Max Damage=8", "Two Handed=False", "Magic User=False",
                           "Hand to Hand Combat=True", "Rounds=-1", "Min Strength=9", "Skill=", "Hit Effect=Stun",
                           "Hit Modifier=0", "AC Modifier=0", "GP Min=10", "GP Max=20", "Source=Treasure"}))
        << Values().join(", ").toStdString();

    struct Case {
        QString Skill, HitEffect, Source;
        TWeaponModifier Modifier;
        TWeaponHitEffect Effect;
        TItemSource ItemSource;
    };
    const QList<Case> cases{
        {"", "Stun", "Treasure", weapModifierNone, weapHitEffectStun, itemSourceTreasure}, // untouched
        {" ", "None", "Common", weapModifierNone, weapHitEffectNone, itemSourceCommon},
        {"Dexterity", "Stun", "Common", weapModifierDexterity, weapHitEffectStun, itemSourceCommon},
        {"Strength", "None", "Treasure", weapModifierStrength, weapHitEffectNone, itemSourceTreasure},
        {"Intelligence", "None", "Common", weapModifierIntelligence, weapHitEffectNone, itemSourceCommon},
    };
    for (const Case& c : cases) {
        View("Weapons");
        OpenFirst();
        // The case marked untouched skips this edit and shows that saving keeps the stored
        // modifier. The single space does set the property, and must store weapModifierNone too.
        if (!c.Skill.isEmpty())
            Page.propItem->SetText("Skill", c.Skill);
        Page.propItem->SetText("Hit Effect", c.HitEffect);
        Page.propItem->SetText("Source", c.Source);
        Page.btnSave->click();
        EXPECT_EQ(Page.SelectedWeapon(), nullptr) << "the selection is gone after a save";
        // Still one weapon, so a save updates the row instead of adding one. The stored item is
        // fetched afresh in each round, as the reload replaces the objects.
        ASSERT_EQ(Data.CommonWeapons().size(), 1u);
        const TWeaponItem& stored = *Data.CommonWeapons().front();
        EXPECT_EQ(stored.ModifierType, c.Modifier) << c.Skill.toStdString();
        EXPECT_EQ(stored.HitEffect, c.Effect) << c.HitEffect.toStdString();
        EXPECT_EQ(stored.WeaponSource, c.ItemSource) << c.Source.toStdString();
        EXPECT_EQ(stored.MaxDamage, 8);
    }
    EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('\n').toStdString();
}

TEST_F(WeaponsTest, ArmourRowsAndDelete) {
    OpenFirst();
    ASSERT_NE(Page.SelectedArmor(), nullptr);
    EXPECT_EQ(Values(), QStringList({"AC=4", "GP Min=10", "GP Max=20", "Min Strength=10", "Allow Range Attacks=True",
                                     "Source=Common"}))
        << Values().join(", ").toStdString();
    Page.propItem->SetInteger("AC", 6);
    Page.edtTitle->setText("Plate");
    Page.btnSave->click();
    ASSERT_EQ(Data.CommonArmor().size(), 1u);
    EXPECT_EQ(Data.CommonArmor().front()->AC, 6);
    EXPECT_EQ(Data.CommonArmor().front()->Title, "Plate");

    OpenFirst();
    Prompts.YesNoAnswers = {false};
    Page.btnDelete->click();
    EXPECT_EQ(Data.CommonArmor().size(), 1u);
    // The refusal left the item open, so Delete can be clicked again without reopening the row.
    Prompts.YesNoAnswers = {true};
    Page.btnDelete->click();
    EXPECT_TRUE(Data.CommonArmor().empty());
    EXPECT_EQ(Page.tvItems->RowCount(), 0);
    EXPECT_TRUE(Page.pnlItem->isHidden());
}

TEST_F(WeaponsTest, ANewArmourGivenBeforeSaveStaysTheSameObjectInTheChest) {
    AnswerNew("Buckler", "A small shield.");
    View("Aux Armor");
    Page.btnNew->click();
    TArmorAuxItem* made = Page.SelectedAuxArmor();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ID, -1);
    Prompts.YesNoAnswers = {true};
    Page.btnGive->click();
    EXPECT_EQ(Prompts.Messages.value(0), "The party has received the item.");
    // A reference to the live list, so the checks after the save see the chest as it is then, not
    // a copy.
    const auto& chest = Context.MyParty()->Chest->AuxArmor;
    ASSERT_EQ(chest.size(), 1u);
    EXPECT_EQ(chest.front(), made);
    EXPECT_EQ(chest.front()->ID, -1);

    Page.btnSave->click();
    ASSERT_EQ(Data.CommonAuxArmor().size(), 1u);
    EXPECT_EQ(Data.CommonAuxArmor().front()->Title, "Buckler");
    EXPECT_NE(Data.CommonAuxArmor().front(), made) << "the catalogue was reloaded";
    // Leaving the view and coming back makes the page let go of what it had open. The chest must
    // keep the object alive by itself, or the pointer below would dangle.
    View("Weapons");
    View("Aux Armor");
    ASSERT_EQ(chest.size(), 1u);
    EXPECT_EQ(chest.front(), made);
    EXPECT_EQ(chest.front()->Title, "Buckler") << "the object is still alive";
}

TEST_F(WeaponsTest, NewRefusesAnEmptyTitleOrDescriptionAndGiveNeedsAParty) {
    AnswerNew("", "Text");
    Page.btnNew->click();
    AnswerNew("Title", "");
    Page.btnNew->click();
    EXPECT_EQ(Prompts.Messages, QStringList({"You need to specify a title.", "You need to specify a description."}));
    EXPECT_TRUE(Page.pnlItem->isHidden());

    OpenFirst();
    Prompts.YesNoAnswers = {false};
    Page.btnGive->click();
    EXPECT_TRUE(Context.MyParty()->Chest->Armor.empty());
    Context.Party.reset();
    Page.btnGive->click();
    // The two refused entries hold places 0 and 1, so finding this text at 2 also shows that the
    // declined gift gave no message.
    EXPECT_EQ(Prompts.Messages.value(2), "Please create a party first.");
}

TEST_F(WeaponsTest, AViewChangeDropsUnsavedEdits) {
    OpenFirst();
    Page.edtTitle->setText("Changed");
    Page.propItem->SetInteger("AC", 9);
    View("Weapons");
    EXPECT_TRUE(Page.pnlItem->isHidden());
    EXPECT_EQ(Page.SelectedArmor(), nullptr);
    View("Armor");
    OpenFirst();
    EXPECT_EQ(Page.edtTitle->text(), "Chain Mail");
    EXPECT_EQ(Page.propItem->Integer("AC"), 4);
    EXPECT_EQ(Data.CommonArmor().front()->AC, 4);
}

TEST_F(WeaponsTest, AFailedSaveIsShownAsAMessage) {
    OpenFirst();
    {
        std::lock_guard guard(Data.Lock());
        Data.Connection().exec("DROP TABLE Armor;");
    }
    Page.btnSave->click();
    ASSERT_EQ(Prompts.Messages.size(), 1);
    EXPECT_FALSE(Prompts.Messages[0].isEmpty());
}

TEST_F(WeaponsTest, ScreenshotWithAWeaponOpen) {
    View("Weapons");
    OpenFirst();
    SaveScreenshot(Page, "weapons");
}

// A save and a delete that the game data file refuses in mid-session: each box
// names what failed, the engine's reason and what the player can do, and the
// file keeps the armour as it was. Each case starts a data module of its own,
// on a small disk where one can be mounted, so that the disk can be filled.
TEST(WeaponsFaultsTest, AFailedSaveOrDeleteSaysWhatFailedWhyAndWhatToDo) {
    // One way for the file to refuse writes. Fault labels the case and also picks out the one that
    // needs a small disk; Why and Remedy form the end of the expected message.
    struct TCase {
        const char* Fault;
        // Makes the fault; what it returns puts it right again (nothing when it cannot be put right).
        std::function<std::function<void()>(TdmData&, const TSmallDisk&)> Make;
        const char* Why;
        const char* Remedy; // %1 the file
    };
    // SQLite keeps recent commits in the -wal file, so it has to move with the database: a
    // leftover log does not belong to a restored copy.
    const char* damagedRemedy =
        "Close the game and move the game data file %1 aside together with TorvelAdventure.db-wal and "
        "TorvelAdventure.db-shm beside it; then restore it from a copy, or the next start makes a new one.";
    const std::vector<TCase> cases{
        {"full disk",
         [](TdmData& Data, const TSmallDisk& Disk) -> std::function<void()> {
             // An empty log, so that every write needs new room.
             Data.Connection().exec("PRAGMA wal_checkpoint(TRUNCATE)");
             Disk.Fill();
             return [&Data] { QFile::remove(QDir(Data.ProgramFolder()).filePath("filler")); };
         },
         "database or disk is full", "Free some space on the disk, then try again."},
        {"locked by another program",
         [](TdmData& Data, const TSmallDisk&) -> std::function<void()> {
             // With no waiting time a locked write fails at once instead of retrying.
             Data.Connection().setBusyTimeout(0);
             // Shared ownership lets the returned function be copied, as std::function requires,
             // and keeps the second connection and its lock alive until the fault is undone.
             auto other =
                 std::make_shared<SQLite::Database>(Data.DatabaseFileName().toStdString(), SQLite::OPEN_READWRITE);
             other->exec("BEGIN EXCLUSIVE");
             return [other] { other->exec("ROLLBACK"); };
         },
         "database is locked", "Close the other program, then try again."},
        {"read-only",
         [](TdmData& Data, const TSmallDisk&) -> std::function<void()> {
             // This setting makes the connection itself refuse writes, so the case does not depend
             // on file permissions or on the user running the test.
             Data.Connection().exec("PRAGMA query_only = 1");
             return [&Data] { Data.Connection().exec("PRAGMA query_only = 0"); };
         },
         "attempt to write a readonly database", "Make the game data file %1 and its folder writable, then try again."},
        {"damaged",
         [](TdmData& Data, const TSmallDisk&) -> std::function<void()> {
             // The armour's page in the file becomes what no engine wrote; the
             // connection forgets its copy and meets it at the next write.
             Data.Connection().exec("PRAGMA wal_checkpoint(TRUNCATE)");
             // After the checkpoint the main file holds the current page and the log no newer
             // copy. SQLite numbers pages from 1, so page 5 at 4096 bytes a page starts at 4 *
             // 4096 = 16384.
             const int page = Data.Connection().execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'Armor'");
             const int size = Data.Connection().execAndGet("PRAGMA page_size");
             QFile file(Data.DatabaseFileName());
             EXPECT_TRUE(file.open(QIODevice::ReadWrite));
             file.seek(qint64(page - 1) * size);
             file.write(QByteArray(64, '\xff'));
             file.close();
             sqlite3_db_release_memory(Data.Connection().getHandle());
             // Becomes an empty function, so the check on the kept armour is skipped for this
             // case.
             return nullptr;
         },
         "database disk image is malformed", damagedRemedy},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Fault);
        QTemporaryDir folder;
        // Mounted before the data module creates its files in the folder. Being declared between
        // the two, it outlives the module and goes before the folder does.
        const TSmallDisk disk(folder.path(), 16384);
        if (!disk.Mounted() && QByteArray(c.Fault) == "full disk") {
            ADD_FAILURE() << "no small disk can be mounted here";
            continue;
        }
        TdmData data(folder.path());
        ASSERT_TRUE(data.LoadData(nullptr)) << data.LastLoadError().toStdString();
        // The module lives for one round only, so the global pointer is put back at the end of the
        // round.
        TdmData* previous = dmData;
        InstallDataModule(&data);
        {
            // The inner block destroys the page and the prompts while this round's module is still
            // installed.
            TAnsweringPrompts prompts;
            TPromptsInstalled installed{prompts};
            TArmorItem mail;
            mail.Title = "Chain Mail";
            mail.AC = 4;
            data.SaveArmor(&mail);
            data.LoadCommonArmor();
            TfrmWeapons page;
            page.Init();
            page.tvItemsCellDblClick(mail.ID);
            page.propItem->SetInteger("AC", 6);
            // The fault comes after the row is opened and edited, because loading needs a working
            // file. Save and Delete then both meet the same fault.
            const std::function<void()> putRight = c.Make(data, disk);

            page.btnSave->click();
            prompts.YesNoAnswers = {true};
            page.btnDelete->click();
            // For the full disk the first message reads: The armour could not be saved: database
            // or disk is full. Free some space on the disk, then try again.
            const QString tail = QStringLiteral(": ") + QString::fromLatin1(c.Why) + QStringLiteral(". ") +
                                 QString::fromLatin1(c.Remedy).replace("%1", data.DatabaseFileName());
            EXPECT_EQ(prompts.Messages,
                      (QStringList{"The armour could not be saved" + tail, "The armour could not be deleted" + tail}));
            if (putRight) {
                putRight();
                // Reading the file again shows what is stored there: AC 4, not the 6 typed into
                // the page, and a row that the failed delete left in place.
                data.LoadCommonArmor();
                const TArmorItem* kept = FindByID(data.CommonArmor(), mail.ID);
                ASSERT_NE(kept, nullptr) << "the file keeps the armour";
                EXPECT_EQ(kept->AC, 4) << "as it was";
            }
        }
        InstallDataModule(previous);
    }
}

// A session whose saves are refused since start-up says why once, with its
// remedy once, after naming what failed.
TEST_F(WeaponsTest, InASessionThatSavesNothingTheBoxNamesWhatFailedAndGivesNothing) {
    // The reader throws by itself while the data file stays intact, so the refusals below come
    // from what the session remembers, not from a new SQLite error.
    Data.ReadAtStartUp("the party",
                       [] { throw SQLite::Exception("database disk image is malformed", SQLITE_CORRUPT); });
    const QString refused = Data.SessionSaveRefusal();
    ASSERT_EQ(refused.count(QStringLiteral("Move it aside")), 1) << refused.toStdString();
    OpenFirst();
    Page.btnSave->click();
    Prompts.YesNoAnswers = {true, true};
    Page.btnGive->click();
    // Both boxes start with their own action and end with the same session text, which already
    // holds the remedy, so nothing more is added.
    EXPECT_EQ(Prompts.Messages, (QStringList{"The armour could not be saved: " + refused,
                                             "The item could not be given to the party: " + refused}));
    EXPECT_TRUE(Context.MyParty()->Chest->Armor.empty()) << "the party would not keep it";
}

} // namespace
