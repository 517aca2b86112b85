// The occupancy calendar's month over 1,000,000 bookings against the same over 10,000 (12 halls,
// the same bookings per day; only the span of dates is 100 times longer). Prints the two months'
// open times, the open against a bare fetch of the same month's rows on the object API
// ("oran (çıplak okuma): Y"), and last "oran: X" (1M / 10k, should stay near 1).
#include "BenchSupport.h"
#include "DataFolder.h"
#include "DataModules.h"
#include "Takvim.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::kLogin;
constexpr int kHalls = 12;
constexpr int kPerHallAndDay = 2;  // an afternoon, and an evening running past midnight
const QDate kFirstDay(1900, 1, 1);

int daysFor(int bookings) { return bookings / (kHalls * kPerHallAndDay); }

// The engine writes the rows itself, a block of days per statement, with the reservation's
// trigger and its secondary indexes switched off meanwhile (the totals are written as the
// trigger would leave them on a booking without lines; the indexes are built once at the end):
// a million bookings in about a minute, where one insert per booking from here takes several.
void generate(TFrm_DataModule& dm, int bookings)
{
    db::Transaction& tr = dm.Transaction;
    for (int h = 1; h <= kHalls; ++h)
        dm.Database.executeImmediate(QStringLiteral("insert into SALON_TANIM (ID, SALON, FIYAT) values (%1, 'Salon %1', 1000)").arg(h), tr);
    dm.Database.executeImmediate(QStringLiteral("insert into ZAMAN_TANIM (ID, ZAMAN) values (1, 'Öğle')"), tr);
    dm.Database.executeImmediate(QStringLiteral("insert into ZAMAN_TANIM (ID, ZAMAN) values (2, 'Akşam')"), tr);
    dm.Database.executeImmediate(QStringLiteral("insert into BANKET_TANIM (ID, BANKET) values (1, 'Düğün')"), tr);
    tr.commit();
    const QStringList indexes{QStringLiteral("IX_REZERVASYON_TARIH"), QStringLiteral("IX_REZERVASYON_SALON_TARIH"),
                              QStringLiteral("IX_REZERVASYON_NO"), QStringLiteral("IX_REZERVASYON_SOZ_NO")};
    dm.Database.executeImmediate(QStringLiteral("ALTER TRIGGER REZERVASYON_BIU INACTIVE"), tr);
    for (const QString& index : indexes)
        dm.Database.executeImmediate(QStringLiteral("ALTER INDEX %1 INACTIVE").arg(index), tr);
    tr.commit();
    const int days = daysFor(bookings);
    constexpr int kDaysPerBlock = 2000;
    for (int from = 0; from < days; from += kDaysPerBlock) {
        const int to = std::min(days, from + kDaysPerBlock);
        dm.Database.executeImmediate(
            QStringLiteral(
                "EXECUTE BLOCK AS\n"
                "DECLARE id INTEGER; DECLARE d INTEGER; DECLARE h INTEGER; DECLARE s INTEGER;\n"
                "BEGIN\n"
                "  d = %1; id = %1 * %3 * %4;\n"
                "  WHILE (d < %2) DO BEGIN\n"
                "    h = 1;\n"
                "    WHILE (h <= %3) DO BEGIN\n"
                "      s = 0;\n"
                "      WHILE (s < %4) DO BEGIN\n"
                "        id = id + 1;\n"
                "        INSERT INTO REZERVASYON (ID, REZERVASYON_NO, SOZLESME_NO, REZERVASYON_TARIHI, SALON_ID, ZAMAN_ID, BANKET_ID,"
                " BASLAMA_SAATI, BITIS_SAATI, REZERVASYON_ONAY, SIL, AD_UNVAN, TOPLAM_KISI, SALON_TUTAR, TOPLAM_TUTAR,"
                " TAHSILAT_TUTAR, BAKIYE_TUTAR)"
                " VALUES (:id, LPAD(:id, 7, '0'), LPAD(:id, 7, '0'), DATEADD(:d DAY TO DATE '%5'), :h, :s + 1, 1,"
                " IIF(:s = 0, TIME '12:00', TIME '19:00'), IIF(:s = 0, TIME '16:00', TIME '01:00'),"
                " IIF(MOD(:h, 4) = 0 AND :s = 1, 2, 1), 0, 'Müşteri ' || :id, 200, 1000, 1000, 0, 1000);\n"
                "        s = s + 1;\n"
                "      END\n"
                "      h = h + 1;\n"
                "    END\n"
                "    d = d + 1;\n"
                "  END\n"
                "END")
                .arg(from)
                .arg(to)
                .arg(kHalls)
                .arg(kPerHallAndDay)
                .arg(kFirstDay.toString(Qt::ISODate)),
            tr);
        tr.commit();
    }
    dm.Database.executeImmediate(QStringLiteral("ALTER TRIGGER REZERVASYON_BIU ACTIVE"), tr);
    for (const QString& index : indexes)
        dm.Database.executeImmediate(QStringLiteral("ALTER INDEX %1 ACTIVE").arg(index), tr);
    tr.commit();
    dm.Database.executeImmediate(QStringLiteral("SET STATISTICS INDEX IX_REZERVASYON_TARIH"), tr);
    tr.commit();
}

// The first month of 31 days from the middle of the span on, so both companies' months hold
// the same days and the same bookings.
QDate middleMonth(int bookings)
{
    QDate m = takvim::ayOf(kFirstDay.addDays(daysFor(bookings) / 2)).ilk;
    while (m.daysInMonth() != 31)
        m = m.addMonths(1);
    return m;
}

struct Company {
    QString path;
    TFrm_DataModule dm;
    int bookings;
    Company(const QTemporaryDir& dir, const QString& name, int count) : bookings(count)
    {
        path = dir.filePath(name);
        bench::makeCompany(path);
        bench::writeAsynchronously(path);
        bench::attachCompany(dm, path);
        bench::generateTimed(count, [&] { generate(dm, count); });
    }

    QDate month() const { return middleMonth(bookings); }

    // A month as the window opens it: read, and its cells laid out.
    qint64 openMonth(const QDate& month, int& rows)
    {
        Dataset ds(dm.Database, dm.Transaction1, QStringLiteral("Tbl_Takvim"));
        takvim::Hucreler cells;
        QElapsedTimer t;
        t.start();
        takvim::Ay_Oku(ds, month);
        cells.build(ds, takvim::ayOf(month), false);
        const qint64 ns = t.nsecsElapsed();
        rows = ds.recordCount();
        return ns;
    }

    // The month's statement with its days written in, straight on the object API.
    qint64 bareFetch(const QDate& month, int& rows)
    {
        const takvim::Ay ay = takvim::ayOf(month);
        Dataset probe(dm.Database, dm.Transaction1, QStringLiteral("probe"));
        takvim::Ay_Oku(probe, month);  // the same text the window runs
        QString sql = probe.selectSql();
        probe.close();
        sql.replace(QStringLiteral(":onceki"), QStringLiteral("DATE '%1'").arg(ay.ilk.addDays(-1).toString(Qt::ISODate)))
            .replace(QStringLiteral(":ilk"), QStringLiteral("DATE '%1'").arg(ay.ilk.toString(Qt::ISODate)))
            .replace(QStringLiteral(":son"), QStringLiteral("DATE '%1'").arg(ay.son.toString(Qt::ISODate)));
        return bench::bareFetchNs(dm.Database, dm.Transaction1, sql.toUtf8(), rows);
    }

    // Opening the month, and paging to the one before and back, as the user does.
    double openMs(int rounds, int& rows)
    {
        const QDate m = month();
        openMonth(m, rows);  // warm the page cache
        std::vector<qint64> times;
        for (int i = 0; i < rounds; ++i)
            times.push_back(openMonth(i % 2 ? m.addMonths(-1) : m, rows));
        openMonth(m, rows);
        return bench::median(times) / 1e6;
    }

    double bareMs(int rounds, int& rows)
    {
        const QDate m = month();
        bareFetch(m, rows);
        std::vector<qint64> times;
        for (int i = 0; i < rounds; ++i)
            times.push_back(bareFetch(m, rows));
        return bench::median(times) / 1e6;
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int large = argc > 1 ? std::max(2400, atoi(argv[1])) : 1000000;
    const int small = large / 100;
    const int rounds = 21;
    QTemporaryDir dir;
    try {
        Company few(dir, QStringLiteral("AZ.FDB"), small);
        Company many(dir, QStringLiteral("COK.FDB"), large);
        int rowsFew = 0, rowsMany = 0, rowsBare = 0;
        const double a = few.openMs(rounds, rowsFew);
        const double b = many.openMs(rounds, rowsMany);
        const double bare = many.bareMs(rounds, rowsBare);
        if (rowsFew != rowsMany || rowsBare != rowsMany) {
            std::fprintf(stderr, "ayın satır sayısı tutmuyor: %d / %d / %d\n", rowsFew, rowsMany, rowsBare);
            return 1;
        }
        std::printf("%d rezervasyonda ay açılışı: %.2f ms (ortanca, %d tur, %d satır)\n", small, a, rounds, rowsFew);
        std::printf("%d rezervasyonda ay açılışı: %.2f ms\n", large, b);
        std::printf("aynı ayın çıplak okuması: %.2f ms\n", bare);
        std::printf("oran (çıplak okuma): %.2f\n", b / bare);
        bench::printRatio(b / a);
    } catch (const err::Failure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
