#include "Availability.h"

#include "Booking.h"
#include "DataModules.h"

namespace availability {

namespace {

// The window's span on the day `k` days after a booking's date (k = -1, 0, 1) touches or overlaps
// the booking's span. A booking whose end is before its start runs to that end on the next day,
// and so does a window whose end is before its start. The offsets are the program's own numbers;
// the window's times are bound.
QString touchesOnDay(int k, int windowEndDays, bool dates)
{
    auto plus = [](int days) { return days < 0 ? QStringLiteral(" - %1").arg(-days) : QStringLiteral(" + %1").arg(days); };
    QString clause = QStringLiteral("(");
    if (dates)
        clause += QStringLiteral("rezervasyon.REZERVASYON_TARIHI BETWEEN :D%1A AND :D%1B AND ").arg(k + 1);
    clause += QStringLiteral("rezervasyon.REZERVASYON_TARIHI + rezervasyon.baslama_saati <= "
                             "rezervasyon.REZERVASYON_TARIHI%1 + CAST(:T4 AS TIME) AND "
                             "rezervasyon.REZERVASYON_TARIHI + IIF(rezervasyon.bitis_saati < rezervasyon.baslama_saati, 1, 0)"
                             " + rezervasyon.bitis_saati >= rezervasyon.REZERVASYON_TARIHI%2 + CAST(:T3 AS TIME))")
                  .arg(plus(k + windowEndDays), plus(k));
    return clause;
}

}  // namespace

void Sorgula(Dataset& halls, const SearchWindow& w)
{
    const bool dates = w.from.isValid() && w.to.isValid();
    const bool times = w.start.isValid() && w.end.isValid();
    halls.close();
    halls.clearSql();
    // The date and time tests stand inside the join condition: a hall joins only the bookings
    // that block it, and a hall without one forms a group of its own with a count of 0.
    QString sql = QStringLiteral("select count(rezervasyon.id),salon_tanim.id,salon_tanim.salon, ")
                  + QStringLiteral(" rezervasyon.baslama_saati,rezervasyon.bitis_saati,rezervasyon.rezervasyon_tarihi  ")
                  + QStringLiteral(" from salon_tanim ")
                  + QStringLiteral(" left join   rezervasyon on (salon_tanim.id = rezervasyon.salon_id AND rezervasyon.sil <> 1 "
                                   "AND rezervasyon.REZERVASYON_ONAY <> 2)  ");
    // A booking of the day before the window may run past midnight into it, and with times a
    // window running past midnight reaches the day after: the dates are widened by a day each
    // way, which keeps the search on the date index, and the exact test follows.
    if (dates && !times)
        sql += QStringLiteral(" AND rezervasyon.REZERVASYON_TARIHI >=:T0 AND rezervasyon.REZERVASYON_TARIHI <=:T2 "
                              "AND (rezervasyon.REZERVASYON_TARIHI >=:T1 OR rezervasyon.bitis_saati < rezervasyon.baslama_saati) ");
    if (dates && times)
        sql += QStringLiteral(" AND rezervasyon.REZERVASYON_TARIHI >=:T0 AND rezervasyon.REZERVASYON_TARIHI <=:T5 ");
    if (times) {
        const int windowEndDays = w.end < w.start ? 1 : 0;
        sql += QStringLiteral(" AND (%1 OR %2 OR %3) ")
                   .arg(touchesOnDay(-1, windowEndDays, dates), touchesOnDay(0, windowEndDays, dates),
                        touchesOnDay(1, windowEndDays, dates));
    }
    sql += QStringLiteral(" group by salon_tanim.id,rezervasyon.id,salon_tanim.salon, rezervasyon.baslama_saati,"
                          "rezervasyon.bitis_saati,rezervasyon.rezervasyon_tarihi ")
           + QStringLiteral(" HAVING count(rezervasyon.id)=0  ");
    halls.addSql(sql);
    if (dates) {
        halls.setParam(QStringLiteral("T0"), w.from.addDays(-1));
        if (times) {
            halls.setParam(QStringLiteral("T5"), w.to.addDays(1));
            // The window's day is the booking's date plus k: the booking's date lies in the
            // window's dates moved back by k.
            for (int k = -1; k <= 1; ++k) {
                halls.setParam(QStringLiteral("D%1A").arg(k + 1), w.from.addDays(-k));
                halls.setParam(QStringLiteral("D%1B").arg(k + 1), w.to.addDays(-k));
            }
        } else {
            halls.setParam(QStringLiteral("T1"), w.from);
            halls.setParam(QStringLiteral("T2"), w.to);
        }
    }
    if (times) {
        halls.setParam(QStringLiteral("T3"), w.start);
        halls.setParam(QStringLiteral("T4"), w.end);
    }
    halls.open();
}

void startReservation(TFrm_DataModule& dm, const QVariant& hall, const SearchWindow& w)
{
    Dataset& r = dm.Tbl_Rezervasyon;
    dm.Tbl_Tanimlar.open();  // the numbers are drawn before the editor opens its datasets
    booking::beginNew(dm);   // dated and numbered as "Rezervasyon Ekle" does
    if (w.from.isValid())
        r.setField(QStringLiteral("REZERVASYON_TARIHI"), w.from);
    if (!hall.isNull() && hall.isValid())
        r.setField(QStringLiteral("SALON_ID"), hall);
    if (w.start.isValid() || w.end.isValid()) {
        r.setField(QStringLiteral("BASLAMA_SAATI"), w.start.isValid() ? w.start : QTime(0, 0));
        r.setField(QStringLiteral("BITIS_SAATI"), w.end.isValid() ? w.end : QTime(0, 0));
    }
    r.post();
    r.edit();
}

}  // namespace availability
