/*
 * Builds the four summary report statements: reservation list, overall sums, income per banquet
 * and expenses per type. Each statement is fixed lines plus an optional status condition, an
 * optional period condition and a tail, and query::run puts them together with a filter's values.
 * The statements are built once into a static array indexed by Rapor, so that array's order must
 * follow the enum's. Profit is the income total minus the expense total, added up in whole cents.
 */
#include "Summaries.h"

#include "Dataset.h"
#include "Failure.h"

namespace summaries {

namespace {

// Both lines start with AND, so they only follow a fixed where. Their :T1, :T2 and :T3 take the
// period and status handed to query::run.
const QString kStatusLine = QStringLiteral("AND REZERVASYON_ONAY =:T3");
const QString kEventPeriodLine = QStringLiteral("AND REZERVASYON_TARIHI >=:T1 AND REZERVASYON_TARIHI <=:T2");

query::Statement toplamlar()
{
    return {{QStringLiteral("select"), QStringLiteral("rezervasyon.id,"), QStringLiteral("rezervasyon.REZERVASYON_ONAY,"),
             QStringLiteral("rezervasyon.ad_unvan,"), QStringLiteral("rezervasyon.telefon,"),
             QStringLiteral("rezervasyon.gsm,"), QStringLiteral("rezervasyon.bakiye_tutar,"),
             QStringLiteral("rezervasyon.tahsilat_tutar,"), QStringLiteral("rezervasyon.toplam_tutar,"),
             QStringLiteral("rezervasyon.rezervasyon_tarihi,"), QStringLiteral("rezervasyon.rezervasyon_no,rezervasyon.id"),
             QStringLiteral("from rezervasyon"), QStringLiteral("where rezervasyon.sil <> 1")},
            kStatusLine,
            kEventPeriodLine,
            QStringLiteral("ORDER BY rezervasyon.ad_unvan, REZERVASYON_TARIHI")};
}

query::Statement genelDurum()
{
    return {{QStringLiteral("select"), QStringLiteral("sum(SALON_TUTAR) st,"), QStringLiteral("sum(MENU_TUTAR) mt,"),
             QStringLiteral("sum(SERVIS_HIZMET_TUTAR) sht,"), QStringLiteral("sum(OZEL_SUSLEME_TUTAR) ost,"),
             QStringLiteral("sum(OZEL_ISTEK_TUTAR) oit,"), QStringLiteral("sum(EKIPMAN_TUTAR) et,"),
             QStringLiteral("sum(TOPLAM_TUTAR) tt,"), QStringLiteral("sum(TAHSILAT_TUTAR) tat,"),
             QStringLiteral("sum(BAKIYE_TUTAR) bt"), QStringLiteral("from rezervasyon"),
             QStringLiteral("where rezervasyon.sil <> 1")},
            kStatusLine,
            kEventPeriodLine,
            {}};
}

// Income fixes its status in its own where and has no status line, so a filter's status has no
// effect on it.
query::Statement gelir()
{
    return {{QStringLiteral("select"), QStringLiteral("banket_tanim.banket,"), QStringLiteral("count(*) miktar,"),
             QStringLiteral("sum(TOPLAM_TUTAR) toplam,"), QStringLiteral("sum(TAHSILAT_TUTAR) tahsilat,"),
             QStringLiteral("sum(BAKIYE_TUTAR) bakiye"), QStringLiteral("from rezervasyon"),
             QStringLiteral("left outer join banket_tanim on (rezervasyon.banket_id = banket_tanim.id)"),
             QStringLiteral("where sil <> 1 AND REZERVASYON_ONAY <> 2")},
            {},
            kEventPeriodLine,
            QStringLiteral("group by banket_tanim.banket")};
}

// Without a period the expense statement has no condition at all: its period line is its where.
query::Statement gider()
{
    return {{QStringLiteral("select"), QStringLiteral("gider_turu.gider_turu,"), QStringLiteral("count(*) adet,"),
             QStringLiteral("sum(miktar) tmiktar,"), QStringLiteral("sum(tutar) ttutar"), QStringLiteral("from gider"),
             QStringLiteral("left outer join gider_turu on (gider.gider_turu = gider_turu.id)")},
            {},
            QStringLiteral("where tarih >=:T1 AND tarih <=:T2"),
            QStringLiteral("group by gider_turu.gider_turu")};
}

}  // namespace

const query::Statement& statementOf(Rapor rapor)
{
    // A function-local static is built on first use only, and that construction is thread-safe
    // under C++11.
    static const query::Statement reports[] = {toplamlar(), genelDurum(), gelir(), gider()};
    return reports[int(rapor)];
}

// Each line says what the statement's conditions say; a change to one is a change to the other.
QString scopeOf(Rapor rapor)
{
    // Gelir and Gider break out of the switch and share the one text that covers both halves of
    // the profit report.
    switch (rapor) {
    case Rapor::Toplamlar:
    case Rapor::GenelDurum:
        return QStringLiteral("Silinen rezervasyonlar dahil değildir; \"Tümü\" seçiliyken iptal edilenler dahildir.");
    case Rapor::Gelir:
    case Rapor::Gider:
        break;
    }
    return QStringLiteral("Gelire iptal edilen ve silinen rezervasyonlar dahil değildir; giderlerin tümü gider "
                          "tarihine göre dahildir.");
}

void Sorgula(Dataset& rapor, Rapor which, const Filter& filter)
{
    query::run(rapor, statementOf(which), filter.period, filter.onay);
}

void Kar_Zarar(Dataset& gelirler, Dataset& giderler, const query::Period& period)
{
    // The status is left empty, since neither statement has a status line.
    Sorgula(gelirler, Rapor::Gelir, {period, {}});
    Sorgula(giderler, Rapor::Gider, {period, {}});
}

namespace {

// Amounts are exact to the cent in the database: they are added as cents.
qint64 centsOf(Dataset& ds, const QString& field)
{
    // A dataset that was never opened counts as zero, so net works before a report has been run.
    if (!ds.isOpen())
        return 0;
    const int column = ds.fieldIndex(field);
    if (column < 0)
        throw err::MisuseError(QStringLiteral("%1 alanı yok: %2").arg(field, ds.name()));
    qint64 cents = 0;
    for (int r = 0; r < ds.recordCount(); ++r)
        cents += qRound64(ds.value(r, column).toDouble() * 100.0);
    return cents;
}

}  // namespace

double net(Dataset& gelir, Dataset& gider)
{
    // The names are the upper-case forms of the aliases toplam and ttutar. For example, income
    // rows 1500.50 and 250.25 give 175075 cents and an expense of 400.10 gives 40010, so the net
    // is 134065 cents, or 1340.65.
    return double(centsOf(gelir, QStringLiteral("TOPLAM")) - centsOf(gider, QStringLiteral("TTUTAR"))) / 100.0;
}

// The Toplamlar statement selects rezervasyon.id as both its first and its last column. The key is
// read through query::lastField.
QVariant reservationKey(Dataset& rapor) { return query::lastField(rapor, QStringLiteral("ID")); }

}  // namespace summaries
