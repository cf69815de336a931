#pragma once
// Protected storage of the user's API key. The settings file holds only a sealed
// text: a fixed prefix and the Base64 of a random nonce followed by the
// authenticated ciphertext (libsodium secretbox). The key that seals it is a random
// per-user key file, readable by its owner alone, in the user's configuration
// folder; a copied settings file is useless without it.
//
// The secret is never written to a log or an exception message.
#include <QString>
#include <stdexcept>

class ESecretStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TSecretStore {
public:
    // ConfigFolder holds the key file; tests pass a temporary folder.
    explicit TSecretStore(const QString& ConfigFolder = DefaultConfigFolder());

    // $XDG_CONFIG_HOME/torvel-adventures, or ~/.config/torvel-adventures when the
    // variable is unset or not an absolute path.
    static QString DefaultConfigFolder();
    // The same for a given value of XDG_CONFIG_HOME.
    static QString ConfigFolderFor(const QString& XdgConfigHome);
    static QString SealedPrefix();

    const QString& ConfigFolder() const { return FConfigFolder; }
    QString KeyFileName() const;

    // The sealed text of Plain; an empty secret stays empty. Makes the key file
    // (folder 0700, file 0600) on first use. Raises ESecretStoreError when no key
    // file can be had, so the secret is never stored in the clear by mistake.
    QString SealSecret(const QString& Plain) const;

    // The secret of a stored text. A text without the sealed prefix is a key kept
    // in the clear: it comes back unchanged with WasSealed false, and the caller
    // seals it at its next save. A sealed text that does not open (tampered with,
    // sealed for another user, key file missing) gives an empty secret and
    // Failed true; it never raises.
    QString UnsealSecret(const QString& Stored, bool& WasSealed, bool* Failed = nullptr) const;

private:
    QString FConfigFolder;
};

// Shorthands over the current user's store.
QString SealSecret(const QString& Plain);
QString UnsealSecret(const QString& Stored, bool& WasSealed, bool* Failed = nullptr);
