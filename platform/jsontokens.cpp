/*
 * Reads JSON one token at a time: each Read moves FAt past the next token and sets its kind, and
 * the value methods then answer for that token until the next Read. FOpen is the stack of open
 * objects and arrays; with FAfterName, FAfterValue and FDocumentDone it decides what may come
 * next, so the grammar is checked along the way without building a tree. A string is checked when
 * it is read but decoded only when asked for. Any error goes through Fail, which throws and ends
 * the reading for good.
 */
#include "platform/jsontokens.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsDigit(char16_t C) { return C >= u'0' && C <= u'9'; }

int HexDigit(char16_t C) {
    if (C >= u'0' && C <= u'9')
        return C - u'0';
    if (C >= u'a' && C <= u'f')
        return C - u'a' + 10;
    if (C >= u'A' && C <= u'F')
        return C - u'A' + 10;
    return -1;
}

// The four hex digits of a \u escape starting at At, or -1 when they are not there.
int HexQuad(const char16_t* At, const char16_t* End) {
    if (End - At < 4)
        return -1;
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        int digit = HexDigit(At[i]);
        if (digit < 0)
            return -1;
        // "00e9" gives 14 * 16 + 9 = 233. Results lie between 0 and 0xFFFF, so -1 cannot be
        // mistaken for one.
        value = value * 16 + digit;
    }
    return value;
}

// The first character from At on that ends a run of plain string characters: a
// quote, a backslash or a control character; End when there is none. Eight
// characters at a time where the processor allows: the map texts of an
// adventure run to thousands of characters each.
const char16_t* EndOfPlainRun(const char16_t* At, const char16_t* End) {
#if defined(__SSE2__)
    const __m128i lastControl = _mm_set1_epi16(0x1F);
    const __m128i quote = _mm_set1_epi16(u'"');
    const __m128i backslash = _mm_set1_epi16(u'\\');
    // Loads only whole groups of eight, so it never reads past End; the loop below takes the rest.
    while (End - At >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(At));
        // A control character (at most 0x1F) leaves nothing when 0x1F is taken
        // from it without going below zero.
        const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(units, lastControl), _mm_setzero_si128());
        const int mask = _mm_movemask_epi8(
            _mm_or_si128(control, _mm_or_si128(_mm_cmpeq_epi16(units, quote), _mm_cmpeq_epi16(units, backslash))));
        // The mask has one bit per byte, so two per character. A quote at index 3 sets bits 6 and
        // 7; the lowest set bit is 6, and half of it is 3.
        if (mask != 0)
            return At + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
        At += 8;
    }
#endif
    while (At != End && *At != u'"' && *At != u'\\' && *At >= 0x20)
        ++At;
    return At;
}

// These take an int so that the -1 of a failed HexQuad can be passed in; it is neither kind of
// surrogate.
bool IsHighSurrogate(int Unit) { return Unit >= 0xD800 && Unit <= 0xDBFF; }
bool IsLowSurrogate(int Unit) { return Unit >= 0xDC00 && Unit <= 0xDFFF; }

// JSON numbers use a point whatever the process locale says.
double ParseDoubleInCLocale(const char* Text) {
    // Made once, at the first call, and kept for the life of the process.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(Text, nullptr, cLocale);
}

} // namespace

TJsonTokenReader::TJsonTokenReader(const std::string& Utf8Text)
    : TJsonTokenReader(QString::fromUtf8(Utf8Text.data(), static_cast<qsizetype>(Utf8Text.size()))) {}

TJsonTokenReader::TJsonTokenReader(const QString& Text) : FText(Text) {
    // The three pointers run into the buffer of FText, so it must stay unchanged while the reader
    // is in use.
    FBegin = reinterpret_cast<const char16_t*>(FText.constData());
    FAt = FBegin;
    FEnd = FBegin + FText.size();
}

// Never returns, and the callers rely on that: they go on as if the check had held. The state is
// set before the throw, so a caller that catches the error gets false from every later Read. The
// position counts UTF-16 units from 0.
void TJsonTokenReader::Fail(const char* What) {
    FFinished = true;
    FKind = TJsonToken::None;
    throw EJsonError("JSON syntax error at character " + std::to_string(FAt - FBegin) + ": " + What);
}

void TJsonTokenReader::SkipBlanks() {
    while (FAt != FEnd && (*FAt == u' ' || *FAt == u'\n' || *FAt == u'\r' || *FAt == u'\t'))
        ++FAt;
}

void TJsonTokenReader::Expect(char16_t Mark) {
    if (FAt == FEnd || *FAt != Mark) {
        if (Mark == u',')
            Fail("expected ',' or the end of the object or array");
        Fail("expected ':' after the property name");
    }
    ++FAt;
}

// For {"a":1} the calls give StartObject, PropertyName, Integer and EndObject, then false. The
// colon and commas are consumed on the way to the next token and never reported.
bool TJsonTokenReader::Read() {
    if (FFinished) {
        FKind = TJsonToken::None;
        return false;
    }
    SkipBlanks();
    if (FOpen.empty()) {
        // The document is complete, so only blanks may follow. This shows only on the Read after
        // the last token: a caller that stops sooner never learns of stray text behind it.
        if (FDocumentDone) {
            if (FAt != FEnd)
                Fail("text after the end of the document");
            FFinished = true;
            FKind = TJsonToken::None;
            return false;
        }
        ReadValue();
        return true;
    }
    const bool inObject = FOpen.back() == '{';
    // Comes before the test for a closing brace, so a name without a value, as in {"a"}, is an
    // error.
    if (inObject && FAfterName) {
        Expect(u':');
        SkipBlanks();
        FAfterName = false;
        ReadValue();
        return true;
    }
    const char16_t closing = inObject ? u'}' : u']';
    // Tested before the comma is required, which lets both empty and finished containers close.
    // After a comma this test is not repeated, so [1,] fails in ReadValue and {"a":1,} fails for
    // want of a name.
    if (FAt != FEnd && *FAt == closing) {
        ++FAt;
        FOpen.pop_back();
        FKind = inObject ? TJsonToken::EndObject : TJsonToken::EndArray;
        // Taken after the pop, so an end token has the same depth as its start token, where
        // ReadValue takes it before the push. Skip depends on this.
        FDepth = static_cast<int>(FOpen.size());
        // A closed container is itself a finished value of the one around it, so a comma must
        // follow before the next.
        FAfterValue = true;
        FDocumentDone = FOpen.empty();
        return true;
    }
    if (FAfterValue) {
        Expect(u',');
        SkipBlanks();
    }
    if (inObject) {
        if (FAt == FEnd || *FAt != u'"')
            Fail("expected a property name");
        ReadString(TJsonToken::PropertyName);
        FAfterName = true;
        return true;
    }
    ReadValue();
    return true;
}

void TJsonTokenReader::ReadValue() {
    if (FAt == FEnd)
        Fail("unexpected end of text");
    // The outermost value has depth 0, the members of an outermost object or array depth 1.
    FDepth = static_cast<int>(FOpen.size());
    switch (*FAt) {
    case u'{':
    case u'[':
        FKind = *FAt == u'{' ? TJsonToken::StartObject : TJsonToken::StartArray;
        FOpen.push_back(*FAt == u'{' ? '{' : '[');
        ++FAt;
        // The value is not finished until its closing mark, so this leaves early, and the first
        // member needs no comma before it.
        FAfterValue = false;
        FAfterName = false;
        return;
    case u'"': ReadString(TJsonToken::String); break;
    case u't': ReadLiteral("true", TJsonToken::Boolean, true); break;
    case u'f': ReadLiteral("false", TJsonToken::Boolean, false); break;
    case u'n': ReadLiteral("null", TJsonToken::Null, false); break;
    default:
        if (*FAt != u'-' && !IsDigit(*FAt))
            Fail("unexpected character");
        ReadNumber();
        break;
    }
    FAfterValue = true;
    // A plain value outside any container is a whole document by itself.
    FDocumentDone = FOpen.empty();
}

void TJsonTokenReader::ReadLiteral(const char* Word, TJsonToken Kind, bool Value) {
    // What follows the word is not looked at here: "truex" gives a Boolean, and the next Read
    // fails at the x.
    for (const char* c = Word; *c; ++c, ++FAt)
        if (FAt == FEnd || *FAt != static_cast<char16_t>(*c))
            Fail("invalid literal");
    FKind = Kind;
    FBool = Value;
}

// Finds the end of the string and checks every escape, but keeps only the slice between the
// quotes, escapes still in it. StringValue can then decode without checking again.
void TJsonTokenReader::ReadString(TJsonToken Kind) {
    ++FAt; // the opening quote
    const char16_t* start = FAt;
    bool escaped = false;
    for (;;) {
        FAt = EndOfPlainRun(FAt, FEnd);
        if (FAt == FEnd)
            Fail("unterminated string");
        const char16_t c = *FAt;
        if (c == u'"')
            break;
        if (c < 0x20)
            Fail("control character in a string");
        if (c != u'\\') {
            ++FAt;
            continue;
        }
        escaped = true;
        ++FAt;
        if (FAt == FEnd)
            Fail("unterminated string");
        switch (*FAt) {
        case u'"':
        case u'\\':
        case u'/':
        case u'b':
        case u'f':
        case u'n':
        case u'r':
        case u't': ++FAt; break;
        case u'u': {
            const int unit = HexQuad(FAt + 1, FEnd);
            if (unit < 0)
                Fail("invalid \\u escape");
            // Passes the u and its four digits.
            FAt += 5;
            if (IsLowSurrogate(unit))
                Fail("lone surrogate in a \\u escape");
            if (IsHighSurrogate(unit)) {
                if (FEnd - FAt < 2 || FAt[0] != u'\\' || FAt[1] != u'u' || !IsLowSurrogate(HexQuad(FAt + 2, FEnd)))
                    Fail("lone surrogate in a \\u escape");
                FAt += 6;
            }
            break;
        }
        default: Fail("invalid escape");
        }
    }
    FSlice = start;
    FSliceLength = FAt - start;
    FEscaped = escaped;
    ++FAt; // the closing quote
    FKind = Kind;
    FDepth = static_cast<int>(FOpen.size());
}

void TJsonTokenReader::ReadNumber() {
    const char16_t* start = FAt;
    bool integral = true;
    if (*FAt == u'-')
        ++FAt;
    if (FAt == FEnd || !IsDigit(*FAt))
        Fail("invalid number");
    // A leading zero stands alone: "01" reads as 0, and the next Read fails at the 1.
    if (*FAt == u'0')
        ++FAt;
    else
        while (FAt != FEnd && IsDigit(*FAt))
            ++FAt;
    if (FAt != FEnd && *FAt == u'.') {
        integral = false;
        ++FAt;
        if (FAt == FEnd || !IsDigit(*FAt))
            Fail("invalid number");
        while (FAt != FEnd && IsDigit(*FAt))
            ++FAt;
    }
    if (FAt != FEnd && (*FAt == u'e' || *FAt == u'E')) {
        integral = false;
        ++FAt;
        if (FAt != FEnd && (*FAt == u'+' || *FAt == u'-'))
            ++FAt;
        if (FAt == FEnd || !IsDigit(*FAt))
            Fail("invalid number");
        while (FAt != FEnd && IsDigit(*FAt))
            ++FAt;
    }
    // Every character of a number is ASCII. Nearly every number fits the buffer
    // on the stack: an adventure holds hundreds of thousands of them.
    const std::size_t length = static_cast<std::size_t>(FAt - start);
    char shortDigits[40];
    std::string longDigits;
    char* first = shortDigits;
    // Up to 39 characters fit, as the closing zero needs the last place.
    if (length >= sizeof shortDigits) {
        longDigits.resize(length);
        first = longDigits.data();
    }
    for (std::size_t i = 0; i < length; ++i)
        first[i] = static_cast<char>(start[i]);
    // ParseDoubleInCLocale needs the closing zero. For longDigits this is the place of the
    // string's own terminator, where a zero may be written.
    first[length] = '\0';
    const char* last = first + length;
    // Only the spelling counts: 1.0 and 1e2 are Float although their values are whole.
    if (integral) {
        std::int64_t value = 0;
        auto [end, error] = std::from_chars(first, last, value);
        if (error == std::errc() && end == last) {
            FKind = TJsonToken::Integer;
            FInt = value;
            return;
        }
        // Beyond 64 bits an integer is read as a float, as JSON libraries do.
    }
    double value = 0.0;
    auto [end, error] = std::from_chars(first, last, value);
    // from_chars reports too large and too small alike and leaves value untouched. The second
    // conversion tells them apart: 1e400 becomes infinite and is refused below, while 1e-400
    // becomes zero or nearly zero and is accepted.
    if (error == std::errc::result_out_of_range)
        value = ParseDoubleInCLocale(first);
    else if (error != std::errc() || end != last)
        Fail("invalid number");
    if (!std::isfinite(value))
        Fail("number out of range");
    FKind = TJsonToken::Float;
    FFloat = value;
}

TJsonToken TJsonTokenReader::TokenType() const { return FKind; }

QString TJsonTokenReader::StringValue() const {
    // Other kinds of token give an empty string, so the caller has to look at TokenType to tell
    // them from an empty JSON string.
    if (FKind != TJsonToken::String && FKind != TJsonToken::PropertyName)
        return {};
    if (!FEscaped)
        return QString(reinterpret_cast<const QChar*>(FSlice), FSliceLength);
    QString out;
    // An escape never decodes to more characters than it takes up, so this is room enough.
    out.reserve(FSliceLength);
    const char16_t* end = FSlice + FSliceLength;
    for (const char16_t* at = FSlice; at != end;) {
        if (*at != u'\\') {
            const char16_t* run = at;
            while (at != end && *at != u'\\')
                ++at;
            out.append(reinterpret_cast<const QChar*>(run), at - run);
            continue;
        }
        ++at;
        switch (*at) {
        case u'b': out.append(QChar(u'\b')); break;
        case u'f': out.append(QChar(u'\f')); break;
        case u'n': out.append(QChar(u'\n')); break;
        case u'r': out.append(QChar(u'\r')); break;
        case u't': out.append(QChar(u'\t')); break;
        case u'u':
            // Each escape adds one UTF-16 unit; the two halves of a surrogate pair join up by
            // being appended one after the other. ReadString has checked the digits.
            out.append(QChar(static_cast<char16_t>(HexQuad(at + 1, end))));
            // Moves to the last digit; the step at the end of the loop goes past it.
            at += 4;
            break;
        default: out.append(QChar(*at)); break; // " \ /
        }
        ++at;
    }
    return out;
}

// Readers lower every property name they meet, and names are ASCII nearly
// always: those are lowered as they are copied, without a second string.
QString TJsonTokenReader::LowerName() const {
    if (FEscaped || (FKind != TJsonToken::String && FKind != TJsonToken::PropertyName))
        return StringValue().toLower();
    QString lowered(FSliceLength, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(lowered.data());
    for (qsizetype i = 0; i < FSliceLength; ++i) {
        const char16_t c = FSlice[i];
        // The simple rule below covers ASCII only, so the half-filled buffer is dropped and Qt
        // lowers the whole name.
        if (c >= 0x80)
            return StringValue().toLower();
        out[i] = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
    }
    return lowered;
}

// A Float gives 0 here, not its whole part.
std::int64_t TJsonTokenReader::IntegerValue() const { return FKind == TJsonToken::Integer ? FInt : 0; }

double TJsonTokenReader::FloatValue() const {
    // Lets a caller that wants a float accept 5 as well as 5.0. Integers beyond 2^53 may be
    // rounded.
    if (FKind == TJsonToken::Integer)
        return static_cast<double>(FInt);
    return FKind == TJsonToken::Float ? FFloat : 0.0;
}

bool TJsonTokenReader::BooleanValue() const { return FKind == TJsonToken::Boolean && FBool; }

int TJsonTokenReader::Depth() const { return FKind == TJsonToken::None ? 0 : FDepth; }

// Leaves the reader on the last token of the value, so the next Read gives what follows it. From
// the name "a" in {"a":[1,[2]],"b":3} it steps to the outer array at depth 1, passes the inner end
// at depth 2 and stops at the end with depth 1; the next Read gives "b". On a plain value it does
// nothing. Skipped text is still checked, so an error in it raises as usual.
void TJsonTokenReader::Skip() {
    TJsonToken kind = TokenType();
    if (kind == TJsonToken::PropertyName) {
        if (!Read())
            return;
        kind = TokenType();
    }
    if (kind != TJsonToken::StartObject && kind != TJsonToken::StartArray)
        return;
    int depth = Depth();
    while (Read()) {
        TJsonToken k = TokenType();
        if ((k == TJsonToken::EndObject || k == TJsonToken::EndArray) && Depth() == depth)
            return;
    }
}
