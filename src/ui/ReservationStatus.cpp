#include "ReservationStatus.h"

#include <QApplication>
#include <QStyle>

namespace status {

namespace {
// -1 for NULL or an unknown code.
int known(const QVariant& code)
{
    if (code.isNull() || !code.isValid())
        return -1;
    const int c = code.toInt();
    return c >= 0 && c <= 2 ? c : -1;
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
    static const QStyle::StandardPixmap pixmaps[] = {QStyle::SP_MessageBoxQuestion, QStyle::SP_DialogApplyButton,
                                                     QStyle::SP_DialogCancelButton};
    const int c = known(code);
    return c < 0 ? QIcon() : QApplication::style()->standardIcon(pixmaps[c]);
}

}  // namespace status
