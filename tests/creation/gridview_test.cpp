/*
 * Checks a searchable grid that finds its rows by integer ID, and a sorted choice row in a
 * property grid. The grid tests each fill a fresh grid with the same four rows, then search, sort,
 * select or emit a double click and compare the IDs that come back. IDs are compared because a
 * row's position changes with sorting and searching while its ID stays.
 */
#include "creation/gridview.h"
#include "widgets/propertyrows.h"
#include "widgets/propertygrid.h"
#include "screenshot.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

namespace {
// The IDs match neither the order of adding nor the titles' alphabet, so mistaking a row index for
// an ID shows up.
void Fill(TGridView& AGrid) {
    AGrid.AddRow(QVariantList{"Orc", "A brute of the hills.", 10}, 7);
    AGrid.AddRow(QVariantList{"bat", "Flies in caves.", 2}, 3);
    AGrid.AddRow(QVariantList{"Dragon", "Sleeps on gold.", 20}, 12);
    AGrid.AddRow(QVariantList{"Cave Troll", "Lives in caves, 7 feet tall.", 9}, 5);
}
} // namespace

TEST(GridView, SearchBoxFiltersShownColumnsOnly) {
    TGridView grid({"Title", "Description", "Level"});
    Fill(grid);
    EXPECT_TRUE(grid.SearchBox()->isVisibleTo(&grid));
    // The three titles take columns 0 to 2; the ID sits behind them in column 3.
    EXPECT_TRUE(grid.View()->isColumnHidden(3));
    EXPECT_EQ(grid.VisibleIDs(), (QList<int>{7, 3, 12, 5})); // in the order given

    grid.SetSearchText("CAVE");
    // The bat matches by its description, "Flies in caves.", and the troll by title and
    // description.
    EXPECT_EQ(grid.VisibleIDs(), (QList<int>{3, 5}));
    // The hidden ID column is not searched: 12 finds nothing though a row has ID 12.
    grid.SetSearchText("12");
    EXPECT_EQ(grid.VisibleRowCount(), 0);
    grid.SetSearchText("");
    EXPECT_EQ(grid.VisibleRowCount(), 4);
    EXPECT_EQ(grid.RowCount(), 4);
    grid.SetStretchColumn(1);
    grid.resize(600, 300);
    SaveScreenshot(grid, "grid_view");
}

TEST(GridView, SelectionGivesTheIDAndSurvivesSortingAndSearch) {
    TGridView grid({"Title", "Description", "Level"});
    Fill(grid);
    EXPECT_EQ(grid.SelectedID(), std::nullopt);
    ASSERT_TRUE(grid.SelectID(12));
    EXPECT_EQ(grid.SelectedID(), std::optional<int>(12));

    grid.SortByColumn(0);
    EXPECT_EQ(grid.VisibleIDs(), (QList<int>{3, 5, 12, 7})); // letter case ignored
    EXPECT_EQ(grid.SelectedID(), std::optional<int>(12));
    grid.SortByColumn(2, Qt::DescendingOrder); // numbers as numbers
    // Levels 20, 10, 9, 2. Compared as text they would run 9, 20, 2, 10 and give 5, 12, 3, 7.
    EXPECT_EQ(grid.VisibleIDs(), (QList<int>{12, 7, 5, 3}));
    EXPECT_EQ(grid.SelectedID(), std::optional<int>(12));

    // A search that hides the row is cleared to select it; an unknown ID is refused.
    grid.SetSearchText("bat");
    ASSERT_TRUE(grid.SelectID(7));
    EXPECT_EQ(grid.SearchBox()->text(), "");
    EXPECT_EQ(grid.SelectedID(), std::optional<int>(7));
    EXPECT_FALSE(grid.SelectID(99));

    grid.Clear();
    EXPECT_EQ(grid.RowCount(), 0);
    EXPECT_EQ(grid.SelectedID(), std::nullopt);
}

TEST(GridView, DoubleClickNamesTheRowsID) {
    TGridView grid({"Title"});
    Fill(grid);
    int clicked = -1;
    QObject::connect(&grid, &TGridView::RowDoubleClicked, [&](int ID) { clicked = ID; });
    grid.SortByColumn(0);
    // The index belongs to the view's own model, so row 0 is the bat after sorting. Looking it up
    // in the order of adding would give the orc's 7.
    emit grid.View()->doubleClicked(grid.View()->model()->index(0, 0));
    EXPECT_EQ(clicked, 3);
}

TEST(PropertyRows, ListRowSortsTheCallersListInPlace) {
    TPropertyGrid grid;
    QStringList kinds{"tavern", "Armory", "barracks", "Temple"};
    AddSortedListRow(grid, "Location", "Cellar", kinds);
    // The list is changed through the argument, ignoring letter case; a case-sensitive sort would
    // put "Temple" before "barracks".
    EXPECT_EQ(kinds, (QStringList{"Armory", "barracks", "tavern", "Temple"}));
    auto* list = qobject_cast<QComboBox*>(grid.Editor("Location"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->itemText(1), "barracks");
    // A value that is none of the items reads back unchanged.
    EXPECT_EQ(grid.Text("Location"), "Cellar");
}
