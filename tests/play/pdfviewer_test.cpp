/*
 * Checks the PDF viewer on real files: books are laid out and written as PDFs, opened, then
 * searched, turned, selected, dragged and printed. Commands are triggered by their text and mouse
 * events go to the view's viewport, while results are read from the view's state and from the
 * pixels it draws. The fixture opens a three-page book in a shown window, and its helpers turn
 * page points into viewport positions, so the tests hold at any zoom, scroll or turn. Page indexes
 * count from 0, while the status text and print ranges count from 1.
 */
#include "ai/bookwriter.h"
#include "ai/chatdoc.h"
#include "play/pdfpageview.h"
#include "play/pdfviewer.h"
#include "tests/support/ui/answeringprompts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPageSize>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using TRotation = TPdfPageView::TRotation;

// A book of three short chapters, one a page, each opening with its title.
class PdfViewerCommandsTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests may rely on an open book
    // of three pages in an exposed window. The file is opened before the window is sized and
    // shown, an order that ThePageBeingReadStaysInViewWhenTheViewChanges depends on.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        QTextDocument document;
        LayOutBook(document, QStringLiteral("# Alpha\n\nThe first chapter tells of the road north and of the "
                                            "bridge that the river took.\n\n# Beta\n\nThe second chapter.\n\n"
                                            "# Gamma\n\nThe third chapter.\n"));
        Path = Dir.filePath("Book.PDF");
        ASSERT_TRUE(WriteBookPdf(document, "Book", Path));
        ASSERT_TRUE(Viewer.OpenFile(Path));
        ASSERT_EQ(Viewer.PageCount(), 3);
        Viewer.resize(700, 560);
        Viewer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Viewer));
    }

    TPdfPageView& View() { return *Viewer.View(); }
    // Mouse events and grabs use the viewport, because PageToViewport and PageRect give positions
    // in its coordinates.
    QWidget* Port() { return View().viewport(); }
    // An ASSERT in a helper leaves only the helper: the test is marked as failed but runs on after
    // the call.
    void Trigger(const QString& Text) {
        QAction* command = Viewer.Command(Text);
        ASSERT_NE(command, nullptr) << Text.toStdString();
        ASSERT_TRUE(command->isEnabled()) << Text.toStdString();
        command->trigger();
    }
    // The boxes of a page's characters in page points, in reading order.
    QList<QRectF> Characters(int Page) {
        QList<QRectF> boxes;
        for (const QPolygonF& box : View().Document()->getAllText(Page).bounds())
            boxes << box.boundingRect();
        return boxes;
    }
    // The view's own transform carries the point, so the same page point can be used after a zoom,
    // scroll or rotation.
    QPoint ToViewport(int Page, QPointF Point) { return View().PageToViewport(Page).map(Point).toPoint(); }
    // Moves by way of the midpoint, so the view sees motion with the button down before it reaches
    // the end.
    void Drag(QPoint From, QPoint To) {
        QTest::mousePress(Port(), Qt::LeftButton, {}, From);
        QTest::mouseMove(Port(), (From + To) / 2);
        QTest::mouseMove(Port(), To);
        QTest::mouseRelease(Port(), Qt::LeftButton, {}, To);
    }

    // Dir comes before Viewer, so the viewer is destroyed first and the folder with its file is
    // removed afterwards.
    QTemporaryDir Dir;
    QString Path;
    TfrmPDFViewer Viewer;
};

// How far apart two pictures of one size are, 0 for the same, 255 for opposite.
double Difference(const QImage& A, const QImage& B) {
    // Both pictures are turned grey and shrunk to 60 by 60, so small shifts and unequal sizes
    // weigh little. The result is the mean difference over the 3600 pixels.
    QImage a = A.convertToFormat(QImage::Format_Grayscale8).scaled(60, 60);
    QImage b = B.convertToFormat(QImage::Format_Grayscale8).scaled(60, 60);
    double sum = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            sum += std::abs(int(a.pixelColor(x, y).value()) - int(b.pixelColor(x, y).value()));
    return sum / 3600.0;
}

// Whether Area holds a pixel darker than half brightness. Area is first cut to the image, so parts
// outside are ignored and an empty area gives false.
bool HasInk(const QImage& Image, QRect Area) {
    Area &= Image.rect();
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (QColor(Image.pixel(x, y)).value() < 128)
                return true;
    return false;
}

TEST(PdfViewerTest, OpensOurBookPagesFindsAndZooms) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile source(QStringLiteral(TORVEL_TEST_DATA_DIR "/../../resources/books/Book of Play.md"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QTextDocument document;
    LayOutBook(document, QString::fromUtf8(source.readAll()));
    QString path = BookPath(dir.path(), cstrBookOfPlay);
    ASSERT_TRUE(WriteBookPdf(document, "Book of Play", path));

    // The factory is needed only while OpenBook runs. It is cleared before the first assertion, so
    // a test that stops early does not leave it installed for the next one.
    InstallPdfViewer();
    std::unique_ptr<TChatDoc> book = OpenBook(path);
    SetBookViewerFactory(nullptr);
    ASSERT_NE(book, nullptr);
    auto* viewer = dynamic_cast<TfrmPDFViewer*>(book->Viewer());
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    // No page number is shown until the reader turns to a page.
    EXPECT_EQ(viewer->StatusText(), "Current Page:");
    // The book has one text chunk for each page.
    ASSERT_EQ(viewer->PageCount(), int(book->TextChunks().size()));
    ASSERT_GE(viewer->PageCount(), 2);

    // The window opens whole on the screen it is shown on.
    QRect room = viewer->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(viewer->geometry())) << viewer->width() << "x" << viewer->height();

    viewer->GoToPage(viewer->PageCount() - 1);
    EXPECT_EQ(viewer->StatusText(), QStringLiteral("Current Page: %1").arg(viewer->PageCount()));
    viewer->GoToPage(0);
    EXPECT_EQ(viewer->StatusText(), "Current Page: 1");

    // Find goes on from the page turned to, and marks what it finds.
    QString lastText = book->TextChunks().back()->TextChunk;
    // Takes the third word of the last page. A page with fewer words gives an empty string, which
    // the next check stops.
    QString word = lastText.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts).value(2);
    ASSERT_FALSE(word.isEmpty());
    // The search ignores case, and going backwards from the first page it still finds a word taken
    // from the last.
    EXPECT_TRUE(viewer->FindText(word.toUpper(), true));
    viewer->GoToPage(viewer->PageCount() - 1);
    EXPECT_TRUE(viewer->FindText(word));
    EXPECT_EQ(viewer->CurrentPage(), viewer->PageCount() - 1);
    ASSERT_NE(viewer->View()->Found(), nullptr);
    EXPECT_EQ(viewer->View()->Found()->text().toUpper(), word.toUpper());
    // A search that finds nothing also takes away the earlier mark.
    EXPECT_FALSE(viewer->FindText("xyzzy-not-in-any-book"));
    EXPECT_EQ(viewer->View()->Found(), nullptr);

    viewer->SetZoomPercent(50);
    EXPECT_DOUBLE_EQ(viewer->View()->ZoomFactor(), 0.5);
    viewer->View()->SetZoomMode(TPdfPageView::TZoomMode::PageWidth);
    viewer->GoToPage(0);
    viewer->resize(700, 900);

    // Runs the event loop for a while, so that the resized pages can be drawn before the grab.
    QTest::qWait(200);
    QImage shot = viewer->grab().toImage();
    QString shotPath = QDir::current().filePath("pdfviewer_book_of_play.png");
    ASSERT_TRUE(shot.save(shotPath));
    std::printf("screenshot: %s\n", qPrintable(shotPath));
}

TEST(PdfViewerTest, OpenAsksForTheFileThroughThePrompts) {
    TAnsweringPrompts prompts;
    TPromptsInstalled installed(prompts);
    TfrmPDFViewer viewer;
    QAction* open = viewer.Command("Open...");
    ASSERT_NE(open, nullptr);
    open->trigger(); // cancelled: nothing happens
    // The prompts record the request instead of showing a file dialog; for this kind the Prompt
    // field holds the file filter.
    ASSERT_EQ(prompts.Questions.size(), 1);
    EXPECT_EQ(prompts.Questions[0].Kind, "Open");
    EXPECT_EQ(prompts.Questions[0].Prompt, "PDF files (*.pdf *.PDF)");
    EXPECT_EQ(viewer.PageCount(), 0);
}

TEST_F(PdfViewerCommandsTest, TheRibbonHasItsFiveGroups) {
    // Collects the text of every label in the window. Other labels do no harm, because only the
    // presence of the group names is checked.
    QStringList groups;
    for (QLabel* label : Viewer.findChildren<QLabel*>())
        groups << label->text();
    for (const char* group : {"File", "Find", "Tools", "Navigation", "Zoom"})
        EXPECT_TRUE(groups.contains(group)) << group;
}

TEST_F(PdfViewerCommandsTest, TheCaptionNamesTheViewerAlone) {
    EXPECT_EQ(Viewer.windowTitle(), "PDF Viewer");
    QFile book(Path);
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    // The document comes from the bytes; no file of this name was written. Another name must not
    // change the caption either.
    Viewer.LoadDocument(book.readAll(), Dir.filePath("Book of Play.PDF"));
    EXPECT_EQ(Viewer.windowTitle(), "PDF Viewer");
}

// Whether the mark's colour shows anywhere in Area: the page is black on white.
bool HasMark(const QImage& Image, QRect Area) {
    Area &= Image.rect();
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x) {
            QColor colour(Image.pixel(x, y));
            // Black, white and the greys between have equal red and blue, so a difference above 60
            // can come only from the mark.
            if (colour.red() - colour.blue() > 60)
                return true;
        }
    return false;
}

TEST_F(PdfViewerCommandsTest, FindMarksEveryPlaceInTurnAndGoesRound) {
    // At this zoom a page is larger than the window, so the view has to scroll to show a place
    // whole.
    Viewer.SetZoomPercent(200);
    QRect view = Port()->rect();
    // No mark may be there before the first search, or the HasMark checks below would prove
    // nothing.
    ASSERT_FALSE(HasMark(Port()->grab().toImage(), view));
    // "the" stands four times on the first page and once on each of the others.
    struct TPlace {
        int Page;
        QRectF Box;
    };
    QList<TPlace> places;
    auto findThe = [&](bool Backwards) -> TPlace {
        // Only the first call searches in capitals. The change to small letters must count as the
        // same search and go on from the current mark instead of starting again.
        EXPECT_TRUE(Viewer.FindText(places.isEmpty() ? "THE" : "the", Backwards));
        const QPdfSelection* mark = View().Found();
        // An EXPECT does not end the lambda, so a missing mark returns page -1 here and is not
        // dereferenced.
        if (!mark)
            return {-1, {}};
        EXPECT_EQ(mark->text().toLower(), "the");
        TPlace place{View().FoundPage(), {}};
        // A match can have several boxes; their union is the place to compare and to look for on
        // the screen.
        for (const QPolygonF& box : mark->bounds())
            place.Box |= box.boundingRect();
        EXPECT_EQ(Viewer.CurrentPage(), place.Page);
        EXPECT_EQ(Viewer.StatusText(), QStringLiteral("Current Page: %1").arg(place.Page + 1));
        // Shown whole, and marked where it is shown.
        QRect shown = View().PageToViewport(place.Page).mapRect(place.Box).toAlignedRect();
        EXPECT_TRUE(view.contains(shown)) << shown.y() << " " << shown.x();
        EXPECT_TRUE(HasMark(Port()->grab().toImage(), shown));
        return place;
    };
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        places << findThe(false);
    }
    QList<int> pages;
    for (const TPlace& place : places)
        pages << place.Page;
    EXPECT_EQ(pages, (QList<int>{0, 0, 0, 0, 1, 2}));
    // On the first page in reading order: down the lines, along each line.
    for (int i = 1; i < 4; ++i) {
        const QRectF before = places[i - 1].Box, after = places[i].Box;
        // Two places are on one line when their centres are less than half a box apart in height.
        // Then the later one must lie to the right, otherwise lower down.
        bool sameLine = std::abs(after.center().y() - before.center().y()) < before.height() / 2;
        EXPECT_TRUE(sameLine ? after.left() > before.right() : after.top() > before.bottom()) << i;
    }
    auto same = [](const TPlace& A, const TPlace& B) { return A.Page == B.Page && A.Box == B.Box; };
    // The seventh search forward comes round to the first place. One back from there is the last
    // place, index 5, and one more is index 4.
    EXPECT_TRUE(same(findThe(false), places[0]));
    EXPECT_TRUE(same(findThe(true), places[5]));
    EXPECT_TRUE(same(findThe(true), places[4]));

    // A reader who turns to the last page finds its place next; another book forgets the search.
    Viewer.GoToPage(2);
    // The mark stood on the second page; the search goes on from page index 2, whose only match is
    // places[5].
    EXPECT_TRUE(same(findThe(false), places[5]));
    // Opening a book drops the mark and the hits, even when it is the same file again.
    ASSERT_TRUE(Viewer.OpenFile(Path));
    EXPECT_EQ(View().Found(), nullptr);
    EXPECT_TRUE(Viewer.Search().Hits().isEmpty());
}

TEST_F(PdfViewerCommandsTest, ThePageBeingReadStaysInViewWhenTheViewChanges) {
    // The book was loaded before the window had its size: it still opens at its first page.
    EXPECT_EQ(View().verticalScrollBar()->value(), 0);
    EXPECT_EQ(Viewer.CurrentPage(), 0);
    Viewer.GoToPage(2);
    // The third page counts as being read when it is current, is named in the status and has its
    // top edge at the top of the viewport, within a few pixels.
    auto readingThird = [this] {
        EXPECT_EQ(Viewer.CurrentPage(), 2);
        EXPECT_EQ(Viewer.StatusText(), "Current Page: 3");
        QRect page = View().PageRect(2);
        EXPECT_TRUE(page.top() >= -1 && page.top() <= 10) << page.top();
    };
    // Checked again after each change, since sizes, zoom and rotation all move the pages under the
    // scroll bar.
    readingThird();
    Viewer.resize(900, 700);
    readingThird();
    Viewer.SetZoomPercent(150);
    readingThird();
    Trigger("Rotate Clockwise");
    readingThird();
    Trigger("Whole Page");
    readingThird();
}

TEST_F(PdfViewerCommandsTest, RotationTurnsTheDrawnPages) {
    // The whole page has to be on screen, because the drawn page is cut out of a grab of the
    // viewport.
    View().SetZoomMode(TPdfPageView::TZoomMode::WholePage);
    // The box of the page's first character. It stays in unturned page points and is mapped again
    // at each step.
    const QRectF title = Characters(0).value(0);
    ASSERT_FALSE(title.isEmpty());
    struct TCase {
        QStringList Commands;
        TRotation Expected;
        int Degrees;
    };
    // The steps add up, each starting from the turn the last one left. Four turns clockwise come
    // back to 0, one counterclockwise gives 270, and two more give 90.
    const QList<TCase> cases = {
        {{}, TRotation::None, 0},
        {{"Rotate Clockwise"}, TRotation::Clockwise90, 90},
        {{"Rotate Clockwise"}, TRotation::Clockwise180, 180},
        {{"Rotate Clockwise"}, TRotation::Clockwise270, 270},
        {{"Rotate Clockwise"}, TRotation::None, 0},
        {{"Rotate Counterclockwise"}, TRotation::Clockwise270, 270},
        {{"Rotate Counterclockwise", "Rotate Counterclockwise"}, TRotation::Clockwise90, 90},
    };
    for (const TCase& step : cases) {
        for (const QString& command : step.Commands)
            Trigger(command);
        SCOPED_TRACE(step.Degrees);
        EXPECT_EQ(View().Rotation(), step.Expected);
        Viewer.GoToPage(0);
        QRect page = View().PageRect(0);
        ASSERT_FALSE(page.isEmpty());
        // The upright page is taller than wide, so it is wider only at 90 and 270 degrees, the
        // angles that leave 90 when divided by 180.
        EXPECT_EQ(page.width() > page.height(), step.Degrees % 180 == 90);

        // The page on screen is the unturned page turned by the angle, and by no other.
        QImage shown = Port()->grab().toImage();
        QImage drawn = shown.copy(page);
        // A quarter turn swaps the sides: a page drawn 400 by 300 is rendered 300 by 400, so that
        // turning it gives the drawn size again.
        QSize upright = step.Degrees % 180 ? page.size().transposed() : page.size();
        QImage unturned = TPdfPageView::RenderPage(*View().Document(), 0, upright, TRotation::None);
        // Starts far above 255, the largest difference possible, so the first candidate is always
        // taken.
        double best = 1e9;
        int bestDegrees = -1;
        for (int degrees : {0, 90, 180, 270}) {
            QImage candidate = unturned.transformed(QTransform().rotate(degrees));
            if (candidate.size() != drawn.size())
                candidate = candidate.scaled(drawn.size());
            double difference = Difference(candidate, drawn);
            if (difference < best) {
                best = difference;
                bestDegrees = degrees;
            }
        }
        // The closest of the four turns must be the expected one. Comparing them with each other
        // needs no fixed limit for how well the pictures match.
        EXPECT_EQ(bestDegrees, step.Degrees);
        // The title's place on the page is where it is drawn.
        QRect titleShown = View().PageToViewport(0).mapRect(title).toAlignedRect();
        EXPECT_TRUE(HasInk(shown, titleShown));
    }
}

TEST_F(PdfViewerCommandsTest, SelectAllYieldsThePagesTextAndCopyPutsItOnTheClipboard) {
    // With nothing selected there is nothing to copy, and Trigger would fail on the disabled
    // command.
    EXPECT_FALSE(Viewer.Command("Copy")->isEnabled());
    Trigger("Select All");
    QStringList pages;
    // The document ends its lines with CR LF and the view gives plain LF, so the expected text is
    // changed to match. Pages are joined by one line break.
    for (int page = 0; page < 3; ++page)
        pages << View().Document()->getAllText(page).text().replace("\r\n", "\n");
    EXPECT_EQ(View().SelectedText(), pages.join('\n'));
    EXPECT_TRUE(View().SelectedText().contains("bridge that the river took"));
    // Emptied first, so that text left by an earlier copy cannot pass for this one.
    QApplication::clipboard()->clear();
    Trigger("Copy");
    EXPECT_EQ(QApplication::clipboard()->text(), pages.join('\n'));
}

TEST_F(PdfViewerCommandsTest, TheSelectToolSelectsWhatIsDraggedOverAtAnyTurn) {
    View().SetZoomMode(TPdfPageView::TZoomMode::WholePage);
    const QList<QRectF> characters = Characters(0);
    ASSERT_GE(characters.size(), 5);
    const QRectF title = characters[0];
    // The page size in points is that of the unturned page, which is why the same drag can be
    // described once for each rotation.
    const QSizeF points = View().Document()->pagePointSize(0);
    for (TRotation rotation : {TRotation::None, TRotation::Clockwise90, TRotation::Clockwise180}) {
        SCOPED_TRACE(int(rotation));
        View().SetRotation(rotation);
        Viewer.GoToPage(0);
        // From the title's first letter to the page's edge beside it: the whole title.
        Drag(ToViewport(0, title.center()), ToViewport(0, QPointF(points.width() - 4, title.center().y())));
        EXPECT_EQ(View().SelectedText(), "Alpha");
        ASSERT_TRUE(Viewer.Command("Copy")->isEnabled());
        QApplication::clipboard()->clear();
        Trigger("Copy");
        EXPECT_EQ(QApplication::clipboard()->text(), "Alpha");
    }
    View().SetRotation(TRotation::None);
    Viewer.GoToPage(0);
    // Down into the chapter's text, off to the right of its first line.
    QRectF body = characters[6];
    // The drag ends at the right of a line of the chapter, so the selection takes the title, a
    // line break and the text up to there.
    Drag(ToViewport(0, title.center()), ToViewport(0, QPointF(points.width() - 4, body.center().y())));
    EXPECT_TRUE(View().SelectedText().startsWith("Alpha\nThe first chapter")) << View().SelectedText().toStdString();
    // A click off the text selects nothing.
    QPoint margin = ToViewport(0, QPointF(4, points.height() / 2));
    // A press and release without a move clears the selection, and Copy goes back to disabled.
    QTest::mouseClick(Port(), Qt::LeftButton, {}, margin);
    EXPECT_FALSE(View().HasSelection());
    EXPECT_FALSE(Viewer.Command("Copy")->isEnabled());
}

TEST_F(PdfViewerCommandsTest, TheHandToolDragsTheView) {
    Viewer.SetZoomPercent(200);
    Viewer.GoToPage(0);
    QScrollBar* down = View().verticalScrollBar();
    QScrollBar* across = View().horizontalScrollBar();
    ASSERT_GT(across->maximum(), 60);
    across->setValue(30);
    const int top = down->value(), left = across->value();

    // The select tool leaves the view where it is.
    Drag(QPoint(300, 300), QPoint(250, 180));
    EXPECT_EQ(down->value(), top);
    EXPECT_EQ(across->value(), left);

    Trigger("Hand Tool");
    EXPECT_EQ(View().PointerTool(), TPdfPageView::TPointerTool::Hand);
    EXPECT_FALSE(Viewer.Command("Select Tool")->isChecked());
    // The drag with the select tool may have selected text. It is cleared so that the check below
    // speaks only of the hand tool.
    View().ClearSelection();
    Drag(QPoint(300, 300), QPoint(250, 180));
    // The page follows the hand: a drag of 50 to the left and 120 up raises the scroll bars by 50
    // and 120.
    EXPECT_EQ(down->value(), top + 120);
    EXPECT_EQ(across->value(), left + 50);
    EXPECT_FALSE(View().HasSelection());
    // The opposite drag brings both scroll bars back to where they began.
    Drag(QPoint(250, 180), QPoint(300, 300));
    EXPECT_EQ(down->value(), top);
    EXPECT_EQ(across->value(), left);

    Trigger("Select Tool");
    EXPECT_EQ(View().PointerTool(), TPdfPageView::TPointerTool::Select);
}

TEST_F(PdfViewerCommandsTest, PrintWritesTheChosenPages) {
    TAnsweringPrompts prompts;
    TPromptsInstalled installed(prompts);
    // From and To count from 1 and matter only for a page range; the other cases leave them at 0.
    struct TCase {
        const char* Name;
        QPrinter::PrintRange Range;
        int From, To;
        int Copies;
        QStringList Titles; // the chapter each printed page opens with
    };
    const QList<TCase> cases = {
        {"all", QPrinter::AllPages, 0, 0, 1, {"Alpha", "Beta", "Gamma"}},
        {"range", QPrinter::PageRange, 2, 3, 1, {"Beta", "Gamma"}},
        {"current", QPrinter::CurrentPage, 0, 0, 1, {"Beta"}},
        {"copies", QPrinter::PageRange, 3, 3, 2, {"Gamma", "Gamma"}},
    };
    // Index 1 is the second page, so the case that prints the current page gives Beta.
    Viewer.GoToPage(1);
    for (const TCase& step : cases) {
        SCOPED_TRACE(step.Name);
        QString output = Dir.filePath(QStringLiteral("printed-%1.pdf").arg(step.Name));
        // The handler refers to this turn's step and output, so it is replaced on each turn and
        // removed after the loop, before the next print.
        prompts.OnDialog = [&](QDialog& Dialog) {
            auto* dialog = qobject_cast<QPrintDialog*>(&Dialog);
            if (!dialog)
                return int(QDialog::Rejected);
            QPrinter* printer = dialog->printer();
            EXPECT_EQ(printer->docName(), "Book");
            // Printing to a PDF file needs no real printer and gives pages that can be read back.
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(output);
            printer->setPageSize(QPageSize(QPageSize::A5));
            printer->setPageMargins(QMarginsF());
            printer->setPrintRange(step.Range);
            printer->setFromTo(step.From, step.To);
            printer->setCopyCount(step.Copies);
            return int(QDialog::Accepted);
        };
        Trigger("Print...");
        QPdfDocument printed;
        ASSERT_EQ(printed.load(output), QPdfDocument::Error::None);
        // Copies come out as further pages: page 3 printed twice gives two pages of Gamma.
        ASSERT_EQ(printed.pageCount(), step.Titles.size());
        // Pages go to paper as pictures: each printed page looks like the page it came from.
        for (int sheet = 0; sheet < printed.pageCount(); ++sheet) {
            // The title's place in the list is the index of the page it came from.
            int page = QStringList{"Alpha", "Beta", "Gamma"}.indexOf(step.Titles[sheet]);
            QSizeF paper = printed.pagePointSize(sheet);
            QImage image = printed.render(sheet, paper.toSize());
            QImage source = TPdfPageView::RenderPage(*View().Document(), page, paper.toSize(), TRotation::None);
            // The page after it, with the last going round to the first, serves as the wrong
            // answer: index 2 is compared with index 0. The printed page has to be closer to its
            // own source.
            QImage other =
                TPdfPageView::RenderPage(*View().Document(), (page + 1) % 3, paper.toSize(), TRotation::None);
            EXPECT_LT(Difference(image, source), Difference(image, other));
        }
    }
    EXPECT_TRUE(prompts.Messages.isEmpty());

    // A cancelled dialog prints nothing.
    int asked = prompts.DialogCount;
    // Without a handler the prompts cancel the dialog.
    prompts.OnDialog = nullptr;
    Trigger("Print...");
    EXPECT_EQ(prompts.DialogCount, asked + 1);
    // One file for each case of the loop, so the cancelled print added none.
    EXPECT_EQ(QDir(Dir.path()).entryList({"printed-*.pdf"}).size(), cases.size());
}

} // namespace
