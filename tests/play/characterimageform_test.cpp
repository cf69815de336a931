/*
 * Drives the portrait window against a fake image server and checks what reaches the character or
 * monster behind it. Generating and opening a file change only the picture the window holds; Save
 * writes it to the owner as base64 PNG, while Revert empties the owner's picture directly.
 * Requests run on background workers, so the tests wait in two stages: for the hourglass to go,
 * and, where a late reply could do harm, for the workers to end. The prompt texts are checked
 * separately, without a window.
 */
#include "ai/backgroundwork.h"
#include "ai/portraitprompts.h"
#include "platform/picturetext.h"
#include "play/characterimageform.h"
#include "tests/support/ui/answeringprompts.h"
#include "tests/support/modelfixture.h"
#include "world/basecharacter.h"
#include "world/monster.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using Fake = TFakeOpenAiServer;

// One flat colour lets a test tell from pixel (0, 0) which picture arrived, and the unequal sides
// would reveal swapped width and height.
QImage SamplePicture(QColor Colour = Qt::darkGreen) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Colour);
    return picture;
}

std::string PngBase64(const QImage& Picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Picture.save(&buffer, "PNG");
    return bytes.toBase64().toStdString();
}

class PortraitWindowTest : public TModelTest {
protected:
    TAnsweringPrompts Prompts;
    // Declared after Prompts because it is built from it. Members are destroyed in reverse order,
    // so the installation ends while the prompts still exist.
    TPromptsInstalled Installed{Prompts};
    TBaseCharacter Mira;
    TMonster Ghoul;

    PortraitWindowTest() {
        Data.PartyArtPrompt.Prompt = "Draw a party portrait.";
        Data.MonsterArtPrompt.Prompt = "Draw a monster.";
        Mira.Title = "Mira";
        Mira.TemplateTitle = "Ranger";
        Mira.ClassName = "Ranger";
        Mira.IsFemale = true;
        // Hyphen, comma, quotes, line break, apostrophe and backslash are there to be dropped from
        // the prompt. None leaves a space behind, so the text around the line break closes up to
        // "quiet.Shes".
        Mira.Description = "A sharp-eyed scout, quick and \"quiet\".\r\nShe's loyal\\brave";
        Ghoul.MonsterType = "Undead";
        Ghoul.Description = "A bone-white, \"hungry\"\n\nghoul's shade";
    }
    // Waits until no picture request of the window holds the hourglass.
    static bool RequestsDone() {
        return QTest::qWaitFor([] { return QApplication::overrideCursor() == nullptr; }, 10000);
    }
};

TEST_F(PortraitWindowTest, PromptsMatchTheGoldenTexts) {
    // Without a visual description two spaces remain before "Only". With one, the party prompt
    // carries it twice, as the next check shows, while the monster prompt carries it once and
    // leaves no double space when it is empty.
    EXPECT_EQ(PartyMemberPortraitPrompt(Data.PartyArtPrompt.Prompt, Mira),
              "Draw a party portrait. Role: Ranger Character Description: A female Mira (Ranger)  A sharpeyed scout "
              "quick and quiet.Shes loyalbrave  Only draw the character do not include text.");
    Mira.VisualDescription = "Green cloak, tall";
    EXPECT_EQ(PartyMemberPortraitPrompt(Data.PartyArtPrompt.Prompt, Mira),
              "Draw a party portrait. Role: Ranger Character Description: A female Mira (Ranger)  A sharpeyed scout "
              "quick and quiet.Shes loyalbrave Green cloak tall Green cloak tall Only draw the character do not "
              "include text.");
    EXPECT_EQ(MonsterPortraitPrompt(Data.MonsterArtPrompt.Prompt, Ghoul),
              "Draw a monster. Role: Undead Monster Description: A bonewhite hungryghouls shade Only draw the monster "
              "do not include text.");
    Ghoul.VisualDescription = "Pale-grey";
    EXPECT_EQ(MonsterPortraitPrompt(Data.MonsterArtPrompt.Prompt, Ghoul),
              "Draw a monster. Role: Undead Monster Description: A bonewhite hungryghouls shade Palegrey Only draw the "
              "monster do not include text.");
}

TEST_F(PortraitWindowTest, GenerateShowsThePictureWithThePromptAsHint) {
    // The reply must be queued before the click, since the request starts from there.
    Server.ReplyNext(Fake::ImageB64(PngBase64(SamplePicture())));
    TfrmCharacterImage window;
    window.LoadCharacter(&Mira);
    EXPECT_TRUE(window.Picture().isNull());
    window.show();
    window.btnGenerateClick();
    ASSERT_TRUE(RequestsDone());
    const QString prompt = window.PicturePrompt();
    // The request wraps the prompt in single quotes, which PicturePrompt and the tooltip leave
    // out.
    EXPECT_EQ(Server.LastRequest().Json()["prompt"], "'" + prompt.toStdString() + "'");
    EXPECT_EQ(window.Picture().size(), QSize(64, 48));
    EXPECT_EQ(window.imgMain->toolTip(), prompt);
    EXPECT_TRUE(Mira.PersonalImageBytes.isEmpty()); // only Save stores it

    // A failed drawing keeps the picture.
    Server.ReplyNext(Fake::Error(500, "down").For(Fake::cImages));
    // The queued error applies to image requests only, so it is this click that meets it.
    window.btnGenerateClick();
    ASSERT_TRUE(RequestsDone());
    EXPECT_EQ(window.Picture().size(), QSize(64, 48));
    EXPECT_TRUE(window.btnGenerate->isEnabled());

    window.btnSaveClick();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // Decodes the stored text and looks for the signature that opens a PNG file, so raw pixels or
    // another format would fail.
    EXPECT_TRUE(QByteArray::fromBase64(Mira.PersonalImageBytes.toLatin1()).startsWith("\x89PNG"));
    EXPECT_EQ(Base64ToPNG(Mira.PersonalImageBytes).size(), QSize(64, 48));
}

TEST_F(PortraitWindowTest, APictureArrivingAfterTheWindowClosedIsDropped) {
    // The delay leaves time to close the window before the picture can come back.
    Server.ReplyNext(Fake::ImageB64(PngBase64(SamplePicture())).WithDelay(std::chrono::milliseconds(200)));
    TfrmCharacterImage window;
    window.LoadMonster(&Ghoul);
    window.show();
    window.btnGenerateClick();
    window.close();
    ASSERT_TRUE(RequestsDone());
    // The hourglass may go before the worker has ended, so this second wait is what gives a late
    // picture its chance to land.
    ASSERT_TRUE(QTest::qWaitFor([] { return TBackgroundWork::Instance().RunningWorkers() == 0; }, 10000));
    // Closing may stop the request before it reaches the server, so both none and one are right.
    EXPECT_LE(Server.RequestCount(), 1u);
    EXPECT_TRUE(window.Picture().isNull());
    EXPECT_TRUE(Ghoul.Image.isEmpty());
}

// A model that does not draw: Generate waits for it (one picture at a time),
// Cancel gives the picture up at once (no hourglass left), and the next picture
// arrives; the cancelled one never lands.
TEST_F(PortraitWindowTest, CancelGivesUpAHeldPictureAndTheNextOneArrives) {
    // Thirty seconds outlast the waits below, so nothing but Cancel can end this request in time.
    // Blue marks the picture that must never be seen.
    Server.ReplyNext(Fake::ImageB64(PngBase64(SamplePicture(Qt::blue))).WithDelay(std::chrono::seconds(30)));
    TfrmCharacterImage window;
    window.LoadCharacter(&Mira);
    window.show();
    EXPECT_FALSE(window.btnCancel->isVisible());
    EXPECT_TRUE(window.btnGenerate->isEnabled());
    window.btnGenerateClick();
    // Cancelling is only a real test once the request has reached the server; before that there
    // would be nothing held.
    ASSERT_TRUE(Server.WaitForRequests(1, std::chrono::milliseconds(2000)));
    EXPECT_TRUE(window.btnCancel->isVisible());
    EXPECT_FALSE(window.btnGenerate->isEnabled());
    window.btnGenerateClick(); // refused while the first waits
    QTest::qWait(100);
    EXPECT_EQ(Server.RequestCount(), 1u);
    window.grab().save(QDir::current().filePath("portraitwindow_cancel.png"));
    window.btnCancel->click();
    // Checked straight after the click, with no waiting in between: Cancel must free the window
    // before it returns.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(window.RequestRunning());
    EXPECT_FALSE(window.btnCancel->isVisible());
    EXPECT_TRUE(window.btnGenerate->isEnabled());
    EXPECT_TRUE(window.isVisible());

    Server.ReplyNext(Fake::ImageB64(PngBase64(SamplePicture(Qt::red))));
    window.btnGenerateClick();
    ASSERT_TRUE(RequestsDone());
    // Three seconds is far below the thirty of the held reply, so the cancelled worker has to
    // break off instead of sitting the delay out.
    ASSERT_TRUE(QTest::qWaitFor([] { return TBackgroundWork::Instance().RunningWorkers() == 0; }, 3000));
    // Red is the second picture; blue here would mean the cancelled one had landed after all.
    EXPECT_EQ(window.Picture().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(window.btnGenerate->isEnabled());
    EXPECT_TRUE(Mira.PersonalImageBytes.isEmpty());
}

TEST_F(PortraitWindowTest, RevertEmptiesTheStoredPictureAtOnce) {
    Ghoul.Image = PNGToBase64(SamplePicture());
    TfrmCharacterImage window;
    window.LoadMonster(&Ghoul);
    EXPECT_FALSE(window.Picture().isNull());
    // Unlike a new picture, which waits for Save, this reaches the monster without a further
    // click.
    window.btnRevertClick();
    EXPECT_TRUE(Ghoul.Image.isEmpty());
    EXPECT_TRUE(window.Picture().isNull());
}

TEST_F(PortraitWindowTest, OpenTakesAPictureFileAndRefusesAnythingElse) {
    const QString picture = QDir(Folder.path()).filePath("portrait.png");
    // The name ends in .png but the content is plain text, so the refusal has to come from reading
    // the file, not from its extension.
    const QString notPicture = QDir(Folder.path()).filePath("notes.png");
    ASSERT_TRUE(SamplePicture(Qt::blue).save(picture));
    QFile text(notPicture);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some words");
    text.close();

    TfrmCharacterImage window;
    window.LoadMonster(&Ghoul);
    // One answer for each file dialog, in this order: the first click on Open gets the picture,
    // the second the text file.
    Prompts.FileAnswers = {picture, notPicture};
    window.btnOpenClick();
    EXPECT_EQ(window.Picture().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_TRUE(Ghoul.Image.isEmpty());
    window.btnOpenClick();
    ASSERT_EQ(Prompts.Messages.size(), 1);
    EXPECT_TRUE(Prompts.Messages[0].startsWith("The file is not a picture that can be read"));
    // The refused file must leave the earlier picture in place, so that Save below still has
    // something to store.
    EXPECT_EQ(window.Picture().pixelColor(0, 0), QColor(Qt::blue));
    window.btnSaveClick();
    EXPECT_EQ(Base64ToPNG(Ghoul.Image).pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(PortraitWindowTest, Screenshot) {
    // A wide picture, to show that the window does not grow past 1366 by 768 to fit it.
    QImage art(714, 299, QImage::Format_RGB32);
    art.fill(QColor(40, 70, 110));
    Mira.PersonalImageBytes = PNGToBase64(art);
    TfrmCharacterImage window;
    window.LoadCharacter(&Mira);
    window.show();
    QApplication::processEvents();
    EXPECT_LE(window.width(), 1366);
    EXPECT_LE(window.height(), 768);
    ASSERT_TRUE(window.grab().save(QDir::current().filePath("portraitwindow.png")));
}

} // namespace
