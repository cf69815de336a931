/*
 * Writes small PDF books into a temporary folder, then checks what TChatDoc and ReadBookText read
 * back from them and what happens when a book is missing, broken or unwritable. Before each test
 * the fixture installs a viewer factory that makes fake windows, and these report to a log the
 * fixture owns. Tests can therefore count windows and compare loaded bytes without showing
 * anything. The factory captures the fixture, so it is cleared again when the test ends.
 */
#include "ai/bookviewer.h"
#include "ai/bookwriter.h"
#include "ai/chatdoc.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Counts the windows made and how many are still alive.
struct TViewerLog {
    // Made only goes up, while Alive falls again when a window is destroyed. One window shown
    // twice gives Made 1 and Shown 2.
    int Made = 0;
    int Alive = 0;
    int Shown = 0;
    // Holds the bytes of the latest load only; an earlier load is overwritten.
    QByteArray Loaded;
};

class TFakeViewer : public TBookViewer {
public:
    // The log is kept by reference and must outlive the viewer, because the destructor still
    // writes to it.
    explicit TFakeViewer(TViewerLog& Log) : FLog(Log) {
        ++FLog.Made;
        ++FLog.Alive;
    }
    ~TFakeViewer() override { --FLog.Alive; }
    void LoadDocument(const QByteArray& Pdf, const QString&) override { FLog.Loaded = Pdf; }
    void ShowViewer() override { ++FLog.Shown; }

private:
    TViewerLog& FLog;
};

class ChatDocTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without a
        // folder to write to.
        ASSERT_TRUE(FDir.isValid());
        SetBookViewerFactory([this] { return std::make_unique<TFakeViewer>(FLog); });
    }
    void TearDown() override { SetBookViewerFactory(nullptr); }

    QString MakeBook(const QString& Name, const QString& Markdown) {
        QTextDocument document;
        LayOutBook(document, Markdown);
        QString path = FDir.filePath(Name);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and compiles only in
        // functions returning void.
        EXPECT_TRUE(WriteBookPdf(document, Name, path));
        return path;
    }
    QString ThreePages() {
        return MakeBook("three.PDF", "# Alpha\n\nThe first page tells of the Amber Road.\n\n"
                                     "# Bravo\n\nThe second page tells of the Salt Marsh.\n\n"
                                     "# Charlie\n\nThe third page tells of the Iron Keep.\n");
    }

    QTemporaryDir FDir;
    TViewerLog FLog;
};

TEST_F(ChatDocTest, ThreeChaptersGiveThreePagesOfTextInOrder) {
    TChatDoc doc;
    doc.LoadPDF(ThreePages());
    ASSERT_TRUE(doc.DocLoaded);
    ASSERT_EQ(doc.TextChunks().size(), 3u);
    const char* words[] = {"Amber Road", "Salt Marsh", "Iron Keep"};
    QString joined;
    for (int i = 0; i < 3; ++i) {
        const TTextChunk& chunk = *doc.TextChunks()[i];
        // Page numbers start at 1: the chunk at index 0 is page 1.
        EXPECT_EQ(chunk.PageNo, i + 1);
        EXPECT_EQ(chunk.Similarity, 0);
        // Lines break where the page wraps them.
        EXPECT_TRUE(chunk.TextChunk.simplified().contains(words[i])) << chunk.TextChunk.toStdString();
        // The raw text is joined, not the simplified form, so GetEntireText must add no separator
        // and keep the line breaks.
        joined += chunk.TextChunk;
    }
    EXPECT_EQ(doc.GetEntireText(), joined);
}

TEST_F(ChatDocTest, MissingOrUnreadableFileRaisesAndKeepsTheLoadedBook) {
    TChatDoc doc;
    EXPECT_THROW(doc.LoadPDF(FDir.filePath("nowhere.PDF")), EChatDocError);
    EXPECT_FALSE(doc.DocLoaded);

    QString book = ThreePages();
    doc.LoadPDF(book);
    QString junk = FDir.filePath("junk.PDF");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("This is not a PDF at all.");
    // Closing flushes the text to disk before LoadPDF opens the same path.
    file.close();
    EXPECT_THROW(doc.LoadPDF(junk), EChatDocError);
    // A failed load must leave the earlier book whole, both its file name and its three chunks.
    EXPECT_EQ(doc.FileName(), book);
    EXPECT_EQ(doc.TextChunks().size(), 3u);
}

TEST_F(ChatDocTest, MissingBookOpensNothingAndGivesNoLore) {
    EXPECT_EQ(OpenBook(BookPath(FDir.path(), cstrBookOfPlay)), nullptr);
    EXPECT_EQ(FLog.Made, 0);
    EXPECT_TRUE(ReadBookText(BookPath(FDir.path(), cstrBookOfLore)).isEmpty());
}

TEST_F(ChatDocTest, OpenDocumentMakesOneWindowAndANewLoadClosesIt) {
    QString book = ThreePages();
    TChatDoc doc;
    doc.OpenDocument(); // nothing loaded yet
    EXPECT_EQ(FLog.Made, 0);

    doc.LoadPDF(book);
    doc.OpenDocument();
    doc.OpenDocument();
    EXPECT_EQ(FLog.Made, 1);
    EXPECT_EQ(FLog.Shown, 2);
    QFile file(book);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(FLog.Loaded, file.readAll());

    // Loading closes the window even when the path is the same as before.
    doc.LoadPDF(book);
    EXPECT_EQ(FLog.Alive, 0);
    EXPECT_EQ(doc.Viewer(), nullptr);
}

TEST_F(ChatDocTest, SaveToStreamWritesTheBookAndRewinds) {
    QString book = ThreePages();
    TChatDoc doc;
    doc.LoadPDF(book);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // This leaves three bytes and the position at 3. Merely appending the book would keep "old" in
    // front and fail the comparison below.
    buffer.write("old");
    doc.SaveToStream(&buffer);
    EXPECT_EQ(buffer.pos(), 0);
    QFile file(book);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(buffer.data(), file.readAll());
    // A null stream must be accepted; the call only has to return.
    doc.SaveToStream(nullptr);
}

TEST_F(ChatDocTest, OurBooksReadBackAsText) {
    const struct {
        const char* Source;
        const char* Heading;
    } books[] = {{"Book of Play.md", "Book of Play"}, {"Book of Lore.md", "Book of Lore"}};
    for (const auto& book : books) {
        QFile file(QStringLiteral(TORVEL_TEST_DATA_DIR "/../../resources/books/") + book.Source);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << book.Source;
        QString pdf = MakeBook(book.Heading + QStringLiteral(".PDF"), QString::fromUtf8(file.readAll()));
        QString text = ReadBookText(pdf);
        EXPECT_TRUE(text.contains(book.Heading)) << book.Source;
        EXPECT_GT(text.size(), 200) << book.Source;
    }
}

TEST_F(ChatDocTest, UnwritableBookFileIsReported) {
    QTextDocument document;
    LayOutBook(document, "# Title\n\nText.\n");
    // The parent folders do not exist, so the write has to fail and say so through its result.
    EXPECT_FALSE(WriteBookPdf(document, "x", FDir.filePath("no/such/folder/x.PDF")));
}

} // namespace
