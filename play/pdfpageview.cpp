/*
 * Lays the pages of a PDF out in one column, draws them on demand and turns mouse drags into text
 * selections or scrolling. Relayout works out the zoom and each page's place in content
 * coordinates; PageRect and PageToViewport carry those to the screen, and painting, hit tests and
 * jumps go through them. Selections and the found mark are held in the page's own points, so a new
 * zoom or turn leaves them valid. The navigator holds the page being read: its jumps scroll the
 * view, and scrolling by the user is reported back to it, with FScrollingToJump keeping the two
 * from echoing each other.
 */
#include "play/pdfpageview.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfLink>
#include <QPdfPageNavigator>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {
const int DocumentMargin = 6;
const int PageSpacing = 8;
// More than a handful of rendered pages kept would only hold memory.
const int RenderedPagesKept = 8;
const qreal SmallestZoom = 0.05;
const qreal LargestZoom = 10.0;

// These two turns swap a page's width and height on screen.
bool IsQuarterTurn(TPdfPageView::TRotation Rotation) {
    return Rotation == TPdfPageView::TRotation::Clockwise90 || Rotation == TPdfPageView::TRotation::Clockwise270;
}
} // namespace

TPdfPageView::TPdfPageView(QWidget* Parent) : QAbstractScrollArea(Parent) {
    FNavigator = new QPdfPageNavigator(this);
    // A bar that comes and goes would change the width a fitted page is drawn at, and so the bar again.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    // Going back and forward in the navigator arrives here too, so whoever drives it need not
    // scroll the view.
    connect(FNavigator, &QPdfPageNavigator::jumped, this,
            [this](const QPdfLink& Link) { JumpedTo(Link.page(), Link.location()); });
    ApplyCursor();
}

TPdfPageView::~TPdfPageView() = default;

// The old document is disconnected first, or its later signals would reset a view that shows
// another one. Status and page count are both watched because Relayout counts pages only once the
// document is ready.
void TPdfPageView::SetDocument(QPdfDocument* Document) {
    if (FDocument)
        disconnect(FDocument, nullptr, this, nullptr);
    FDocument = Document;
    if (FDocument) {
        connect(FDocument, &QPdfDocument::statusChanged, this, [this] { DocumentChanged(); });
        connect(FDocument, &QPdfDocument::pageCountChanged, this, [this] { DocumentChanged(); });
        // The document belongs to the caller and may go before the view. The pointer is cleared
        // first, so that DocumentChanged lays out an empty view and does not touch the dying
        // object.
        connect(FDocument, &QObject::destroyed, this, [this] {
            FDocument = nullptr;
            DocumentChanged();
        });
    }
    DocumentChanged();
}

// Drops everything derived from the document: images, character boxes, selection, found mark and
// history. SelectionChanged comes last, when the view is consistent again, and only if something
// was selected.
void TPdfPageView::DocumentChanged() {
    FRendered.clear();
    FCharacterBoxes.clear();
    FDragging = false;
    bool hadSelection = !FSelections.isEmpty();
    FSelections.clear();
    FFoundPage = -1;
    FFound.reset();
    // Must come before Relayout, which reads the navigator's current page in whole page mode.
    FNavigator->clear();
    Relayout();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    if (hadSelection)
        emit SelectionChanged();
}

// The fitting modes get their factor in Relayout. Going to Custom keeps the factor fitted last.
void TPdfPageView::SetZoomMode(TZoomMode Mode) {
    FZoomMode = Mode;
    RelayoutKeepingPlace();
}

void TPdfPageView::SetZoomFactor(qreal Factor) {
    FZoomMode = TZoomMode::Custom;
    qreal zoom = std::clamp(Factor, SmallestZoom, LargestZoom);
    if (zoom != FZoomFactor) {
        FZoomFactor = zoom;
        emit ZoomFactorChanged(FZoomFactor);
    }
    RelayoutKeepingPlace();
}

// The images are dropped by hand because paintEvent renders again only when the pixel size
// differs, and a half turn leaves the size as it was.
void TPdfPageView::SetRotation(TRotation Rotation) {
    if (Rotation == FRotation)
        return;
    FRotation = Rotation;
    FRendered.clear();
    RelayoutKeepingPlace();
}

// Relies on the enum running from 0 to 3 clockwise: from 270 degrees, (3 + 1) % 4 gives 0, no
// turn.
void TPdfPageView::RotateClockwise() { SetRotation(TRotation((int(FRotation) + 1) % 4)); }

// Adding 3 steps back by one without going negative: from no turn, (0 + 3) % 4 gives 3, which is
// 270 degrees clockwise.
void TPdfPageView::RotateCounterClockwise() { SetRotation(TRotation((int(FRotation) + 3) % 4)); }

// Ends a drag in progress, since each tool keeps its own start point and could not carry on the
// other's drag.
void TPdfPageView::SetPointerTool(TPointerTool Tool) {
    FTool = Tool;
    FDragging = false;
    ApplyCursor();
}

void TPdfPageView::ApplyCursor() {
    if (FTool == TPointerTool::Hand)
        viewport()->setCursor(FDragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
    else
        viewport()->setCursor(Qt::IBeamCursor);
}

// Pages without text get no entry, so HasSelection stays false for a document of bare images.
void TPdfPageView::SelectAll() {
    FSelections.clear();
    if (FDocument)
        for (int page = 0; page < FDocument->pageCount(); ++page) {
            QPdfSelection text = FDocument->getAllText(page);
            if (text.isValid() && !text.text().isEmpty())
                FSelections.insert(page, text);
        }
    viewport()->update();
    emit SelectionChanged();
}

void TPdfPageView::ClearSelection() {
    if (FSelections.isEmpty())
        return;
    FSelections.clear();
    viewport()->update();
    emit SelectionChanged();
}

QString TPdfPageView::SelectedText() const {
    QStringList pages;
    // The map iterates by key, which puts the pages in order whatever order they were added in.
    for (const QPdfSelection& selection : FSelections)
        pages << selection.text();
    // The document ends its lines the DOS way; the clipboard here expects one character.
    return pages.join(QLatin1Char('\n')).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

bool TPdfPageView::CopySelection() const {
    if (FSelections.isEmpty())
        return false;
    QGuiApplication::clipboard()->setText(SelectedText());
    return true;
}

void TPdfPageView::ShowFound(int Page, const QPdfSelection& Hit) {
    if (Page < 0 || Page >= FPageRects.size())
        return ClearFound();
    FFoundPage = Page;
    FFound = Hit;
    // The union of the hit's boxes in page points. A hit without boxes leaves it null, and the
    // view then goes to the top of the page.
    QRectF around;
    for (const QPolygonF& box : Hit.bounds())
        around |= box.boundingRect();
    const QPointF place = around.topLeft();
    FNavigator->jump(Page, place, FZoomFactor);
    // The navigator stays put when asked for the place it holds; the view may have moved since.
    ScrollToPage(Page, place);
    viewport()->update();
}

void TPdfPageView::ClearFound() {
    if (!FFound)
        return;
    FFoundPage = -1;
    FFound.reset();
    viewport()->update();
}

QSizeF TPdfPageView::TurnedPointSize(const QPdfDocument& Document, int Page, TRotation Rotation) {
    QSizeF size = Document.pagePointSize(Page);
    return IsQuarterTurn(Rotation) ? size.transposed() : size;
}

// PixelSize is the size after the turn. An empty size gives a null image; a page that fails to
// render comes out as blank white paper.
QImage TPdfPageView::RenderPage(QPdfDocument& Document, int Page, QSize PixelSize, TRotation Rotation) {
    if (PixelSize.isEmpty())
        return QImage();
    QPdfDocumentRenderOptions options;
    options.setRotation(Rotation);
    options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    QImage drawn = Document.render(Page, PixelSize, options);
    // Pages come without their paper: put them on white, for the screen and the printer alike.
    QImage page(PixelSize, QImage::Format_RGB32);
    page.fill(Qt::white);
    if (!drawn.isNull()) {
        QPainter painter(&page);
        painter.drawImage(0, 0, drawn);
    }
    return page;
}

// A point is 1/72 inch: at 96 dpi a page 612 points wide is 816 pixels wide at zoom 1.
qreal TPdfPageView::PixelsPerPoint() const { return logicalDpiY() / 72.0; }

// Rebuilds the page places, the zoom of a fitting mode and the scroll ranges. It does not restore
// the reading position; RelayoutKeepingPlace does that around it.
void TPdfPageView::Relayout() {
    FPageRects.clear();
    int count = FDocument && FDocument->status() == QPdfDocument::Status::Ready ? FDocument->pageCount() : 0;
    QList<QSizeF> sizes;
    qreal widest = 0;
    for (int page = 0; page < count; ++page) {
        sizes << TurnedPointSize(*FDocument, page, FRotation) * PixelsPerPoint();
        widest = std::max(widest, sizes.back().width());
    }

    qreal zoom = FZoomFactor;
    const QSize room = viewport()->size() - QSize(2 * DocumentMargin, 2 * DocumentMargin);
    // The widest page decides for all: 816 pixels wide in a viewport of 420, which leaves 408
    // between the margins, gives 0.5.
    if (FZoomMode == TZoomMode::PageWidth && widest > 0)
        zoom = room.width() / widest;
    else if (FZoomMode == TZoomMode::WholePage && count > 0) {
        QSizeF size = sizes[std::clamp(FNavigator->currentPage(), 0, count - 1)];
        if (!size.isEmpty())
            zoom = std::min(room.width() / size.width(), room.height() / size.height());
    }
    // Also catches a viewport smaller than its margins, where the room, and so the fitted zoom, is
    // negative.
    zoom = std::clamp(zoom, SmallestZoom, LargestZoom);
    if (zoom != FZoomFactor) {
        FZoomFactor = zoom;
        emit ZoomFactorChanged(FZoomFactor);
    }

    // Never narrower than the viewport, so that narrower pages are centred in it.
    int width = std::max(int(std::ceil(widest * zoom)) + 2 * DocumentMargin, viewport()->width());
    int y = DocumentMargin;
    for (const QSizeF& size : sizes) {
        // At least one pixel each way, so that no page has an empty rectangle.
        QSize pixels = (size * zoom).toSize().expandedTo(QSize(1, 1));
        FPageRects << QRect(QPoint((width - pixels.width()) / 2, y), pixels);
        y += pixels.height() + PageSpacing;
    }
    // The spacing added after the last page is exchanged for the bottom margin: one page 528 high
    // leaves y at 6 + 528 + 8 = 542, and the content is 540 high.
    FContentSize = count > 0 ? QSize(width, y - PageSpacing + DocumentMargin) : QSize();

    // A smaller range can move the bar's value, and scrollContentsBy then reports a new page to
    // the navigator. Code that needs the old place must read it before calling Relayout.
    verticalScrollBar()->setRange(0, std::max(0, FContentSize.height() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setRange(0, std::max(0, FContentSize.width() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    viewport()->update();
}

void TPdfPageView::RelayoutKeepingPlace() {
    // The page being read stays in view, as far down it as before.
    const int page = FNavigator->currentPage();
    const bool known = page >= 0 && page < FPageRects.size() && FPageRects[page].height() > 0;
    // The place is kept as a share of the page's height. With the page's top at 542, its height
    // 528 and the bar at 800, it is (800 + 6 - 542) / 528 = 0.5. At double zoom the second page
    // starts at 1070 and is 1056 high, so the bar goes to 1070 - 6 + 528 = 1592. The share is
    // negative when the page starts below the top of the view.
    const qreal within =
        known ? std::clamp(qreal(verticalScrollBar()->value() + DocumentMargin - FPageRects[page].top()) /
                               FPageRects[page].height(),
                           -1.0, 1.0)
              : 0.0;
    Relayout();
    if (page < 0 || page >= FPageRects.size())
        return;
    FScrollingToJump = true;
    verticalScrollBar()->setValue(FPageRects[page].top() - DocumentMargin + qRound(within * FPageRects[page].height()));
    FScrollingToJump = false;
}

QRect TPdfPageView::PageRect(int Page) const {
    if (Page < 0 || Page >= FPageRects.size())
        return QRect();
    return FPageRects[Page].translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

// Gives the identity when the page has no place or size, so callers check the page first.
QTransform TPdfPageView::PageToViewport(int Page) const {
    QRect rect = PageRect(Page);
    QSizeF points = FDocument ? FDocument->pagePointSize(Page) : QSizeF();
    if (rect.isEmpty() || points.isEmpty())
        return QTransform();
    const qreal w = points.width(), h = points.height();
    // Scale of the page's own x and y once drawn.
    const bool quarter = IsQuarterTurn(FRotation);
    const qreal sx = (quarter ? rect.height() : rect.width()) / w;
    const qreal sy = (quarter ? rect.width() : rect.height()) / h;
    QTransform turn;
    // Each matrix turns about the origin and then shifts the page back to positive coordinates.
    // For 612 by 792 points at scale 0.5 turned by 90 degrees, the page's top left corner lands at
    // (396, 0), the top right of the 396 by 306 rectangle.
    switch (FRotation) {
    case TRotation::None: turn = QTransform(sx, 0, 0, sy, 0, 0); break;
    case TRotation::Clockwise90: turn = QTransform(0, sx, -sy, 0, h * sy, 0); break;
    case TRotation::Clockwise180: turn = QTransform(-sx, 0, 0, -sy, w * sx, h * sy); break;
    case TRotation::Clockwise270: turn = QTransform(0, -sx, sy, 0, 0, w * sx); break;
    }
    return turn * QTransform::fromTranslate(rect.x(), rect.y());
}

// Gives -1 in the margins and in the gaps between pages.
int TPdfPageView::PageAt(const QPoint& ViewportPoint) const {
    for (int page = 0; page < FPageRects.size(); ++page)
        if (PageRect(page).contains(ViewportPoint))
            return page;
    return -1;
}

int TPdfPageView::PageAtTop() const {
    if (FPageRects.isEmpty())
        return 0;
    // The page that holds the upper third of the view is the one being read.
    int y = verticalScrollBar()->value() + viewport()->height() / 3;
    // The gap below a page counts as part of it, and a point past the end gives the last page.
    for (int page = 0; page < FPageRects.size(); ++page)
        if (FPageRects[page].bottom() + PageSpacing >= y)
            return page;
    return int(FPageRects.size()) - 1;
}

void TPdfPageView::ScrollToPage(int Page, const QPointF& Location) {
    if (Page < 0 || Page >= FPageRects.size())
        return;
    FScrollingToJump = true;
    // A null location means the page as a whole, which is put at the top of the view.
    if (Location.isNull()) {
        verticalScrollBar()->setValue(FPageRects[Page].top() - DocumentMargin);
    } else {
        // A place on the page is in the page's own points, which a turn moves
        // about. It is shown a third of the way down, with the text leading to
        // it above, and across when a wide zoom has it off to one side.
        QPoint within = (PageToViewport(Page).map(Location) - PageRect(Page).topLeft()).toPoint();
        // The offset within the page is free of scrolling, so adding it to the page's place gives
        // content coordinates, which is what the bars count in.
        verticalScrollBar()->setValue(FPageRects[Page].top() + within.y() - viewport()->height() / 3);
        int x = FPageRects[Page].left() + within.x();
        QScrollBar* across = horizontalScrollBar();
        // The last 40 pixels at the right count as out of view, as a place there would show hardly
        // any of what follows it.
        if (x < across->value() || x >= across->value() + viewport()->width() - 40)
            across->setValue(x - viewport()->width() / 3);
    }
    FScrollingToJump = false;
}

void TPdfPageView::JumpedTo(int Page, const QPointF& Location) {
    if (FZoomMode == TZoomMode::WholePage)
        Relayout(); // the page jumped to may be of another size
    ScrollToPage(Page, Location);
}

// Sees every move of the bars. A move by the user changes the navigator's current place without
// adding to its history; moves made under FScrollingToJump are not reported.
void TPdfPageView::scrollContentsBy(int Dx, int Dy) {
    viewport()->update();
    if (FScrollingToJump || FPageRects.isEmpty())
        return;
    int page = PageAtTop();
    if (page != FNavigator->currentPage())
        FNavigator->update(page, QPointF(), FZoomFactor);
}

void TPdfPageView::resizeEvent(QResizeEvent* Event) {
    QAbstractScrollArea::resizeEvent(Event);
    RelayoutKeepingPlace();
}

void TPdfPageView::paintEvent(QPaintEvent* Event) {
    QPainter painter(viewport());
    painter.fillRect(Event->rect(), palette().color(QPalette::Dark));
    if (!FDocument)
        return;
    const qreal ratio = devicePixelRatioF();
    QList<int> shown;
    for (int page = 0; page < FPageRects.size(); ++page) {
        QRect rect = PageRect(page);
        if (!rect.intersects(Event->rect()))
            continue;
        shown << page;
        // Rendered in device pixels, to stay sharp on a scaled screen: 400 by 300 at ratio 1.5 is
        // an image of 600 by 450.
        QSize pixels = (QSizeF(rect.size()) * ratio).toSize();
        // A page not seen before gets a null image here. Its size differs from the one wanted,
        // just as after a zoom, so one test covers both.
        QImage& image = FRendered[page];
        if (image.size() != pixels) {
            image = RenderPage(*FDocument, page, pixels, FRotation);
            image.setDevicePixelRatio(ratio);
        }
        painter.drawImage(rect.topLeft(), image);
        painter.setPen(palette().color(QPalette::Shadow));
        // The frame runs just outside the page: the pen draws one pixel beyond the rectangle's
        // width and height, and the shift by -1 does the same at the top and left.
        painter.drawRect(rect.adjusted(-1, -1, 0, 0));

        auto selection = FSelections.constFind(page);
        if (selection != FSelections.constEnd()) {
            painter.save();
            // From here the painter works in page points, so the text boxes can be drawn as the
            // document gives them.
            painter.setTransform(PageToViewport(page));
            QColor highlight = palette().color(QPalette::Highlight);
            highlight.setAlpha(110);
            painter.setPen(Qt::NoPen);
            painter.setBrush(highlight);
            for (const QPolygonF& box : selection->bounds())
                painter.drawPolygon(box);
            painter.restore();
        }
        if (FFound && FFoundPage == page) {
            // Bright and ringed, to stand out on the page and from a selection.
            painter.save();
            painter.setTransform(PageToViewport(page));
            painter.setRenderHint(QPainter::Antialiasing);
            QPen ring(QColor(214, 92, 0), 2);
            // Keeps the ring two pixels wide whatever the page's scale.
            ring.setCosmetic(true);
            painter.setPen(ring);
            painter.setBrush(QColor(255, 200, 0, 120));
            // The letters' boxes are ragged and overlap: one box a line round them.
            QList<QRectF> lines;
            for (const QPolygonF& letter : FFound->bounds()) {
                QRectF box = letter.boundingRect();
                // A letter joins the last line if its middle lies within it: with a line from 100
                // to 112, a letter from 103 to 115 (middle 109) joins, while one from 120 to 132
                // starts a new line.
                if (!lines.isEmpty() && box.center().y() > lines.back().top() &&
                    box.center().y() < lines.back().bottom())
                    lines.back() |= box;
                else
                    lines << box;
            }
            for (const QRectF& line : lines)
                painter.drawRect(line.adjusted(-1, -1, 1, 1));
            painter.restore();
        }
    }
    // Only pages outside this paint are dropped, so more than the limit stay when more are being
    // drawn.
    if (FRendered.size() > RenderedPagesKept)
        for (auto it = FRendered.begin(); it != FRendered.end();)
            it = shown.contains(it.key()) ? std::next(it) : FRendered.erase(it);
}

// Gives a point in page points at which the document can find a character, or (-1, -1) when the
// page has no text. The boxes are gathered once per page and kept until the document changes.
QPointF TPdfPageView::NearestCharacter(int Page, const QPointF& Point) {
    auto boxes = FCharacterBoxes.find(Page);
    if (boxes == FCharacterBoxes.end()) {
        QList<QRectF> found;
        for (const QPolygonF& polygon : FDocument->getAllText(Page).bounds())
            found << polygon.boundingRect();
        boxes = FCharacterBoxes.insert(Page, found);
    }
    // The document finds a character only close to it: a point off the text
    // is taken to the nearest line of text, and on it to the nearest place.
    const QRectF* nearest = nullptr;
    std::pair<qreal, qreal> best;
    for (const QRectF& box : *boxes) {
        if (box.contains(Point))
            return Point;
        qreal dx = std::max({box.left() - Point.x(), 0.0, Point.x() - box.right()});
        qreal dy = std::max({box.top() - Point.y(), 0.0, Point.y() - box.bottom()});
        // Pairs compare the vertical distance first, so the line level with the pointer wins: one
        // 100 points to the left at the same height beats one 15 points below.
        if (!nearest || std::pair(dy, dx) < best) {
            nearest = &box;
            best = {dy, dx};
        }
    }
    if (!nearest)
        return QPointF(-1, -1);
    // Stays a little inside the box, as its edge might miss the character. The std::max keeps the
    // clamp's bounds in order for a box narrower than 0.2.
    QRectF inside = nearest->adjusted(0.1, 0.1, -0.1, -0.1);
    return QPointF(std::clamp(Point.x(), inside.left(), std::max(inside.left(), inside.right())), inside.center().y());
}

// Builds the selection anew from the drag's two ends, so dragging back shrinks it.
// SelectionChanged goes out even when no text was caught.
void TPdfPageView::SelectBetween(int Page, const QPointF& From, const QPointF& To) {
    FSelections.clear();
    QPointF from = NearestCharacter(Page, From);
    QPointF to = NearestCharacter(Page, To);
    if (from.x() >= 0 && to.x() >= 0) {
        QPdfSelection selection = FDocument->getSelection(Page, from, to);
        if (selection.isValid() && !selection.text().isEmpty())
            FSelections.insert(Page, selection);
    }
    viewport()->update();
    emit SelectionChanged();
}

void TPdfPageView::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton || !FDocument)
        return QAbstractScrollArea::mousePressEvent(Event);
    QPoint at = Event->position().toPoint();
    if (FTool == TPointerTool::Hand) {
        FDragging = true;
        FHandStart = at;
        FHandScrollStart = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
        ApplyCursor();
        return;
    }
    ClearSelection();
    FDragPage = PageAt(at);
    if (FDragPage < 0)
        return;
    FDragging = true;
    // Kept in page points, so the start stays on the same text if the view scrolls during the
    // drag.
    FDragStart = PageToViewport(FDragPage).inverted().map(QPointF(at));
}

void TPdfPageView::mouseMoveEvent(QMouseEvent* Event) {
    if (!FDragging)
        return QAbstractScrollArea::mouseMoveEvent(Event);
    QPoint at = Event->position().toPoint();
    if (FTool == TPointerTool::Hand) {
        QPoint moved = at - FHandStart;
        // Reckoned from the start of the drag and not from the last move, so steps cut off at the
        // end of the range do not add up: from 500, a pointer moved from 200 to 150 gives 550.
        horizontalScrollBar()->setValue(FHandScrollStart.x() - moved.x());
        verticalScrollBar()->setValue(FHandScrollStart.y() - moved.y());
        return;
    }
    if (FDragPage < 0 || FDragPage >= FPageRects.size())
        return;
    // A drag selects within the page it started on.
    QSizeF points = FDocument->pagePointSize(FDragPage);
    QPointF to = PageToViewport(FDragPage).inverted().map(QPointF(at));
    // Beyond the page's edge the drag goes on at the edge, so it can be pulled past the page to
    // reach the last line.
    to = QPointF(std::clamp(to.x(), 0.0, points.width()), std::clamp(to.y(), 0.0, points.height()));
    SelectBetween(FDragPage, FDragStart, to);
}

void TPdfPageView::mouseReleaseEvent(QMouseEvent* Event) {
    if (!FDragging)
        return QAbstractScrollArea::mouseReleaseEvent(Event);
    FDragging = false;
    ApplyCursor();
}
