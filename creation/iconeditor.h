#pragma once
// "Image Editor": a modal pixel editor for one 32 by 32 icon frame (of an NPC
// template, a monster template or a party member). It paints cells, flood
// fills, picks and replaces colours, opens and exports image files, and can send
// the icon with a drawing instruction to the model, which answers with a refined
// icon as a JSON grid of colours (creation/iconimage.h).
//
//   TfrmIconEditor editor(this);
//   editor.SetBitmap(frame);
//   editor.UpdatePreview();
//   if (UserPrompts().ExecModal(editor) == QDialog::Accepted)   // "Save"
//       frame = editor.Bitmap();
//
// A refinement runs in a worker thread; "Submit" stays disabled until its reply
// has been handled or "Cancel" gave it up (the editor and its pixels stay). A
// reply that arrives after a cancel or after the editor closed is dropped.
#include <QDialog>
#include <QImage>
#include <QPointer>

#include <memory>

class QAction;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TAgentThread;
class TAiAgent;
class TModelFailure;
class TColorBox;
class TIconGrid;

class TfrmIconEditor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmIconEditor(QWidget* AParent = nullptr);
    ~TfrmIconEditor() override;

    const QImage& Bitmap() const { return FBitmap; }
    // Takes a copy of the caller's picture (as 24-bit colour).
    void SetBitmap(const QImage& ABitmap);

    void UpdatePreview();
    // X and Y in pixels of the grid; cells outside the 32 by 32 are ignored.
    void PaintPixel(int X, int Y);

    // The tools and commands, as the buttons run them.
    void btnFillClick();
    void btnPenClick();
    void bntPickerClick();
    void btnReplaceClick();
    void btnOpenClick();
    void btnExportClick();
    void btnPromptClick();
    // Gives the running refinement up; the editor stays open.
    void btnCancelClick();
    // The mouse on the grid.
    void pbGridMouseDown(const QPoint& APos);
    void pbGridMouseMove(Qt::MouseButtons AButtons, const QPoint& APos);
    // The reply of a refinement, on the UI thread.
    // A failed request's reason goes under the message it leads to.
    void OnRefineResponse(const QString& AResponse, const TModelFailure& Failure);

    bool FillMode() const { return FFillMode; }
    bool ColorPickerMode() const { return FColorPickerMode; }
    bool RequestRunning() const { return FRequestRunning; }
    // The worker of the last refinement while it lives.
    TAgentThread* RequestThread() const;
    QColor DrawingColour() const;
    void SetDrawingColour(const QColor& AColour);

    static constexpr int FCellSize = 10;

    QAction* btnSave = nullptr;
    QAction* btnOpen = nullptr;
    QAction* btnExport = nullptr;
    QAction* btnFill = nullptr;
    QAction* btnPen = nullptr;
    QAction* btnPick = nullptr;
    QAction* btnReplace = nullptr;
    TColorBox* cmbColorBox = nullptr;
    TIconGrid* pbGrid = nullptr;
    QLabel* imgPreview = nullptr;
    QPlainTextEdit* memPrompt = nullptr;
    QProgressBar* actIWait = nullptr;
    QPushButton* btnPrompt = nullptr;
    QPushButton* btnCancel = nullptr;

public slots:
    // Closing the editor ends its request too.
    void reject() override;

private:
    void Repaint();
    // The request was answered or given up: Submit returns, the wait shows no more.
    void EndRequest();

    QImage FBitmap;
    bool FFillMode = false;
    bool FColorPickerMode = false;
    bool FRequestRunning = false;
    // Counts the requests; a reply whose number is not the last one's was given up.
    int FRequestNumber = 0;
    // The conversation of the last refinement; the request's end handler holds
    // it too, so it lives until its worker has finished even after the editor.
    std::shared_ptr<TAiAgent> FAIAgent;
    QPointer<TAgentThread> FThread;
};

// The cell grid of the icon editor: paints the editor's bitmap enlarged and
// hands presses and drags to the editor.
class TIconGrid : public QWidget {
    Q_OBJECT
public:
    explicit TIconGrid(TfrmIconEditor* AEditor);

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;

private:
    TfrmIconEditor* FEditor;
};
