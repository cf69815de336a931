/*
 * Builds the frame shared by the catalogue pages: a splitter with the list side on the left and
 * the entry panel on the right. A page first fills the tool bar, then calls AddCatalogueGrid, and
 * calls AddPanelButtons before it adds its own rows to the panel. Two free functions edit and
 * extend string lists.
 */
#include "creation/catalogueeditorpage.h"

#include "creation/gridview.h"
#include "widgets/noteform.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

TCatalogueEditorPage::TCatalogueEditorPage(QWidget* Parent) : THostedPage(Parent) {
    auto* layout = new QHBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter);

    FListSide = new QWidget(splitter);
    FListLayout = new QVBoxLayout(FListSide);
    FListLayout->setContentsMargins(0, 0, 0, 0);
    FToolBar = new QHBoxLayout;
    FListLayout->addLayout(FToolBar);

    FPanel = new QWidget(splitter);
    FPanelLayout = new QVBoxLayout(FPanel);
    FPanelLayout->setContentsMargins(0, 0, 0, 0);
    FPanel->hide();

    // Width gained by the window goes to the list side; the panel keeps its own until the splitter
    // is dragged.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({600, 367});
}

TGridView* TCatalogueEditorPage::AddCatalogueGrid(const QStringList& Columns, int StretchColumn) {
    // Keeps the buttons added so far at the left; one added after this call would land at the
    // right edge.
    FToolBar->addStretch(1);
    auto* grid = new TGridView(Columns, FListSide);
    grid->View()->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->View()->setWordWrap(true);
    grid->SetStretchColumn(StretchColumn);
    FListLayout->addWidget(grid, 1);
    return grid;
}

void TCatalogueEditorPage::AddPanelButtons(const QList<QPushButton*>& Buttons) {
    auto* row = new QHBoxLayout;
    for (QPushButton* button : Buttons)
        row->addWidget(button);
    row->addStretch(1);
    FPanelLayout->addLayout(row);
    FPanelLayout->addWidget(new QLabel(QStringLiteral("Title:"), FPanel));
    edtTitle = new QLineEdit(FPanel);
    FPanelLayout->addWidget(edtTitle);
}

QPushButton* TCatalogueEditorPage::MakeDeleteGlyphButton() {
    auto* button = new QPushButton(FPanel);
    button->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    button->setToolTip(QStringLiteral("Delete"));
    return button;
}

void EditLines(QWidget* Parent, QStringList& Lines) {
    // Blank lines stay in the list as empty entries, because split keeps empty parts.
    Lines = TfrmNote::EditText(Parent, Lines.join(QLatin1Char('\n'))).split(QLatin1Char('\n'));
}

bool AppendMissing(QStringList& Lines, const QString& Text) {
    // With "Tavern" in the list, "tavern" is refused and the first spelling stays.
    if (Text.isEmpty() || Lines.contains(Text, Qt::CaseInsensitive))
        return false;
    Lines << Text;
    return true;
}
