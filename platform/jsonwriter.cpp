#include "platform/jsonwriter.h"

#include <cmath>
#include <cstdio>

TJsonTextWriter::TJsonTextWriter(bool EscapeNonAscii) : FEscapeNonAscii(EscapeNonAscii) {}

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
    FOut += Escape(Name.toStdString(), FEscapeNonAscii);
    FOut += "\":";
    FAfterName = true;
}

void TJsonTextWriter::WriteValue(const QString& Value) {
    BeforeValue();
    FOut += '"';
    FOut += Escape(Value.toStdString(), FEscapeNonAscii);
    FOut += '"';
}

void TJsonTextWriter::WriteValue(const char* Value) { WriteValue(QString::fromUtf8(Value)); }

void TJsonTextWriter::WriteValue(int Value) {
    BeforeValue();
    FOut += std::to_string(Value);
}

void TJsonTextWriter::WriteValue(std::int64_t Value) {
    BeforeValue();
    FOut += std::to_string(Value);
}

void TJsonTextWriter::WriteValue(double Value) {
    BeforeValue();
    if (!std::isfinite(Value)) {
        FOut += "null";
        return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", Value);
    std::string text = buf;
    if (text.find_first_of(".eE") == std::string::npos)
        text += ".0";
    FOut += text;
}

void TJsonTextWriter::WriteValue(bool Value) {
    BeforeValue();
    FOut += Value ? "true" : "false";
}

void TJsonTextWriter::WriteNull() {
    BeforeValue();
    FOut += "null";
}

void TJsonTextWriter::WriteRawValue(const std::string& Json) {
    BeforeValue();
    FOut += Json;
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
        if (c < 0x80 || !EscapeNonAscii) {
            out += static_cast<char>(c);
            continue;
        }
        // Decode one UTF-8 sequence and write it as UTF-16 escapes.
        unsigned cp = 0;
        int extra = 0;
        if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { hex4(0xFFFD); continue; }
        if (i + extra >= Utf8.size()) { hex4(0xFFFD); break; }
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
