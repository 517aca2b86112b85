/*
 * Counts the rows that point at a catalogue entry by picking a count query and a transaction for
 * the entry kind, then running it with the key bound.
 */
#include "CatalogueUse.h"

#include "DataModules.h"

namespace catalogueuse {

int count(TFrm_DataModule& dm, Entry entry, const QVariant& id)
{
    const char* sql = nullptr;
    db::Transaction* tr = &dm.Transaction;
    switch (entry) {
    case Entry::Hall: sql = "select count(*) from REZERVASYON where SALON_ID = :id"; break;
    case Entry::TimeSlot: sql = "select count(*) from REZERVASYON where ZAMAN_ID = :id"; break;
    case Entry::ReservationType: sql = "select count(*) from REZERVASYON where BANKET_ID = :id"; break;
    case Entry::HallLayout: sql = "select count(*) from REZERVASYON where SALON_DUZENI_ID = :id"; break;
    case Entry::ExpenseType:
        sql = "select count(*) from GIDER where GIDER_TURU = :id";
        // Expenses are counted in Transaction1 and bookings in Transaction, so each count reads
        // through the transaction its rows are written in.
        tr = &dm.Transaction1;
        break;
    }
    // A null or invalid key counts as unused and returns 0 before any query runs.
    if (id.isNull() || !id.isValid())
        return 0;
    db::Statement s(dm.Database, *tr);
    s.prepare(QLatin1String(sql));
    s.setParameter(QStringLiteral("id"), id);
    s.execute();
    return s.value(0).toInt();
}

}  // namespace catalogueuse
