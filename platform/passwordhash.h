#pragma once
// Passwords kept only as a salted, deliberately slow hash (Argon2id through
// libsodium, at its interactive limits): the stored text cannot be turned back
// into the password, and each hash carries its own salt and limits.
#include <QString>
#include <stdexcept>

class EPasswordHashError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The hash text of APassword (ASCII, under 128 characters); an empty password
// gives an empty text. Raises EPasswordHashError when no hash can be made, so a
// password is never stored in the clear by mistake.
QString HashPassword(const QString& APassword);
// Whether AEntered is the password AHash was made from. False for an empty or
// malformed hash.
bool VerifyPassword(const QString& AHash, const QString& AEntered);
