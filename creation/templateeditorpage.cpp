/*
 * Builds the panel shared by the template pages and handles its tabs and icon images.
 * BuildTemplatePanel creates the widgets the other methods use, so it has to run before them.
 * FTabs and FTabBoxes are parallel lists in which one index names a tab and its box. A
 * double-click on an image goes through eventFilter to EditFrame, which changes the frame list
 * that the derived page returns from SelectedFrames.
 */
#include "creation/templateeditorpage.h"

#include "creation/guardedcommand.h"
#include "creation/iconframes.h"
#include "widgets/hovertab.h"
#include "widgets/hovertablabel.h"
#include "widgets/propertygrid.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TTemplateEditorPage::TTemplateEditorPage(QWidget* Parent) : TCatalogueEditorPage(Parent) {}

// Defined here because the header only forward-declares THoverTab, and destroying the unique_ptr
// members needs the complete type.
TTemplateEditorPage::~TTemplateEditorPage() = default;

TPropertyGrid* TTemplateEditorPage::BuildTemplatePanel(const QList<QPushButton*>& Buttons, const QString& ExtraCaption,
                                                       QWidget* Extra, int CaptionWidth, QPushButton* TestButton) {
    QWidget* panel = EntryPanel();
    QVBoxLayout* layout = PanelLayout();
    AddPanelButtons(Buttons);
    pnlTabs = new QWidget(panel);
    pnlTabs->setFixedHeight(24);
    layout->addWidget(pnlTabs);
    memDescription = new QPlainTextEdit(panel);
    memVisual = new QPlainTextEdit(panel);
    // The order sets the tab numbers: DoShowDescription relies on 0 and DoShowVisual on 1, so an
    // extra box goes last.
    QList<QPair<QString, QWidget*>> tabs{{QStringLiteral("Description"), memDescription},
                                         {QStringLiteral("Visual"), memVisual}};
    if (Extra)
        tabs.append({ExtraCaption, Extra});
    // Black captions would vanish on the program's dark pages.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    int x = 0;
    for (const auto& [caption, box] : tabs) {
        // Hidden boxes take no room in the layout, so equal heights keep the grid below from
        // moving when the tab changes.
        box->setFixedHeight(110);
        layout->addWidget(box);
        FTabBoxes << box;
        auto& tab = FTabs.emplace_back(std::make_unique<THoverTab>(pnlTabs, x, caption));
        if (dark)
            tab->SetDarkMode();
        // Each tab starts 8 pixels after the previous label's preferred width: a first label 60
        // wide puts the second at 68.
        x += tab->TabLabel()->sizeHint().width() + 8;
        // Captured by value, so each label keeps its own tab number after the loop has moved on.
        const int index = int(FTabs.size()) - 1;
        connect(tab->TabLabel(), &THoverLabel::clicked, this, [this, index] { ShowTab(index); });
    }
    // Until this call every box would be shown; it hides all but the first.
    ShowTab(0);

    auto* grid = new TPropertyGrid(panel);
    grid->setColumnWidth(0, CaptionWidth);
    layout->addWidget(grid, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(TestButton);
    bottom->addStretch(1);
    // Loops over the addresses of the members so that each new label is stored in its own. QLabel
    // has no double-click signal, hence the event filter on each.
    for (QLabel** image : {&img1, &img2, &img3}) {
        *image = new QLabel(panel);
        (*image)->setFixedSize(32, 32);
        (*image)->setFrameShape(QFrame::Box);
        (*image)->setToolTip(QStringLiteral("Double click to edit."));
        (*image)->installEventFilter(this);
        bottom->addWidget(*image);
    }
    layout->addLayout(bottom);
    return grid;
}

void TTemplateEditorPage::ShowTab(int Index) {
    // Every tab is visited, so an index matching none would leave all the boxes hidden.
    for (int index = 0; index < int(FTabs.size()); ++index) {
        if (index == Index)
            FTabs[index]->Select();
        else
            FTabs[index]->UnSelect();
        FTabBoxes[index]->setVisible(index == Index);
    }
}

QLabel* TTemplateEditorPage::Image(int Index) const {
    // There is no range check: Index must be 0, 1 or 2, as the callers here pass.
    QLabel* const images[] = {img1, img2, img3};
    return images[Index];
}

void TTemplateEditorPage::ShowIcons(const QList<QImage>& Frames) {
    QLabel* const images[3] = {img1, img2, img3};
    ShowIconFrames(Frames, images);
}

void TTemplateEditorPage::EditFrame(int Index) {
    // The pointer leads to the template's own list, so the edit is made in place. Without a
    // selected template nothing happens, and the image is redrawn only when EditIconFrameAt
    // returns true.
    QList<QImage>* frames = SelectedFrames();
    if (frames && EditIconFrameAt(this, *frames, Index))
        Image(Index)->setPixmap(QPixmap::fromImage((*frames)[Index]));
}

bool TTemplateEditorPage::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonDblClick)
        for (int index = 0; index < 3; ++index)
            if (Watched == Image(index)) {
                RunGuarded(this, [this, index] { EditFrame(index); });
                // Marks the double-click as handled, so the label does not receive it as well;
                // other events go on to the base class.
                return true;
            }
    return TCatalogueEditorPage::eventFilter(Watched, Event);
}
