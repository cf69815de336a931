#include "ai/bookwriter.h"
#include "ai/chatdoc.h"
#include "play/pdfviewer.h"
#include "tests/support/ui/answeringprompts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPdfView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

TEST(PdfViewerTest, OpensOurBookPagesFindsAndZooms) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile source(QStringLiteral(TORVEL_TEST_DATA_DIR "/../../resources/books/Book of Play.md"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QTextDocument document;
    LayOutBook(document, QString::fromUtf8(source.readAll()));
    QString path = BookPath(dir.path(), cstrBookOfPlay);
    ASSERT_TRUE(WriteBookPdf(document, "Book of Play", path));

    InstallPdfViewer();
    std::unique_ptr<TChatDoc> book = OpenBook(path);
    SetBookViewerFactory(nullptr);
    ASSERT_NE(book, nullptr);
    auto* viewer = dynamic_cast<TfrmPDFViewer*>(book->Viewer());
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->StatusText(), "Current Page:");
    ASSERT_EQ(viewer->PageCount(), int(book->TextChunks().size()));
    ASSERT_GE(viewer->PageCount(), 2);

    viewer->GoToPage(viewer->PageCount() - 1);
    EXPECT_EQ(viewer->StatusText(), QStringLiteral("Current Page: %1").arg(viewer->PageCount()));
    viewer->GoToPage(0);
    EXPECT_EQ(viewer->StatusText(), "Current Page: 1");

    // Find moves to the next page that holds the word, wrapping round.
    QString lastText = book->TextChunks().back()->TextChunk;
    QString word = lastText.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts).value(2);
    ASSERT_FALSE(word.isEmpty());
    EXPECT_TRUE(viewer->FindText(word.toUpper(), true));
    EXPECT_FALSE(viewer->FindText("xyzzy-not-in-any-book"));

    viewer->SetZoomPercent(50);
    EXPECT_DOUBLE_EQ(viewer->View()->zoomFactor(), 0.5);
    viewer->View()->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    viewer->GoToPage(0);
    viewer->resize(700, 900);

    // Pages are rendered in the background; give them time before the picture.
    QTest::qWait(1500);
    QImage shot = viewer->grab().toImage();
    QString shotPath = QDir::current().filePath("pdfviewer_book_of_play.png");
    ASSERT_TRUE(shot.save(shotPath));
    std::printf("screenshot: %s\n", qPrintable(shotPath));
}

TEST(PdfViewerTest, OpenAsksForTheFileThroughThePrompts) {
    TAnsweringPrompts prompts;
    TPromptsInstalled installed(prompts);
    TfrmPDFViewer viewer;
    QAction* open = nullptr;
    for (QAction* action : viewer.findChildren<QAction*>())
        if (action->text() == "Open...")
            open = action;
    ASSERT_NE(open, nullptr);
    open->trigger();  // cancelled: nothing happens
    ASSERT_EQ(prompts.Questions.size(), 1);
    EXPECT_EQ(prompts.Questions[0].Kind, "Open");
    EXPECT_EQ(prompts.Questions[0].Prompt, "PDF files (*.pdf *.PDF)");
    EXPECT_EQ(viewer.PageCount(), 0);
}

} // namespace
