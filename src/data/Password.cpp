/*
 * Makes and checks password hashes with libsodium, and makes random passwords. Each entry point
 * first initialises the library through ensureSodium. A failure to initialise or to hash throws
 * err::MisuseError, while the checks answer false instead.
 */
#include "Password.h"

#include "Firebird.h"

#include <sodium.h>

namespace {

void ensureSodium()
{
    // The static keeps sodium_init's result, so initialisation runs once and an early failure
    // throws again on every later call.
    static const int ready = sodium_init();
    if (ready < 0)
        throw err::MisuseError(QStringLiteral("Şifreleme kitaplığı başlatılamadı"));
}

}  // namespace

QString hashPassword(const QString& password)
{
    ensureSodium();
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw err::MisuseError(QStringLiteral("Şifre özeti hesaplanamadı (bellek yetersiz)"));
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& storedHash, const QString& password)
{
    ensureSodium();
    const QByteArray hash = storedHash.toLatin1();
    // An empty or overlong value cannot be a hash string; the zeroed buffer leaves room for the
    // terminating zero the verifier expects.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    char buffer[crypto_pwhash_STRBYTES] = {};
    memcpy(buffer, hash.constData(), size_t(hash.size()));
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(buffer, bytes.constData(), quint64(bytes.size())) == 0;
}

bool isPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool plainPasswordMatches(const QString& stored, const QString& password)
{
    ensureSodium();
    const QByteArray a = stored.toUtf8();
    const QByteArray b = password.toUtf8();
    // Lengths must match before sodium_memcmp, which compares equal-sized buffers only.
    if (a.isEmpty() || a.size() != b.size())
        return false;
    return sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

QString generatePassword(int length)
{
    ensureSodium();
    // Excluding the closing zero, randombytes_uniform gives each alphabet character an equal
    // chance.
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    for (int i = 0; i < length; ++i)
        out += QLatin1Char(alphabet[randombytes_uniform(sizeof alphabet - 1)]);
    return out;
}
