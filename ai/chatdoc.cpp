/*
 * Reads a PDF book in two forms, as the text of its pages and as raw bytes. The text goes to
 * callers that want to read the book, the bytes to the viewer window and to streams. LoadPDF has
 * to succeed before the rest has anything to give; the free functions wrap the usual sequences of
 * loading and then showing or reading.
 */
#include "ai/chatdoc.h"

#include "ai/bookviewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QPdfDocument>
#include <QPdfSelection>

const QString cstrBookOfPlay = QStringLiteral("Book of Play.PDF");
const QString cstrBookOfLore = QStringLiteral("Book of Lore.PDF");

namespace {
QString LoadErrorText(QPdfDocument::Error Error) {
    switch (Error) {
    case QPdfDocument::Error::FileNotFound: return QStringLiteral("file not found");
    case QPdfDocument::Error::InvalidFileFormat: return QStringLiteral("not a PDF file");
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme: return QStringLiteral("the file is protected");
    default: return QStringLiteral("unreadable file");
    }
}
} // namespace

// Both are defined here, where TBookViewer is complete, because the header only declares it and
// unique_ptr needs the full type to delete it.
TChatDoc::TChatDoc() = default;
TChatDoc::~TChatDoc() = default;

void TChatDoc::LoadPDF(const QString& AFileName) {
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EChatDocError(QStringLiteral("Could not read the book %1: file not found")
                                .arg(QFileInfo(AFileName).fileName())
                                .toStdString());
    QByteArray bytes = file.readAll();
    file.close();

    QPdfDocument document;
    QPdfDocument::Error error = document.load(AFileName);
    if (error != QPdfDocument::Error::None)
        throw EChatDocError(QStringLiteral("Could not read the book %1: %2")
                                .arg(QFileInfo(AFileName).fileName(), LoadErrorText(error))
                                .toStdString());

    // The pages gather in a local list, and the members change only after the last step that can
    // raise EChatDocError, so a failed load keeps the old book.
    std::vector<std::unique_ptr<TTextChunk>> chunks;
    for (int page = 0; page < document.pageCount(); ++page) {
        auto chunk = std::make_unique<TTextChunk>();
        chunk->TextChunk = document.getAllText(page).text();
        // Qt counts pages from 0: pages 0 to 2 become PageNo 1 to 3.
        chunk->PageNo = page + 1;
        chunks.push_back(std::move(chunk));
    }

    FTextChunks = std::move(chunks);
    FDocument = std::move(bytes);
    DocLoaded = true;
    FFileName = AFileName;
    FPDFForm.reset();
}

QString TChatDoc::GetEntireText() const {
    QString text;
    for (const auto& chunk : FTextChunks)
        text += chunk->TextChunk;
    return text;
}

void TChatDoc::OpenDocument() {
    if (!DocLoaded)
        return;
    // The viewer gets its document only when it is made; LoadPDF drops the viewer, so a new book
    // gets a new one.
    if (!FPDFForm) {
        TBookViewerFactory factory = BookViewerFactory();
        if (!factory)
            return;
        FPDFForm = factory();
        if (!FPDFForm)
            return;
        FPDFForm->LoadDocument(FDocument, FFileName);
    }
    FPDFForm->ShowViewer();
}

void TChatDoc::SaveToStream(QIODevice* AStream) const {
    if (!AStream)
        return;
    AStream->seek(0);
    AStream->write(FDocument);
    AStream->seek(0);
}

QString BookPath(const QString& AppFolder, const QString& BookName) { return QDir(AppFolder).filePath(BookName); }

std::unique_ptr<TChatDoc> OpenBook(const QString& FileName) {
    if (!QFileInfo::exists(FileName))
        return nullptr;
    auto doc = std::make_unique<TChatDoc>();
    doc->LoadPDF(FileName);
    doc->OpenDocument();
    // The viewer belongs to the returned object, so the window lasts only as long as the caller
    // keeps it.
    return doc;
}

QString ReadBookText(const QString& FileName) {
    if (!QFileInfo::exists(FileName))
        return QString();
    TChatDoc doc;
    doc.LoadPDF(FileName);
    return doc.GetEntireText();
}
