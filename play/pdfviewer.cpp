/*
 * Builds the book window around one document, one page view and a ribbon, and keeps its status
 * panel and zoom box in step with the view. Commands act on the view or its page navigator, whose
 * signals come back to set the page text and the zoom box, so neither value is stored here. A
 * loaded book is read from memory held by the window, which has to outlive its use by the
 * document. Searching walks the hits kept in FSearch, and printing draws rendered page images onto
 * the printer.
 */
#include "play/pdfviewer.h"

#include "play/pdfpageview.h"
#include "widgets/userprompts.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {
// Percentages offered in the zoom box. The first and last are also the limits in SetZoomPercent,
// so a step added outside 10 to 500 would be clamped when chosen.
const int ZoomSteps[] = {10, 25, 50, 75, 100, 125, 150, 200, 400, 500};
// Pages go to the printer as pictures; finer than this only makes the job larger.
const int PrintDotsPerInch = 300;

// One group of the ribbon: its commands in two rows of small buttons with the
// group's name beneath them.
class TRibbonGroup {
public:
    // The group object itself is a short-lived helper on the stack of BuildRibbon. What it creates
    // belongs to FBox or its layouts, and FBox to the toolbar, so the buttons stay when the group
    // goes out of scope.
    TRibbonGroup(QToolBar* Bar, const QString& Name) {
        FBox = new QWidget(Bar);
        FBox->setObjectName(Name);
        auto* column = new QVBoxLayout(FBox);
        column->setContentsMargins(4, 2, 4, 0);
        column->setSpacing(0);
        FGrid = new QGridLayout;
        FGrid->setSpacing(1);
        column->addLayout(FGrid);
        auto* caption = new QLabel(Name, FBox);
        caption->setAlignment(Qt::AlignHCenter);
        caption->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(caption);
        Bar->addWidget(FBox);
    }
    // The button takes its text, enabled state and tick from the action, so callers change the
    // action and leave the button alone. As a child of FBox the action is also within reach of
    // Command.
    QAction* Add(const QString& Text, int Row, int Column) {
        auto* action = new QAction(Text, FBox);
        auto* button = new QToolButton(FBox);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        FGrid->addWidget(button, Row, Column);
        return action;
    }
    // Callers create the widget without a parent; FBox takes ownership here.
    void AddWidget(QWidget* Widget, int Row, int Column, int Columns = 1) {
        Widget->setParent(FBox);
        FGrid->addWidget(Widget, Row, Column, 1, Columns);
    }

private:
    QWidget* FBox;
    QGridLayout* FGrid;
};
} // namespace

TfrmPDFViewer::TfrmPDFViewer(QWidget* Parent) : QMainWindow(Parent) {
    setWindowTitle(QStringLiteral("PDF Viewer"));

    // The document and the view are made first because the signal connections and BuildRibbon
    // below both use them.
    FDocument = new QPdfDocument(this);
    dxPDFViewer1 = new TPdfPageView(this);
    dxPDFViewer1->SetDocument(FDocument);
    setCentralWidget(dxPDFViewer1);

    FPagePanel = new QLabel(QStringLiteral("Current Page:"), this);
    FPagePanel->setMinimumWidth(100);
    statusBar()->addWidget(FPagePanel);

    connect(dxPDFViewer1->PageNavigator(), &QPdfPageNavigator::currentPageChanged, this,
            [this](int page) { dxPDFViewer1SelectedPageChanged(page); });
    // ShowZoom uses FZoomBox, which is null until BuildRibbon has run. Nothing that changes the
    // zoom may be put between this connection and that call.
    connect(dxPDFViewer1, &TPdfPageView::ZoomFactorChanged, this, [this] { ShowZoom(); });
    BuildRibbon();
    FitToScreen();
}

TfrmPDFViewer::~TfrmPDFViewer() {
    // The view reads the document while it is torn down, and the document reads
    // the buffer: detach them in that order.
    dxPDFViewer1->SetDocument(nullptr);
    // FBuffer and FBytes are members and are destroyed before the base class deletes its child
    // FDocument. Without this close the document would still hold a device that is gone.
    FDocument->close();
}

void TfrmPDFViewer::FitToScreen() {
    // A book is read in a tall window, but the whole frame must stay on a small screen.
    QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    // Without a screen a 1366 by 768 area is assumed: nine tenths of it is 1229 by 691, and the
    // caps of 1100 and 1000 make the window 1100 by 691. The tenth left over gives room for the
    // window frame.
    QRect room = shown ? shown->availableGeometry() : QRect(0, 0, 1366, 768);
    QSize size(std::min(1100, room.width() * 9 / 10), std::min(1000, room.height() * 9 / 10));
    resize(size);
    move(room.center() - QPoint(size.width() / 2, size.height() / 2));
}

// Builds the groups from left to right and connects their commands. It relies on the view being
// there already and creates FFindEdit and FZoomBox, which other methods use unchecked.
void TfrmPDFViewer::BuildRibbon() {
    QToolBar* bar = addToolBar(QStringLiteral("Home"));
    bar->setMovable(false);

    TRibbonGroup file(bar, QStringLiteral("File"));
    QAction* open = file.Add(QStringLiteral("Open..."), 0, 0);
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, [this] {
        // An empty name means that no file was chosen and is passed over silently; a failed open
        // is reported in the status bar for five seconds.
        QString name = UserPrompts().OpenFileName(this, QStringLiteral("Open"), QString(),
                                                  QStringLiteral("PDF files (*.pdf *.PDF)"));
        if (!name.isEmpty() && !OpenFile(name))
            statusBar()->showMessage(QStringLiteral("Could not open ") + QFileInfo(name).fileName(), 5000);
    });
    QAction* close = file.Add(QStringLiteral("Close"), 1, 0);
    connect(close, &QAction::triggered, this, &QWidget::close);
    QAction* print = file.Add(QStringLiteral("Print..."), 0, 1);
    print->setShortcut(QKeySequence::Print);
    connect(print, &QAction::triggered, this, [this] { Print(); });
    bar->addSeparator();

    TRibbonGroup find(bar, QStringLiteral("Find"));
    FFindEdit = new QLineEdit;
    FFindEdit->setPlaceholderText(QStringLiteral("Find"));
    FFindEdit->setMaximumWidth(180);
    find.AddWidget(FFindEdit, 0, 0, 2);
    // Shared by the Enter key and both find buttons. It captures just the window pointer and is
    // copied into each connection, so it stays valid after BuildRibbon returns.
    auto findNext = [this](bool backwards) {
        QString text = FFindEdit->text().trimmed();
        if (!text.isEmpty() && !FindText(text, backwards))
            statusBar()->showMessage(QStringLiteral("Not found: ") + text, 5000);
    };
    connect(FFindEdit, &QLineEdit::returnPressed, this, [findNext] { findNext(false); });
    connect(find.Add(QStringLiteral("Find Previous"), 1, 0), &QAction::triggered, this, [findNext] { findNext(true); });
    connect(find.Add(QStringLiteral("Find Next"), 1, 1), &QAction::triggered, this, [findNext] { findNext(false); });
    // This action has no button, so it is added to the window itself; otherwise its shortcut would
    // have no widget to work in.
    auto* focusFind = new QAction(this);
    focusFind->setShortcut(QKeySequence::Find);
    addAction(focusFind);
    connect(focusFind, &QAction::triggered, this, [this] {
        FFindEdit->setFocus();
        FFindEdit->selectAll();
    });
    bar->addSeparator();

    TRibbonGroup tools(bar, QStringLiteral("Tools"));
    // The action group is exclusive by default, so ticking one tool unticks the other.
    auto* pointer = new QActionGroup(this);
    QAction* selectTool = tools.Add(QStringLiteral("Select Tool"), 0, 0);
    QAction* handTool = tools.Add(QStringLiteral("Hand Tool"), 1, 0);
    for (QAction* tool : {selectTool, handTool}) {
        tool->setCheckable(true);
        pointer->addAction(tool);
    }
    // setChecked does not emit triggered, so the view is not told of this tick. It has to agree
    // with the tool the view starts with.
    selectTool->setChecked(true);
    connect(selectTool, &QAction::triggered, this,
            [this] { dxPDFViewer1->SetPointerTool(TPdfPageView::TPointerTool::Select); });
    connect(handTool, &QAction::triggered, this,
            [this] { dxPDFViewer1->SetPointerTool(TPdfPageView::TPointerTool::Hand); });
    QAction* selectAll = tools.Add(QStringLiteral("Select All"), 0, 1);
    selectAll->setShortcut(QKeySequence::SelectAll);
    connect(selectAll, &QAction::triggered, dxPDFViewer1, &TPdfPageView::SelectAll);
    QAction* copy = tools.Add(QStringLiteral("Copy"), 1, 1);
    copy->setShortcut(QKeySequence::Copy);
    // Copy starts disabled and follows the view's selection from then on.
    copy->setEnabled(false);
    connect(copy, &QAction::triggered, this, [this] { dxPDFViewer1->CopySelection(); });
    connect(dxPDFViewer1, &TPdfPageView::SelectionChanged, copy,
            [this, copy] { copy->setEnabled(dxPDFViewer1->HasSelection()); });
    connect(tools.Add(QStringLiteral("Rotate Clockwise"), 0, 2), &QAction::triggered, dxPDFViewer1,
            &TPdfPageView::RotateClockwise);
    connect(tools.Add(QStringLiteral("Rotate Counterclockwise"), 1, 2), &QAction::triggered, dxPDFViewer1,
            &TPdfPageView::RotateCounterClockwise);
    bar->addSeparator();

    TRibbonGroup navigation(bar, QStringLiteral("Navigation"));
    connect(navigation.Add(QStringLiteral("First"), 0, 0), &QAction::triggered, this, [this] { GoToPage(0); });
    // Previous and Next do no range check of their own: on the first page this asks for page -1,
    // which GoToPage turns into 0.
    connect(navigation.Add(QStringLiteral("Previous"), 1, 0), &QAction::triggered, this,
            [this] { GoToPage(CurrentPage() - 1); });
    connect(navigation.Add(QStringLiteral("Next"), 0, 1), &QAction::triggered, this,
            [this] { GoToPage(CurrentPage() + 1); });
    connect(navigation.Add(QStringLiteral("Last"), 1, 1), &QAction::triggered, this,
            [this] { GoToPage(PageCount() - 1); });
    QAction* back = navigation.Add(QStringLiteral("Back"), 0, 2);
    QAction* forward = navigation.Add(QStringLiteral("Forward"), 1, 2);
    // There is no history to move through yet; the navigator's signals switch these two on and off
    // later.
    back->setEnabled(false);
    forward->setEnabled(false);
    QPdfPageNavigator* navigator = dxPDFViewer1->PageNavigator();
    connect(back, &QAction::triggered, navigator, &QPdfPageNavigator::back);
    connect(forward, &QAction::triggered, navigator, &QPdfPageNavigator::forward);
    connect(navigator, &QPdfPageNavigator::backAvailableChanged, back, &QAction::setEnabled);
    connect(navigator, &QPdfPageNavigator::forwardAvailableChanged, forward, &QAction::setEnabled);
    bar->addSeparator();

    TRibbonGroup zoom(bar, QStringLiteral("Zoom"));
    QAction* zoomIn = zoom.Add(QStringLiteral("Zoom In"), 0, 0);
    zoomIn->setShortcut(QKeySequence::ZoomIn);
    connect(zoomIn, &QAction::triggered, this, [this] { ZoomBy(1.25); });
    QAction* zoomOut = zoom.Add(QStringLiteral("Zoom Out"), 1, 0);
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    connect(zoomOut, &QAction::triggered, this, [this] { ZoomBy(1 / 1.25); });
    FZoomBox = new QComboBox;
    for (int percent : ZoomSteps)
        FZoomBox->addItem(QStringLiteral("%1%").arg(percent), percent);
    // Adding the first item selects it, so the selection is taken away again until ShowZoom has a
    // real factor to show.
    FZoomBox->setCurrentIndex(-1);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // ShowZoom can set the box without starting another zoom.
    connect(FZoomBox, &QComboBox::activated, this,
            [this](int index) { SetZoomPercent(FZoomBox->itemData(index).toInt()); });
    zoom.AddWidget(FZoomBox, 0, 1);
    connect(zoom.Add(QStringLiteral("Actual Size"), 1, 1), &QAction::triggered, this, [this] { SetZoomPercent(100); });
    connect(zoom.Add(QStringLiteral("Whole Page"), 0, 2), &QAction::triggered, this,
            [this] { dxPDFViewer1->SetZoomMode(TPdfPageView::TZoomMode::WholePage); });
    connect(zoom.Add(QStringLiteral("Page Width"), 1, 2), &QAction::triggered, this,
            [this] { dxPDFViewer1->SetZoomMode(TPdfPageView::TZoomMode::PageWidth); });
}

// The search goes through children at all depths, which it must, since ribbon actions belong to
// the group boxes and not directly to the window. The text has to match exactly, dots included, as
// in "Open...".
QAction* TfrmPDFViewer::Command(const QString& Text) const {
    for (QAction* action : findChildren<QAction*>())
        if (action->text() == Text)
            return action;
    return nullptr;
}

void TfrmPDFViewer::LoadDocument(const QByteArray& Pdf, const QString& FileName) {
    // The order matters. The document lets go of the buffer before the buffer closes, and the
    // buffer must be closed before its bytes are replaced, because setBuffer does nothing on an
    // open one. The buffer keeps a pointer to FBytes, not a copy, hence the member.
    FDocument->close();
    FBuffer.close();
    FBytes = Pdf;
    FBuffer.setBuffer(&FBytes);
    FBuffer.open(QIODevice::ReadOnly);
    FDocument->load(&FBuffer);
    // FindText reuses its hits while the text stays the same. Without this, repeating a search in
    // a new book would step through places in the old one.
    FSearch.Clear();
    // Only the last suffix is dropped: "rules.v2.pdf" becomes "rules.v2".
    FBookName = FileName.isEmpty() ? QStringLiteral("PDF Viewer") : QFileInfo(FileName).completeBaseName();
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
    // Besides having nothing to show, an empty document would give std::clamp an upper limit of -1
    // below its lower limit of 0, which is undefined.
    if (PageCount() <= 0)
        return;
    PageIndex = std::clamp(PageIndex, 0, PageCount() - 1);
    // The current zoom factor is handed over so that the jump keeps it.
    dxPDFViewer1->PageNavigator()->jump(PageIndex, QPointF(), dxPDFViewer1->ZoomFactor());
    // A move to the page already shown sends no change, but still reports it.
    dxPDFViewer1SelectedPageChanged(PageIndex);
}

bool TfrmPDFViewer::FindText(const QString& Text, bool Backwards) {
    if (Text.isEmpty() || PageCount() <= 0)
        return false;
    // The same text again goes on from the place shown; another starts afresh.
    if (FSearch.Text().compare(Text, Qt::CaseInsensitive) != 0) {
        // Reading the text of all pages is slow in a long book, so it is done just when the search
        // text changes. The position in this list is the page number, which is what makes
        // hit->Page usable below.
        QStringList pages;
        for (int page = 0; page < PageCount(); ++page)
            pages << FDocument->getAllText(page).text();
        FSearch.Search(pages, Text);
    }
    // The current page is passed on each time, so a search can take account of paging done since
    // the last hit.
    const TBookHit* hit = FSearch.Step(CurrentPage(), Backwards);
    if (!hit) {
        dxPDFViewer1->ClearFound();
        return false;
    }
    dxPDFViewer1->ShowFound(hit->Page, FDocument->getSelectionAtIndex(hit->Page, hit->Start, hit->Length));
    // The hit may be on the page already current, so the panel is set here without relying on a
    // page change signal.
    dxPDFViewer1SelectedPageChanged(hit->Page);
    return true;
}

// Percent becomes a factor between 0.1 and 5.0; 700, for instance, is cut to 500 and gives 5.0.
void TfrmPDFViewer::SetZoomPercent(int Percent) { dxPDFViewer1->SetZoomFactor(std::clamp(Percent, 10, 500) / 100.0); }

// Works from the factor in use, even one set by a fitting mode, and rounds to a whole percent: 75
// times 1.25 is 93.75, which becomes 94.
void TfrmPDFViewer::ZoomBy(double Factor) {
    double current = dxPDFViewer1->ZoomFactor() * 100.0;
    SetZoomPercent(int(current * Factor + 0.5));
}

// A factor that is not one of the steps gives index -1 and leaves the box blank: 125 selects its
// entry, 94 selects none.
void TfrmPDFViewer::ShowZoom() {
    int percent = int(dxPDFViewer1->ZoomFactor() * 100.0 + 0.5);
    int index = FZoomBox->findData(percent);
    FZoomBox->setCurrentIndex(index);
}

void TfrmPDFViewer::Print() {
    if (PageCount() <= 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(FBookName);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, PageCount());
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (UserPrompts().ExecModal(dialog) != QDialog::Accepted)
        return;
    // The dialog counts pages from 1 and PrintPages from 0, so pages 3 to 5 become 2 to 4. Any
    // range other than the two tested below prints the whole book.
    int first = 0, last = PageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage() - 1;
        last = printer.toPage() - 1;
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = CurrentPage();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool printed = PrintPages(printer, first, last);
    // The wait cursor is taken off before the message below, which waits for the user.
    QApplication::restoreOverrideCursor();
    if (!printed)
        UserPrompts().ShowMessage(this, QStringLiteral("The book could not be printed."));
}

bool TfrmPDFViewer::PrintPages(QPrinter& Printer, int First, int Last) {
    if (PageCount() <= 0)
        return false;
    // Last is held at or above First, so a reversed range such as 5 to 2 prints page 5 alone.
    First = std::clamp(First, 0, PageCount() - 1);
    Last = std::clamp(Last, First, PageCount() - 1);
    QList<int> pages;
    for (int page = First; page <= Last; ++page)
        pages << page;
    // Reversing before the copies are laid out makes the reversed order hold within each collated
    // copy.
    if (Printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(pages.begin(), pages.end());
    // A printer that cannot make copies itself gets each page as often as asked.
    const int copies = Printer.supportsMultipleCopies() ? 1 : std::max(1, Printer.copyCount());
    // Just one of the two loops below adds anything. Two copies of pages 0 and 1 give 0 1 0 1 when
    // collated and 0 0 1 1 when not.
    QList<int> sheets;
    for (int copy = 0; copy < copies && Printer.collateCopies(); ++copy)
        sheets << pages;
    if (!Printer.collateCopies())
        for (int page : pages)
            for (int copy = 0; copy < copies; ++copy)
                sheets << page;

    QPainter painter;
    if (!painter.begin(&Printer))
        return false;
    const int resolution = Printer.resolution();
    // The rectangle starts at the origin because the painter's own origin is the corner of the
    // printable area, so just its size is needed.
    const QRectF paper(QPointF(), Printer.pageLayout().paintRectPixels(resolution).size());
    const TPdfPageView::TRotation rotation = dxPDFViewer1->Rotation();
    bool firstSheet = true;
    for (int page : sheets) {
        // Beginning to paint already opens the first sheet; asking for a new page there too would
        // put out a blank one.
        if (!firstSheet && !Printer.newPage()) {
            painter.end();
            return false;
        }
        firstSheet = false;
        // A page as large as the paper or larger is fitted to it; a smaller one keeps its size.
        QSizeF size = TPdfPageView::TurnedPointSize(*FDocument, page, rotation) * (resolution / 72.0);
        // The size is in printer dots by now, from 72 points to the inch: a page 612 points wide
        // at 600 dots per inch is 5100 wide.
        if (size.width() > paper.width() || size.height() > paper.height())
            size.scale(paper.size(), Qt::KeepAspectRatio);
        QRectF target(paper.center() - QPointF(size.width() / 2, size.height() / 2), size);
        // The picture may be coarser than its target and is stretched when drawn. At 600 dots per
        // inch the factor is 0.5, so 5100 dots are drawn from 2550 pixels; at 300 or below it
        // stays 1.
        QSize pixels = (size * std::min(1.0, qreal(PrintDotsPerInch) / resolution)).toSize();
        painter.drawImage(target, TPdfPageView::RenderPage(*FDocument, page, pixels, rotation));
    }
    // Painting is ended first, as this finishes the job, and the printer's state is read
    // afterwards so that a late error counts.
    return painter.end() && Printer.printerState() != QPrinter::Error;
}

int TfrmPDFViewer::CurrentPage() const { return dxPDFViewer1->PageNavigator()->currentPage(); }

int TfrmPDFViewer::PageCount() const { return FDocument->pageCount(); }

QString TfrmPDFViewer::StatusText() const { return FPagePanel->text(); }

void TfrmPDFViewer::dxPDFViewer1SelectedPageChanged(int APageIndex) {
    // Page indexes count from 0 and the panel from 1.
    FPagePanel->setText(QStringLiteral("Current Page: ") + QString::number(APageIndex + 1));
}

// The windows are made without a parent, so the returned pointer is what owns them.
void InstallPdfViewer() {
    SetBookViewerFactory([] { return std::make_unique<TfrmPDFViewer>(); });
}
