/*
 * Makes and checks password hashes through libsodium, which has to be ready before either step.
 * Making a hash throws on failure, while checking one just answers false.
 */
#include "platform/passwordhash.h"

#include "platform/sodiumready.h"

#include <sodium.h>

QString HashPassword(const QString& APassword) {
    if (APassword.isEmpty())
        return QString();
    if (!SodiumReady())
        throw EPasswordHashError("The password cannot be protected: libsodium is not available");
    const QByteArray bytes = APassword.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw EPasswordHashError("The password cannot be protected: out of memory");
    return QString::fromLatin1(hash);
}

bool VerifyPassword(const QString& AHash, const QString& AEntered) {
    // An empty stored text matches nothing, not even an empty entry.
    if (AHash.isEmpty() || !SodiumReady())
        return false;
    const QByteArray hash = AHash.toLatin1();
    // crypto_pwhash_STRBYTES counts the terminating zero, so a text of that length or more cannot
    // fit. The zero-filled buffer keeps shorter ones terminated.
    if (hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    char stored[crypto_pwhash_STRBYTES] = {};
    std::copy(hash.begin(), hash.end(), stored);
    const QByteArray bytes = AEntered.toUtf8();
    return crypto_pwhash_str_verify(stored, bytes.constData(), static_cast<unsigned long long>(bytes.size())) == 0;
}
