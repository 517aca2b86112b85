/*
 * Builds one select for each reminder group over live bookings, with its dates left as named
 * parameters. It runs that select on a dataset and reads back the count and the sum the database
 * puts on every row. statementOf picks the statement, Sorgula binds :bugun, :yarin and :son from a
 * Period and opens it, and figures reads the first row. anyRows runs the groups in turn on one
 * scratch dataset. The two settings readers leave Tbl_Tanimlar open or closed as they found it.
 */
#include "Reminders.h"

#include "Codes.h"
#include "DataModules.h"
#include "Dataset.h"

namespace reminders {

namespace {

// The customer's phone: the line phone, or the mobile when there is none.
const char* const kPhone = "coalesce(nullif(trim(r.telefon), ''), r.gsm) as telefon";

// Live bookings only, as every list of the program counts them: not cancelled, not retired.
const char* const kLive = "r.rezervasyon_onay <> 2 and r.sil <> 1";

// Placeholders fill in order: date column, days expression, phone, amount (used twice, as TUTAR
// and in the sum), the group's filter, the live filter, the ordering; every part is the program's
// own constant text.
QString bookings(const char* date, const char* days, const char* amount, const char* where, const char* order)
{
    // The over () windows span the whole result, so each row repeats the group's totals: rows of
    // 100, 200 and 50 each carry adet 3 and toplam 350.
    return QStringLiteral("select r.id as rez_id, %1 as tarih, r.baslama_saati as saat, %2 as gun,"
                          " r.rezervasyon_tarihi, s.salon, r.ad_unvan, %3, r.toplam_kisi as kisi, %4 as tutar,"
                          " count(*) over () as adet, sum(%4) over () as toplam"
                          " from rezervasyon r left outer join salon_tanim s on (r.salon_id = s.id)"
                          " where %5 and %6 order by %7")
        .arg(QLatin1String(date), QLatin1String(days), QLatin1String(kPhone), QLatin1String(amount),
             QLatin1String(where), QLatin1String(kLive), QLatin1String(order));
}

// Unpaid instalments (ODENDIMI 1) are found by their state and due date together, so the years of
// paid ones are never read.
QString instalments(const char* days, const char* where)
{
    return QStringLiteral("select r.id as rez_id, t.vade_tarihi as tarih, r.baslama_saati as saat, %1 as gun,"
                          " r.rezervasyon_tarihi, s.salon, r.ad_unvan, %2, r.toplam_kisi as kisi, t.tutar,"
                          " count(*) over () as adet, sum(t.tutar) over () as toplam"
                          " from taksit t join rezervasyon r on (t.rezervasyon_id = r.id)"
                          " left outer join salon_tanim s on (r.salon_id = s.id)"
                          " where t.odendimi = 1 and %3 and %4 order by t.vade_tarihi, r.ad_unvan")
        .arg(QLatin1String(days), QLatin1String(kPhone), QLatin1String(where), QLatin1String(kLive));
}

QString statementOf(Grup grup)
{
    switch (grup) {
    case Grup::Etkinlik:
        // Today and tomorrow only, whatever the reminder days; GUN stays null here.
        return bookings("r.rezervasyon_tarihi", "cast(null as integer)", "r.bakiye_tutar",
                        "r.rezervasyon_tarihi >= :bugun and r.rezervasyon_tarihi <= :yarin",
                        "r.rezervasyon_tarihi, r.baslama_saati, s.salon");
    case Grup::GecikenTaksit:
        // Days past due: an instalment due three days before today gives 3.
        return instalments("cast(datediff(day from t.vade_tarihi to cast(:bugun as date)) as integer)",
                           "t.vade_tarihi < :bugun");
    case Grup::YaklasanTaksit:
        // Days left: one due today gives 0, so the window runs from today through :son inclusive.
        return instalments("cast(datediff(day from cast(:bugun as date) to t.vade_tarihi) as integer)",
                           "t.vade_tarihi >= :bugun and t.vade_tarihi <= :son");
    case Grup::Opsiyon:
        // Held bookings only (waiting for confirmation), by their option date: lapsed ones
        // whatever their age, and those whose option runs out within the reminder days.
        return bookings("r.opsiyon_tarihi", "cast(datediff(day from cast(:bugun as date) to r.opsiyon_tarihi) as integer)",
                        "r.toplam_tutar", "r.rezervasyon_onay = 0 and r.opsiyon_tarihi <= :son",
                        "r.opsiyon_tarihi, r.rezervasyon_tarihi");
    case Grup::Bakiye:
        // Only bookings still owing something, from today to the end of the reminder days.
        return bookings("r.rezervasyon_tarihi", "cast(datediff(day from cast(:bugun as date) to r.rezervasyon_tarihi) as integer)",
                        "r.bakiye_tutar",
                        "r.rezervasyon_tarihi >= :bugun and r.rezervasyon_tarihi <= :son and r.bakiye_tutar > 0",
                        "r.rezervasyon_tarihi, r.baslama_saati, s.salon");
    }
    // Reached only for a value outside the enumeration, giving an empty statement.
    return {};
}

}  // namespace

QList<Grup> allGroups()
{
    // This order is the order in which anyRows tries the groups.
    return {Grup::Etkinlik, Grup::GecikenTaksit, Grup::YaklasanTaksit, Grup::Opsiyon, Grup::Bakiye};
}

QString caption(Grup grup)
{
    switch (grup) {
    case Grup::Etkinlik: return QStringLiteral("Bugünkü ve Yarınki Etkinlikler");
    case Grup::GecikenTaksit: return QStringLiteral("Vadesi Geçen Taksitler");
    case Grup::YaklasanTaksit: return QStringLiteral("Vadesi Yaklaşan Taksitler");
    case Grup::Opsiyon: return QStringLiteral("Opsiyonu Dolan Rezervasyonlar");
    case Grup::Bakiye: return QStringLiteral("Bakiyesi Kalan Yakın Etkinlikler");
    }
    return {};
}

int reminderDays(TFrm_DataModule& dm)
{
    Dataset& t = dm.Tbl_Tanimlar;
    const bool wasOpen = t.isOpen();
    t.open();
    // No settings row reads as 0 days.
    const int days = t.isEmpty() ? 0 : t.field(QStringLiteral("HATIRLATMA_GUN")).toInt();
    if (!wasOpen)
        t.close();
    // A negative setting counts as 0, so the window is today alone.
    return std::max(days, 0);
}

bool shownAtSignIn(TFrm_DataModule& dm)
{
    Dataset& t = dm.Tbl_Tanimlar;
    const bool wasOpen = t.isOpen();
    t.open();
    // Only the exact text "True" shows the reminders; an empty or other value hides them.
    const bool shown = !t.isEmpty() && t.field(QStringLiteral("GIRISTE_GOSTER")).toString() == QLatin1String("True");
    if (!wasOpen)
        t.close();
    return shown;
}

void Sorgula(Dataset& rows, Grup grup, const Period& period)
{
    // Closed first so the statement can be replaced.
    rows.close();
    rows.setSelectSql(statementOf(grup));
    const QDate today = period.today;
    // Each statement names only some of the three dates, so only those it contains are bound.
    // Today 10 March with 7 days gives bugun 10, yarin 11 and son 17 March.
    for (const auto& [name, day] : {std::pair{"bugun", today}, {"yarin", today.addDays(1)},
                                    {"son", today.addDays(std::max(period.days, 0))}})
        if (rows.selectSql().contains(QLatin1Char(':') + QLatin1String(name)))
            rows.setParam(QLatin1String(name), day);
    rows.open();
}

Figures figures(Dataset& rows)
{
    // A closed or empty group reads as count 0 and sum 0.
    if (!rows.isOpen() || rows.isEmpty())
        return {};
    // The lowercase aliases of the statement come back upper-cased by the engine.
    const int adet = rows.fieldIndex(QStringLiteral("ADET"));
    const int toplam = rows.fieldIndex(QStringLiteral("TOPLAM"));
    return {rows.value(0, adet).toInt(), rows.value(0, toplam).toDouble()};
}

bool anyRows(TFrm_DataModule& dm, const Period& period)
{
    Dataset rows(dm.Database, dm.Transaction1, QStringLiteral("Tbl_Hatirlatma_Sorgu"));
    for (Grup grup : allGroups()) {
        // Stops at the first group with a row, so the groups after it are never queried.
        Sorgula(rows, grup, period);
        if (!rows.isEmpty())
            return true;
    }
    return false;
}

bool optionLapsed(const QVariant& status, const QVariant& optionDate, const QDate& today)
{
    // Only a date strictly before today has lapsed; an option ending today, or a null date, does
    // not.
    return rezervasyonOnay(status) == RezervasyonOnay::Awaiting && !optionDate.isNull() && optionDate.isValid() &&
           optionDate.toDate() < today;
}

}  // namespace reminders
