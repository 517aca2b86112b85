/*
 * word, caption and icon each turn a status code into an index through known() and read a
 * three-entry table. NULL or an unrecognised code gives an empty string or an empty icon.
 */
#include "ReservationStatus.h"

#include "Codes.h"
#include "Icons.h"

namespace status {

namespace {
// -1 for NULL or an unknown code, else the index into the tables below.
int known(const QVariant& value)
{
    const auto s = rezervasyonOnay(value);
    // The code itself is the index, so each table must follow the code order 0, 1, 2. Example: 1
    // gives "Onaylandı".
    return s ? code(*s) : -1;
}
}  // namespace

QString word(const QVariant& code)
{
    static const QString words[] = {QStringLiteral("Onay Bekliyor"), QStringLiteral("Onaylandı"), QStringLiteral("İptal Edildi")};
    const int c = known(code);
    return c < 0 ? QString() : words[c];
}

QString caption(const QVariant& code)
{
    static const QString captions[] = {QStringLiteral("Ön Rezervasyon (Onay Bekliyor)"), QStringLiteral("Kesin Rezervasyon (Onaylandı)"),
                                       QStringLiteral("Rezervasyon İptal Edildi")};
    const int c = known(code);
    return c < 0 ? QString() : captions[c];
}

QIcon icon(const QVariant& code)
{
    static const ui::Icon icons[] = {ui::Icon::OnayBekliyor, ui::Icon::Onaylandi, ui::Icon::IptalEdildi};
    const int c = known(code);
    return c < 0 ? QIcon() : ui::icon(icons[c]);
}

}  // namespace status
