#pragma once
// A streaming view of JSON text: the document is read once into a flat list of
// tokens (property names, values and structure marks in document order) that
// readers walk forward. A syntax error becomes an error token at the place where
// the parser gave up; walking onto it raises EJsonError, so everything read before
// the fault is still delivered, as a streaming reader would.
#include <QString>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

enum class TJsonToken {
    None,         // before the first Read
    StartObject,
    EndObject,
    StartArray,
    EndArray,
    PropertyName,
    String,
    Integer,
    Float,
    Boolean,
    Null,
};

class EJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TJsonTokenReader {
public:
    explicit TJsonTokenReader(const std::string& Utf8Text);
    explicit TJsonTokenReader(const QString& Text);

    // Moves to the next token; false at the end of the text. Raises EJsonError on
    // reaching a syntax error.
    bool Read();

    TJsonToken TokenType() const;
    // Property name or string value.
    QString StringValue() const;
    std::int64_t IntegerValue() const;
    double FloatValue() const;
    bool BooleanValue() const;
    // Nesting depth of the current token (objects and arrays that enclose it).
    int Depth() const;

    // On a property name: moves onto the last token of its value. On a start of
    // object or array: moves onto its matching end. Otherwise stays put.
    void Skip();

    // Convenience for readers: lower-cased name of the current property token.
    QString LowerName() const { return StringValue().toLower(); }

private:
    struct Token {
        TJsonToken Kind = TJsonToken::None;
        std::string Text;
        std::int64_t Int = 0;
        double Float = 0.0;
        bool Bool = false;
        int Depth = 0;
        bool IsError = false;
    };
    struct Collector;
    void Parse(const std::string& Utf8Text);

    std::vector<Token> FTokens;
    long FPos = -1;
};
