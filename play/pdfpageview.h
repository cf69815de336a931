#pragma once
// The pages of a PDF document one below the other, drawn at any zoom and at any
// quarter turn, with a text selection made from the document's own text and a
// pointer that either selects text or drags the pages like a hand.
#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QPdfDocumentRenderOptions>
#include <QPdfSelection>
#include <QTransform>

#include <optional>

class QPdfDocument;
class QPdfLink;
class QPdfPageNavigator;

class TPdfPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    using TRotation = QPdfDocumentRenderOptions::Rotation;
    enum class TZoomMode { Custom, PageWidth, WholePage };
    enum class TPointerTool { Select, Hand };

    explicit TPdfPageView(QWidget* Parent = nullptr);
    ~TPdfPageView() override;

    // The document is the caller's; nullptr shows nothing.
    void SetDocument(QPdfDocument* Document);
    QPdfDocument* Document() const { return FDocument; }
    // Where the view is and where it was (back and forward); a jump moves the view.
    QPdfPageNavigator* PageNavigator() const { return FNavigator; }

    void SetZoomMode(TZoomMode Mode);
    // 1 is the page at its printed size on this screen; a custom zoom.
    qreal ZoomFactor() const { return FZoomFactor; }
    void SetZoomFactor(qreal Factor);

    TRotation Rotation() const { return FRotation; }
    void SetRotation(TRotation Rotation);
    void RotateClockwise();
    void RotateCounterClockwise();

    TPointerTool PointerTool() const { return FTool; }
    void SetPointerTool(TPointerTool Tool);

    // Every page's text.
    void SelectAll();
    void ClearSelection();
    bool HasSelection() const { return !FSelections.isEmpty(); }
    // The selected text in page order, one line break between pages.
    QString SelectedText() const;
    // Puts the selected text on the clipboard; false when nothing is selected.
    bool CopySelection() const;

    // Marks a place Find found (Hit, on Page) apart from the selection, and
    // brings it into view with some of the text above it.
    void ShowFound(int Page, const QPdfSelection& Hit);
    void ClearFound();
    int FoundPage() const { return FFoundPage; }
    // The place marked, or nullptr.
    const QPdfSelection* Found() const { return FFound ? &*FFound : nullptr; }

    // A page's place in the viewport's coordinates, as drawn now.
    QRect PageRect(int Page) const;
    // From a page's own points (top left origin, unturned) to viewport pixels, as drawn now.
    QTransform PageToViewport(int Page) const;

    // Renders a page turned by Rotation into an image of PixelSize (already turned).
    static QImage RenderPage(QPdfDocument& Document, int Page, QSize PixelSize, TRotation Rotation);
    // A page's size in points once turned.
    static QSizeF TurnedPointSize(const QPdfDocument& Document, int Page, TRotation Rotation);

signals:
    void ZoomFactorChanged(qreal Factor);
    void SelectionChanged();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void scrollContentsBy(int Dx, int Dy) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    void DocumentChanged();
    void Relayout();
    void RelayoutKeepingPlace();
    qreal PixelsPerPoint() const;
    int PageAt(const QPoint& ViewportPoint) const;
    int PageAtTop() const;
    void ScrollToPage(int Page, const QPointF& Location);
    void JumpedTo(int Page, const QPointF& Location);
    void SelectBetween(int Page, const QPointF& From, const QPointF& To);
    QPointF NearestCharacter(int Page, const QPointF& Point);
    void ApplyCursor();

    QPdfDocument* FDocument = nullptr;
    QPdfPageNavigator* FNavigator = nullptr;
    TZoomMode FZoomMode = TZoomMode::PageWidth;
    qreal FZoomFactor = 1.0;
    TRotation FRotation = TRotation::None;
    TPointerTool FTool = TPointerTool::Select;

    // Page places in content coordinates (before scrolling).
    QList<QRect> FPageRects;
    QSize FContentSize;
    // Rendered pages of the current zoom and rotation.
    QHash<int, QImage> FRendered;
    // Where the text of each page lies, for a drag that ends off the text.
    QHash<int, QList<QRectF>> FCharacterBoxes;
    QMap<int, QPdfSelection> FSelections;
    int FFoundPage = -1;
    std::optional<QPdfSelection> FFound;

    bool FDragging = false;
    int FDragPage = -1;
    QPointF FDragStart; // page points (select tool)
    QPoint FHandStart;  // viewport pixels (hand tool)
    QPoint FHandScrollStart;
    // Set while the view scrolls itself to a jump, so that the scroll is not
    // reported back to the navigator as a new place.
    bool FScrollingToJump = false;
};
