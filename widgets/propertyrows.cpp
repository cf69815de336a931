/*
 * Both overloads end in one sort and one AddList call, whose own Sorted stays false because the
 * items already arrive in order.
 */
#include "widgets/propertyrows.h"

#include "widgets/propertygrid.h"

QTreeWidgetItem* AddSortedListRow(TPropertyGrid& AGrid, const QString& ACaption, const QString& AValue,
                                  QStringList& AItems) {
    AItems.sort(Qt::CaseInsensitive);
    return AGrid.AddList(ACaption, AItems, AValue);
}

QTreeWidgetItem* AddSortedListRow(TPropertyGrid& AGrid, const QString& ACaption, const QString& AValue,
                                  QStringList&& AItems) {
    // A named rvalue reference is an lvalue, so this picks the overload above and does not
    // recurse.
    return AddSortedListRow(AGrid, ACaption, AValue, AItems);
}
