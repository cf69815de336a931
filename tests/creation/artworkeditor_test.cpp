// The art page: pictures stored as PNG text under their titles, reverted, the
// test button's visibility, and the three art prompts stored together.
#include "creation/artworkeditor.h"
#include "platform/picturetext.h"
#include "play/awardforms.h"
#include "widgets/noteform.h"
#include "tests/creation/creationfixture.h"
#include "tests/creation/screenshot.h"
#include "tests/support/ui/answeringprompts.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Holds one art page and a set of scripted answers for its dialogs. Members are built in
// declaration order and destroyed in reverse, so the prompts are installed before the page exists
// and stay installed until it is gone.
class ArtWorkTest : public CreationTest {
protected:
    ArtWorkTest() {
        Page.resize(1000, 650);
        Page.SetShowAward(ShowAward);
        Page.Init();
    }
    // A picture file in a format other than PNG.
    QString PictureFile() {
        // The 40 by 30 size is what the save test expects to get back after decoding the stored
        // text.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        const QString path = Dir.filePath("picture.bmp");
        EXPECT_TRUE(picture.save(path, "BMP"));
        return path;
    }
    QTemporaryDir Dir;
    TAnsweringPrompts Prompts;
    TPromptsInstalled Installed{Prompts};
    TfrmArtWork Page;
};

TEST_F(ArtWorkTest, SaveStoresPNGTextAndRevertClearsIt) {
    // The answer is queued before the click because the button's handler asks for the file name
    // while click() is still running.
    Prompts.FileAnswers.push_back(PictureFile());
    Page.btnOpen->click();
    EXPECT_TRUE(Data.GetArtWork("Welcome").isEmpty()) << "opening stores nothing";
    Page.btnSave->click();
    const QString stored = Data.GetArtWork("Welcome");
    ASSERT_FALSE(stored.isEmpty());
    // The file opened was a BMP, so the PNG signature at the start of the decoded bytes shows that
    // the picture was converted and not copied as it was.
    EXPECT_TRUE(QByteArray::fromBase64(stored.toLatin1()).startsWith("\x89PNG"));
    EXPECT_EQ(Base64ToPNG(stored).size(), QSize(40, 30));

    // Another title holds nothing: the box is cleared.
    Page.cmbTitle->setCurrentText("Party Defeated");
    EXPECT_TRUE(Page.imgMain->pixmap().isNull());
    Page.cmbTitle->setCurrentText("Welcome");
    EXPECT_FALSE(Page.imgMain->pixmap().isNull());

    // Reverting acts on both places at once: the stored text is removed and the box is emptied.
    Page.btnRevert->click();
    EXPECT_TRUE(Data.GetArtWork("Welcome").isEmpty());
    EXPECT_TRUE(Page.imgMain->pixmap().isNull());
    EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('\n').toStdString();
}

TEST_F(ArtWorkTest, AFileThatIsNoPictureIsReportedAndKeepsTheBox) {
    const QString path = Dir.filePath("broken.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The name ends in .png but the content is plain text, so the failure has to come from reading
    // the data, not from the extension.
    file.write("not a picture");
    file.close();
    Prompts.FileAnswers.push_back(path);
    Page.btnOpen->click();
    ASSERT_EQ(Prompts.Messages.size(), 1);
    EXPECT_TRUE(Prompts.Messages[0].startsWith("The picture could not be read"));
}

TEST_F(ArtWorkTest, TestIsOfferedOnlyForTheTwoAwardPictures) {
    const QList<QPair<QString, bool>> cases{{"Welcome", false},
                                            {"Dungeon Cleared", true},
                                            {"Adventure Completed", true},
                                            {"Party Defeated", false},
                                            {"Create Adventure", false}};
    for (const auto& [title, visible] : cases) {
        Page.cmbTitle->setCurrentText(title);
        // The page is never shown here, so isVisible() would be false for every title. isHidden()
        // tells only whether the widget itself was hidden, which is what choosing a title changes.
        EXPECT_EQ(!Page.layTest->isHidden(), visible) << title.toStdString();
    }
    Page.cmbTitle->setCurrentText("Welcome");
    // Called directly because the button is hidden for this title; the method still has to answer
    // with a message.
    Page.TestArtWork();
    EXPECT_EQ(Prompts.Messages.value(0), "No test for this image.");

    QStringList shown;
    // Runs in place of each dialog: it notes the window title and accepts, so nothing waits for a
    // user. The order of the list therefore also shows which dialog each title opened.
    Prompts.OnDialog = [&](QDialog& Dialog) {
        shown << Dialog.windowTitle();
        return int(QDialog::Accepted);
    };
    Page.cmbTitle->setCurrentText("Dungeon Cleared");
    Page.TestArtWork();
    Page.cmbTitle->setCurrentText("Adventure Completed");
    Page.TestArtWork();
    EXPECT_EQ(shown, QStringList({"Dungeon Cleared", " Mini Adventure Completed!"}));
}

TEST_F(ArtWorkTest, EachPromptButtonStoresAllThreePrompts) {
    // These values are set in memory only. What LoadArtPrompts reads back further down therefore
    // depends on the button having stored all three, not just the monster prompt it edits.
    Data.NPCArtPrompt.Prompt = "npc before";
    Data.MonsterArtPrompt.Prompt = "monster before";
    Data.PartyArtPrompt.Prompt = "party before";
    QString shown;
    Prompts.OnDialog = [&shown](QDialog& Dialog) {
        auto* note = qobject_cast<TfrmNote*>(&Dialog);
        // An ASSERT macro returns without a value and would not compile in a lambda that returns
        // int, hence the EXPECT followed by a null test.
        EXPECT_NE(note, nullptr);
        if (note) {
            shown = note->memNotes->toPlainText();
            note->memNotes->setPlainText("monster after");
        }
        return int(QDialog::Accepted);
    };
    Page.btnMonster->click();
    EXPECT_EQ(shown, "monster before");
    Data.LoadArtPrompts();
    EXPECT_EQ(Data.NPCArtPrompt.Prompt, "npc before");
    EXPECT_EQ(Data.MonsterArtPrompt.Prompt, "monster after");
    EXPECT_EQ(Data.PartyArtPrompt.Prompt, "party before");
}

TEST_F(ArtWorkTest, ScreenshotWithAPictureOpen) {
    Prompts.FileAnswers.push_back(PictureFile());
    // The title is chosen before the picture is opened: changing the title loads what is stored
    // under it, which would replace a picture not yet saved.
    Page.cmbTitle->setCurrentText("Dungeon Cleared");
    Page.btnOpen->click();
    SaveScreenshot(Page, "art-work");
}

} // namespace
