#pragma once
// Which JSON key holds which property of an object, written once per form and used
// both to write the form and to read it back (as storage/columnbinding.h does for
// table columns). The table's order is the order the writer emits; readers match
// keys lower-cased, in any order.
#include "platform/jsonwriter.h"
#include "world/jsonfields.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

// What a form is written for: some keys are left out of exports or without images.
struct TJsonFormOptions {
    bool SaveImages = true;
    bool SaveForExport = false;
};

template <class T>
struct TJsonField {
    QString Key;      // as written
    QString LowerKey; // as readers compare it
    std::function<void(TJsonTextWriter&, const QString&, const T&)> Write;
    std::function<bool(TJsonTokenReader&, T&)> Read;
    // Written only when this says so (always without it); read whenever present.
    std::function<bool(const T&, const TJsonFormOptions&)> WrittenWhen;
};

template <class T>
using TJsonFields = std::vector<TJsonField<T>>;

template <class T>
TJsonField<T> MakeJsonField(const char* AKey, std::function<void(TJsonTextWriter&, const QString&, const T&)> AWrite,
                            std::function<bool(TJsonTokenReader&, T&)> ARead) {
    const QString key = QString::fromLatin1(AKey);
    return {key, key.toLower(), std::move(AWrite), std::move(ARead), nullptr};
}

template <class T>
TJsonField<T> JsonIntField(const char* AKey, int T::*AField) {
    return MakeJsonField<T>(
        AKey, [AField](TJsonTextWriter& w, const QString& k, const T& o) { w.Write(k, o.*AField); },
        [AField](TJsonTokenReader& r, T& o) { return TakeJsonInt(r, o.*AField); });
}

template <class T>
TJsonField<T> JsonTextField(const char* AKey, QString T::*AField) {
    return MakeJsonField<T>(
        AKey, [AField](TJsonTextWriter& w, const QString& k, const T& o) { w.Write(k, o.*AField); },
        [AField](TJsonTokenReader& r, T& o) { return TakeJsonString(r, o.*AField); });
}

template <class T>
TJsonField<T> JsonBoolField(const char* AKey, bool T::*AField) {
    return MakeJsonField<T>(
        AKey, [AField](TJsonTextWriter& w, const QString& k, const T& o) { w.Write(k, o.*AField); },
        [AField](TJsonTokenReader& r, T& o) { return TakeJsonBool(r, o.*AField); });
}

// A flag some forms write as the text "True" or "False".
template <class T>
TJsonField<T> JsonFlagTextField(const char* AKey, bool T::*AField) {
    return MakeJsonField<T>(
        AKey,
        [AField](TJsonTextWriter& w, const QString& k, const T& o) {
            w.Write(k, QString::fromLatin1(o.*AField ? "True" : "False"));
        },
        [AField](TJsonTokenReader& r, T& o) { return TakeJsonFlagText(r, o.*AField); });
}

// An enumeration, written as its ordinal. The member may be one T inherits.
template <class T, class E, class TOwner>
TJsonField<T> JsonOrdinalField(const char* AKey, E TOwner::*AField) {
    static_assert(std::is_base_of_v<TOwner, T>);
    return MakeJsonField<T>(
        AKey, [AField](TJsonTextWriter& w, const QString& k, const T& o) { w.Write(k, static_cast<int>(o.*AField)); },
        [AField](TJsonTokenReader& r, T& o) { return TakeJsonOrdinal(r, o.*AField); });
}

template <class T>
TJsonField<T> WrittenWhen(TJsonField<T> AField, std::function<bool(const T&, const TJsonFormOptions&)> ACondition) {
    AField.WrittenWhen = std::move(ACondition);
    return AField;
}

// One form's table put together from pieces other forms share.
template <class T>
TJsonFields<T> JoinJsonFields(std::initializer_list<TJsonFields<T>> APieces) {
    TJsonFields<T> joined;
    for (const TJsonFields<T>& piece : APieces)
        joined.insert(joined.end(), piece.begin(), piece.end());
    return joined;
}

template <class T>
void WriteJsonFields(TJsonTextWriter& AWriter, const T& AObject, const TJsonFields<T>& AFields,
                     const TJsonFormOptions& AOptions = {}) {
    for (const TJsonField<T>& field : AFields)
        if (!field.WrittenWhen || field.WrittenWhen(AObject, AOptions))
            field.Write(AWriter, field.Key, AObject);
}

// For ReadJsonMembers: takes the value of the lower-cased key AName when the table
// has it; false when it has not or the value is of another kind.
template <class T>
bool ReadJsonField(TJsonTokenReader& AReader, const QString& AName, T& AObject, const TJsonFields<T>& AFields) {
    for (const TJsonField<T>& field : AFields)
        if (field.LowerKey == AName)
            return field.Read(AReader, AObject);
    return false;
}
