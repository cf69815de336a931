/*
 * Runs the icon editor against a fake model server and scripted dialog answers, so no test needs a
 * person or a real model. The tool tests call the editor's click and mouse handlers and then
 * compare pixels of its bitmap. The refinement tests queue a reply, press the prompt button and
 * let the event loop run until the request has ended, since its outcome arrives later from a
 * worker thread. That outcome shows as changed pixels, a recorded message or new text in the
 * prompt box.
 */
#include "creation/colorbox.h"
#include "creation/iconeditor.h"
#include "ai/agentthread.h"
#include "creation/iconimage.h"
#include "creationfixture.h"
#include "screenshot.h"
#include "tests/support/modelfailures.h"
#include "tests/support/ui/answeringprompts.h"
#include "tests/support/modelfixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using Fake = TFakeOpenAiServer;

namespace {
const QRgb cBlack = qRgb(0, 0, 0);

// Gives each test its own editor, scripted prompts and temporary folder. Members are built in the
// order declared and destroyed in reverse, so the prompts are installed before the editor exists
// and stay installed until it is gone.
class IconEditorTest : public TModelTest {
protected:
    IconEditorTest() : Installed(Prompts) {}

    // Submits and waits until the reply has been handled.
    bool Refine(const std::string& AReply) {
        // The reply is queued before the click, so it is ready when the request arrives. Waiting
        // with qWaitFor keeps events running, which a plain sleep would not, and the result is
        // false if the request still runs after 10 seconds.
        Server.ReplyNext(Fake::ChatText(AReply));
        Editor.btnPromptClick();
        return QTest::qWaitFor([&] { return !Editor.RequestRunning(); }, 10000);
    }

    // Must stay above Installed, whose constructor takes it.
    TAnsweringPrompts Prompts;
    TPromptsInstalled Installed;
    QTemporaryDir Files;
    TfrmIconEditor Editor;
};
} // namespace

TEST_F(IconEditorTest, StartsWhiteWithPenAndPaintsCells) {
    EXPECT_EQ(Editor.windowTitle(), "Image Editor");
    // 1024 is 32 * 32, the whole bitmap.
    EXPECT_EQ(CountColour(Editor.Bitmap(), qRgb(255, 255, 255)), 1024);
    EXPECT_FALSE(Editor.FillMode());
    EXPECT_FALSE(Editor.ColorPickerMode());
    // Each of the 32 cells is 10 screen pixels wide and high, so a mouse position divided by 10
    // gives the cell.
    EXPECT_EQ(Editor.pbGrid->size(), QSize(320, 320));

    Editor.SetDrawingColour(QColor(255, 0, 0));
    Editor.PaintPixel(25, 5);  // cell (2, 0)
    // x = 320 would be column 32, one past the last column, 31.
    Editor.PaintPixel(320, 5); // outside: ignored
    Editor.PaintPixel(-15, 5); // outside: ignored
    EXPECT_EQ(Editor.Bitmap().pixel(2, 0), qRgb(255, 0, 0));
    EXPECT_EQ(CountColour(Editor.Bitmap(), qRgb(255, 0, 0)), 1);

    // The mouse: a press paints, a drag with the left button paints along,
    // also with the fill tool armed.
    QTest::mousePress(Editor.pbGrid, Qt::LeftButton, {}, QPoint(5, 15));
    EXPECT_EQ(Editor.Bitmap().pixel(0, 1), qRgb(255, 0, 0));
    Editor.btnFillClick();
    Editor.SetDrawingColour(QColor(0, 0, 255));
    // The drag paints cell (10, 10) alone although the fill tool is armed. Its neighbour (11, 10)
    // stays white, which shows both that no fill spread and that the move without a button painted
    // nothing.
    Editor.pbGridMouseMove(Qt::LeftButton, QPoint(105, 105));
    Editor.pbGridMouseMove(Qt::NoButton, QPoint(115, 105));
    EXPECT_EQ(Editor.Bitmap().pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(Editor.Bitmap().pixel(11, 10), qRgb(255, 255, 255));
}

TEST_F(IconEditorTest, FillPickAndReplace) {
    Editor.SetDrawingColour(Qt::black);
    Editor.btnFillClick();
    EXPECT_TRUE(Editor.FillMode());
    Editor.pbGridMouseDown(QPoint(50, 50));
    // One press on the uniform white bitmap floods all 1024 pixels.
    EXPECT_EQ(CountColour(Editor.Bitmap(), cBlack), 1024);
    Editor.pbGridMouseDown(QPoint(50, 50)); // same colour: nothing
    EXPECT_EQ(CountColour(Editor.Bitmap(), cBlack), 1024);
    Editor.btnPenClick();
    EXPECT_FALSE(Editor.FillMode());

    // The pick tool takes a cell's colour once; outside the grid it only disarms.
    Editor.SetDrawingColour(Qt::green);
    // Leaves one green cell among 1023 black ones, which the pick and replace steps below count
    // on.
    Editor.PaintPixel(0, 0);
    Editor.SetDrawingColour(Qt::red);
    Editor.bntPickerClick();
    Editor.pbGridMouseDown(QPoint(400, 5));
    EXPECT_FALSE(Editor.ColorPickerMode());
    EXPECT_EQ(Editor.DrawingColour(), QColor(Qt::red));
    EXPECT_EQ(Editor.Bitmap().pixel(0, 0), qRgb(0, 255, 0)); // no paint on that press
    Editor.bntPickerClick();
    // Position (3, 3) lies in cell (0, 0), the green one.
    Editor.pbGridMouseDown(QPoint(3, 3));
    EXPECT_EQ(Editor.DrawingColour(), QColor(Qt::green));
    EXPECT_EQ(CountColour(Editor.Bitmap(), qRgb(0, 255, 0)), 1); // the press only picked

    // Replace: every pixel of the drawing colour takes the chosen one.
    Editor.SetDrawingColour(Qt::black);
    // The first answer stands for a cancelled colour dialog, so the first replace leaves the 1023
    // black pixels alone. The second turns them yellow without changing the drawing colour.
    Prompts.ColorAnswers = {std::nullopt, QColor(Qt::yellow)};
    Editor.btnReplaceClick();
    EXPECT_EQ(CountColour(Editor.Bitmap(), cBlack), 1023);
    Editor.btnReplaceClick();
    EXPECT_EQ(CountColour(Editor.Bitmap(), qRgb(255, 255, 0)), 1023);
    EXPECT_EQ(Editor.DrawingColour(), QColor(Qt::black));
}

TEST_F(IconEditorTest, OpensAndExportsFiles) {
    // Three sizes and formats: 16x16 is refused, 64x64 is taken at full size, and a 32x32 image
    // with an alpha channel is converted. The single red pixel at (63, 63) lies beyond the 32 by
    // 32 cells of the grid, so it tells a cropped view from a scaled one.
    QImage small(16, 16, QImage::Format_RGB888);
    small.fill(Qt::red);
    const QString smallPng = Files.filePath("small.png");
    ASSERT_TRUE(small.save(smallPng, "PNG"));
    QImage big(64, 64, QImage::Format_RGB888);
    big.fill(Qt::blue);
    big.setPixel(63, 63, qRgb(255, 0, 0));
    const QString bigBmp = Files.filePath("big.bmp");
    ASSERT_TRUE(big.save(bigBmp, "BMP"));
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::green);
    const QString iconPng = Files.filePath("icon.PNG");
    ASSERT_TRUE(icon.save(iconPng, "PNG"));

    // Answers are used up in order, one for each press of the open button.
    Prompts.FileAnswers = {smallPng, bigBmp};
    Editor.btnOpenClick();
    EXPECT_EQ(Prompts.Messages, QStringList{"Image is not 32x32. Please select a 32x32 image."});
    EXPECT_EQ(Editor.Bitmap().size(), QSize(32, 32));
    EXPECT_EQ(CountColour(Editor.Bitmap(), qRgb(255, 255, 255)), 1024);
    Editor.btnOpenClick();
    EXPECT_EQ(Prompts.Messages.size(), 1);
    EXPECT_EQ(Editor.Bitmap().size(), QSize(64, 64));
    EXPECT_EQ(Editor.Bitmap().pixel(63, 63), qRgb(255, 0, 0));
    // The grid shows the top-left 32 by 32 pixels, the preview all of it scaled down.
    const QImage grid = Editor.pbGrid->grab().toImage();
    // Position 315 falls in cell 31, which shows bitmap pixel (31, 31) in plain blue. Had the grid
    // been scaled down, the red corner would have landed here.
    EXPECT_EQ(grid.pixel(315, 315), qRgb(0, 0, 255));
    const QImage preview = Editor.imgPreview->pixmap().toImage();
    EXPECT_EQ(preview.size(), QSize(32, 32));
    EXPECT_EQ(qBlue(preview.pixel(5, 5)), 255);
    // Going from 64 to 32, a preview pixel stands for 2 by 2 bitmap pixels, so the red corner is
    // blended into the last one. The test asks for some red, not an exact shade.
    EXPECT_GT(qRed(preview.pixel(31, 31)), 0);

    Prompts.FileAnswers = {iconPng, Files.filePath("no such.bmp")};
    Editor.btnOpenClick();
    // The file was saved from an ARGB32 image; the editor holds it without alpha.
    EXPECT_EQ(Editor.Bitmap().format(), QImage::Format_RGB888);
    EXPECT_EQ(CountColour(Editor.Bitmap(), qRgb(0, 255, 0)), 1024);
    Editor.btnOpenClick(); // unreadable: nothing changes
    // The unreadable file adds the second message; the first came from the 16x16 image.
    EXPECT_EQ(Prompts.Messages.size(), 2);
    EXPECT_EQ(CountColour(Editor.Bitmap(), qRgb(0, 255, 0)), 1024);

    // Export by the chosen filter.
    Prompts.FileAnswers = {Files.filePath("out"), Files.filePath("plain"), Files.filePath("upper.PNG")};
    // Positions in the filter list, counted from 0. With 1, the PNG filter, "out" becomes
    // "out.png"; with 2, all files, "plain" becomes "plain.bmp". With 0, the bitmap filter,
    // "upper.PNG" keeps its name and is still written as PNG, so an extension already in the name
    // outweighs the filter.
    Prompts.FilterAnswers = {1, 2, 0};
    Editor.btnExportClick();
    Editor.btnExportClick();
    Editor.btnExportClick();
    EXPECT_EQ(Prompts.Questions.last().Prompt, "Bitmap Files (*.bmp);;PNG Files (*.png);;All Files (*.*)");
    // Reads the leading bytes that identify the format, so the test checks the content and not
    // just the name. A file that cannot be opened gives an empty array, which fails the
    // comparison.
    auto format = [](const QString& APath) {
        QFile file(APath);
        return file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
    };
    EXPECT_EQ(format(Files.filePath("out.png")), QByteArray("\x89PNG"));
    EXPECT_EQ(format(Files.filePath("plain.bmp")).left(2), QByteArray("BM"));
    EXPECT_EQ(format(Files.filePath("upper.PNG")), QByteArray("\x89PNG"));
}

TEST_F(IconEditorTest, RefinementRequestCarriesTheGridAndInstruction) {
    Editor.memPrompt->setPlainText("Draw a red potion.");
    ASSERT_TRUE(Refine(Grid(32, 32, "#FF0000")));
    const nlohmann::json body = Server.LastRequest().Json();
    EXPECT_EQ(body["model"], "thinking-model");
    EXPECT_EQ(body["response_format"]["type"], "json_object");
    const std::string system = body["messages"][0]["content"];
    // Compared exactly, including the space at the end.
    EXPECT_EQ(system, "You create 32x32 Icon Images for a medieval role playing game. ");
    const std::string asked = Server.LastRequest().LastUserMessage();
    EXPECT_NE(asked.find("Based on a prompt return the JSON color codes"), std::string::npos);
    EXPECT_NE(asked.find("Here is the current Image as a JSON value"), std::string::npos);
    EXPECT_NE(asked.find("Draw a red potion."), std::string::npos);
    // The client cleans the request: the model sees the grid without "#" and quotes.
    EXPECT_NE(asked.find("{image:[[ FFFFFF, FFFFFF"), std::string::npos) << asked;
    EXPECT_EQ(CountColour(Editor.Bitmap(), qRgb(255, 0, 0)), 1024);
    EXPECT_TRUE(Prompts.Messages.isEmpty());
    EXPECT_TRUE(Editor.btnPrompt->isEnabled());
    EXPECT_FALSE(Editor.actIWait->isVisible());
}

TEST_F(IconEditorTest, RefinementRepliesOfEveryShape) {
    // ReplyInPrompt tells whether the raw reply replaces the text in the prompt box; Pixel00 is
    // the colour expected at (0, 0) afterwards.
    struct TCase {
        const char* Name;
        std::string Reply;
        QStringList Messages;
        bool ReplyInPrompt;
        QRgb Pixel00;
    };
    const QRgb red = qRgb(255, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    // Colours are accepted with or without "#" and in either letter case. A faulty reply changes
    // no pixel at (0, 0): the row of 33 starts with a valid red entry, yet the pixel stays white.
    const TCase cases[] = {
        {"bare and lower case", Grid(20, 32, "ff0000"), {}, false, red},
        {"ERROR", "ERROR", {"Something went wrong."}, false, white},
        {"CHAT ERROR", "CHAT ERROR", {"Could not parse AI response as JSON."}, true, white},
        {"row of 33", Grid(1, 33, "#FF0000"), {"Row 0 has more than 32 color entries."}, false, white},
        {"not an object", "[1, 2]", {"Response JSON is missing \"image\""}, false, white},
        {"rows not lists", R"({"image":[1]})", {"Row 0 is not a list of color entries."}, false, white},
    };
    for (const TCase& c : cases) {
        // The cases share one editor, so bitmap, prompt text and messages are reset before each;
        // otherwise red from the first case would still be there in the next.
        Editor.SetBitmap(NewIconBitmap());
        Editor.memPrompt->setPlainText("Refine it.");
        Prompts.Messages.clear();
        ASSERT_TRUE(Refine(c.Reply)) << c.Name;
        EXPECT_EQ(Prompts.Messages, c.Messages) << c.Name;
        EXPECT_EQ(Editor.memPrompt->toPlainText(), c.ReplyInPrompt ? QString::fromStdString(c.Reply) : "Refine it.")
            << c.Name;
        EXPECT_EQ(Editor.Bitmap().pixel(0, 0), c.Pixel00 | 0xFF000000u) << c.Name;
    }
    // 20 rows: the rows below keep their pixels.
    Editor.SetBitmap(NewIconBitmap());
    ASSERT_TRUE(Refine(Grid(20, 32, "ff0000")));
    // 20 * 32 = 640 pixels turn red and the other 384 stay white.
    EXPECT_EQ(CountColour(Editor.Bitmap(), qRgb(255, 0, 0)), 20 * 32);
}

// A failed request reaches the editor as "CHAT ERROR" ("ERROR" without text);
// its message says why on a line of its own.
TEST_F(IconEditorTest, AFailedRefinementSaysWhy) {
    for (const TModelFailureCase& Case : ModelFailureCases(false)) {
        SCOPED_TRACE(Case.Name);
        Editor.memPrompt->setPlainText("Refine it.");
        Prompts.Messages.clear();
        // Held to the end of the loop body, so it outlives the request and the checks. Refine is
        // not used here because it would queue an ordinary chat reply.
        const auto Scope = ScriptFailure(Server, Case);
        Editor.btnPromptClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Editor.RequestRunning(); }, 10000));
        const bool Empty = Case.Kind == TModelFailureKind::Empty;
        ASSERT_EQ(Prompts.Messages.size(), 1);
        // The first line is the same general message as for the plain "ERROR" and "CHAT ERROR"
        // replies above; the second carries the reason for this case.
        const QStringList Lines = Prompts.Messages[0].split(QLatin1Char('\n'));
        ASSERT_EQ(Lines.size(), 2) << Prompts.Messages[0].toStdString();
        EXPECT_EQ(Lines[0], Empty ? "Something went wrong." : "Could not parse AI response as JSON.");
        EXPECT_TRUE(Lines[1].contains(Case.ReasonPart)) << Lines[1].toStdString();
        // An empty reply leaves the user's instruction in place; the other failures overwrite it
        // with "CHAT ERROR".
        EXPECT_EQ(Editor.memPrompt->toPlainText(), Empty ? "Refine it." : "CHAT ERROR");
    }
}

TEST_F(IconEditorTest, OneRequestAtATimeAndNoReplyAfterClosing) {
    // The delay keeps the first request running while the second click is made.
    Server.ReplyNext(Fake::ChatText(Grid(32, 32, "#FF0000")).WithDelay(std::chrono::milliseconds(300)));
    Editor.btnPromptClick();
    EXPECT_TRUE(Editor.RequestRunning());
    EXPECT_FALSE(Editor.btnPrompt->isEnabled());
    Editor.btnPromptClick(); // refused while the first runs
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Editor.RequestRunning(); }, 10000));
    // One request at the server shows that the second click sent nothing, not merely that its
    // reply was dropped.
    EXPECT_EQ(Server.RequestCount(), 1u);

    // The editor goes away while its request runs: the request is given up and
    // no reply reaches anything.
    auto closing = std::make_unique<TfrmIconEditor>();
    Server.ReplyNext(Fake::ChatText(Grid(32, 32, "#FF0000")).WithDelay(std::chrono::milliseconds(300)));
    closing->btnPromptClick();
    // Taken while the editor still exists. A QPointer turns null when its object is deleted, so it
    // can tell that the thread is gone without touching freed memory.
    QPointer<TAgentThread> worker = closing->RequestThread();
    ASSERT_FALSE(worker.isNull());
    closing.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker.isNull(); }, 10000));
    EXPECT_TRUE(Prompts.Messages.isEmpty());
}

// A model that does not answer: Cancel ends the request at once and keeps the
// editor with its unsaved pixels; the given-up reply never lands, the next
// request's does. Closing the editor ends a running request too.
TEST_F(IconEditorTest, CancelEndsAHeldRequestAndKeepsTheEditor) {
    // Position (5, 5) is cell (0, 0); its blue is the unsaved work that must outlive the cancelled
    // request.
    Editor.SetDrawingColour(QColor(0, 0, 255));
    Editor.PaintPixel(5, 5);
    Editor.show();
    EXPECT_TRUE(Editor.btnCancel->isHidden());
    // The delay is far longer than the waits below, so the request can end in time only by being
    // cancelled.
    Server.ReplyNext(Fake::ChatText(Grid(32, 32, "FF0000")).WithDelay(std::chrono::seconds(30)));
    Editor.btnPromptClick();
    // Waits until the request has reached the server, so that Cancel meets one truly under way and
    // not one still being sent.
    ASSERT_TRUE(Server.WaitForRequests(1, std::chrono::milliseconds(5000)));
    QPointer<TAgentThread> held = Editor.RequestThread();
    EXPECT_FALSE(Editor.btnCancel->isHidden());
    SaveScreenshot(Editor, "icon_editor_waiting");
    Editor.show();

    Editor.btnCancel->click();
    // Checked straight after the click, with no wait: the editor is free at once, while the worker
    // thread may need a little longer to go away and is waited for below.
    EXPECT_FALSE(Editor.RequestRunning());
    EXPECT_TRUE(Editor.btnPrompt->isEnabled());
    EXPECT_TRUE(Editor.btnCancel->isHidden());
    EXPECT_TRUE(Editor.actIWait->isHidden());
    EXPECT_TRUE(Editor.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.isNull(); }, 5000)); // not the 30 s of the held reply
    EXPECT_EQ(Editor.Bitmap().pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(CountColour(Editor.Bitmap(), qRgb(255, 0, 0)), 0);
    EXPECT_TRUE(Prompts.Messages.isEmpty());

    // A grid of one entry changes just (0, 0). Green there and no red anywhere shows that the new
    // reply landed and the abandoned one did not.
    ASSERT_TRUE(Refine(Grid(1, 1, "00FF00")));
    EXPECT_EQ(Editor.Bitmap().pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(CountColour(Editor.Bitmap(), qRgb(255, 0, 0)), 0);

    Server.ReplyNext(Fake::ChatText(Grid(32, 32, "FF0000")).WithDelay(std::chrono::seconds(30)));
    Editor.btnPromptClick();
    // The count runs over the whole test: the cancelled request, the one from Refine and this one.
    ASSERT_TRUE(Server.WaitForRequests(3, std::chrono::milliseconds(5000)));
    held = Editor.RequestThread();
    // Closing takes the same path as Cancel as far as the checks show: the request ends at once
    // and its thread soon after, with no message and no red pixel.
    Editor.reject();
    EXPECT_FALSE(Editor.RequestRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.isNull(); }, 5000));
    EXPECT_EQ(CountColour(Editor.Bitmap(), qRgb(255, 0, 0)), 0);
    EXPECT_TRUE(Prompts.Messages.isEmpty());
}

TEST_F(IconEditorTest, Screenshot) {
    // Draws a red block 12 wide and 16 high in the middle, with 10 white columns on either side
    // and 8 white rows above and below.
    QImage icon = NewIconBitmap();
    for (int y = 8; y < 24; ++y)
        for (int x = 10; x < 22; ++x)
            icon.setPixel(x, y, qRgb(200, 30, 30));
    Editor.SetBitmap(icon);
    Editor.UpdatePreview();
    Editor.memPrompt->setPlainText("Make it a red healing potion with a cork.");
    SaveScreenshot(Editor, "icon_editor");
}
