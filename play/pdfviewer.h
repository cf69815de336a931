#pragma once
// The book viewer window: a PDF view with a tool bar for opening, finding,
// paging and zooming, and a status panel with the current page.
#include "ai/bookviewer.h"

#include <QBuffer>
#include <QMainWindow>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPdfDocument;
class QPdfView;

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
    // Moves to the next page after the current one (wrapping round) whose text
    // holds Text, letter case ignored; false when no page holds it.
    bool FindText(const QString& Text, bool Backwards = false);
    void SetZoomPercent(int Percent);

    int CurrentPage() const;
    int PageCount() const;
    QString StatusText() const;
    QPdfView* View() const { return dxPDFViewer1; }

private:
    void BuildToolBar();
    void dxPDFViewer1SelectedPageChanged(int APageIndex);
    void ZoomBy(double Factor);
    void ShowZoom();

    QPdfView* dxPDFViewer1 = nullptr;
    QPdfDocument* FDocument = nullptr;
    QBuffer FBuffer;
    QByteArray FBytes;
    QLabel* FPagePanel = nullptr;
    QLineEdit* FFindEdit = nullptr;
    QComboBox* FZoomBox = nullptr;
};

// Makes TfrmPDFViewer the window in which books open.
void InstallPdfViewer();
