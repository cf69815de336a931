// The adventure's password, known in the clear only while it was set in this run.
#include "platform/passwordhash.h"
#include "world/adventure.h"

void TAdventure::SetPassword(const QString& APassword) {
    Password = APassword;
    PasswordHash.clear();
}

bool TAdventure::PasswordMatches(const QString& AEntered) const {
    if (!Password.isEmpty())
        return AEntered == Password;
    if (!PasswordHash.isEmpty())
        return VerifyPassword(PasswordHash, AEntered);
    return true;
}
