/*
 * Encodes bytes to Base64 in fixed-length lines, and strictly decodes such text after removing its
 * white space.
 */
#include "platform/base64text.h"

QString EncodeBase64Lines(const QByteArray& Bytes) {
    const QByteArray plain = Bytes.toBase64();
    QByteArray out;
    // Room for the breaks: 75 bytes give 100 characters, so 102 are reserved, matching 76 + 2 +
    // 24.
    out.reserve(plain.size() + plain.size() / 76 * 2);
    for (qsizetype i = 0; i < plain.size(); i += 76) {
        if (i > 0)
            out += "\r\n";
        out += plain.mid(i, 76);
    }
    return QString::fromLatin1(out);
}

QByteArray DecodeBase64Lines(const QString& Text) {
    QByteArray compact;
    compact.reserve(Text.size());
    for (QChar ch : Text) {
        char16_t c = ch.unicode();
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t')
            continue;
        // "=" passes here wherever it stands; the strict decoding below judges its position.
        bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                        c == '/' || c == '=';
        if (!alphabet)
            throw EBase64Error("invalid character in Base64 text");
        compact += static_cast<char>(c);
    }
    // Without this option Qt would skip over errors and return damaged bytes.
    auto result = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (result.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        throw EBase64Error("malformed Base64 text");
    return result.decoded;
}
