// The free hall search for one day over 1,000,000 bookings against the same search over 10,000
// (the same halls and the same bookings per day; only the span of dates is 100 times longer).
// The search must cost about the same: the last line prints oran: (1M time / 10k time).
#include "Availability.h"
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

constexpr int kHalls = 10;
constexpr int kPerHallAndDay = 2;  // an afternoon and an evening booking
const QDate kFirstDay(1950, 1, 1);

int daysFor(int bookings) { return bookings / (kHalls * kPerHallAndDay); }

void generate(TFrm_DataModule& dm, int bookings)
{
    db::Transaction& tr = dm.Transaction;
    for (int h = 1; h <= kHalls; ++h)
        dm.Database.executeImmediate(QStringLiteral("insert into SALON_TANIM (ID, SALON, FIYAT) values (%1, 'Salon %1', 1000)").arg(h), tr);
    db::Statement ins(dm.Database, tr);
    ins.prepare(QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_TARIHI, SALON_ID, BASLAMA_SAATI, BITIS_SAATI,"
                               " REZERVASYON_ONAY, SIL) values (:id, :tarih, :salon, :bas, :bit, :onay, 0)"));
    int id = 0;
    for (int day = 0; day < daysFor(bookings); ++day) {
        for (int h = 1; h <= kHalls; ++h) {
            for (int slot = 0; slot < kPerHallAndDay; ++slot) {
                ins.setParameter(QStringLiteral("id"), ++id);
                ins.setParameter(QStringLiteral("tarih"), kFirstDay.addDays(day));
                ins.setParameter(QStringLiteral("salon"), h);
                ins.setParameter(QStringLiteral("bas"), QTime(slot ? 18 : 12, 0));
                ins.setParameter(QStringLiteral("bit"), QTime(slot ? 23 : 16, 0));
                // Every day looks the same: the evening bookings of every fourth hall are cancelled.
                ins.setParameter(QStringLiteral("onay"), (h % 4 == 0 && slot == 1) ? 2 : 1);
                ins.execute();
            }
        }
        if (day % 500 == 499)
            tr.commit();
    }
    tr.commit();
}

struct Database {
    QString path;
    TFrm_DataModule dm;
    Database(const QTemporaryDir& dir, const QString& name, int bookings)
    {
        path = dir.filePath(name);
        bench::openNewCompany(dm, path);
        bench::generateTimed(bookings, [&] { generate(dm, bookings); });
    }

    // The median of several searches for one day in the middle of the span, 19:00-22:00.
    double searchMs(int bookings, int rounds, int& free)
    {
        Dataset halls(dm.Database, dm.Transaction1, QStringLiteral("Tbl_Salon_Liste"));
        const QDate day = kFirstDay.addDays(daysFor(bookings) / 2);
        const availability::SearchWindow window{day, day, QTime(19, 0), QTime(22, 0)};
        availability::Sorgula(halls, window);  // warm the page cache
        return bench::medianMs(rounds, [&] {
            availability::Sorgula(halls, window);
            free = halls.recordCount();
        });
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int large = argc > 1 ? std::max(2000, atoi(argv[1])) : 1000000;
    const int small = large / 100;
    const int rounds = 15;
    QTemporaryDir dir;
    try {
        Database few(dir, QStringLiteral("AZ.FDB"), small);
        Database many(dir, QStringLiteral("COK.FDB"), large);
        int freeFew = 0, freeMany = 0;
        const double a = few.searchMs(small, rounds, freeFew);
        const double b = many.searchMs(large, rounds, freeMany);
        if (freeFew != freeMany) {
            std::fprintf(stderr, "boş salon sayısı tutmuyor: %d / %d\n", freeFew, freeMany);
            return 1;
        }
        std::printf("%d rezervasyonda arama: %.2f ms (ortanca, %d tur, %d boş salon)\n", small, a, rounds, freeFew);
        std::printf("%d rezervasyonda arama: %.2f ms\n", large, b);
        bench::printRatio(b / a);
    } catch (const err::Failure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
