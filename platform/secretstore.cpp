/*
 * Seals a short text with libsodium's secretbox under a key kept in a file, and opens it again.
 * Sealing goes through LoadOrCreateKey, which makes the key file when there is none or it has the
 * wrong size; unsealing calls ReadKey alone and reports a failure instead of making a key. The
 * sealed bytes are nonce, authentication tag and ciphertext in that order, and both directions
 * rely on this layout. Buffers for the key and the UTF-8 secret are wiped when they go out of
 * scope.
 */
#include "platform/secretstore.h"
#include "platform/sodiumready.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TKey = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key material when it goes out of scope, whatever path is taken.
struct TKeyBuffer {
    TKey Bytes{};
    ~TKeyBuffer() { sodium_memzero(Bytes.data(), Bytes.size()); }
};

// Wipes a secret's bytes at the end of the scope. Bytes must not be shared with another
// QByteArray: data() would then detach, and the wipe would hit a fresh copy while the shared one
// kept the secret.
struct TWipedBytes {
    QByteArray Bytes;
    ~TWipedBytes() {
        if (!Bytes.isEmpty())
            sodium_memzero(Bytes.data(), static_cast<size_t>(Bytes.size()));
    }
};

// Missing means that the file does not exist; any other failure to open it, and any wrong size, is
// Bad.
enum class TKeyState { Ok, Missing, Bad };

TKeyState ReadKey(const QByteArray& Path, TKey& Key) {
    // A symbolic link in place of the key file fails to open and so counts as Bad.
    const int fd = ::open(Path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? TKeyState::Missing : TKeyState::Bad;
    // One byte more than a key, so a longer file shows as the wrong size.
    std::array<unsigned char, crypto_secretbox_KEYBYTES + 1> buffer{};
    size_t total = 0;
    // A read may deliver fewer bytes than asked or be interrupted by a signal, so it repeats until
    // the end of the file, an error or a full buffer. With a 32-byte key, a 40-byte file stops at
    // 33 and fails the size test.
    while (total < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + total, buffer.size() - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        total += static_cast<size_t>(n);
    }
    struct stat info {};
    // Another reader of the key file could open every sealed text; a key file
    // that others may read is closed to them again.
    if (::fstat(fd, &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
    const bool ok = total == Key.size();
    // Key is written only on success; in the other cases the caller's bytes stay as they were.
    if (ok)
        std::copy_n(buffer.begin(), Key.size(), Key.begin());
    sodium_memzero(buffer.data(), buffer.size());
    return ok ? TKeyState::Ok : TKeyState::Bad;
}

// Writes a new key beside Path and moves it into place: linked when Replace is
// false (another process that made a key first wins), renamed over a broken key
// file otherwise. False when the file system refuses.
bool WriteKey(const QByteArray& Path, const TKey& Key, bool Replace) {
    // The temporary file lies in the same folder because neither link nor rename works across file
    // systems.
    QByteArray temp = Path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data()); // created with mode 0600
    if (fd < 0)
        return false;
    // The bytes are flushed to disk before the file gets its final name, so a crash cannot leave a
    // half-written key there. A short write counts as a failure.
    bool ok = ::write(fd, Key.data(), Key.size()) == static_cast<ssize_t>(Key.size()) && ::fsync(fd) == 0;
    // The close stands first so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
    // link refuses to overwrite an existing name. EEXIST therefore means another process got there
    // first, which counts as success because the caller reads the key back from Path.
    if (ok)
        ok = Replace ? ::rename(temp.constData(), Path.constData()) == 0
                     : (::link(temp.constData(), Path.constData()) == 0 || errno == EEXIST);
    ::unlink(temp.constData());
    return ok;
}

void LoadOrCreateKey(const QString& Folder, const QString& FileName, TKey& Key) {
    if (!QDir().mkpath(Folder))
        throw ESecretStoreError("Cannot create the folder for the key file: " + Folder.toStdString());
    QFile::setPermissions(Folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = QFile::encodeName(FileName);
    TKeyState state = ReadKey(path, Key);
    if (state == TKeyState::Ok)
        return;
    // A file of the right size that still could not be read, for instance for lack of permission,
    // may hold a good key. Replacing it would make everything sealed under it unreadable, so this
    // raises instead.
    if (state == TKeyState::Bad && QFile::exists(FileName) && QFileInfo(FileName).isFile() &&
        QFileInfo(FileName).size() == static_cast<qint64>(Key.size()))
        throw ESecretStoreError("The key file cannot be read: " + FileName.toStdString());
    // Missing, or of the wrong size: what was sealed under a broken key file could
    // not be opened anyway, so a new key takes its place.
    TKeyBuffer fresh;
    randombytes_buf(fresh.Bytes.data(), fresh.Bytes.size());
    if (!WriteKey(path, fresh.Bytes, state == TKeyState::Bad))
        throw ESecretStoreError("Cannot write the key file: " + FileName.toStdString());
    // Read back from disk instead of taken from fresh: when another process won the race, its key
    // is the one in the file and the one to seal with.
    if (ReadKey(path, Key) != TKeyState::Ok)
        throw ESecretStoreError("The key file cannot be read: " + FileName.toStdString());
}

} // namespace

TSecretStore::TSecretStore(const QString& ConfigFolder) : FConfigFolder(ConfigFolder) {}

QString TSecretStore::DefaultConfigFolder() { return ConfigFolderFor(qEnvironmentVariable("XDG_CONFIG_HOME")); }

QString TSecretStore::ConfigFolderFor(const QString& XdgConfigHome) {
    QString base = XdgConfigHome;
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + "/.config";
    return base + "/torvel-adventures";
}

// UnsealSecret tells sealed texts by this prefix; with a different one, texts already stored would
// come back unchanged as if they had been kept in the clear.
QString TSecretStore::SealedPrefix() { return QStringLiteral("sealed:v1:"); }

QString TSecretStore::KeyFileName() const { return FConfigFolder + "/secret.key"; }

QString TSecretStore::SealSecret(const QString& Plain) const {
    if (Plain.isEmpty())
        return {};
    if (!SodiumReady())
        throw ESecretStoreError("The cryptography library failed to start");
    TKeyBuffer key;
    LoadOrCreateKey(FConfigFolder, KeyFileName(), key.Bytes);

    TWipedBytes plain{Plain.toUtf8()};
    // Room for the nonce (24 bytes), the tag (16) and the ciphertext, which is as long as the
    // secret: 20 bytes of secret give 60 bytes, or 80 characters of Base64.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.Bytes.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // A nonce must not repeat under the same key, so each sealing draws a new one and the same
    // secret seals to a different text each time. It need not be secret and travels in front.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.Bytes.constData()),
                          static_cast<unsigned long long>(plain.Bytes.size()), nonce, key.Bytes.data());
    return SealedPrefix() + QString::fromLatin1(sealed.toBase64());
}

// WasSealed stays true when opening fails, so a caller can tell a broken sealed text from one kept
// in the clear.
QString TSecretStore::UnsealSecret(const QString& Stored, bool& WasSealed, bool* Failed) const {
    WasSealed = Stored.startsWith(SealedPrefix());
    if (Failed)
        *Failed = false;
    if (!WasSealed)
        return Stored;

    auto fail = [&]() {
        if (Failed)
            *Failed = true;
        return QString();
    };
    // Surrounding white space is tolerated, but a stray character inside the Base64 is a failure
    // instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(Stored.mid(SealedPrefix().size()).trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return fail();
    const QByteArray& sealed = *decoded;
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Guards the subtraction and the pointers below. A text of exactly the overhead passes and
    // holds an empty secret.
    if (sealed.size() < overhead || !SodiumReady())
        return fail();
    TKeyBuffer key;
    if (ReadKey(QFile::encodeName(KeyFileName()), key.Bytes) != TKeyState::Ok)
        return fail();

    TWipedBytes plain{QByteArray(sealed.size() - overhead, '\0')};
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    // The tag is checked as part of opening, so a wrong key or a single changed byte gives a
    // nonzero result. The length passed leaves out the nonce but includes the tag.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(plain.Bytes.data()), nonce + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(sealed.size() - crypto_secretbox_NONCEBYTES), nonce, key.Bytes.data()) != 0)
        return fail();
    return QString::fromUtf8(plain.Bytes);
}

QString SealSecret(const QString& Plain) { return TSecretStore().SealSecret(Plain); }

QString UnsealSecret(const QString& Stored, bool& WasSealed, bool* Failed) {
    return TSecretStore().UnsealSecret(Stored, WasSealed, Failed);
}
