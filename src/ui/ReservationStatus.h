// A reservation's status code (REZERVASYON_ONAY: 0 awaiting, 1 confirmed, 2 cancelled) in words and as an icon.
#pragma once

#include <QIcon>
#include <QString>
#include <QVariant>

namespace status {
// The short word of the board and the documents: "Onay Bekliyor", "Onaylandı", "İptal Edildi".
QString word(const QVariant& code);
// The reservation editor's full text: "Ön Rezervasyon (Onay Bekliyor)" and the like.
QString caption(const QVariant& code);
// Empty for NULL and for codes that mean nothing.
QIcon icon(const QVariant& code);
}  // namespace status
