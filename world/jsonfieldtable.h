#pragma once
// Which JSON key holds which property of an object, written once per form and used
// both to write the form and to read it back (as storage/columnbinding.h does for
// table columns). The table's order is the order the writer emits; readers match
// keys lower-cased, in any order.
#include "platform/jsonwriter.h"
#include "world/jsonfields.h"

#include <QString>
#include <functional>
#include <vector>

template <class T>
struct TJsonField {
    QString Key;      // as written
    QString LowerKey; // as readers compare it
    std::function<void(TJsonTextWriter&, const QString&, const T&)> Write;
    std::function<bool(TJsonTokenReader&, T&)> Read;
};

template <class T>
using TJsonFields = std::vector<TJsonField<T>>;

template <class T>
TJsonField<T> MakeJsonField(const char* AKey, std::function<void(TJsonTextWriter&, const QString&, const T&)> AWrite,
                            std::function<bool(TJsonTokenReader&, T&)> ARead) {
    const QString key = QString::fromLatin1(AKey);
    return {key, key.toLower(), std::move(AWrite), std::move(ARead)};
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

// An enumeration, written as its ordinal.
template <class T, class E>
TJsonField<T> JsonOrdinalField(const char* AKey, E T::*AField) {
    return MakeJsonField<T>(
        AKey, [AField](TJsonTextWriter& w, const QString& k, const T& o) { w.Write(k, static_cast<int>(o.*AField)); },
        [AField](TJsonTokenReader& r, T& o) { return TakeJsonOrdinal(r, o.*AField); });
}

template <class T>
void WriteJsonFields(TJsonTextWriter& AWriter, const T& AObject, const TJsonFields<T>& AFields) {
    for (const TJsonField<T>& field : AFields)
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
