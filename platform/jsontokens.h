#pragma once
// A streaming view of JSON text: readers walk the document forward one token at a
// time (property names, values and structure marks in document order). Nothing
// but the current token is kept: the reader shares the caller's text and reads
// each token from it on demand, so a reply of many megabytes costs no more than
// the text itself. A syntax error raises EJsonError when the walk reaches it, so
// everything read before the fault is still delivered.
#include <QString>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

enum class TJsonToken {
    None, // before the first Read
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
    QString LowerName() const;

private:
    void ReadValue();
    void ReadString(TJsonToken Kind);
    void ReadNumber();
    void ReadLiteral(const char* Word, TJsonToken Kind, bool Value);
    void SkipBlanks();
    void Expect(char16_t Mark);
    [[noreturn]] void Fail(const char* What);

    // Shared with the caller (QString is implicitly shared), never copied.
    QString FText;
    const char16_t* FBegin = nullptr;
    const char16_t* FAt = nullptr;
    const char16_t* FEnd = nullptr;

    // Open objects ('{') and arrays ('[') around the cursor.
    std::vector<char> FOpen;
    bool FAfterValue = false;   // a member or element of the innermost one has just ended
    bool FAfterName = false;    // a property name has been read, its value has not
    bool FDocumentDone = false; // the top-level value has ended
    bool FFinished = false;     // the end of the text or an error has been reached

    // The current token. Strings are kept as a slice of the text and decoded when
    // asked for; FEscaped says whether the slice holds escapes.
    TJsonToken FKind = TJsonToken::None;
    int FDepth = 0;
    const char16_t* FSlice = nullptr;
    qsizetype FSliceLength = 0;
    bool FEscaped = false;
    std::int64_t FInt = 0;
    double FFloat = 0.0;
    bool FBool = false;
};
