#pragma once
// Row helpers the catalogue editors share on top of the property grid.
#include <QString>
#include <QStringList>

class QTreeWidgetItem;
class TPropertyGrid;

// Sorts the list alphabetically, letter case ignored, in place (the caller's
// list keeps that order afterwards, for instance in its own edit windows), and
// adds a list row with those items.
QTreeWidgetItem* AddSortedListRow(TPropertyGrid& AGrid, const QString& ACaption, const QString& AValue,
                                  QStringList& AItems);
// The same for a list made for the row alone.
QTreeWidgetItem* AddSortedListRow(TPropertyGrid& AGrid, const QString& ACaption, const QString& AValue,
                                  QStringList&& AItems);
