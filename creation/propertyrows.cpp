/*
 * Adds a list row to the property grid after putting its choices in case-insensitive order.
 */
#include "creation/propertyrows.h"

#include "play/propertygrid.h"

#include <algorithm>

void SortCaseInsensitive(QStringList& AItems) {
    // Stable, so entries that differ only in letter case keep their given order.
    std::stable_sort(AItems.begin(), AItems.end(), [](const QString& A, const QString& B) {
        return QString::compare(A, B, Qt::CaseInsensitive) < 0;
    });
}

QTreeWidgetItem* AddSortedListRow(TPropertyGrid& AGrid, const QString& ACaption, const QString& AValue,
                                  QStringList& AItems) {
    SortCaseInsensitive(AItems);
    return AGrid.AddList(ACaption, AItems, AValue);
}
