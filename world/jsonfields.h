#pragma once
// The one way the world model reads its JSON objects: property names compared
// lower-cased (the model capitalises keys freely), a value taken only from a token
// of the expected kind, everything else skipped whole, and the walk ending at the
// object's own closing brace.
#include "platform/jsontokens.h"

#include <QString>

#include <algorithm>
#include <climits>

// Walks the members of the object whose opening brace the reader has just read, up
// to and including its closing brace. For each member the reader stands on the
// value's first token and Handle(lowerCasedName) is called; when it returns false
// the value is skipped whole. A handler that takes an array or object must read it
// to its matching end.
template <typename THandler>
void ReadJsonMembers(TJsonTokenReader& Reader, THandler&& Handle) {
    while (Reader.Read()) {
        TJsonToken kind = Reader.TokenType();
        if (kind == TJsonToken::EndObject)
            return;
        if (kind != TJsonToken::PropertyName) {
            Reader.Skip();
            continue;
        }
        QString name = Reader.LowerName();
        if (!Reader.Read())
            return;
        if (!Handle(name))
            Reader.Skip();
    }
}

// Walks the elements of the array whose opening bracket the reader stands on, up
// to and including its closing bracket; Handle() is called with the reader on each
// element's first token and returns false to have the element skipped whole.
template <typename THandler>
void ReadJsonElements(TJsonTokenReader& Reader, THandler&& Handle) {
    while (Reader.Read()) {
        if (Reader.TokenType() == TJsonToken::EndArray)
            return;
        if (!Handle())
            Reader.Skip();
    }
}

// For a value that is an array: ReadOne() is called with the reader on the opening
// brace of each object element (it reads through the closing brace); other
// elements are skipped whole. False when the value is not an array.
template <typename TReadOne>
bool ReadJsonObjects(TJsonTokenReader& Reader, TReadOne&& ReadOne) {
    if (Reader.TokenType() != TJsonToken::StartArray)
        return false;
    ReadJsonElements(Reader, [&] {
        if (Reader.TokenType() != TJsonToken::StartObject)
            return false;
        ReadOne();
        return true;
    });
    return true;
}

// A value the game needs as a list for the text to be played: when it is of
// another kind, Fault (the first one met is kept) names it. Null stands for a
// list that is absent, which the readers default.
inline void NoteNotAList(const TJsonTokenReader& Reader, const QString& What, QString& Fault) {
    const TJsonToken kind = Reader.TokenType();
    if (Fault.isEmpty() && kind != TJsonToken::StartArray && kind != TJsonToken::Null)
        Fault = What + QStringLiteral(" is not a list");
}

// A JSON integer as an int: values beyond the type's range stand at its nearest
// end rather than wrapping round to a value of the other sign.
inline int ClampedJsonInt(std::int64_t Value) {
    return static_cast<int>(std::clamp<std::int64_t>(Value, INT_MIN, INT_MAX));
}

// Each takes the current value into Target only when its token is of the expected
// kind; the result says whether it did.
inline bool TakeJsonInt(TJsonTokenReader& Reader, int& Target) {
    if (Reader.TokenType() != TJsonToken::Integer)
        return false;
    Target = ClampedJsonInt(Reader.IntegerValue());
    return true;
}

inline bool TakeJsonString(TJsonTokenReader& Reader, QString& Target) {
    if (Reader.TokenType() != TJsonToken::String)
        return false;
    Target = Reader.StringValue();
    return true;
}

inline bool TakeJsonBool(TJsonTokenReader& Reader, bool& Target) {
    if (Reader.TokenType() != TJsonToken::Boolean)
        return false;
    Target = Reader.BooleanValue();
    return true;
}

// Flags some forms write as the strings "True"/"False": any string equal to "true"
// in any letter case is true, every other string false.
inline bool TakeJsonFlagText(TJsonTokenReader& Reader, bool& Target) {
    if (Reader.TokenType() != TJsonToken::String)
        return false;
    Target = Reader.StringValue().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    return true;
}

// Enumerations travel as their ordinals.
template <typename TEnum>
bool TakeJsonOrdinal(TJsonTokenReader& Reader, TEnum& Target) {
    int value = 0;
    if (!TakeJsonInt(Reader, value))
        return false;
    Target = static_cast<TEnum>(value);
    return true;
}

// The same for an ordinal read from outside: a value the enumeration does not have
// (0 to Count - 1) is passed over rather than kept as a value no rule knows.
template <typename TEnum>
bool TakeJsonOrdinalInRange(TJsonTokenReader& Reader, TEnum& Target, int Count) {
    if (Reader.TokenType() != TJsonToken::Integer)
        return false;
    std::int64_t value = Reader.IntegerValue();
    if (value >= 0 && value < Count)
        Target = static_cast<TEnum>(value);
    return true;
}
