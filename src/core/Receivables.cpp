#include "Receivables.h"

#include "Dataset.h"

namespace receivables {

namespace {

// The reservation columns every list repeats on its rows.
QStringList reservationColumns(bool lastIsFinal)
{
    return {QStringLiteral("rezervasyon.ad_unvan,"),           QStringLiteral("rezervasyon.telefon,"),
            QStringLiteral("rezervasyon.gsm,"),                QStringLiteral("rezervasyon.bakiye_tutar,"),
            QStringLiteral("rezervasyon.tahsilat_tutar,"),     QStringLiteral("rezervasyon.toplam_tutar,"),
            QStringLiteral("rezervasyon.rezervasyon_tarihi,"),
            lastIsFinal ? QStringLiteral("rezervasyon.rezervasyon_no,rezervasyon.id")
                        : QStringLiteral("rezervasyon.rezervasyon_no,rezervasyon.id,")};
}

query::Statement taksit()
{
    query::Statement s;
    s.fixedLines << QStringLiteral("select") << QStringLiteral("taksit.*,") << reservationColumns(true)
                 << QStringLiteral("from taksit")
                 << QStringLiteral("left outer join rezervasyon on (taksit.rezervasyon_id = rezervasyon.id)")
                 << QStringLiteral("where ODENDIMI=1 AND rezervasyon.sil <> 1 AND rezervasyon.REZERVASYON_ONAY <> 2");
    s.periodLine = QStringLiteral("AND VADE_TARIHI >=:T1 AND VADE_TARIHI <=:T2");
    s.closingLine = QStringLiteral("ORDER BY rezervasyon.ad_unvan, VADE_TARIHI");
    return s;
}

query::Statement bakiye()
{
    query::Statement s;
    s.fixedLines << QStringLiteral("select") << reservationColumns(false) << QStringLiteral("rezervasyon.NOTLAR,")
                 << QStringLiteral("banket_tanim.banket") << QStringLiteral("from rezervasyon")
                 << QStringLiteral("left join banket_tanim on (rezervasyon.banket_id = banket_tanim.id)")
                 << QStringLiteral("where BAKIYE_TUTAR > 0 AND sil <> 1 AND REZERVASYON_ONAY <> 2");
    // Ordered by the customer's name in the window's grid (listOrder), not by the engine: over a
    // long history the engine's sort of every open balance cost more than reading them.
    return s;
}

query::Statement tahsilat()
{
    query::Statement s;
    s.fixedLines << QStringLiteral("select") << QStringLiteral("REZERVASYON_TAHSILAT.*,") << reservationColumns(true)
                 << QStringLiteral("from REZERVASYON_TAHSILAT")
                 << QStringLiteral("left outer join rezervasyon on (REZERVASYON_TAHSILAT.rezervasyon_id = rezervasyon.id)")
                 << QStringLiteral("where rezervasyon.sil <> 1 AND rezervasyon.REZERVASYON_ONAY <> 2");
    s.periodLine = QStringLiteral("AND TARIH >=:T1 AND TARIH <=:T2");
    s.closingLine = QStringLiteral("ORDER BY rezervasyon.ad_unvan, TARIH");
    return s;
}

}  // namespace

const query::Statement& statementOf(Liste liste)
{
    static const query::Statement lists[] = {taksit(), bakiye(), tahsilat()};
    return lists[int(liste)];
}

QString listOrder(Liste liste) { return liste == Liste::Bakiye ? QStringLiteral("AD_UNVAN") : QString(); }

// Each line says what the statement's conditions say; a change to one is a change to the other.
QString scopeOf(Liste liste)
{
    switch (liste) {
    case Liste::Taksit:
        return QStringLiteral("Ödenmemiş taksitler; iptal edilen ve silinen rezervasyonların taksitleri dahil değildir.");
    case Liste::Bakiye:
        return QStringLiteral("Bakiyesi olan rezervasyonlar; iptal edilen ve silinen rezervasyonlar dahil değildir.");
    case Liste::Tahsilat:
        break;
    }
    return QStringLiteral("İptal edilen ve silinen rezervasyonların tahsilatları dahil değildir.");
}

void Sorgula(Dataset& rapor, Liste liste, const Period& period) { query::run(rapor, statementOf(liste), period); }

// The open balances select the reservation's key once; the other lists select their own row's
// key first, and both arrive named ID.
QVariant reservationKey(Dataset& rapor, Liste) { return query::lastField(rapor, QStringLiteral("ID")); }

}  // namespace receivables
