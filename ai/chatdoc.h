#pragma once
// A book read as text: the pages of a PDF file kept as text chunks, the whole
// text for the campaign creator's lore, and the book shown in a viewer window
// for the Help commands.
#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

class QIODevice;
class TBookViewer;

// The text of one page.
class TTextChunk {
public:
    QString TextChunk;
    double Similarity = 0;
    int PageNo = 0; // counting from 1
};

// A file that is missing or not a readable PDF.
class EChatDocError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TChatDoc {
public:
    TChatDoc();
    ~TChatDoc();
    TChatDoc(const TChatDoc&) = delete;
    TChatDoc& operator=(const TChatDoc&) = delete;

    // Reads every page's text; a viewer window that is open is closed, because
    // it shows the document loaded before. Raises EChatDocError when the file
    // cannot be read as a PDF, leaving the document as it was.
    void LoadPDF(const QString& AFileName);
    // The text of every page in page order, run together with no separator.
    QString GetEntireText() const;
    // Shows the loaded document in the viewer window, made on the first call and
    // shown again on later ones. Without a loaded document, or without a viewer
    // factory installed, nothing opens.
    void OpenDocument();
    // Writes the loaded document into AStream from position 0 and rewinds it.
    void SaveToStream(QIODevice* AStream) const;

    const std::vector<std::unique_ptr<TTextChunk>>& TextChunks() const { return FTextChunks; }
    QString FileName() const { return FFileName; }
    TBookViewer* Viewer() const { return FPDFForm.get(); }

    bool DocLoaded = false;

private:
    std::vector<std::unique_ptr<TTextChunk>> FTextChunks;
    QByteArray FDocument;
    QString FFileName;
    std::unique_ptr<TBookViewer> FPDFForm;
};

// The two books shipped in the program folder.
extern const QString cstrBookOfPlay;
extern const QString cstrBookOfLore;

// A book of the program folder, by its file name.
QString BookPath(const QString& AppFolder, const QString& BookName);
// The Help commands: loads the book and opens its viewer. A missing file does
// nothing and gives nullptr; an unreadable one raises EChatDocError.
std::unique_ptr<TChatDoc> OpenBook(const QString& FileName);
// The lore handed to the campaign builder: the book's whole text, empty when the
// file is missing. An unreadable file raises EChatDocError.
QString ReadBookText(const QString& FileName);
