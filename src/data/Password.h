// Password hashes for KULLANICI.SIFRE: the one place that makes and checks them.
#pragma once

#include <QString>

// A libsodium password hash string (argon2id with its salt and cost), safe to store.
QString hashPassword(const QString& password);
// True when the password matches a stored hash; a stored value that is not a hash never matches.
bool verifyPassword(const QString& storedHash, const QString& password);
// A random password of letters and digits, for a first user made by the setup.
QString generatePassword(int length = 12);
