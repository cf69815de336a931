/*
 * Lets the player paint a 32 by 32 icon cell by cell and have a model refine it. The grid widget
 * draws the editor's bitmap and passes mouse positions back to the editor, which turns them into
 * cells, changes FBitmap and then refreshes grid and preview. Tool buttons set mode flags that the
 * next press on the grid reads. A refinement sends the bitmap as JSON from a worker thread, and
 * its reply is matched by request number before it is written into FBitmap.
 */
#include "creation/iconeditor.h"

#include "ai/agentthread.h"
#include "ai/aiagent.h"
#include "creation/colorbox.h"
#include "creation/guardedcommand.h"
#include "creation/iconimage.h"
#include "widgets/userprompts.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString cRole = QStringLiteral("You create 32x32 Icon Images for a medieval role playing game. ");
const QString cInstruction =
    QStringLiteral("Based on a prompt return the JSON color codes (based on the input) to refine the passed in icon. ");
const QString cGridIntro =
    QStringLiteral("Here is the current Image as a JSON value, make sure you return the same JSON format:");

bool InGrid(int ACellX, int ACellY) { return ACellX >= 0 && ACellY >= 0 && ACellX < cIconSize && ACellY < cIconSize; }

// Division that truncates toward zero, so a pointer a few pixels left of the
// grid counts as column 0 as it always has.
int Cell(int APixels) { return APixels / TfrmIconEditor::FCellSize; }
} // namespace

// The layout later makes another widget the grid's parent, so the editor is kept in FEditor
// instead of being looked up through parentWidget().
TIconGrid::TIconGrid(TfrmIconEditor* AEditor) : QWidget(AEditor), FEditor(AEditor) {
    setObjectName(QStringLiteral("pbGrid"));
    setFixedSize(cIconSize * TfrmIconEditor::FCellSize, cIconSize * TfrmIconEditor::FCellSize);
    // paintEvent covers the whole widget, so Qt need not clear the background first; a paintEvent
    // that left gaps would show stale pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TIconGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QImage& bitmap = FEditor->Bitmap();
    const int size = TfrmIconEditor::FCellSize;
    painter.setPen(QColor(32, 32, 32));
    for (int r = 0; r < cIconSize; ++r)
        for (int c = 0; c < cIconSize; ++c) {
            const QRect cell(c * size, r * size, size, size);
            if (bitmap.valid(c, r))
                painter.fillRect(cell, QColor(bitmap.pixel(c, r)));
            // A one pixel pen draws a rectangle one pixel wider and higher than its size. Shrunk
            // by one, the outline of column 3 covers x 30 to 39 and stays out of column 4.
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        }
}

void TIconGrid::mousePressEvent(QMouseEvent* AEvent) { FEditor->pbGridMouseDown(AEvent->position().toPoint()); }

void TIconGrid::mouseMoveEvent(QMouseEvent* AEvent) {
    FEditor->pbGridMouseMove(AEvent->buttons(), AEvent->position().toPoint());
}

TfrmIconEditor::TfrmIconEditor(QWidget* AParent) : QDialog(AParent), FBitmap(NewIconBitmap()) {
    setWindowTitle(QStringLiteral("Image Editor"));
    setObjectName(QStringLiteral("frmIconEditor"));

    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnSave = tools->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save"));
    btnSave->setToolTip(QStringLiteral("Save Image"));
    btnOpen = tools->addAction(style()->standardIcon(QStyle::SP_DialogOpenButton), QStringLiteral("Open"));
    btnOpen->setToolTip(QStringLiteral("Open Image File"));
    btnExport = tools->addAction(QStringLiteral("Export"));
    btnExport->setToolTip(QStringLiteral("Export to PNG or BMP"));
    tools->addSeparator();
    btnFill = tools->addAction(QStringLiteral("Fill"));
    btnFill->setToolTip(QStringLiteral("Flood Fill"));
    btnPen = tools->addAction(QStringLiteral("Pen"));
    btnPen->setToolTip(QStringLiteral("Pen"));
    btnPick = tools->addAction(QStringLiteral("Pick"));
    tools->addSeparator();
    tools->addWidget(new QLabel(QStringLiteral(" Color: "), tools));
    cmbColorBox = new TColorBox(tools);
    cmbColorBox->setObjectName(QStringLiteral("cmbColorBox"));
    tools->addWidget(cmbColorBox);
    btnReplace = tools->addAction(QStringLiteral("Replace"));

    // Every command runs inside a guard: nothing may escape a Qt slot.
    auto guarded = [this](QAction* AAction, void (TfrmIconEditor::*AHandler)()) {
        connect(AAction, &QAction::triggered, this,
                [this, AHandler] { RunGuarded(this, [this, AHandler] { (this->*AHandler)(); }); });
    };
    connect(btnSave, &QAction::triggered, this, &QDialog::accept);
    guarded(btnOpen, &TfrmIconEditor::btnOpenClick);
    guarded(btnExport, &TfrmIconEditor::btnExportClick);
    guarded(btnFill, &TfrmIconEditor::btnFillClick);
    guarded(btnPen, &TfrmIconEditor::btnPenClick);
    guarded(btnPick, &TfrmIconEditor::bntPickerClick);
    guarded(btnReplace, &TfrmIconEditor::btnReplaceClick);

    pbGrid = new TIconGrid(this);
    imgPreview = new QLabel(this);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    imgPreview->setFixedSize(cIconSize, cIconSize);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(pbGrid);
    leftLayout->addWidget(imgPreview);
    leftLayout->addStretch(1);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(new QLabel(QStringLiteral("Drawing  Prompt"), right));
    memPrompt = new QPlainTextEdit(right);
    memPrompt->setObjectName(QStringLiteral("memPrompt"));
    rightLayout->addWidget(memPrompt, 1);
    actIWait = new QProgressBar(right);
    actIWait->setObjectName(QStringLiteral("actIWait"));
    // An empty range makes the bar a busy indicator, as the length of the wait is unknown.
    actIWait->setRange(0, 0);
    actIWait->setTextVisible(false);
    actIWait->setMaximumHeight(8);
    actIWait->hide();
    rightLayout->addWidget(actIWait);
    btnPrompt = new QPushButton(QStringLiteral("Submit"), right);
    btnPrompt->setToolTip(QStringLiteral("Submit the current image for refinement."));
    connect(btnPrompt, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btnPromptClick(); }); });
    btnCancel = new QPushButton(QStringLiteral("Cancel"), right);
    btnCancel->setToolTip(QStringLiteral("Stop waiting for the refined image"));
    // Push buttons in a dialog are auto-default, so without this Enter could press Cancel.
    btnCancel->setAutoDefault(false);
    btnCancel->hide();
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    auto* requestButtons = new QHBoxLayout;
    requestButtons->addStretch(1);
    requestButtons->addWidget(btnCancel);
    requestButtons->addWidget(btnPrompt);
    rightLayout->addLayout(requestButtons);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tools);
    layout->addWidget(splitter, 1);
    resize(760, 440);
    UpdatePreview();
}

TfrmIconEditor::~TfrmIconEditor() = default;

TAgentThread* TfrmIconEditor::RequestThread() const { return FThread.data(); }

// A null picture becomes a white icon, so the grid has something to paint on. RGB888 has no alpha
// channel, so transparency is lost here. The size is kept as it is, and the preview stays old
// until UpdatePreview is called.
void TfrmIconEditor::SetBitmap(const QImage& ABitmap) {
    FBitmap = ABitmap.isNull() ? NewIconBitmap() : ABitmap.convertToFormat(QImage::Format_RGB888);
    Repaint();
}

QColor TfrmIconEditor::DrawingColour() const { return cmbColorBox->Colour(); }

void TfrmIconEditor::SetDrawingColour(const QColor& AColour) { cmbColorBox->SetColour(AColour); }

void TfrmIconEditor::UpdatePreview() {
    QImage preview(cIconSize, cIconSize, QImage::Format_RGB888);
    preview.fill(Qt::white);
    QPainter painter(&preview);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scales to fit without distortion and draws from the top left: a 64 by 32 bitmap becomes 32
    // by 16 and the lower half stays white.
    const QSize fitted = FBitmap.size().scaled(preview.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint(0, 0), fitted), FBitmap);
    painter.end();
    imgPreview->setPixmap(QPixmap::fromImage(preview));
}

void TfrmIconEditor::Repaint() { pbGrid->update(); }

void TfrmIconEditor::PaintPixel(int X, int Y) {
    // With cells of 10 pixels, X 47 and Y 12 give column 4, row 1.
    const int c = Cell(X), r = Cell(Y);
    // The grid test alone is not enough: an opened BMP may be smaller than 32 by 32.
    if (!InGrid(c, r) || !FBitmap.valid(c, r))
        return;
    FBitmap.setPixel(c, r, DrawingColour().rgb());
    Repaint();
    UpdatePreview();
}

void TfrmIconEditor::btnFillClick() {
    FFillMode = true;
    pbGrid->setCursor(Qt::CrossCursor);
}

void TfrmIconEditor::btnPenClick() {
    FFillMode = false;
    pbGrid->setCursor(Qt::ArrowCursor);
}

// Picking lasts for one press, hit or miss; FFillMode is untouched and applies again afterwards.
void TfrmIconEditor::bntPickerClick() {
    FColorPickerMode = true;
    pbGrid->setCursor(Qt::CrossCursor);
}

void TfrmIconEditor::pbGridMouseDown(const QPoint& APos) {
    const int c = Cell(APos.x()), r = Cell(APos.y());
    if (FColorPickerMode) {
        if (InGrid(c, r) && FBitmap.valid(c, r))
            SetDrawingColour(QColor(FBitmap.pixel(c, r)));
        FColorPickerMode = false;
        pbGrid->setCursor(Qt::ArrowCursor);
        return;
    }
    if (!InGrid(c, r) || !FBitmap.valid(c, r))
        return;
    if (FFillMode) {
        // RGB888 pixels and QColor::rgb() both carry full alpha, so the two values can be compared
        // directly.
        const QRgb target = FBitmap.pixel(c, r);
        const QRgb replacement = DrawingColour().rgb();
        if (target == replacement)
            return;
        FloodFill(FBitmap, c, r, target, replacement);
        Repaint();
        UpdatePreview();
        return;
    }
    PaintPixel(APos.x(), APos.y());
}

void TfrmIconEditor::pbGridMouseMove(Qt::MouseButtons AButtons, const QPoint& APos) {
    if (AButtons & Qt::LeftButton)
        PaintPixel(APos.x(), APos.y());
}

void TfrmIconEditor::btnReplaceClick() {
    const std::optional<QColor> chosen = UserPrompts().ChooseColor(this, DrawingColour(), QStringLiteral("Replace"));
    if (!chosen)
        return;
    // The drawing colour is the one searched for, and the chosen colour takes its place;
    // cmbColorBox keeps its selection. Matching is exact, so a near shade such as #FF0001 stays
    // when #FF0000 is replaced.
    ReplaceColour(FBitmap, DrawingColour().rgb(), chosen->rgb());
    Repaint();
    UpdatePreview();
}

void TfrmIconEditor::btnOpenClick() {
    const QString fileName = UserPrompts().OpenFileName(this, QStringLiteral("Open Image"), QString(),
                                                        QStringLiteral("Images (*.png *.bmp);;All Files (*)"));
    if (fileName.isEmpty())
        return;
    const bool png = QFileInfo(fileName).suffix().compare(QStringLiteral("png"), Qt::CaseInsensitive) == 0;
    QImage opened(fileName, png ? "PNG" : "BMP");
    if (opened.isNull()) {
        UserPrompts().ShowMessage(this, QStringLiteral("Could not read the image file."));
        return;
    }
    // Only a PNG is held to 32 by 32. A BMP keeps its own size; of a larger one the grid shows the
    // top left 32 by 32 pixels.
    if (png && opened.size() != QSize(cIconSize, cIconSize)) {
        UserPrompts().ShowMessage(this, QStringLiteral("Image is not 32x32. Please select a 32x32 image."));
        return;
    }
    FBitmap = opened.convertToFormat(QImage::Format_RGB888);
    Repaint();
    UpdatePreview();
}

void TfrmIconEditor::btnExportClick() {
    int filterIndex = 0;
    const QString chosen = UserPrompts().SaveFileNameWithFilter(this, QStringLiteral("Export Image"), QString(),
                                                                ExportFilters(), filterIndex);
    if (chosen.isEmpty())
        return;
    // A name without a suffix gets one from the chosen filter first, because the format written
    // below follows the final suffix and not the filter.
    const QString fileName = ExportFileName(chosen, filterIndex);
    if (!FBitmap.save(fileName, ExportsAsPNG(fileName) ? "PNG" : "BMP"))
        UserPrompts().ShowMessage(this, QStringLiteral("Could not write ") + fileName);
}

void TfrmIconEditor::btnPromptClick() {
    if (FRequestRunning)
        return;
    auto agent = std::make_shared<TAiAgent>(false);
    agent->SetRole(cRole);
    agent->StartingData().append(cInstruction);
    agent->SetUseThinkingModel(true);
    agent->StartingData().append(cGridIntro);
    // The model gets the pixels as they are at this moment. The reply is later written into the
    // then current FBitmap, so cells painted during the wait can be overwritten.
    agent->StartingData().append(IconToJSON(FBitmap));
    agent->SetPrompt(memPrompt->toPlainText());
    agent->SetStrictJSON(true);
    FAIAgent = agent;

    auto* thread = new TAgentThread;
    thread->AIAGent = agent;
    // The handler keeps the number this request was given. The first Submit gives 1, Cancel raises
    // the counter to 2, so reply 1 no longer matches; the next Submit gets 3.
    const int number = ++FRequestNumber;
    thread->SetOnEndExecute(this, [this, agent, number] {
        if (number == FRequestNumber)
            OnRefineResponse(agent->Response(), agent->LastFailure());
    });
    FThread = thread;
    // Set after the agent and its data are built, so an exception up to there is shown by
    // RunGuarded and Submit stays usable. Set before start(), so that the end handler finds the
    // request marked as running.
    FRequestRunning = true;
    btnPrompt->setEnabled(false);
    btnCancel->show();
    actIWait->show();
    thread->start();
}

void TfrmIconEditor::btnCancelClick() {
    if (!FRequestRunning)
        return;
    // Raised before the thread is told to stop, so a reply that still comes through no longer
    // matches its number.
    ++FRequestNumber;
    if (FThread)
        FThread->Cancel();
    EndRequest();
}

// Escape and the window's close button end here as well; without a running request btnCancelClick
// does nothing.
void TfrmIconEditor::reject() {
    btnCancelClick();
    QDialog::reject();
}

void TfrmIconEditor::EndRequest() {
    FRequestRunning = false;
    btnPrompt->setEnabled(true);
    btnCancel->hide();
    actIWait->hide();
}

void TfrmIconEditor::OnRefineResponse(const QString& AResponse, const TModelFailure& Failure) {
    // Done before the reply is read, so that Submit works again even when handling it fails or a
    // message box stays open.
    EndRequest();
    RunGuarded(this, [&] {
        if (AResponse == TAiAgent::cError) {
            UserPrompts().ShowMessage(this, WithReason(QStringLiteral("Something went wrong."), Failure));
            return;
        }
        const TRefinementResult result = ApplyRefinement(FBitmap, AResponse);
        if (result.PutReplyInPrompt)
            memPrompt->setPlainText(AResponse);
        // Refreshes even after a failed refinement, because ApplyRefinement may have changed cells
        // before it met the faulty entry.
        Repaint();
        UpdatePreview();
        if (!result.Message.isEmpty())
            UserPrompts().ShowMessage(this, WithReason(result.Message, Failure));
    });
}
