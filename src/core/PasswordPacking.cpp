/*
 * Converts bytes to and from six-bit characters of kAlphabet, each side keeping a small buffer `a`
 * that holds `b` leftover bits.
 */
#include "PasswordPacking.h"

#include <cstring>

namespace packing {

QString pack(const QByteArray& bytes)
{
    QString out;
    quint32 a = 0;
    int b = 0;
    for (const char ch : bytes) {
        a = a * 256 + quint8(ch);
        b += 8;
        while (b >= 6) {
            b -= 6;
            // The top six of the `b` bits go out and the mask keeps the rest; one byte gives b =
            // 8, one character and 2 bits left.
            out += QLatin1Char(kAlphabet[a >> b]);
            a &= (1u << b) - 1;
        }
    }
    // The leftover bits are shifted to the top of one last character, so 1 byte gives 2
    // characters.
    if (b > 0)
        out += QLatin1Char(kAlphabet[a << (6 - b)]);
    return out;
}

QByteArray unpack(const QString& packed)
{
    QByteArray out;
    quint32 a = 0;
    int b = 0;
    for (const QChar ch : packed) {
        // Code 0 is kept out because strchr would match the alphabet's terminating zero.
        const char* at = ch.unicode() < 128 && ch.unicode() > 0 ? std::strchr(kAlphabet, char(ch.unicode())) : nullptr;
        if (!at)
            break;
        a = a * 64 + quint32(at - kAlphabet);
        b += 6;
        if (b >= 8) {
            b -= 8;
            out += char((a >> b) & 0xFF);
            a &= (1u << b) - 1;
        }
    }
    return out;
}

}  // namespace packing
