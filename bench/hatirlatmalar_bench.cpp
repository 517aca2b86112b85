// Opens "Hatırlatmalar" on a company of 10,000 bookings and on one of 1,000,000 with the same
// bookings and instalments per day, and prints the larger opening time over the smaller: the
// groups read only the rows of their own window of dates, so the ratio stays near 1.
#include "BenchSupport.h"
#include "DataFolder.h"
#include "DataModules.h"
#include "Frm_DataModule_Rapor.h"
#include "Frm_Hatirlatmalar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::kLogin;
constexpr int kPerDay = 10;     // bookings a day, each with one instalment
constexpr int kDaysAhead = 90;  // the last booked day, from today

// Ten bookings a day up to 90 days ahead, as many days back as the count needs. As an office
// keeps its books: bookings of days gone by are confirmed (one a day cancelled), coming ones
// partly still held with an option date; an instalment falls due a week before its event and is
// paid unless it fell due within the last month. The reservation trigger is switched off for the
// load only: without lines or collections it would set the total and the balance to the hall fee,
// which the load writes itself.
void generate(TFrm_DataModule& dm, int bookings)
{
    db::Transaction& tr = dm.Transaction;
    dm.Database.executeImmediate(QStringLiteral("insert into SALON_TANIM (ID, SALON, FIYAT) values (1, 'Kristal', 10000)"), tr);
    dm.Database.executeImmediate(QStringLiteral("ALTER TRIGGER REZERVASYON_BIU INACTIVE"), tr);
    tr.commit();
    const QDate today = QDate::currentDate();
    const QDate first = today.addDays(kDaysAhead - (bookings + kPerDay - 1) / kPerDay + 1);
    dm.Database.executeImmediate(
        QStringLiteral(
            "EXECUTE BLOCK AS\n"
            "DECLARE I INTEGER = 0;\n"
            "DECLARE K INTEGER;\n"
            "DECLARE D DATE;\n"
            "DECLARE V DATE;\n"
            "DECLARE ONAY SMALLINT;\n"
            "DECLARE BUGUN DATE = '%1';\n"
            "BEGIN\n"
            "  WHILE (I < %2) DO BEGIN\n"
            "    K = MOD(I, %3);\n"
            "    D = DATEADD(DAY, I / %3, CAST('%4' AS DATE));\n"
            "    ONAY = IIF(D < BUGUN, IIF(K = 9, 2, 1), IIF(MOD(K, 3) = 0, 0, 1));\n"
            "    INSERT INTO REZERVASYON (ID, REZERVASYON_NO, REZERVASYON_TARIHI, SALON_ID, AD_UNVAN, TELEFON,"
            " REZERVASYON_ONAY, SIL, SALON_TUTAR, TOPLAM_TUTAR, TAHSILAT_TUTAR, BAKIYE_TUTAR, OPSIYON_TARIHI,"
            " BASLAMA_SAATI, BITIS_SAATI, TOPLAM_KISI)\n"
            "      VALUES (:I + 1, LPAD(:I + 1, 7, '0'), :D, 1, 'Müşteri ' || :I, '(212)555-0101', :ONAY, 0,"
            " 10000, 10000, 0, 10000, DATEADD(DAY, :K - 12, :D), '18:00', '23:00', 200);\n"
            "    V = DATEADD(DAY, -7, D);\n"
            "    INSERT INTO TAKSIT (ID, REZERVASYON_ID, VADE_TARIHI, TUTAR, ODENDIMI)\n"
            "      VALUES (:I + 1, :I + 1, :V, 2500, IIF(:V < DATEADD(DAY, -30, :BUGUN), 2, 1));\n"
            "    I = I + 1;\n"
            "  END\n"
            "END")
            .arg(today.toString(Qt::ISODate))
            .arg(bookings)
            .arg(kPerDay)
            .arg(first.toString(Qt::ISODate)),
        tr);
    tr.commit();
    dm.Database.executeImmediate(QStringLiteral("ALTER TRIGGER REZERVASYON_BIU ACTIVE"), tr);
    dm.Database.executeImmediate(QStringLiteral("SET STATISTICS INDEX IX_REZERVASYON_ONAY_OPSIYON"), tr);
    dm.Database.executeImmediate(QStringLiteral("SET STATISTICS INDEX IX_TAKSIT_ODENDI_VADE"), tr);
    dm.Database.executeImmediate(QStringLiteral("SET STATISTICS INDEX IX_REZERVASYON_TARIH"), tr);
    tr.commit();
}

// A company database of `bookings`, generated, attached.
struct Company {
    TFrm_DataModule dm;
    int bookings;
    std::vector<qint64> times;
    int rows = 0;

    Company(int count, const QString& folder) : bookings(count)
    {
        const QString path = QDir(folder).filePath(QStringLiteral("BENCH_%1.FDB").arg(count));
        bench::openNewCompany(dm, path);
        bench::generateTimed(count, [&] { generate(dm, count); });
    }

    // The window opened and closed as the command does, without showing it: every group read.
    void open(TFrm_DataModule_Rapor& reports, bool counted)
    {
        QElapsedTimer t;
        t.start();
        TFrm_Hatirlatmalar w(dm, reports, {});
        const qint64 ns = t.nsecsElapsed();
        if (counted)
            times.push_back(ns);
        rows = 0;
        for (reminders::Grup grup : reminders::allGroups())
            rows += w.rows(grup).recordCount();
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int small = 10000;
    const int large = argc > 1 ? std::max(small, atoi(argv[1])) : 1000000;
    QTemporaryDir dir;
    try {
        Company a(small, dir.path());
        Company b(large, dir.path());
        TFrm_DataModule_Rapor reports;
        // Turn by turn, in changing order, so a busy moment of the machine falls on both alike;
        // the first turn warms the page cache.
        for (int round = 0; round < 11; ++round) {
            Company& first = round % 2 ? a : b;
            Company& second = round % 2 ? b : a;
            first.open(reports, round > 0);
            second.open(reports, round > 0);
        }
        if (a.rows != b.rows) {
            std::fprintf(stderr, "satır sayısı tutmuyor: %d / %d\n", a.rows, b.rows);
            return 1;
        }
        const double ma = bench::median(a.times) / 1e6, mb = bench::median(b.times) / 1e6;
        std::printf("%d rezervasyon: %.1f ms (ortanca), %d satır\n", small, ma, a.rows);
        std::printf("%d rezervasyon: %.1f ms (ortanca), %d satır\n", large, mb, b.rows);
        bench::printRatio(std::max(ma, mb) / std::min(ma, mb));
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
