#pragma once
// Row helpers the editors share on top of the property grid, and the table that
// describes an editor's rows once: each row's caption, how the grid shows the
// object's value, and how the value goes back into the object. Showing and
// reading walk the same table, so the two can never name a row differently.
#include "widgets/propertygrid.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QTreeWidgetItem;

// Sorts the list alphabetically, letter case ignored, in place (the caller's
// list keeps that order afterwards, for instance in its own edit windows), and
// adds a list row with those items.
QTreeWidgetItem* AddSortedListRow(TPropertyGrid& AGrid, const QString& ACaption, const QString& AValue,
                                  QStringList& AItems);
// The same for a list made for the row alone.
QTreeWidgetItem* AddSortedListRow(TPropertyGrid& AGrid, const QString& ACaption, const QString& AValue,
                                  QStringList&& AItems);

// The rows of one kind of object, in the order they are shown. A row may be
// shown only for some objects, and read only for some (as the object stands
// when the row's turn comes, so a row read earlier can decide it); a row that
// is not shown reads as the grid reads a missing row ("", 0 or false).
// A row whose value acts on more than its own field (a move to another place,
// a rebuild from a template) keeps the value it read for a step that runs once
// every row is read (AfterRead), so the order those acts need is written down
// in one place and not in the order the rows are shown.
template <class T>
class TPropertyRows {
public:
    using TShow = std::function<void(TPropertyGrid& Grid, const QString& Caption, const T& Object)>;
    using TRead = std::function<void(const TPropertyGrid& Grid, const QString& Caption, T& Object)>;
    using TCondition = std::function<bool(const T& Object)>;

    struct TRow {
        QString Caption;
        TShow Show;
        TRead Read;          // empty: the row only shows
        TCondition ShownFor; // empty: always
        TCondition ReadFor;  // empty: always
    };

    TPropertyRows& Add(const QString& Caption, TShow Show, TRead Read) {
        FRows.push_back(TRow{Caption, std::move(Show), std::move(Read), {}, {}});
        return *this;
    }
    // The last row added is shown (and read) only for the objects Condition holds for.
    TPropertyRows& When(TCondition Condition) {
        FRows.back().ShownFor = Condition;
        FRows.back().ReadFor = std::move(Condition);
        return *this;
    }
    // The last row added is shown only for these objects, and read for all.
    TPropertyRows& ShownWhen(TCondition Condition) {
        FRows.back().ShownFor = std::move(Condition);
        return *this;
    }
    // The last row added is read only for these objects.
    TPropertyRows& ReadWhen(TCondition Condition) {
        FRows.back().ReadFor = std::move(Condition);
        return *this;
    }

    // Runs after every row is read, in the order the steps were added.
    TPropertyRows& AfterRead(std::function<void(T& Object)> Step) {
        FAfterRead.push_back(std::move(Step));
        return *this;
    }

    // An integer field over every value its type holds.
    template <class TField>
    TPropertyRows& Integer(const QString& Caption, TField Field) {
        using TValue = std::remove_cvref_t<decltype(std::declval<const T&>().*Field)>;
        static_assert(std::is_integral_v<TValue> && sizeof(TValue) <= sizeof(int) &&
                          (std::is_signed_v<TValue> || sizeof(TValue) < sizeof(int)),
                      "an integer row shows values an int holds");
        return Integer(Caption, Field, int(std::numeric_limits<TValue>::min()),
                       int(std::numeric_limits<TValue>::max()));
    }
    // An integer field from Min to Max, for a field whose other values mean
    // nothing (a cell on a map); the grid refuses the rest with a message.
    template <class TField>
    TPropertyRows& Integer(const QString& Caption, TField Field, int Min, int Max = std::numeric_limits<int>::max()) {
        return Add(
            Caption,
            [Field, Min, Max](TPropertyGrid& Grid, const QString& Name, const T& Object) {
                Grid.AddInteger(Name, Object.*Field, Min, Max);
            },
            [Field](const TPropertyGrid& Grid, const QString& Name, T& Object) { Object.*Field = Grid.Integer(Name); });
    }
    template <class TField>
    TPropertyRows& Text(const QString& Caption, TField Field) {
        return TextRow(Caption, Field, &TPropertyGrid::AddText);
    }
    // A text of several lines, edited in the note window.
    template <class TField>
    TPropertyRows& Memo(const QString& Caption, TField Field) {
        return TextRow(Caption, Field, &TPropertyGrid::AddMemo);
    }
    template <class TField>
    TPropertyRows& CheckBox(const QString& Caption, TField Field) {
        return Add(
            Caption,
            [Field](TPropertyGrid& Grid, const QString& Name, const T& Object) {
                Grid.AddCheckBox(Name, Object.*Field);
            },
            [Field](const TPropertyGrid& Grid, const QString& Name, T& Object) { Object.*Field = Grid.Checked(Name); });
    }
    // A value shown and never read back.
    TPropertyRows& ReadOnly(const QString& Caption, std::function<QString(const T&)> Value) {
        return Add(Caption,
                   [Value](TPropertyGrid& Grid, const QString& Name, const T& Object) {
                       Grid.AddReadOnlyText(Name, Value(Object));
                   },
                   {});
    }
    // A drop-down list of Items showing Value; Store takes the text back.
    TPropertyRows& List(const QString& Caption, std::function<QStringList()> Items,
                        std::function<QString(const T&)> Value, std::function<void(T&, const QString&)> Store,
                        bool Sorted = false) {
        return Add(
            Caption,
            [Items, Value, Sorted](TPropertyGrid& Grid, const QString& Name, const T& Object) {
                Grid.AddList(Name, Items(), Value(Object), Sorted);
            },
            [Store](const TPropertyGrid& Grid, const QString& Name, T& Object) { Store(Object, Grid.Text(Name)); });
    }
    // A list row of a text field.
    template <class TField>
    TPropertyRows& List(const QString& Caption, std::function<QStringList()> Items, TField Field) {
        return List(Caption, std::move(Items), FieldText(Field), StoreText(Field));
    }
    // A list row through AddSortedListRow: Items, the caller's own list, is
    // sorted in place each time the row is shown.
    TPropertyRows& SortedList(const QString& Caption, QStringList& Items, std::function<QString(const T&)> Value,
                              std::function<void(T&, const QString&)> Store) {
        QStringList* items = &Items;
        return Add(
            Caption,
            [items, Value](TPropertyGrid& Grid, const QString& Name, const T& Object) {
                AddSortedListRow(Grid, Name, Value(Object), *items);
            },
            [Store](const TPropertyGrid& Grid, const QString& Name, T& Object) { Store(Object, Grid.Text(Name)); });
    }
    template <class TField>
    TPropertyRows& SortedList(const QString& Caption, QStringList& Items, TField Field) {
        return SortedList(Caption, Items, FieldText(Field), StoreText(Field));
    }
    // The same for a list made for the row alone.
    TPropertyRows& SortedList(const QString& Caption, std::function<QStringList()> Items,
                              std::function<QString(const T&)> Value, std::function<void(T&, const QString&)> Store) {
        return Add(
            Caption,
            [Items, Value](TPropertyGrid& Grid, const QString& Name, const T& Object) {
                AddSortedListRow(Grid, Name, Value(Object), Items());
            },
            [Store](const TPropertyGrid& Grid, const QString& Name, T& Object) { Store(Object, Grid.Text(Name)); });
    }

    // Adds the rows shown for Object, in order.
    void Show(TPropertyGrid& Grid, const T& Object) const {
        for (const TRow& row : FRows)
            if (!row.ShownFor || row.ShownFor(Object))
                row.Show(Grid, row.Caption, Object);
    }
    // Reads the rows back into Object, in the same order.
    void Read(const TPropertyGrid& Grid, T& Object) const {
        for (const TRow& row : FRows)
            if (row.Read && (!row.ReadFor || row.ReadFor(Object)))
                row.Read(Grid, row.Caption, Object);
        for (const auto& step : FAfterRead)
            step(Object);
    }

private:
    using TAddText = QTreeWidgetItem* (TPropertyGrid::*)(const QString&, const QString&);
    template <class TField>
    TPropertyRows& TextRow(const QString& Caption, TField Field, TAddText AddRow) {
        return Add(
            Caption,
            [Field, AddRow](TPropertyGrid& Grid, const QString& Name, const T& Object) {
                (Grid.*AddRow)(Name, Object.*Field);
            },
            [Field](const TPropertyGrid& Grid, const QString& Name, T& Object) { Object.*Field = Grid.Text(Name); });
    }
    template <class TField>
    static std::function<QString(const T&)> FieldText(TField Field) {
        return [Field](const T& Object) { return Object.*Field; };
    }
    template <class TField>
    static std::function<void(T&, const QString&)> StoreText(TField Field) {
        return [Field](T& Object, const QString& Text) { Object.*Field = Text; };
    }

    std::vector<TRow> FRows;
    std::vector<std::function<void(T&)>> FAfterRead;
};

// The items of a fixed list row and the values they stand for, in the row's order.
template <class TValue>
using TNamedValues = QList<QPair<TValue, QString>>;

// The first Count item texts (all of them for -1).
template <class TValue>
QStringList Texts(const TNamedValues<TValue>& Items, int Count = -1) {
    QStringList texts;
    for (const auto& item : Items)
        texts << item.second;
    return Count < 0 ? texts : texts.mid(0, Count);
}
// The text of Value; the first item's for a value without one.
template <class TValue>
QString TextOf(const TNamedValues<TValue>& Items, TValue Value) {
    for (const auto& [value, text] : Items)
        if (value == Value)
            return text;
    return Items.front().second;
}
// The value of Text, compared exactly; Otherwise for any other text.
template <class TValue>
TValue ValueOf(const TNamedValues<TValue>& Items, const QString& Text, TValue Otherwise) {
    for (const auto& [value, text] : Items)
        if (text == Text)
            return value;
    return Otherwise;
}

// A list row of named values for Field: the first Count texts of Items (sorted
// through AddSortedListRow when Sorted), the text of the field's value shown,
// and the value of the text read back; a text that is none of them stores
// Otherwise, or keeps the field's value without one.
template <class T, class TValue, class TField>
TPropertyRows<T>& AddNamedRow(TPropertyRows<T>& Rows, const QString& Caption, const TNamedValues<TValue>& Items,
                              TField Field, std::optional<TValue> Otherwise, int Count = -1, bool Sorted = false) {
    const auto texts = [&Items, Count] { return Texts(Items, Count); };
    const auto shown = [&Items, Field](const T& Object) { return TextOf(Items, TValue(Object.*Field)); };
    const auto store = [&Items, Field, Otherwise](T& Object, const QString& Text) {
        Object.*Field = ValueOf(Items, Text, Otherwise.value_or(Object.*Field));
    };
    return Sorted ? Rows.SortedList(Caption, texts, shown, store) : Rows.List(Caption, texts, shown, store);
}
