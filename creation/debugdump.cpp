/*
 * Splits a text into lines and writes them out with one kind of line end, provided the dump folder
 * is there.
 */
#include "creation/debugdump.h"

#include "creation/creationtexts.h"
#include "storage/datamodule.h"

#include <QDebug>
#include <QDir>
#include <QFile>

void WriteDebugDump(const QString& FileName, const QString& Text) {
    if (!dmData)
        return;
    const QDir Folder(QDir(dmData->ProgramFolder()).filePath(QStringLiteral("Debug")));
    if (!Folder.exists())
        return;
    const QStringList Lines = TextLines(Text);
    QFile File(Folder.filePath(FileName));
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning().noquote() << "A debug dump could not be written:" << File.fileName();
        return;
    }
    for (const QString& Line : Lines) {
        File.write(Line.toUtf8());
        // The file is not opened in text mode, so these bytes are written as they are: "a\nb"
        // becomes "a\r\nb\r\n".
        File.write("\r\n");
    }
}

void SaveDebugJSON(const QString& Text, const QString& Name) {
    WriteDebugDump((Name.isEmpty() ? QStringLiteral("Debug") : Name) + QStringLiteral(".JSON"), Text);
}
