/*
 * Reads one month of bookings into a dataset and indexes its rows by hall and day for the
 * occupancy calendar. Ay_Oku composes and opens the dataset. Hucreler::build then files each row
 * as a block under its hall and date, adds a next-morning block for bookings that end before they
 * start, orders each cell and keeps each hall's largest cell size. Blocks hold dataset row
 * numbers, so build must run again after the dataset is reopened.
 */
#include "Takvim.h"

#include "Codes.h"
#include "Dataset.h"

#include <QTime>
#include <algorithm>

namespace takvim {

namespace {

// The columns the calendar shows and its tooltip tells; the joins give the slot and type names.
const QString kSelect = QStringLiteral(
    "select r.ID, r.SALON_ID, r.REZERVASYON_TARIHI, r.BASLAMA_SAATI, r.BITIS_SAATI, r.REZERVASYON_ONAY,"
    " r.REZERVASYON_NO, r.AD_UNVAN, r.TOPLAM_KISI, r.TOPLAM_TUTAR, r.BAKIYE_TUTAR, z.ZAMAN, b.BANKET"
    " from REZERVASYON r"
    " left outer join ZAMAN_TANIM z on (z.ID = r.ZAMAN_ID)"
    " left outer join BANKET_TANIM b on (b.ID = r.BANKET_ID)"
    // The day before the month is read only for bookings that reach past its midnight.
    " where r.REZERVASYON_TARIHI >= :onceki and r.REZERVASYON_TARIHI <= :son"
    " and (r.REZERVASYON_TARIHI >= :ilk or r.BITIS_SAATI < r.BASLAMA_SAATI)"
    " and coalesce(r.SIL, 0) = 0");

// The hall goes in the high 32 bits and the Julian day in the low 32, so hall 3 on Julian day
// 2460000 gives (3 << 32) | 2460000; build reads the hall back with `>> 32`.
qint64 cellKey(int hall, const QDate& day) { return (qint64(hall) << 32) | quint32(day.toJulianDay() & 0xffffffff); }

}  // namespace

Ay ayOf(const QDate& anyDay)
{
    const QDate ilk(anyDay.year(), anyDay.month(), 1);
    // The first of the next month less one day is the last day, so a 30-day month gives the 1st
    // and the 30th.
    return {ilk, ilk.addMonths(1).addDays(-1)};
}

void Ay_Oku(Dataset& month, const QDate& anyDay)
{
    const Ay ay = ayOf(anyDay);
    // Closed first so the statements and parameters change on a closed dataset.
    month.close();
    month.setSelectSql(kSelect + QStringLiteral(" order by r.REZERVASYON_TARIHI, r.BASLAMA_SAATI"));
    month.setRefreshSql(kSelect + QStringLiteral(" and r.ID = :OLD_ID"));
    // The day before the month is bound so last night's bookings that run past midnight reach the
    // first morning.
    month.setParam(QStringLiteral("onceki"), ay.ilk.addDays(-1));
    month.setParam(QStringLiteral("ilk"), ay.ilk);
    month.setParam(QStringLiteral("son"), ay.son);
    month.open();
}

void Hucreler::build(Dataset& month, const Ay& ay, bool iptaller)
{
    // Cleared first so a closed dataset leaves an empty calendar rather than the last month's
    // cells.
    cells_.clear();
    most_.clear();
    if (!month.isOpen())
        return;
    const int hallCol = month.fieldIndex(QStringLiteral("SALON_ID"));
    const int dayCol = month.fieldIndex(QStringLiteral("REZERVASYON_TARIHI"));
    const int startCol = month.fieldIndex(QStringLiteral("BASLAMA_SAATI"));
    const int endCol = month.fieldIndex(QStringLiteral("BITIS_SAATI"));
    const int onayCol = month.fieldIndex(QStringLiteral("REZERVASYON_ONAY"));
    for (int row = 0; row < month.recordCount(); ++row) {
        const QVariant hall = month.value(row, hallCol);
        if (hall.isNull())
            continue;
        if (!iptaller && rezervasyonOnay(month.value(row, onayCol)) == RezervasyonOnay::Cancelled)
            continue;
        const QDate day = month.value(row, dayCol).toDate();
        const QVariant start = month.value(row, startCol);
        const QVariant end = month.value(row, endCol);
        // An end earlier than the start means the booking crosses midnight; without both times it
        // is treated as one day.
        const bool pastMidnight = !start.isNull() && !end.isNull() && end.toTime() < start.toTime();
        // Rows of the day before the month fail this test and show only through their next-morning
        // block.
        if (day >= ay.ilk && day <= ay.son)
            cells_[cellKey(hall.toInt(), day)].append({row, false});
        // A booking on the month's last night gets no block, since its next morning is outside the
        // month.
        if (pastMidnight && day.addDays(1) >= ay.ilk && day.addDays(1) <= ay.son)
            cells_[cellKey(hall.toInt(), day.addDays(1))].append({row, true});
    }
    for (auto it = cells_.begin(); it != cells_.end(); ++it) {
        QList<Blok>& blocks = it.value();
        // Next-morning blocks sort first, then by start time, with rows lacking a valid start
        // last; the stable sort keeps dataset order among equal blocks.
        std::stable_sort(blocks.begin(), blocks.end(), [&](const Blok& a, const Blok& b) {
            if (a.ertesiGun != b.ertesiGun)
                return a.ertesiGun;
            const QTime ta = month.value(a.row, startCol).toTime(), tb = month.value(b.row, startCol).toTime();
            return ta.isValid() && (!tb.isValid() || ta < tb);
        });
        const int hall = int(it.key() >> 32);
        most_[hall] = std::max(most_.value(hall), int(blocks.size()));
    }
}

QList<Blok> Hucreler::at(const QVariant& hall, const QDate& day) const
{
    // A hall and day with no bookings give an empty list.
    return cells_.value(cellKey(hall.toInt(), day));
}

}  // namespace takvim
