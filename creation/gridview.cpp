/*
 * Shows rows of values in a searchable, sortable table and identifies each row to callers by an
 * integer ID kept in a hidden last column. Rows go into a source model; a proxy filters and sorts
 * them, and the table shows the proxy. Row numbers taken from the view are therefore proxy rows,
 * which shift with every search or sort, while the ID stays with its row. Typing in the search
 * box, or setting its text from code, drives the filter through the same signal.
 */
#include "creation/gridview.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Searches the shown columns only: a number typed in the box should not find
// rows by their hidden ID.
class TVisibleColumnsFilter : public QSortFilterProxyModel {
public:
    TVisibleColumnsFilter(int AShownColumns, QObject* AParent)
        : QSortFilterProxyModel(AParent), FShownColumns(AShownColumns) {}

protected:
    bool filterAcceptsRow(int ARow, const QModelIndex& AParent) const override {
        if (FNeedle.isEmpty())
            return true;
        // FShownColumns equals the index of the ID column, so the loop stops just before it.
        for (int c = 0; c < FShownColumns; ++c)
            if (sourceModel()->index(ARow, c, AParent).data().toString().contains(FNeedle, Qt::CaseInsensitive))
                return true;
        return false;
    }

public:
    void SetNeedle(const QString& ANeedle) {
        FNeedle = ANeedle;
        invalidateFilter();
    }

private:
    int FShownColumns;
    QString FNeedle;
};
} // namespace

// The ID column's index is the number of shown columns: with 3 titles they take 0 to 2, the ID
// sits at 3 and the model has 4 columns.
TGridView::TGridView(const QStringList& AColumns, QWidget* AParent)
    : QWidget(AParent), FIDColumn(int(AColumns.size())) {
    FSearch = new QLineEdit(this);
    FSearch->setPlaceholderText(QStringLiteral("Search..."));
    FSearch->setClearButtonEnabled(true);

    FModel = new QStandardItemModel(0, FIDColumn + 1, this);
    FModel->setHorizontalHeaderLabels(QStringList(AColumns) << QStringLiteral("ID"));
    FProxy = new TVisibleColumnsFilter(FIDColumn, this);
    FProxy->setSourceModel(FModel);
    FProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    FProxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    // Sorting compares the stored values, not their text, so the number 9 comes before 10; as text
    // "10" would come first.
    FProxy->setSortRole(Qt::UserRole);

    FView = new QTableView(this);
    FView->setModel(FProxy);
    FView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FView->setSelectionMode(QAbstractItemView::SingleSelection);
    FView->setSortingEnabled(true);
    FView->sortByColumn(-1, Qt::AscendingOrder); // rows stay in the order they came
    FView->setWordWrap(true);
    FView->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    FView->verticalHeader()->hide();
    FView->horizontalHeader()->setStretchLastSection(true);
    FView->setColumnHidden(FIDColumn, true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FSearch);
    layout->addWidget(FView);

    connect(FSearch, &QLineEdit::textChanged, this,
            [this](const QString& Text) { static_cast<TVisibleColumnsFilter*>(FProxy)->SetNeedle(Text); });
    connect(FView, &QTableView::doubleClicked, this, [this](const QModelIndex& Index) {
        if (Index.isValid())
            emit RowDoubleClicked(IDOfProxyRow(Index.row()));
    });
    // Must follow setModel, which gives the view a new selection model.
    connect(FView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TGridView::SelectionChanged);
}

// Removes the rows only; clearing the whole model would drop the headers and columns too.
void TGridView::Clear() { FModel->removeRows(0, FModel->rowCount()); }

// Values given as strings also sort as strings.
void TGridView::AddRow(const QStringList& AValues, int AID) {
    QVariantList values;
    for (const QString& value : AValues)
        values << value;
    AddRow(values, AID);
}

// Missing values become empty cells and surplus ones are dropped, so the ID always lands in
// FIDColumn.
void TGridView::AddRow(const QVariantList& AValues, int AID) {
    QList<QStandardItem*> items;
    for (int c = 0; c < FIDColumn; ++c) {
        const QVariant value = c < AValues.size() ? AValues[c] : QVariant(QString());
        auto* item = new QStandardItem(value.toString());
        item->setData(value, Qt::UserRole);
        items << item;
    }
    auto* id = new QStandardItem(QString::number(AID));
    id->setData(AID, Qt::UserRole);
    items << id;
    FModel->appendRow(items);
}

int TGridView::RowCount() const { return FModel->rowCount(); }

int TGridView::VisibleRowCount() const { return FProxy->rowCount(); }

int TGridView::IDOfProxyRow(int ARow) const { return FProxy->index(ARow, FIDColumn).data(Qt::UserRole).toInt(); }

// Empty when no row is selected, so an ID of 0 or below stays usable.
std::optional<int> TGridView::SelectedID() const {
    const QModelIndexList rows = FView->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return IDOfProxyRow(rows.first().row());
}

// The first pass looks among the rows the search lets through. If the ID is not there, the search
// is cleared, which refilters at once, and the second pass sees every row. An unknown ID thus
// returns false but still leaves the search empty. With duplicate IDs the topmost row wins.
bool TGridView::SelectID(int AID) {
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 0; r < FProxy->rowCount(); ++r)
            if (IDOfProxyRow(r) == AID) {
                FView->selectRow(r);
                FView->scrollTo(FProxy->index(r, 0));
                return true;
            }
        if (FSearch->text().isEmpty())
            break;
        FSearch->clear();
    }
    return false;
}

// IDs come in the order shown, after search and sort.
QList<int> TGridView::VisibleIDs() const {
    QList<int> ids;
    for (int r = 0; r < FProxy->rowCount(); ++r)
        ids << IDOfProxyRow(r);
    return ids;
}

void TGridView::SetStretchColumn(int AColumn) {
    QHeaderView* header = FView->horizontalHeader();
    // Otherwise the last section would stretch as well as the chosen column.
    header->setStretchLastSection(false);
    for (int c = 0; c < FIDColumn; ++c)
        header->setSectionResizeMode(c, c == AColumn ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
}

void TGridView::SetSearchText(const QString& AText) { FSearch->setText(AText); }

// Column -1 brings back the order in which rows were added.
void TGridView::SortByColumn(int AColumn, Qt::SortOrder AOrder) { FView->sortByColumn(AColumn, AOrder); }
