/*
 * Reads the prompt texts out of the program's own resources and lets a file on disk replace the
 * rules. The resource readers register the resources first, since paths that start with ":/"
 * cannot be opened before that.
 */
#include "creation/creationtexts.h"

#include "storage/datamodule.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <mutex>

namespace {

QString ReadUtf8(const QString& FileName) {
    QFile File(FileName);
    // A file that cannot be opened gives a null string, for which isEmpty is true.
    if (!File.open(QIODevice::ReadOnly))
        return QString();
    QByteArray Bytes = File.readAll();
    if (Bytes.startsWith("\xEF\xBB\xBF"))
        Bytes.remove(0, 3);
    return QString::fromUtf8(Bytes);
}

} // namespace

// The resource file lives in a static library, so it is registered by hand (at
// global scope, as the macro's declaration needs).
static void InitCreationResources() {
    static std::once_flag Once;
    std::call_once(Once, [] { Q_INIT_RESOURCE(creation); });
}

QString AdventurePromptText() {
    InitCreationResources();
    return ReadUtf8(QStringLiteral(":/creation/AdventurePrompt.txt"));
}

QString CampaignRulesText() {
    InitCreationResources();
    return ReadUtf8(QStringLiteral(":/creation/CampaignRules.txt"));
}

QString BuilderRulesText() {
    if (dmData) {
        const QString FileName = QDir(dmData->ProgramFolder()).filePath(QStringLiteral("AdventureRules.txt"));
        if (QFile::exists(FileName))
            return ReadUtf8(FileName);
    }
    return CampaignRulesText();
}

QStringList TextLines(const QString& Text) {
    QStringList Lines = Text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A closing line break would add an empty line: "a\nb\n" splits into "a", "b" and "", and the
    // last is dropped.
    if (!Lines.isEmpty() && Lines.last().isEmpty())
        Lines.removeLast();
    return Lines;
}
