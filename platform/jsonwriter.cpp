/*
 * Builds JSON text by appending to one string as events arrive. Values, names and opening marks
 * first pass through BeforeValue, which places a comma according to a stack of flags, one per open
 * level, and to whether a name was just written. Strings then take a quick ASCII copy or, when
 * that refuses, the slower Escape. Calls must come in document order, with a name directly before
 * its value; correct nesting is left to the caller.
 */
#include "platform/jsonwriter.h"

#include "platform/asciitext.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// Appends a text that is plain ASCII (no character to escape) straight from its
// UTF-16 form, which is what almost every key and value of the world model is;
// false, with nothing appended, for any other text. Saves converting the text to
// UTF-8 and escaping it through two temporary strings. Checks and narrows in one
// pass, eight characters at a time where the processor allows: the map texts run
// to thousands of characters each.
bool AppendPlainAscii(std::string& Out, const QString& Text) {
    const char16_t* text = reinterpret_cast<const char16_t*>(Text.constData());
    const std::size_t size = static_cast<std::size_t>(Text.size());
    const std::size_t start = Out.size();
    // The string grows to its final size first, so both loops can write through a raw pointer.
    // Each early exit shrinks it back to start, leaving the earlier output as it was.
    Out.resize(start + size);
    char* out = Out.data() + start;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i highest = _mm_set1_epi16(0x7F);
    const __m128i blank = _mm_set1_epi16(0x20);
    const __m128i quote = _mm_set1_epi16(u'"');
    const __m128i backslash = _mm_set1_epi16(u'\\');
    for (; i + 8 <= size; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        // Above 0x7F (unsigned), below a blank (signed: also catches 0x8000 and up),
        // a quote or a backslash.
        const __m128i bad =
            _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi16(_mm_subs_epu16(units, highest), _mm_setzero_si128()),
                                      _mm_cmplt_epi16(units, blank)),
                         _mm_or_si128(_mm_cmpeq_epi16(units, quote), _mm_cmpeq_epi16(units, backslash)));
        // One bad unit among the eight rejects the whole text. A unit such as 0x8100 gives 0x8081
        // after the subtraction, negative when signed, so the first test misses it and the blank
        // test catches it.
        if (_mm_movemask_epi8(bad) != 0) {
            Out.resize(start);
            return false;
        }
        // Packing leaves the eight narrowed characters in the low half, and only those 8 bytes are
        // stored, so the write stays inside the resized string.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(units, units));
    }
#endif
    for (; i < size; ++i) {
        const char16_t c = text[i];
        if (c >= 0x80 || c < 0x20 || c == u'"' || c == u'\\') {
            Out.resize(start);
            return false;
        }
        out[i] = static_cast<char>(c);
    }
    return true;
}

void AppendInteger(std::string& Out, std::int64_t Value) {
    // The longest value, -9223372036854775808, takes 20 characters. to_chars adds no terminating
    // zero, hence the append by range.
    char buf[24];
    const auto result = std::to_chars(buf, buf + sizeof buf, Value);
    Out.append(buf, result.ptr);
}
} // namespace

TJsonTextWriter::TJsonTextWriter(bool EscapeNonAscii) : FEscapeNonAscii(EscapeNonAscii) {}

// In {"a":1,"b":2} the name a finds the flag false and sets it, the 1 only clears FAfterName, and
// the name b finds the flag true and gets the comma.
void TJsonTextWriter::BeforeValue() {
    if (FAfterName) {
        FAfterName = false;
        return;
    }
    if (!FHasElement.empty()) {
        if (FHasElement.back())
            FOut += ',';
        FHasElement.back() = true;
    } else if (!FOut.empty()) {
        // Several top-level values written by callers that leave braces to us.
        FOut += ',';
    }
}

void TJsonTextWriter::WriteStartObject() {
    // Must run before the push, so that the comma and the flag belong to the enclosing level and
    // the new level starts empty.
    BeforeValue();
    FOut += '{';
    FHasElement.push_back(false);
}

void TJsonTextWriter::WriteEndObject() {
    FOut += '}';
    if (!FHasElement.empty())
        FHasElement.pop_back();
}

void TJsonTextWriter::WriteStartArray() {
    BeforeValue();
    FOut += '[';
    FHasElement.push_back(false);
}

void TJsonTextWriter::WriteEndArray() {
    FOut += ']';
    if (!FHasElement.empty())
        FHasElement.pop_back();
}

void TJsonTextWriter::WritePropertyName(const QString& Name) {
    BeforeValue();
    FOut += '"';
    AppendEscaped(Name);
    FOut += "\":";
    FAfterName = true;
}

void TJsonTextWriter::WriteValue(const QString& Value) {
    BeforeValue();
    FOut += '"';
    AppendEscaped(Value);
    FOut += '"';
}

// Without this overload a string literal would pick the bool one, since a pointer converts to bool
// ahead of any conversion to QString.
void TJsonTextWriter::WriteValue(const char* Value) { WriteValue(QString::fromUtf8(Value)); }

void TJsonTextWriter::AppendEscaped(const QString& Text) {
    // Plain ASCII reads the same in both escaping modes, so FEscapeNonAscii matters only on the
    // slow path.
    if (!AppendPlainAscii(FOut, Text))
        FOut += Escape(Text.toStdString(), FEscapeNonAscii);
}

QString TJsonTextWriter::Text() const { return TextFromUtf8(FOut.data(), static_cast<qsizetype>(FOut.size())); }

void TJsonTextWriter::WriteValue(int Value) {
    BeforeValue();
    AppendInteger(FOut, Value);
}

void TJsonTextWriter::WriteValue(std::int64_t Value) {
    BeforeValue();
    AppendInteger(FOut, Value);
}

void TJsonTextWriter::WriteValue(double Value) {
    BeforeValue();
    // JSON has no form for NaN or infinity. BeforeValue has already run, so the null still lands
    // in its proper place.
    if (!std::isfinite(Value)) {
        FOut += "null";
        return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", Value);
    std::string text = buf;
    // Keeps a whole number recognisable as a float: 3 becomes 3.0, while 0.5 and 1e+20 stay as
    // they are.
    if (text.find_first_of(".eE") == std::string::npos)
        text += ".0";
    FOut += text;
}

void TJsonTextWriter::WriteValue(bool Value) {
    BeforeValue();
    FOut += Value ? "true" : "false";
}

std::string TJsonTextWriter::Escape(const std::string& Utf8, bool EscapeNonAscii) {
    std::string out;
    out.reserve(Utf8.size() + 8);
    auto hex4 = [&out](unsigned v) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", v & 0xFFFF);
        out += buf;
    };
    for (std::size_t i = 0; i < Utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(Utf8[i]);
        switch (c) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\b': out += "\\b"; continue;
        case '\f': out += "\\f"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        default: break;
        }
        if (c < 0x20) {
            hex4(c);
            continue;
        }
        // With escaping off, the bytes of a multi-byte character pass through one by one,
        // unchanged.
        if (c < 0x80 || !EscapeNonAscii) {
            out += static_cast<char>(c);
            continue;
        }
        // Decode one UTF-8 sequence and write it as UTF-16 escapes.
        unsigned cp = 0;
        int extra = 0;
        if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            // A byte that cannot start a sequence becomes one replacement character, and reading
            // resumes at the next byte.
            hex4(0xFFFD);
            continue;
        }
        // A sequence cut off by the end of the text gives a single replacement character and ends
        // the loop, so no byte past the end is read.
        if (i + extra >= Utf8.size()) {
            hex4(0xFFFD);
            break;
        }
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(Utf8[i + k]) & 0x3F);
        i += extra;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            hex4(0xD800 + (cp >> 10));
            hex4(0xDC00 + (cp & 0x3FF));
        } else {
            hex4(cp);
        }
    }
    return out;
}
