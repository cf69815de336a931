/*
 * Turns the bytes of a text file into a QString by trying encodings from the surest sign to the
 * weakest: a byte-order mark, then strict UTF-8, then Windows-1252, which accepts any byte.
 */
#include "platform/textdecoding.h"

#include <QStringDecoder>

namespace {

// The characters of 0x80..0x9F; the five bytes the code page leaves undefined
// keep their Latin-1 control characters.
constexpr char16_t cHighControls[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString DecodeWindows1252(const QByteArray& Bytes) {
    QString text;
    text.reserve(Bytes.size());
    for (char c : Bytes) {
        // char may be signed, which would make bytes from 0x80 up negative and spoil the table
        // index.
        const auto b = static_cast<unsigned char>(c);
        // 0x80 takes entry 0, U+20AC, while 0xE9 lies outside the table and stays U+00E9.
        text.append(b >= 0x80 && b <= 0x9F ? QChar(cHighControls[b - 0x80]) : QChar(b));
    }
    return text;
}

QString DecodeTextFile(const QByteArray& Bytes) {
    if (Bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(Bytes.mid(3));
    if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringConverter::Utf16); // reads the mark and drops it
        return decoder(Bytes);
    }
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(Bytes);
    if (!utf8.hasError())
        return text;
    return DecodeWindows1252(Bytes);
}
