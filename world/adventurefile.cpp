/*
 * Converts an adventure between its JSON text and the two forms it has as a file. Reading turns
 * the bytes into text, picks the form by the extension and parses it; the two writers only build
 * the bytes and leave saving them to the caller.
 */
#include "world/adventurefile.h"

#include "platform/base64text.h"
#include "platform/textdecoding.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <stdexcept>

TAdventureFile ParseAdventureFile(const QString& Text, bool IsAdv) {
    TAdventureFile result;
    if (!IsAdv) {
        result.JSON = Text;
        return result;
    }
    const qsizetype lineEnd = Text.indexOf(QLatin1Char('\n'));
    // Trimming drops the CR that precedes the LF. A text without an LF is a password line alone
    // and leaves the JSON empty.
    const QString first = (lineEnd < 0 ? Text : Text.left(lineEnd)).trimmed();
    const QString rest = lineEnd < 0 ? QString() : Text.mid(lineEnd + 1);
    result.Password = QString::fromUtf8(DecodeBase64Lines(first));
    result.JSON = QString::fromUtf8(DecodeBase64Lines(rest));
    return result;
}

TAdventureFile ReadAdventureFile(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Cannot open " + FileName + ": " + file.errorString()).toStdString());
    const bool isAdv = QFileInfo(FileName).suffix().toLower() == QStringLiteral("adv");
    return ParseAdventureFile(DecodeTextFile(file.readAll()), isAdv);
}

QByteArray JSONFileBytes(const QString& JSON) {
    QString text = JSON;
    // Reduced to LF first, or the CR LF added below would make CR CR LF. A text that ends in a
    // line break gets one more, empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

QByteArray AdventureFileBytes(const QString& Password, const QString& JSON) {
    const QByteArray json = JSON.toUtf8();
    QByteArray bytes = Password.toUtf8().toBase64() + "\r\n";
    bytes += EncodeBase64Lines(json).toLatin1();
    // The encoder breaks a line after every 57 bytes that more bytes follow; the
    // file's own form breaks after the last full line as well.
    if (!json.isEmpty() && json.size() % 57 == 0)
        bytes += "\r\n";
    bytes += "\r\n";
    return bytes;
}
