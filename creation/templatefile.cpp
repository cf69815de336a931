/*
 * Exports and imports single templates as JSON files chosen by the user, and checks imported
 * titles against the catalogue. Cancelling is reported through an empty or false result, while
 * files that can't be used raise an exception, so callers must tell the two apart. For an import,
 * ImportTemplateText supplies the text, the header's ReadImportedTemplate parses it, and
 * ImportedTitleIsNew decides last.
 */
#include "creation/templatefile.h"

#include "creation/guardedcommand.h"

#include "platform/jsonwriter.h"
#include "widgets/userprompts.h"
#include "storage/datamodule.h"

#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace {
const QString cFilter = QStringLiteral("JSON (*.JSON)");
}

bool ExportTemplateFile(QWidget* AParent, const std::function<void(TJsonTextWriter&)>& AWriteMembers) {
    const QString name =
        UserPrompts().SaveFileName(AParent, QStringLiteral("Export"), dmData->ProgramFolder(), cFilter);
    if (name.isEmpty())
        return false;
    // The whole object is built in memory before the file is opened, so an exception from
    // AWriteMembers leaves the disk untouched.
    TJsonTextWriter writer;
    writer.WriteStartObject();
    AWriteMembers(writer);
    writer.WriteEndObject();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export keeps an existing file intact.
    QSaveFile file(name + QStringLiteral(".JSON"));
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::fromStdString(writer.Utf8())) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("The file %1 could not be written: %2")
                                     .arg(file.fileName(), file.errorString())
                                     .toStdString());
    return true;
}

QString ImportTemplateText(QWidget* AParent) {
    const QString name =
        UserPrompts().OpenFileName(AParent, QStringLiteral("Import"), dmData->ProgramFolder(), cFilter);
    if (name.isEmpty())
        return QString();
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("The file %1 could not be read: %2").arg(name, file.errorString()).toStdString());
    const QString text = QString::fromUtf8(file.readAll());
    // A blank file has to raise here, because returning empty text would look like a cancelled
    // dialog.
    if (text.trimmed().isEmpty())
        throw std::runtime_error(QStringLiteral("The file %1 holds no template.").arg(name).toStdString());
    return text;
}

// For example, " Goblin King " and "goblin king" both give "goblin king".
QString TemplateTitleKey(const QString& ATitle) { return ATitle.trimmed().toLower(); }

bool ImportedTitleIsNew(QWidget* AParent, const QString& ANoun, const QString& ATitle,
                        const QStringList& ACatalogueTitles) {
    if (ATitle.trimmed().isEmpty())
        throw std::runtime_error(QStringLiteral("The file holds no %1 template.").arg(ANoun).toStdString());
    const QString key = TemplateTitleKey(ATitle);
    // Only the keys are compared; the message shows the title as it was imported. The first match
    // ends the search, so the user is told once.
    for (const QString& title : ACatalogueTitles)
        if (TemplateTitleKey(title) == key) {
            UserPrompts().ShowMessage(AParent, QStringLiteral("A ") + ANoun + QStringLiteral(" with the title ") +
                                                   ATitle + QStringLiteral(" already exists."));
            return false;
        }
    return true;
}

void StoreLocationKinds(QStringList* AKinds, bool ADungeon) {
    RunStep(QStringLiteral("The location kinds could not be saved"),
            [&] { dmData->SetLocationTypes(AKinds, ADungeon); });
}
