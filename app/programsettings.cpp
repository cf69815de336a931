/*
 * Moves the narration voice and the API key between the ini file and the program. The voice
 * functions turn an empty value into cNoVoice in both directions. The key passes through
 * TSecretStore each way, so callers hold the plain key while the file gets what SealSecret
 * returned.
 */
#include "app/programsettings.h"

#include "platform/secretstore.h"

#include <QDebug>
#include <QStringList>

namespace {
const QString cSound = QStringLiteral("Sound");
const QString cGMVoice = QStringLiteral("GMVoice");
const QString cAPI = QStringLiteral("API");
const QString cKey = QStringLiteral("Key");
} // namespace

QString ReadGMVoice(const TIniFile& Ini) {
    // The default answers for a missing entry; the test below catches one that reads back empty.
    const QString voice = Ini.ReadString(cSound, cGMVoice, cNoVoice);
    return voice.isEmpty() ? cNoVoice : voice;
}

void WriteGMVoice(TIniFile& Ini, const QString& Voice) {
    Ini.WriteString(cSound, cGMVoice, Voice.isEmpty() ? cNoVoice : Voice);
}

const QStringList& GMVoiceNames() {
    // Built on the first call and kept, so the returned reference stays valid. The first entry has
    // the same text as cNoVoice.
    static const QStringList names{QStringLiteral("None"),   QStringLiteral("Alloy"),  QStringLiteral("Ash"),
                                   QStringLiteral("Ballad"), QStringLiteral("Coral"),  QStringLiteral("Echo"),
                                   QStringLiteral("Fable"),  QStringLiteral("Nova"),   QStringLiteral("Onyx"),
                                   QStringLiteral("Sage"),   QStringLiteral("Shimmer")};
    return names;
}

QString SettingsNotSavedMessage(const EIniFileError& Error) {
    return QStringLiteral("The settings could not be saved (%1).  They are used until the program closes.")
        .arg(QString::fromUtf8(Error.what()));
}

QString ReadApiKey(const TIniFile& Ini, const TSecretStore& Store, bool* StoredInClear, bool* Unreadable) {
    const QString stored = Ini.ReadString(cAPI, cKey, QString());
    bool wasSealed = false;
    bool failed = false;
    const QString key = Store.UnsealSecret(stored, wasSealed, &failed);
    // An empty entry is no key, so it does not count as clear: "abc" that was not sealed gives
    // true, "" gives false.
    if (StoredInClear)
        *StoredInClear = !stored.isEmpty() && !wasSealed;
    if (Unreadable)
        *Unreadable = failed;
    return key;
}

void WriteApiKey(TIniFile& Ini, const TSecretStore& Store, const QString& Key) {
    // SealSecret runs before WriteString, so when it throws the entry is left untouched.
    Ini.WriteString(cAPI, cKey, Store.SealSecret(Key));
}

void SealApiKeyNow(TIniFile& Ini, const TSecretStore& Store, const QString& Key) {
    try {
        // If sealing throws, nothing has been handed to Ini yet, and the return below skips the
        // write.
        Ini.WriteStringWithNextWrite(cAPI, cKey, Store.SealSecret(Key));
    } catch (const std::exception& e) {
        qWarning() << "Sealing the API key:" << e.what();
        return;
    }
    // Written now: a run ended by a signal never reaches the close that would
    // write it. A file that cannot be written now keeps it for the next write.
    try {
        Ini.WritePending();
    } catch (const std::exception& e) {
        qWarning() << "Writing the sealed API key:" << e.what();
    }
}
