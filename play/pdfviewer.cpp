#include "play/pdfviewer.h"

#include "play/userprompts.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfSelection>
#include <QPdfView>
#include <QStatusBar>
#include <QToolBar>

namespace {
const int ZoomSteps[] = {10, 25, 50, 75, 100, 125, 150, 200, 400, 500};
}

TfrmPDFViewer::TfrmPDFViewer(QWidget* Parent) : QMainWindow(Parent) {
    setWindowTitle(QStringLiteral("PDF Viewer"));
    resize(900, 1000);

    FDocument = new QPdfDocument(this);
    dxPDFViewer1 = new QPdfView(this);
    dxPDFViewer1->setDocument(FDocument);
    dxPDFViewer1->setPageMode(QPdfView::PageMode::MultiPage);
    dxPDFViewer1->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    setCentralWidget(dxPDFViewer1);

    FPagePanel = new QLabel(QStringLiteral("Current Page:"), this);
    FPagePanel->setMinimumWidth(100);
    statusBar()->addWidget(FPagePanel);

    connect(dxPDFViewer1->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this,
            [this](int page) { dxPDFViewer1SelectedPageChanged(page); });
    connect(dxPDFViewer1, &QPdfView::zoomFactorChanged, this, [this] { ShowZoom(); });
    BuildToolBar();
}

TfrmPDFViewer::~TfrmPDFViewer() {
    // The view reads the document while it is torn down, and the document reads
    // the buffer: detach them in that order.
    dxPDFViewer1->setDocument(nullptr);
    FDocument->close();
}

void TfrmPDFViewer::BuildToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("Home"));
    bar->setMovable(false);

    // File
    QAction* open = bar->addAction(QStringLiteral("Open..."));
    connect(open, &QAction::triggered, this, [this] {
        QString name = UserPrompts().OpenFileName(this, QStringLiteral("Open"), QString(),
                                                  QStringLiteral("PDF files (*.pdf *.PDF)"));
        if (!name.isEmpty() && !OpenFile(name))
            statusBar()->showMessage(QStringLiteral("Could not open ") + QFileInfo(name).fileName(), 5000);
    });
    QAction* close = bar->addAction(QStringLiteral("Close"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    bar->addSeparator();

    // Find
    FFindEdit = new QLineEdit(bar);
    FFindEdit->setPlaceholderText(QStringLiteral("Find"));
    FFindEdit->setMaximumWidth(160);
    bar->addWidget(FFindEdit);
    auto find = [this](bool backwards) {
        QString text = FFindEdit->text().trimmed();
        if (!text.isEmpty() && !FindText(text, backwards))
            statusBar()->showMessage(QStringLiteral("Not found: ") + text, 5000);
    };
    connect(FFindEdit, &QLineEdit::returnPressed, this, [find] { find(false); });
    connect(bar->addAction(QStringLiteral("Find Previous")), &QAction::triggered, this, [find] { find(true); });
    connect(bar->addAction(QStringLiteral("Find Next")), &QAction::triggered, this, [find] { find(false); });
    bar->addSeparator();

    // Navigation
    connect(bar->addAction(QStringLiteral("First")), &QAction::triggered, this, [this] { GoToPage(0); });
    connect(bar->addAction(QStringLiteral("Previous")), &QAction::triggered, this,
            [this] { GoToPage(CurrentPage() - 1); });
    connect(bar->addAction(QStringLiteral("Next")), &QAction::triggered, this,
            [this] { GoToPage(CurrentPage() + 1); });
    connect(bar->addAction(QStringLiteral("Last")), &QAction::triggered, this,
            [this] { GoToPage(PageCount() - 1); });
    QAction* back = bar->addAction(QStringLiteral("Back"));
    QAction* forward = bar->addAction(QStringLiteral("Forward"));
    back->setEnabled(false);
    forward->setEnabled(false);
    QPdfPageNavigator* navigator = dxPDFViewer1->pageNavigator();
    connect(back, &QAction::triggered, navigator, &QPdfPageNavigator::back);
    connect(forward, &QAction::triggered, navigator, &QPdfPageNavigator::forward);
    connect(navigator, &QPdfPageNavigator::backAvailableChanged, back, &QAction::setEnabled);
    connect(navigator, &QPdfPageNavigator::forwardAvailableChanged, forward, &QAction::setEnabled);
    bar->addSeparator();

    // Zoom
    connect(bar->addAction(QStringLiteral("Zoom Out")), &QAction::triggered, this, [this] { ZoomBy(1 / 1.25); });
    connect(bar->addAction(QStringLiteral("Zoom In")), &QAction::triggered, this, [this] { ZoomBy(1.25); });
    FZoomBox = new QComboBox(bar);
    for (int percent : ZoomSteps)
        FZoomBox->addItem(QStringLiteral("%1%").arg(percent), percent);
    FZoomBox->setCurrentIndex(-1);
    connect(FZoomBox, &QComboBox::activated, this,
            [this](int index) { SetZoomPercent(FZoomBox->itemData(index).toInt()); });
    bar->addWidget(FZoomBox);
    connect(bar->addAction(QStringLiteral("Actual Size")), &QAction::triggered, this,
            [this] { SetZoomPercent(100); });
    connect(bar->addAction(QStringLiteral("Whole Page")), &QAction::triggered, this,
            [this] { dxPDFViewer1->setZoomMode(QPdfView::ZoomMode::FitInView); });
    connect(bar->addAction(QStringLiteral("Page Width")), &QAction::triggered, this,
            [this] { dxPDFViewer1->setZoomMode(QPdfView::ZoomMode::FitToWidth); });
}

void TfrmPDFViewer::LoadDocument(const QByteArray& Pdf, const QString& FileName) {
    FDocument->close();
    FBuffer.close();
    FBytes = Pdf;
    FBuffer.setBuffer(&FBytes);
    FBuffer.open(QIODevice::ReadOnly);
    FDocument->load(&FBuffer);
    setWindowTitle(FileName.isEmpty() ? QStringLiteral("PDF Viewer")
                                      : QStringLiteral("PDF Viewer - ") + QFileInfo(FileName).completeBaseName());
    FPagePanel->setText(QStringLiteral("Current Page:"));
}

void TfrmPDFViewer::ShowViewer() {
    show();
    raise();
    activateWindow();
}

bool TfrmPDFViewer::OpenFile(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    // Check the file on its own first, so that a bad one leaves the shown book.
    QPdfDocument probe;
    if (probe.load(FileName) != QPdfDocument::Error::None)
        return false;
    LoadDocument(bytes, FileName);
    return FDocument->status() == QPdfDocument::Status::Ready;
}

void TfrmPDFViewer::GoToPage(int PageIndex) {
    if (PageCount() <= 0)
        return;
    PageIndex = std::clamp(PageIndex, 0, PageCount() - 1);
    dxPDFViewer1->pageNavigator()->jump(PageIndex, QPointF(), dxPDFViewer1->zoomFactor());
    // A move to the page already shown sends no change, but still reports it.
    dxPDFViewer1SelectedPageChanged(PageIndex);
}

bool TfrmPDFViewer::FindText(const QString& Text, bool Backwards) {
    int count = PageCount();
    if (Text.isEmpty() || count <= 0)
        return false;
    int current = CurrentPage();
    for (int step = 1; step <= count; ++step) {
        int page = ((Backwards ? current - step : current + step) % count + count) % count;
        if (FDocument->getAllText(page).text().contains(Text, Qt::CaseInsensitive)) {
            GoToPage(page);
            return true;
        }
    }
    return false;
}

void TfrmPDFViewer::SetZoomPercent(int Percent) {
    dxPDFViewer1->setZoomMode(QPdfView::ZoomMode::Custom);
    dxPDFViewer1->setZoomFactor(std::clamp(Percent, 10, 500) / 100.0);
}

void TfrmPDFViewer::ZoomBy(double Factor) {
    double current = dxPDFViewer1->zoomFactor() * 100.0;
    SetZoomPercent(int(current * Factor + 0.5));
}

void TfrmPDFViewer::ShowZoom() {
    int percent = int(dxPDFViewer1->zoomFactor() * 100.0 + 0.5);
    int index = FZoomBox->findData(percent);
    FZoomBox->setCurrentIndex(index);
}

int TfrmPDFViewer::CurrentPage() const { return dxPDFViewer1->pageNavigator()->currentPage(); }

int TfrmPDFViewer::PageCount() const { return FDocument->pageCount(); }

QString TfrmPDFViewer::StatusText() const { return FPagePanel->text(); }

void TfrmPDFViewer::dxPDFViewer1SelectedPageChanged(int APageIndex) {
    FPagePanel->setText(QStringLiteral("Current Page: ") + QString::number(APageIndex + 1));
}

void InstallPdfViewer() {
    SetBookViewerFactory([] { return std::make_unique<TfrmPDFViewer>(); });
}
