/*
 * Stores the main window's dock state as text in an ini file and restores it from there.
 */
#include "app/layoutfile.h"

#include "platform/inifile.h"

#include <QFile>
#include <QMainWindow>

namespace {
const QString cSection = QStringLiteral("Layout");
const QString cState = QStringLiteral("State");
} // namespace

void SaveDockLayout(const QMainWindow& Window, const QString& FileName) {
    // Written whole: a layout of an older version must not leave keys behind.
    QFile::remove(FileName);
    TIniFile(FileName).WriteString(cSection, cState, QString::fromLatin1(Window.saveState().toBase64()));
}

bool LoadDockLayout(QMainWindow& Window, const QString& FileName) {
    if (!QFile::exists(FileName))
        return false;
    const QString text = TIniFile(FileName).ReadString(cSection, cState, QString());
    const auto state = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The checks run in order: damaged Base64 fails to decode, a missing value decodes to nothing,
    // and only then does the window judge the bytes.
    return state && !state.decoded.isEmpty() && Window.restoreState(state.decoded);
}
