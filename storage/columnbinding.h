#pragma once
// Which column of a catalogue table holds which property of its objects, written
// once per table and used both to save a row and to load it.
#include "storage/cataloguelist.h"
#include "storage/sqlrow.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <functional>
#include <string_view>

template <class T>
struct TColumnBinding {
    const char* Column;
    std::function<std::variant<int, bool, QString>(const T&)> Get;
    std::function<void(T&, const TRowReader&)> Set;
};

template <class T>
TColumnBinding<T> IntColumn(const char* AColumn, int T::*AField) {
    return {AColumn, [AField](const T& o) { return std::variant<int, bool, QString>(o.*AField); },
            [AColumn, AField](T& o, const TRowReader& r) { o.*AField = r.Int(AColumn); }};
}

template <class T>
TColumnBinding<T> BoolColumn(const char* AColumn, bool T::*AField) {
    return {AColumn, [AField](const T& o) { return std::variant<int, bool, QString>(o.*AField); },
            [AColumn, AField](T& o, const TRowReader& r) { o.*AField = r.Bool(AColumn); }};
}

template <class T>
TColumnBinding<T> TextColumn(const char* AColumn, QString T::*AField) {
    return {AColumn, [AField](const T& o) { return std::variant<int, bool, QString>(o.*AField); },
            [AColumn, AField](T& o, const TRowReader& r) { o.*AField = r.Text(AColumn); }};
}

// Enumerations are stored as their ordinal.
template <class T, class E>
TColumnBinding<T> EnumColumn(const char* AColumn, E T::*AField) {
    return {AColumn, [AField](const T& o) { return std::variant<int, bool, QString>(static_cast<int>(o.*AField)); },
            [AColumn, AField](T& o, const TRowReader& r) { o.*AField = static_cast<E>(r.Int(AColumn)); }};
}

template <class T>
using TTableBindings = std::vector<TColumnBinding<T>>;

// The column values of AObject's row.
template <class B>
std::vector<TFieldValue> BoundFields(const B& AObject, const TTableBindings<B>& ABindings) {
    std::vector<TFieldValue> fields;
    fields.reserve(ABindings.size());
    for (const TColumnBinding<B>& b : ABindings)
        fields.push_back({b.Column, b.Get(AObject)});
    return fields;
}

// Saves AObject's row (a new row first when its ID is -1); nothing for nil.
template <class T, class B>
void SaveBoundRow(SQLite::Database& ADatabase, const char* ATable, T* AObject, const TTableBindings<B>& ABindings) {
    if (!AObject)
        return;
    SaveRow(ADatabase, ATable, AObject->ID, BoundFields<B>(*AObject, ABindings));
}

// One object made by AMake (the default constructor without one) from the row
// AReader stands on; AAfterRow reads what the bindings do not cover.
template <class T, class B>
std::unique_ptr<T> ReadBoundRow(const TRowReader& ARow, const TTableBindings<B>& ABindings,
                                const std::function<std::unique_ptr<T>()>& AMake,
                                const std::function<void(T&, const TRowReader&)>& AAfterRow) {
    std::unique_ptr<T> object = AMake ? AMake() : std::make_unique<T>();
    object->ID = ARow.Int("ID");
    for (const TColumnBinding<B>& b : ABindings)
        b.Set(*object, ARow);
    if (AAfterRow)
        AAfterRow(*object, ARow);
    return object;
}

// Empties AList (its objects stay alive) and appends one new object per row of
// ASelect (see ReadBoundRow).
template <class T, class B>
void LoadBoundRows(SQLite::Database& ADatabase, const char* ASelect, TCatalogueList<T>& AList,
                   const TTableBindings<B>& ABindings, const std::function<std::unique_ptr<T>()>& AMake = nullptr,
                   const std::function<void(T&, const TRowReader&)>& AAfterRow = nullptr) {
    AList.Clear();
    SQLite::Statement select(ADatabase, ASelect);
    TRowReader row(select);
    while (select.executeStep())
        AList.Add(ReadBoundRow(row, ABindings, AMake, AAfterRow));
}

// The same for a table whose rows hold large texts: the order (AOrderBy, an ORDER
// BY clause) is worked out on the IDs alone, so that sorting does not copy whole
// rows, and each row is then read by its ID. Only the bound columns and
// AAfterRowColumns (those AAfterRow reads) are read: the engine copies every
// selected value out of the row, and columns nobody reads may hold large texts
// from older versions. A bound text column named in ALargeTexts is read apart
// (ReadLargeText), so that the engine does not copy the whole value first; one
// that cannot be read so (NULL) reads as empty text.
template <class T, class B, class L>
void LoadLargeBoundRows(SQLite::Database& ADatabase, const char* ATable, const char* AOrderBy, L& AList,
                        const TTableBindings<B>& ABindings, const std::vector<const char*>& AAfterRowColumns = {},
                        const std::function<std::unique_ptr<T>()>& AMake = nullptr,
                        const std::function<void(T&, const TRowReader&)>& AAfterRow = nullptr,
                        const std::vector<const char*>& ALargeTexts = {}) {
    AList.Clear();
    std::vector<int> ids;
    SQLite::Statement order(ADatabase, std::string("SELECT ID FROM \"") + ATable + "\" " + AOrderBy);
    while (order.executeStep())
        ids.push_back(order.getColumn(0).getInt());
    auto isLarge = [&ALargeTexts](const char* AColumn) {
        return std::any_of(ALargeTexts.begin(), ALargeTexts.end(),
                           [AColumn](const char* large) { return std::string_view(large) == AColumn; });
    };
    std::string columns = "ID";
    for (const TColumnBinding<B>& b : ABindings)
        if (!isLarge(b.Column))
            columns += std::string(", \"") + b.Column + "\"";
    for (const char* column : AAfterRowColumns)
        columns += std::string(", \"") + column + "\"";
    SQLite::Statement select(ADatabase, "SELECT " + columns + " FROM \"" + ATable + "\" WHERE ID = ?");
    TRowReader row(select);
    for (int id : ids) {
        select.reset();
        select.bind(1, id);
        if (!select.executeStep())
            continue;
        for (const char* column : ALargeTexts)
            row.SetText(column, ReadLargeText(ADatabase, ATable, column, id).value_or(QString()));
        AList.Add(ReadBoundRow(row, ABindings, AMake, AAfterRow));
    }
}
