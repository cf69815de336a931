#include "world/adventurefile.h"

#include "platform/base64text.h"
#include "platform/textdecoding.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

TAdventureFile ParseAdventureFile(const QString& Text, bool IsAdv) {
    TAdventureFile result;
    if (!IsAdv) {
        result.JSON = Text;
        return result;
    }
    const qsizetype lineEnd = Text.indexOf(QLatin1Char('\n'));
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
