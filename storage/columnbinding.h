#pragma once
// Which column of a catalogue table holds which property of its objects, written
// once per table and used both to save a row and to load it.
#include "storage/cataloguelist.h"
#include "storage/sqlrow.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <functional>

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

// Empties AList (its objects stay alive) and appends one new object per row of
// ASelect, made by AMake (the default constructor without one); AAfterRow reads
// what the bindings do not cover.
template <class T, class B>
void LoadBoundRows(SQLite::Database& ADatabase, const char* ASelect, TCatalogueList<T>& AList,
                   const TTableBindings<B>& ABindings,
                   const std::function<std::unique_ptr<T>()>& AMake = nullptr,
                   const std::function<void(T&, const TRowReader&)>& AAfterRow = nullptr) {
    AList.Clear();
    SQLite::Statement select(ADatabase, ASelect);
    TRowReader row(select);
    while (select.executeStep()) {
        std::unique_ptr<T> object = AMake ? AMake() : std::make_unique<T>();
        object->ID = row.Int("ID");
        for (const TColumnBinding<B>& b : ABindings)
            b.Set(*object, row);
        if (AAfterRow)
            AAfterRow(*object, row);
        AList.Add(std::move(object));
    }
}
