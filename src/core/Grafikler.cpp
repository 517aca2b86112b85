/*
 * Computes the four charts of a period. Each chart runs one grouped statement through each(), in
 * Transaction1, with the period bound as T1 and T2, and folds every row into twelve monthly slots.
 * monthIndex places a row by its year and month columns, counted from the period's first month,
 * and rows outside the period are dropped. Amounts become integer cents as they are read.
 * statementOf picks the statement by the Grafik value's position, so its array and the enum must
 * keep the same order.
 */
#include "Grafikler.h"

#include "DataModules.h"
#include "Firebird.h"

#include <functional>

namespace grafikler {

namespace {

// Collections count as in "Tahsilat Sorgulama" (neither retired nor cancelled bookings, none
// whose booking is gone), expenses as in the expense list (all of them): both by their own date.
const QString kGelirGider = QStringLiteral(
    "select YIL, AY, sum(TAHSILAT), sum(GIDER) from (\n"
    "  select extract(year from REZERVASYON_TAHSILAT.TARIH) YIL, extract(month from REZERVASYON_TAHSILAT.TARIH) AY,\n"
    "    REZERVASYON_TAHSILAT.TUTAR TAHSILAT, cast(0 as numeric(18,2)) GIDER\n"
    "  from REZERVASYON_TAHSILAT\n"
    "  left outer join rezervasyon on (REZERVASYON_TAHSILAT.rezervasyon_id = rezervasyon.id)\n"
    "  where rezervasyon.sil <> 1 AND rezervasyon.REZERVASYON_ONAY <> 2\n"
    "  AND REZERVASYON_TAHSILAT.TARIH >=:T1 AND REZERVASYON_TAHSILAT.TARIH <=:T2\n"
    "  union all\n"
    "  select extract(year from gider.TARIH), extract(month from gider.TARIH), cast(0 as numeric(18,2)), gider.TUTAR\n"
    "  from gider where gider.TARIH >=:T1 AND gider.TARIH <=:T2\n"
    ") group by YIL, AY");

// A status outside the three codes (or none) belongs to no stack.
const QString kRezervasyonlar = QStringLiteral(
    "select extract(year from REZERVASYON_TARIHI), extract(month from REZERVASYON_TARIHI), REZERVASYON_ONAY, count(*)\n"
    "from rezervasyon\n"
    "where sil <> 1 AND REZERVASYON_ONAY in (0, 1, 2)\n"
    "AND REZERVASYON_TARIHI >=:T1 AND REZERVASYON_TARIHI <=:T2\n"
    "group by 1, 2, 3");

// Live bookings as the clash check and the free hall search count them, grouped straight from the
// bookings of the year; every hall of the catalogue comes once more without a month, so that a
// hall without a booking in the year still has its row.
const QString kSalonDolulugu = QStringLiteral(
    "select ID, SALON, YIL, AY, GUN from (\n"
    "  select salon_tanim.ID, salon_tanim.SALON, cast(null as smallint) YIL, cast(null as smallint) AY, 0 GUN\n"
    "  from salon_tanim\n"
    "  union all\n"
    "  select salon_tanim.ID, salon_tanim.SALON, extract(year from rezervasyon.REZERVASYON_TARIHI),\n"
    "    extract(month from rezervasyon.REZERVASYON_TARIHI), count(distinct rezervasyon.REZERVASYON_TARIHI)\n"
    "  from rezervasyon\n"
    "  join salon_tanim on (salon_tanim.id = rezervasyon.salon_id)\n"
    "  where rezervasyon.sil <> 1 AND rezervasyon.REZERVASYON_ONAY <> 2\n"
    "  AND rezervasyon.REZERVASYON_TARIHI >=:T1 AND rezervasyon.REZERVASYON_TARIHI <=:T2\n"
    "  group by 1, 2, 3, 4\n"
    ") order by SALON, ID, YIL nulls first, AY");

// Instalments with no matching booking are dropped as well: their rezervasyon columns are null, so
// the sil and REZERVASYON_ONAY tests are not true for them.
const QString kTahsilatBeklentisi = QStringLiteral(
    "select extract(year from taksit.VADE_TARIHI), extract(month from taksit.VADE_TARIHI), sum(taksit.TUTAR), count(*)\n"
    "from taksit\n"
    "left outer join rezervasyon on (taksit.rezervasyon_id = rezervasyon.id)\n"
    "where ODENDIMI=1 AND rezervasyon.sil <> 1 AND rezervasyon.REZERVASYON_ONAY <> 2\n"
    "AND taksit.VADE_TARIHI >=:T1 AND taksit.VADE_TARIHI <=:T2\n"
    "group by 1, 2");

// Rounds to the nearest cent, which absorbs binary error. For 12.34, times 100 gives 1233.9999…,
// which qRound64 makes 1234. A null counts as zero.
qint64 cents(const QVariant& v) { return v.isNull() ? 0 : qRound64(v.toDouble() * 100.0); }

// Runs a chart's statement over `period` and hands every row to `row`.
void each(TFrm_DataModule& dm, Grafik grafik, const query::Period& period, const std::function<void(db::Statement&)>& row)
{
    db::Statement s(dm.Database, dm.Transaction1);
    s.prepare(statementOf(grafik));
    s.setParameter(QStringLiteral("T1"), period.from);
    s.setParameter(QStringLiteral("T2"), period.to);
    s.open();
    while (s.fetch())
        row(s);
    s.closeCursor();
}

int indexOf(const query::Period& period, db::Statement& s, int yearColumn)
{
    // The hall catalogue rows of kSalonDolulugu carry a null year. They get -1 and only register
    // the hall.
    if (s.isNull(yearColumn))
        return -1;
    return monthIndex(period, s.value(yearColumn).toInt(), s.value(yearColumn + 1).toInt());
}

}  // namespace

query::Period yearOf(int year) { return {QDate(year, 1, 1), QDate(year, 12, 31)}; }

query::Period expectationOf(int year, const QDate& today)
{
    // The period starts on the first day of today's month in `year` and ends the day before that
    // month a year later. With today in March, it runs from 1 March of `year` to the last day of
    // February of the next year.
    const QDate first(year, today.month(), 1);
    return {first, first.addMonths(12).addDays(-1)};
}

std::array<QDate, 12> monthsOf(const query::Period& period)
{
    std::array<QDate, 12> out;
    for (int m = 0; m < 12; ++m)
        out[size_t(m)] = period.from.addMonths(m);
    return out;
}

int monthIndex(const query::Period& period, int year, int month)
{
    // Counts months from the period's first month. For a period starting in March of Y, February
    // of Y+1 gives 12 + (2 - 3) = 11, and January of Y gives -2, which becomes -1.
    const int i = (year - period.from.year()) * 12 + (month - period.from.month());
    return i >= 0 && i < 12 ? i : -1;
}

double SalonDolulugu::oran(int salon, int month) const
{
    const int days = gunSayisi[size_t(month)];
    // A month with no day count yields 0 instead of dividing by zero.
    return days ? 100.0 * salonlar[salon].doluGun[size_t(month)] / days : 0.0;
}

double SalonDolulugu::yillikOran(int salon) const
{
    int full = 0, days = 0;
    for (size_t m = 0; m < 12; ++m) {
        full += salonlar[salon].doluGun[m];
        days += gunSayisi[m];
    }
    // Weighs months by their length: 30 full days over a 365-day period give about 8.2.
    return days ? 100.0 * full / days : 0.0;
}

const QString& statementOf(Grafik grafik)
{
    static const QString statements[] = {kGelirGider, kRezervasyonlar, kSalonDolulugu, kTahsilatBeklentisi};
    return statements[int(grafik)];
}

GelirGider gelirGider(TFrm_DataModule& dm, const query::Period& year)
{
    GelirGider out;
    each(dm, Grafik::GelirGider, year, [&](db::Statement& s) {
        const int m = indexOf(year, s, 0);
        if (m < 0)
            return;
        out.tahsilat[size_t(m)] += cents(s.value(2));
        out.gider[size_t(m)] += cents(s.value(3));
    });
    return out;
}

Rezervasyonlar rezervasyonlar(TFrm_DataModule& dm, const query::Period& year)
{
    Rezervasyonlar out;
    each(dm, Grafik::Rezervasyonlar, year, [&](db::Statement& s) {
        const int m = indexOf(year, s, 0);
        const int onay = s.value(2).toInt();
        // The statement asks only for codes 0 to 2. This check keeps any other value from indexing
        // past the three-status array.
        if (m < 0 || onay < 0 || onay > 2)
            return;
        out.adet[size_t(m)][size_t(onay)] += s.value(3).toInt();
    });
    return out;
}

SalonDolulugu salonDolulugu(TFrm_DataModule& dm, const query::Period& year)
{
    SalonDolulugu out;
    const auto months = monthsOf(year);
    for (size_t m = 0; m < 12; ++m)
        out.gunSayisi[m] = months[m].daysInMonth();
    each(dm, Grafik::SalonDolulugu, year, [&](db::Statement& s) {
        const QVariant id = s.value(0);
        // Rows are ordered by SALON, then ID, so a hall's rows arrive together, with its catalogue
        // row first (null year first). A changed ID starts the next hall.
        if (out.salonlar.isEmpty() || out.salonlar.last().id != id)
            out.salonlar.append({id, s.value(1).toString(), {}});
        const int m = indexOf(year, s, 2);
        if (m >= 0)
            out.salonlar.last().doluGun[size_t(m)] = s.value(4).toInt();
    });
    return out;
}

TahsilatBeklentisi tahsilatBeklentisi(TFrm_DataModule& dm, const query::Period& months)
{
    TahsilatBeklentisi out;
    each(dm, Grafik::TahsilatBeklentisi, months, [&](db::Statement& s) {
        const int m = indexOf(months, s, 0);
        if (m < 0)
            return;
        out.tutar[size_t(m)] += cents(s.value(2));
        out.adet[size_t(m)] += s.value(3).toInt();
    });
    return out;
}

}  // namespace grafikler
