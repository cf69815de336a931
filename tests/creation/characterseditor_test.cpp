// The NPC template page: its rows and mappings, save, new and delete, export and
// import, the location kinds, the icon frames and the chat's refusal.
#include "creation/characterseditor.h"
#include "creation/gridview.h"
#include "creation/iconeditor.h"
#include "creation/newtemplatedialog.h"
#include "play/noteform.h"
#include "play/propertygrid.h"
#include "tests/creation/creationfixture.h"
#include "tests/creation/screenshot.h"
#include "tests/support/ui/answeringprompts.h"
#include "world/basecharacter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <SQLiteCpp/Statement.h>

namespace {

class CharactersTest : public CreationTest {
protected:
    CharactersTest() {
        const QStringList kinds{"Guard", "Tavern"};
        Data.SetLocationTypes(&kinds, false);
        TBaseCharacter smith(true);
        smith.Title = "Smith";
        smith.Description = "Makes swords.";
        smith.StoreType = stArmory;
        smith.PrimarySkill = sklHandToHand;
        smith.SecondarySkill = skRangeWeapons;
        smith.LocationType = "Forge";
        smith.StrMin = 7;
        smith.StrMax = 15;
        smith.TempermentTraits = "Gruff";
        Data.SaveCharacter(&smith);
        Data.LoadCharacters();
        Page.resize(1200, 700);
        Page.Init();
    }
    TBaseCharacter* OpenFirst() {
        const QList<int> ids = Page.tvCharacters->VisibleIDs();
        if (ids.isEmpty())
            return nullptr;
        Page.tvCharactersCellDblClick(ids.front());
        return Page.SelectedCharacter();
    }
    int RowCount() {
        std::lock_guard guard(Data.Lock());
        SQLite::Statement query(Data.Connection(), "SELECT COUNT(*) FROM NPCS");
        query.executeStep();
        return query.getColumn(0).getInt();
    }
    void AnswerNew(const QString& Title, const QString& Description) {
        Prompts.OnDialog = [Title, Description](QDialog& Dialog) {
            auto* dialog = qobject_cast<TfrmNewMonster*>(&Dialog);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->edtTitle->setText(Title);
            dialog->memDescription->setPlainText(Description);
            return int(QDialog::Accepted);
        };
    }

    QTemporaryDir Dir;
    TAnsweringPrompts Prompts;
    TPromptsInstalled Installed{Prompts};
    TfrmCharacters Page;
};

TEST_F(CharactersTest, RowsShowTheTemplateAndSaveReadsThemBackIntoTheSameRow) {
    TBaseCharacter* smith = OpenFirst();
    ASSERT_NE(smith, nullptr);
    const struct {
        const char* Caption;
        const char* Shown;
    } rows[] = {{"Location", "Forge"}, {"Store Type", "Smith"}, {"Primary Skill", "Melee Combat"},
                {"Secondary Skill", "Range Combat"}, {"Str Min", "7"}, {"Str Max", "15"}, {"Melee Weapon", "Hands"}};
    for (const auto& row : rows)
        EXPECT_EQ(Page.propCharacters->Text(row.Caption), row.Shown) << row.Caption;
    EXPECT_EQ(Page.propCharacters->Captions().first(), "Location");
    EXPECT_EQ(Page.propCharacters->Captions().last(), "Range Count");

    const struct {
        const char* Store;
        TStoreType Type;
        const char* Skill;
        TSkillSet SkillValue;
    } cases[] = {{"Healer", stHealer, "Tinkering", sklTinkering}, {"Tinkerer", stTinkerer, "None", sklNone},
                 {"Provisions", stProvisions, "Ranging", sklRanging}};
    for (const auto& c : cases) {
        Page.propCharacters->SetText("Store Type", c.Store);
        Page.propCharacters->SetText("Secondary Skill", c.Skill);
        Page.btnSave->click();
        EXPECT_EQ(Page.SelectedCharacter(), smith) << "the same object stays selected";
        EXPECT_EQ(RowCount(), 1);
        ASSERT_EQ(Data.Characters().size(), 1u);
        const TBaseCharacter& stored = *Data.Characters().front();
        EXPECT_EQ(stored.StoreType, c.Type) << c.Store;
        EXPECT_EQ(stored.SecondarySkill, c.SkillValue) << c.Skill;
        EXPECT_EQ(stored.LocationType, "Forge") << "a kind outside the list is kept";
    }
    EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('\n').toStdString();
}

TEST_F(CharactersTest, NewRefusesEmptyTextsAndIsStoredOnlyBySave) {
    AnswerNew("", "x");
    Page.btnNew->click();
    AnswerNew("x", "");
    Page.btnNew->click();
    EXPECT_EQ(Prompts.Messages, QStringList({"You need to specify a title.", "You need to specify a description."}));

    AnswerNew("Baker", "Bakes bread.");
    Page.btnNew->click();
    TBaseCharacter* baker = Page.SelectedCharacter();
    ASSERT_NE(baker, nullptr);
    EXPECT_EQ(baker->ID, -1);
    EXPECT_EQ(Page.tvCharacters->RowCount(), 1);
    Page.btnSave->click();
    EXPECT_EQ(Page.tvCharacters->RowCount(), 2);
    EXPECT_NE(baker->ID, -1);
    Page.btnSave->click();
    EXPECT_EQ(RowCount(), 2) << "a second Save updates the same row";
}

TEST_F(CharactersTest, DeleteOfANeverStoredTemplateRemovesNoRow) {
    AnswerNew("Baker", "Bakes bread.");
    Page.btnNew->click();
    Prompts.YesNoAnswers = {true};
    Page.btnDelete->click();
    EXPECT_EQ(RowCount(), 1);
    EXPECT_TRUE(Page.pnlCharacter->isHidden());
    EXPECT_EQ(Page.SelectedCharacter(), nullptr);

    OpenFirst();
    Prompts.YesNoAnswers = {true};
    Page.btnDelete->click();
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(Page.tvCharacters->RowCount(), 0);
}

TEST_F(CharactersTest, ExportThenImportRefusesADuplicateAndAddsTheLocationKind) {
    OpenFirst();
    const QString base = Dir.filePath("smith.JSON");
    Prompts.FileAnswers.push_back(base);
    Page.btnExport->click();
    const QString written = base + ".JSON";
    ASSERT_TRUE(QFile::exists(written)) << "the suffix is appended whatever the name ends with";

    for (const QString& title : {QStringLiteral("SMITH"), QStringLiteral("  Smith ")}) {
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        const QString other = Dir.filePath("other.JSON");
        QFile out(other);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.replace("\"Smith\"", "\"" + title + "\"").toUtf8());
        out.close();
        Prompts.Messages.clear();
        Prompts.FileAnswers.push_back(other);
        Page.btnImport->click();
        EXPECT_EQ(Prompts.Messages, QStringList("A NPC with the title " + title + " already exists."));
        EXPECT_EQ(RowCount(), 1);
    }

    // Renamed in the catalogue, the file imports as a new template.
    OpenFirst();
    Page.edtTitle->setText("Old Smith");
    Page.btnSave->click();
    Prompts.Messages.clear();
    Prompts.FileAnswers.push_back(written);
    Page.btnImport->click();
    EXPECT_EQ(Prompts.Messages, QStringList("Smith imported."));
    EXPECT_EQ(RowCount(), 2);
    EXPECT_TRUE(Page.Locations().contains("Forge"));
    QStringList stored;
    Data.GetLocationTypes(&stored, false);
    EXPECT_TRUE(stored.contains("Forge"));
    const TBaseCharacter* back = nullptr;
    for (const TBaseCharacter* npc : Data.Characters())
        if (npc->Title == "Smith")
            back = npc;
    ASSERT_NE(back, nullptr);
    const TBaseCharacter fresh(true);
    EXPECT_EQ(back->StrMin, fresh.StrMin);
    EXPECT_EQ(back->StrMax, fresh.StrMax);
    EXPECT_EQ(back->TempermentTraits, fresh.TempermentTraits);
    EXPECT_EQ(back->StoreType, stArmory);
}

TEST_F(CharactersTest, UnreadableImportsStoreNothingAndShowOneMessage) {
    const QString junk = Dir.filePath("junk.JSON");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no template");
    file.close();
    for (const QString& name : {junk, Dir.filePath("missing.JSON")}) {
        Prompts.Messages.clear();
        Prompts.FileAnswers.push_back(name);
        Page.btnImport->click();
        EXPECT_EQ(Prompts.Messages.size(), 1) << name.toStdString();
        EXPECT_EQ(RowCount(), 1);
    }
}

TEST_F(CharactersTest, IconFramesAreMadeInOrder) {
    TBaseCharacter* smith = OpenFirst();
    ASSERT_NE(smith, nullptr);
    Prompts.OnDialog = [](QDialog&) { return int(QDialog::Rejected); };
    Page.img2DblClick();
    Page.img3DblClick();
    EXPECT_EQ(Prompts.Messages,
              QStringList({"Please create the first image.", "Please create the middle image first."}));
    EXPECT_TRUE(smith->Frames.isEmpty());
    Page.img1DblClick();
    ASSERT_EQ(smith->Frames.size(), 1);
    EXPECT_EQ(smith->Frames[0].size(), QSize(32, 32));
    EXPECT_FALSE(Page.img1->pixmap().isNull());
    Page.img3DblClick();
    EXPECT_EQ(Prompts.Messages.size(), 3);
    EXPECT_EQ(smith->Frames.size(), 1);
}

TEST_F(CharactersTest, TraitsLocationsAndChat) {
    TBaseCharacter* smith = OpenFirst();
    Prompts.OnDialog = [](QDialog& Dialog) {
        if (auto* note = qobject_cast<TfrmNote*>(&Dialog))
            note->memNotes->setPlainText(note->memNotes->toPlainText() + "\nLoud");
        return int(QDialog::Accepted);
    };
    Page.btnTraits->click();
    EXPECT_EQ(smith->TempermentTraits, "Gruff\nLoud");
    Page.btnLocations->click();
    QStringList stored;
    Data.GetLocationTypes(&stored, false);
    EXPECT_TRUE(stored.contains("Loud"));

    Context.Party.reset();
    Page.btnChat->click();
    EXPECT_EQ(Prompts.Messages, QStringList("Please create a party first."));
}

TEST_F(CharactersTest, ScreenshotWithATemplateOpen) {
    OpenFirst();
    SaveScreenshot(Page, "characters");
}

} // namespace
