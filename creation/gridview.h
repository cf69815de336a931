#pragma once
// The list side of the catalogue editors: a read-only table with a search box
// always shown above it. Each row carries the ID of the object it shows in a
// hidden last column; the editor finds its object from SelectedID (or the ID of
// a double-clicked row). Clicking a header sorts by that column and the selected
// row stays selected.
//
//   auto* grid = new TGridView({"Title", "Description"});
//   grid->AddRow({weapon->Title, weapon->Description}, weapon->ID);
//   connect(grid, &TGridView::RowDoubleClicked, this, [this](int ID) { ... });
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <optional>

class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

class TGridView : public QWidget {
    Q_OBJECT
public:
    // The visible columns; the ID column is added after them and hidden.
    explicit TGridView(const QStringList& AColumns, QWidget* AParent = nullptr);

    // Empties the rows (the search text stays).
    void Clear();
    void AddRow(const QStringList& AValues, int AID);
    // Numbers given as numbers sort as numbers ("Level": 2 before 10).
    void AddRow(const QVariantList& AValues, int AID);
    int RowCount() const;        // all rows
    int VisibleRowCount() const; // rows that pass the search

    // The ID of the selected row, if a row is selected and shown.
    std::optional<int> SelectedID() const;
    // Selects the row of that ID (clears the search when it hides the row);
    // false when no row has it.
    bool SelectID(int AID);
    // The visible rows' IDs from top to bottom, as they are shown now.
    QList<int> VisibleIDs() const;

    // That column takes the width left over; the others fit their contents.
    // Without a call the last shown column stretches.
    void SetStretchColumn(int AColumn);

    void SetSearchText(const QString& AText);
    void SortByColumn(int AColumn, Qt::SortOrder AOrder = Qt::AscendingOrder);

    QLineEdit* SearchBox() const { return FSearch; }
    QTableView* View() const { return FView; }

signals:
    void RowDoubleClicked(int AID);
    void SelectionChanged();

private:
    int IDOfProxyRow(int ARow) const;

    QLineEdit* FSearch;
    QTableView* FView;
    QStandardItemModel* FModel;
    QSortFilterProxyModel* FProxy;
    int FIDColumn;
};
