#pragma once
// Compact streaming JSON writer. Writers of the world model put their keys in a
// fixed order and letter case, and some leave the enclosing braces to their caller,
// so the writer is a stream of events rather than a document. Commas are placed
// automatically.
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class TJsonTextWriter {
public:
    // EscapeNonAscii: characters above 127 are written as \uXXXX escapes.
    explicit TJsonTextWriter(bool EscapeNonAscii = false);

    void WriteStartObject();
    void WriteEndObject();
    void WriteStartArray();
    void WriteEndArray();
    void WritePropertyName(const QString& Name);
    void WriteValue(const QString& Value);
    void WriteValue(const char* Value);
    void WriteValue(int Value);
    void WriteValue(std::int64_t Value);
    void WriteValue(double Value);
    void WriteValue(bool Value);

    // Property name and value in one call.
    template <typename T>
    void Write(const QString& Name, const T& Value) {
        WritePropertyName(Name);
        WriteValue(Value);
    }

    const std::string& Utf8() const { return FOut; }
    QString Text() const;

    static std::string Escape(const std::string& Utf8, bool EscapeNonAscii);

private:
    void BeforeValue();
    void AppendEscaped(const QString& Text);

    std::string FOut;
    bool FEscapeNonAscii;
    // One entry per open object or array: whether it already holds an element.
    std::vector<bool> FHasElement;
    bool FAfterName = false;
};
