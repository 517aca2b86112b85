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

Statement taksit()
{
    Statement s;
    s.fixedLines << QStringLiteral("select") << QStringLiteral("taksit.*,") << reservationColumns(true)
                 << QStringLiteral("from taksit")
                 << QStringLiteral("left outer join rezervasyon on (taksit.rezervasyon_id = rezervasyon.id)")
                 << QStringLiteral("where ODENDIMI=1 AND rezervasyon.sil <> 1 AND rezervasyon.REZERVASYON_ONAY <> 2");
    s.periodLine = QStringLiteral("AND VADE_TARIHI >=:T1 AND VADE_TARIHI <=:T2");
    s.orderLine = QStringLiteral("ORDER BY rezervasyon.ad_unvan, VADE_TARIHI");
    return s;
}

Statement bakiye()
{
    Statement s;
    s.fixedLines << QStringLiteral("select") << reservationColumns(false) << QStringLiteral("rezervasyon.NOTLAR,")
                 << QStringLiteral("banket_tanim.banket") << QStringLiteral("from rezervasyon")
                 << QStringLiteral("left join banket_tanim on (rezervasyon.banket_id = banket_tanim.id)")
                 << QStringLiteral("where BAKIYE_TUTAR > 0 AND sil <> 1 AND REZERVASYON_ONAY <> 2");
    s.orderLine = QStringLiteral("ORDER BY rezervasyon.ad_unvan");
    return s;
}

Statement tahsilat()
{
    Statement s;
    s.fixedLines << QStringLiteral("select") << QStringLiteral("REZERVASYON_TAHSILAT.*,") << reservationColumns(true)
                 << QStringLiteral("from REZERVASYON_TAHSILAT")
                 << QStringLiteral("left outer join rezervasyon on (REZERVASYON_TAHSILAT.rezervasyon_id = rezervasyon.id)")
                 << QStringLiteral("where rezervasyon.sil <> 1 AND rezervasyon.REZERVASYON_ONAY <> 2");
    s.periodLine = QStringLiteral("AND TARIH >=:T1 AND TARIH <=:T2");
    s.orderLine = QStringLiteral("ORDER BY rezervasyon.ad_unvan, TARIH");
    return s;
}

}  // namespace

const Statement& statementOf(Liste liste)
{
    static const Statement lists[] = {taksit(), bakiye(), tahsilat()};
    return lists[int(liste)];
}

void Sorgula(Dataset& rapor, Liste liste, const Period& period)
{
    const Statement& s = statementOf(liste);
    const bool withPeriod = period.applies() && !s.periodLine.isEmpty();
    rapor.close();
    rapor.clearSql();
    rapor.addSql(QString());
    for (const QString& line : s.fixedLines)
        rapor.addSql(line);
    if (withPeriod)
        rapor.addSql(s.periodLine);
    rapor.addSql(s.orderLine);
    if (withPeriod) {
        rapor.setParam(QStringLiteral("T1"), period.from);
        rapor.setParam(QStringLiteral("T2"), period.to);
    }
    rapor.open();
}

QVariant reservationKey(Dataset& rapor, Liste liste)
{
    if (!rapor.isOpen() || rapor.isEmpty() || rapor.currentRow() < 0)
        return {};
    if (liste == Liste::Bakiye)
        return rapor.field(QStringLiteral("ID"));
    // Both key columns arrive named ID; the reservation's is the one selected last.
    for (int c = rapor.fieldCount() - 1; c >= 0; --c)
        if (rapor.fieldName(c).compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0)
            return rapor.field(c);
    return {};
}

}  // namespace receivables
