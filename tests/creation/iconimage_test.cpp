/*
 * Checks the icon helpers on small QImage objects: making a blank icon, filling and replacing
 * colours, writing pixels as JSON, reading a JSON reply back into pixels, and picking an export
 * file name. The pixel functions change the image they are given, so each pixel test builds its
 * own icon, makes the call and then counts colours or reads single pixels to see what was touched.
 * Replies run the JSON route backwards: text is parsed, rows are written from the top, and the
 * result says how far that got. The file name checks need no image.
 */
#include "creation/iconimage.h"
#include "creationfixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {
// qRgb sets the alpha byte to 255, so these constants compare equal to what QImage::pixel()
// returns for a format without alpha.
const QRgb cBlack = qRgb(0, 0, 0);
const QRgb cWhite = qRgb(255, 255, 255);
} // namespace

TEST(IconImage, NewIconIsWhite32By32In24Bits) {
    const QImage icon = NewIconBitmap();
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(icon.format(), QImage::Format_RGB888);
    // 32 * 32 = 1024, so this count leaves no room for a pixel of another colour.
    EXPECT_EQ(CountColour(icon, cWhite), 1024);
}

TEST(IconImage, FloodFillReachesFourNeighboursOnly) {
    QImage icon = NewIconBitmap();
    FloodFill(icon, 5, 5, cWhite, cBlack);
    // Every cell starts white and connected, so the fill from (5, 5) must reach all 1024.
    EXPECT_EQ(CountColour(icon, cBlack), 1024);
    // The same colour again: nothing to do.
    FloodFill(icon, 5, 5, cBlack, cBlack);
    EXPECT_EQ(CountColour(icon, cBlack), 1024);

    // A white cell walled in on its four sides by black stays white when the
    // white around the walls is filled; so do cells beyond a diagonal gap.
    QImage walled = NewIconBitmap();
    // These are the left, right, upper and lower neighbours of (10, 10). The corner cells such as
    // (9, 9) stay white, so a fill that also stepped diagonally would leak in through them.
    for (QPoint p : {QPoint(10, 9), QPoint(10, 11), QPoint(9, 10), QPoint(11, 10)})
        walled.setPixel(p, cBlack);
    FloodFill(walled, 0, 0, cWhite, qRgb(255, 0, 0));
    EXPECT_EQ(walled.pixel(10, 10), 0xFFFFFFFFu);
    // The five cells that do not turn red are the four black walls and the enclosed white one.
    EXPECT_EQ(CountColour(walled, qRgb(255, 0, 0)), 1024 - 5);

    // Outside the cells, nothing.
    QImage outside = NewIconBitmap();
    // Valid columns are 0 to 31, so x = 32 is one past the end and x = -1 one before the start.
    // Both calls must return without changing a pixel.
    FloodFill(outside, 32, 0, cWhite, cBlack);
    FloodFill(outside, -1, 3, cWhite, cBlack);
    EXPECT_EQ(CountColour(outside, cWhite), 1024);
}

TEST(IconImage, ReplaceChangesOneColourEverywhere) {
    QImage icon(64, 64, QImage::Format_RGB888);
    icon.fill(Qt::white);
    icon.setPixel(0, 0, cBlack);
    icon.setPixel(63, 63, cBlack);
    // The two black pixels lie in opposite corners and are not connected, so replacing has to go
    // by colour alone, unlike a flood fill. The 64 by 64 size shows that the function takes its
    // bounds from the image.
    ReplaceColour(icon, cBlack, qRgb(0, 0, 255));
    EXPECT_EQ(CountColour(icon, qRgb(0, 0, 255)), 2);
    EXPECT_EQ(CountColour(icon, cWhite), 64 * 64 - 2);
}

TEST(IconImage, GridJSONWritesHashedUpperCaseColoursRowByRow) {
    QImage icon = NewIconBitmap();
    // x = 1, y = 0 must come out as [0][1], because the outer list holds rows. The value 0x0C
    // checks that a leading zero is kept in "#AB0C01".
    icon.setPixel(1, 0, qRgb(0xAB, 0x0C, 0x01));
    const nlohmann::json grid = nlohmann::json::parse(IconToJSON(icon).toStdString());
    ASSERT_EQ(grid.size(), 1u);
    ASSERT_EQ(grid["image"].size(), 32u);
    EXPECT_EQ(grid["image"][0].size(), 32u);
    EXPECT_EQ(grid["image"][0][0], "#FFFFFF");
    EXPECT_EQ(grid["image"][0][1], "#AB0C01");
    EXPECT_FALSE(IconToJSON(icon).contains(QLatin1Char('\n')));
    EXPECT_EQ(ColourToHex(qRgb(1, 2, 255)), "#0102FF");
}

TEST(IconImage, RefinementReadsEntriesAndStopsOnBadShapes) {
    // One reply and what it must leave behind. An empty Message means the whole reply was
    // accepted.
    struct TCase {
        const char* Name;
        std::string Reply;
        const char* Message;
        bool ReplyInPrompt;
        QRgb Pixel00; // after the reply
        int RowsWritten;
    };
    const QRgb red = qRgb(255, 0, 0);
    // Rows are applied one at a time, and a bad one stops the work without undoing those above it:
    // with 7 as the second row, row 0 is already red and RowsWritten is 1. Too many rows is found
    // before anything is written, so 33 rows give 0. Of the failures, just the unparsable reply
    // and the one with too many rows ask for the reply to be put in the prompt.
    const TCase cases[] = {
        {"hash", Grid(32, 32, "#FF0000"), "", false, red, 32},
        {"bare", Grid(1, 1, "FF0000"), "", false, red, 1},
        {"lower case", Grid(1, 1, "#ff0000"), "", false, red, 1},
        {"blank before digits, as the cleaned request shows them", Grid(1, 1, " FF0000"), "", false, red, 1},
        {"three digits give black", Grid(1, 1, "#F00"), "", false, cBlack, 1},
        {"not JSON", "CHAT ERROR", "Could not parse AI response as JSON.", true, cWhite, 0},
        {"no image", R"({"picture":[]})", "Response JSON is missing \"image\"", false, cWhite, 0},
        {"null image", R"({"image":null})", "Response JSON is missing \"image\"", false, cWhite, 0},
        {"not an object", R"([["#FF0000"]])", "Response JSON is missing \"image\"", false, cWhite, 0},
        {"image not a list", R"({"image":"#FF0000"})", "Response \"image\" is not a list of rows.", false, cWhite, 0},
        {"33 rows", Grid(33, 1, "#FF0000"), "Response has more than 32 rows.", true, cWhite, 0},
        {"row 0 of 33 entries", Grid(1, 33, "#FF0000"), "Row 0 has more than 32 color entries.", false, cWhite, 0},
        {"row not a list", R"({"image":[["#FF0000"], 7]})", "Row 1 is not a list of color entries.", false, red, 1},
        {"non-hex digits", R"({"image":[["#FF0000"], ["#GG0000"]]})",
         "Row 1 has a color entry that is not a hex color.", false, red, 1},
        {"entry not text", R"({"image":[[16711680]]})", "Row 0 has a color entry that is not a hex color.", false,
         cWhite, 0},
    };
    for (const TCase& c : cases) {
        // A fresh white icon for each case, so that white at (0, 0) proves nothing was written
        // there.
        QImage icon = NewIconBitmap();
        const TRefinementResult result = ApplyRefinement(icon, QString::fromStdString(c.Reply));
        EXPECT_EQ(result.Message, c.Message) << c.Name;
        EXPECT_EQ(result.PutReplyInPrompt, c.ReplyInPrompt) << c.Name;
        EXPECT_EQ(result.RowsWritten, c.RowsWritten) << c.Name;
        EXPECT_EQ(icon.pixel(0, 0), c.Pixel00 | 0xFF000000u) << c.Name;
    }
}

TEST(IconImage, ShortRepliesChangeOnlyWhatTheyCover) {
    QImage icon = NewIconBitmap();
    // 20 rows of 10 entries cover x 0 to 9 and y 0 to 19, which makes 200 pixels. The reads below
    // take the last covered pixel, its right-hand neighbour and the first pixel of the next row.
    ApplyRefinement(icon, QString::fromStdString(Grid(20, 10, "000080")));
    EXPECT_EQ(CountColour(icon, qRgb(0, 0, 0x80)), 200);
    EXPECT_EQ(icon.pixel(9, 19), qRgb(0, 0, 0x80));
    EXPECT_EQ(icon.pixel(10, 19), 0xFFFFFFFFu);
    EXPECT_EQ(icon.pixel(0, 20), 0xFFFFFFFFu);
}

TEST(IconImage, ExportNamesAndFormats) {
    struct TCase {
        const char* Name;
        int Filter;
        const char* Written;
        bool PNG;
    };
    // The filter matters just for a name without an extension: 1 adds .png, while 0, 2 and -1 add
    // .bmp. An extension already there is kept, even when the filter disagrees, and then decides
    // the format whatever its letter case, so "/tmp/icon.PNG" with filter 0 is still a PNG.
    for (const TCase& c :
         {TCase{"/tmp/icon", 0, "/tmp/icon.bmp", false}, TCase{"/tmp/icon", 1, "/tmp/icon.png", true},
          TCase{"/tmp/icon", 2, "/tmp/icon.bmp", false}, TCase{"/tmp/icon", -1, "/tmp/icon.bmp", false},
          TCase{"/tmp/icon.PNG", 0, "/tmp/icon.PNG", true}, TCase{"/tmp/icon.bmp", 1, "/tmp/icon.bmp", false},
          TCase{"/tmp/icon.gif", 1, "/tmp/icon.gif", false}}) {
        const QString written = ExportFileName(c.Name, c.Filter);
        EXPECT_EQ(written, c.Written) << c.Name << " " << c.Filter;
        EXPECT_EQ(ExportsAsPNG(written), c.PNG) << c.Name << " " << c.Filter;
    }
}
