#include "Availability.h"

#include "Booking.h"
#include "DataModules.h"

namespace availability {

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
    if (dates)
        sql += QStringLiteral(" AND rezervasyon.REZERVASYON_TARIHI >=:T1 AND rezervasyon.REZERVASYON_TARIHI <=:T2 ");
    if (times)
        sql += QStringLiteral(" AND ((rezervasyon.baslama_saati>=:T3 AND rezervasyon.baslama_saati<=:T4 ) OR "
                              "(rezervasyon.bitis_saati>=:T3 AND rezervasyon.bitis_saati<=:T4 ) OR "
                              "(rezervasyon.baslama_saati<=:T3 AND rezervasyon.bitis_saati>=:T4 )) ");
    sql += QStringLiteral(" group by salon_tanim.id,rezervasyon.id,salon_tanim.salon, rezervasyon.baslama_saati,"
                          "rezervasyon.bitis_saati,rezervasyon.rezervasyon_tarihi ")
           + QStringLiteral(" HAVING count(rezervasyon.id)=0  ");
    halls.addSql(sql);
    if (dates) {
        halls.setParam(QStringLiteral("T1"), w.from);
        halls.setParam(QStringLiteral("T2"), w.to);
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
