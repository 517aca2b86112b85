// The remembered password of Acilis.ini, packed six bits to a character over a fixed alphabet.
#pragma once

#include <QByteArray>
#include <QString>

namespace packing {

// The 64 characters, in index order; all stand safely in an INI value.
inline constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Bytes in, packed text out: Base64's bit order, no padding; n bytes give ceil(8n/6) characters.
QString pack(const QByteArray& bytes);
// Packed text in, bytes out; stops at the first character outside the alphabet, and drops
// leftover bits at the end.
QByteArray unpack(const QString& packed);

// A password is packed as its UTF-8 bytes, so Turkish letters come back unchanged.
inline QString packPassword(const QString& password) { return pack(password.toUtf8()); }
inline QString unpackPassword(const QString& packed) { return QString::fromUtf8(unpack(packed)); }

}  // namespace packing
