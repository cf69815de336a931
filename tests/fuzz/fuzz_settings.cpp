// The settings file (Adventures.ini as the player may have edited it): every
// section and key read in each form, then a value written, which rewrites the
// file with all its other lines.
#include "platform/inifile.h"
#include "tests/fuzz/fuzzsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    // Every write syncs the file to disk: in memory when the machine offers it.
    static QTemporaryDir Folder(QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/torvel-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/torvel-fuzz-XXXXXX"));
    const QString Path = Folder.filePath(QStringLiteral("Adventures.ini"));
    {
        QFile File(Path);
        if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        File.write(reinterpret_cast<const char*>(Data), static_cast<qint64>(Size));
    }
    try {
        TIniFile Ini(Path);
        for (const QString& Section : Ini.ReadSections()) {
            for (const QString& Key : Ini.ReadSection(Section)) {
                (void)Ini.ReadString(Section, Key, QString());
                (void)Ini.ReadInteger(Section, Key, 0);
                (void)Ini.ReadBool(Section, Key, false);
            }
        }
        Ini.WriteStringWithNextWrite(QStringLiteral("API"), QStringLiteral("Key"), QStringLiteral("sealed"));
        Ini.WriteInteger(QStringLiteral("Options"), QStringLiteral("Width"), 1366);
        Ini.DeleteKey(QStringLiteral("Sound"), QStringLiteral("GMVoice"));
        Ini.EraseSection(QStringLiteral("AI"));
        if (Ini.ReadInteger(QStringLiteral("Options"), QStringLiteral("Width"), 0) != 1366)
            __builtin_trap(); // a written value must read back
    } catch (const std::exception&) {}
    return 0;
}
