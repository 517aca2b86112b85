// Password hashes for KULLANICI.SIFRE: the one place that makes and checks them.
#pragma once

#include <QString>

// A libsodium password hash string (argon2id with its salt and cost), safe to store.
QString hashPassword(const QString& password);
// True when the password matches a stored hash; a stored value that is not a hash never matches.
bool verifyPassword(const QString& storedHash, const QString& password);
// True when a stored value is one of our hashes; anything else is a password stored as typed,
// as installations made before hashing kept them.
bool isPasswordHash(const QString& stored);
// A password stored as typed compared with a typed one, in time independent of where they differ.
bool plainPasswordMatches(const QString& stored, const QString& password);
// A random password of letters and digits, for a first user made by the setup.
QString generatePassword(int length = 12);
