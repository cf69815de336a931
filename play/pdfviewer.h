#pragma once
// The book viewer window: the pages of a PDF with a ribbon of commands for
// opening, printing, finding, selecting, turning, paging and zooming, and a
// status panel with the current page.
#include "ai/bookviewer.h"
#include "play/booksearch.h"

#include <QBuffer>
#include <QMainWindow>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPdfDocument;
class QPrinter;
class QToolBar;
class TPdfPageView;

class TfrmPDFViewer : public QMainWindow, public TBookViewer {
    Q_OBJECT
public:
    explicit TfrmPDFViewer(QWidget* Parent = nullptr);
    ~TfrmPDFViewer() override;

    void LoadDocument(const QByteArray& Pdf, const QString& FileName) override;
    void ShowViewer() override;

    // Opens a PDF file in place of the shown document; false when it cannot be read.
    bool OpenFile(const QString& FileName);
    // Moves to a page counting from 0, within the document.
    void GoToPage(int PageIndex);
    // Shows and marks the next place the book's text holds Text, letter case
    // ignored (TBookSearch says which place comes next); false when none does.
    bool FindText(const QString& Text, bool Backwards = false);
    const TBookSearch& Search() const { return FSearch; }
    void SetZoomPercent(int Percent);
    // Asks for a printer and the pages through the print dialog, then prints them.
    void Print();
    // Prints the pages First to Last (counting from 0) as they are shown, turned
    // as on screen, each fitted to the paper; false when the printer fails.
    bool PrintPages(QPrinter& Printer, int First, int Last);

    int CurrentPage() const;
    int PageCount() const;
    QString StatusText() const;
    TPdfPageView* View() const { return dxPDFViewer1; }
    // The command of the ribbon with this text, or nullptr.
    QAction* Command(const QString& Text) const;

private:
    void BuildRibbon();
    void dxPDFViewer1SelectedPageChanged(int APageIndex);
    void ZoomBy(double Factor);
    void ShowZoom();
    void FitToScreen();

    TPdfPageView* dxPDFViewer1 = nullptr;
    QPdfDocument* FDocument = nullptr;
    QBuffer FBuffer;
    QByteArray FBytes;
    TBookSearch FSearch;
    // Names the print job, and so the file a PDF printer offers.
    QString FBookName = QStringLiteral("PDF Viewer");
    QLabel* FPagePanel = nullptr;
    QLineEdit* FFindEdit = nullptr;
    QComboBox* FZoomBox = nullptr;
};

// Makes TfrmPDFViewer the window in which books open.
void InstallPdfViewer();
