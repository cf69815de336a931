#pragma once
// Pictures and files travel as Base64 text (standard alphabet) broken into lines
// of 76 characters separated by CR LF; decoding ignores line breaks.
#include <QByteArray>
#include <QString>
#include <stdexcept>

class EBase64Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Base64 of Bytes in lines of 76 characters joined by CR LF (no trailing break).
QString EncodeBase64Lines(const QByteArray& Bytes);
// Decodes Base64 text, ignoring CR, LF, blanks and tabs. Raises EBase64Error on
// any other character outside the alphabet or on bad padding.
QByteArray DecodeBase64Lines(const QString& Text);
