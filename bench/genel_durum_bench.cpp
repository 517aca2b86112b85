// The sums of "Genel Durum Raporu" over 1,000,000 bookings, as the window runs them (the statement
// composed anew, opened through a Dataset), against a bare select of the same sums through the
// client API in the same run. Two choices are measured: every status over every date (a scan of
// every booking) and one status over one year. The last line prints oran: the larger of the two
// ratios (window time / bare time).
#include "BenchSupport.h"
#include "Summaries.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

const QDate kFirstDay(2016, 1, 1);
constexpr int kDays = 3650;
constexpr int kBatch = 100000;

const char* const kSums[] = {"ST", "MT", "OIT", "SHT", "ET", "OST", "TT", "TAT", "BT"};

// The stored amounts are written as the database would derive them; the derivation itself is not
// what is measured, so it is switched off while the bookings are generated.
void generate(TFrm_DataModule& dm, int bookings)
{
    db::Transaction& tr = dm.Transaction;
    dm.Database.executeImmediate(QStringLiteral("alter trigger REZERVASYON_BIU inactive"), tr);
    tr.commit();
    for (int from = 0; from < bookings; from += kBatch) {
        const int to = std::min(bookings, from + kBatch);
        dm.Database.executeImmediate(
            QStringLiteral(
                "execute block as\n"
                "declare i integer = %1;\n"
                "declare salon numeric(18,2);\n"
                "declare menu numeric(18,2);\n"
                "declare tahsilat numeric(18,2);\n"
                "begin\n"
                "  while (i < %2) do begin\n"
                "    i = i + 1;\n"
                "    salon = 1000 + mod(i, 7) * 250;\n"
                "    menu = mod(i, 5) * 3000.5;\n"
                "    tahsilat = mod(i, 4) * 1000;\n"
                "    insert into REZERVASYON (ID, REZERVASYON_TARIHI, REZERVASYON_ONAY, SIL, BANKET_ID, SALON_TUTAR,\n"
                "      MENU_TUTAR, SERVIS_HIZMET_TUTAR, OZEL_SUSLEME_TUTAR, OZEL_ISTEK_TUTAR, EKIPMAN_TUTAR,\n"
                "      TOPLAM_TUTAR, TAHSILAT_TUTAR, BAKIYE_TUTAR)\n"
                "    values (:i, dateadd(mod(:i, %3) day to date '%4'), mod(:i, 3), iif(mod(:i, 50) = 0, 1, 0), 1,\n"
                "      :salon, :menu, 400, 150.25, 75, 60, :salon + :menu + 685.25, :tahsilat,\n"
                "      :salon + :menu + 685.25 - :tahsilat);\n"
                "  end\n"
                "end")
                .arg(from)
                .arg(to)
                .arg(kDays)
                .arg(kFirstDay.toString(Qt::ISODate)),
            tr);
        tr.commit();
    }
    dm.Database.executeImmediate(QStringLiteral("alter trigger REZERVASYON_BIU active"), tr);
    tr.commit();
}

// The bare way: one statement, fetched once, its nine values read.
QStringList bare(TFrm_DataModule& dm, const summaries::Filter& filter)
{
    QString sql = QStringLiteral(
        "select sum(SALON_TUTAR), sum(MENU_TUTAR), sum(OZEL_ISTEK_TUTAR), sum(SERVIS_HIZMET_TUTAR), sum(EKIPMAN_TUTAR),"
        " sum(OZEL_SUSLEME_TUTAR), sum(TOPLAM_TUTAR), sum(TAHSILAT_TUTAR), sum(BAKIYE_TUTAR) from rezervasyon"
        " where sil <> 1");
    if (!filter.onay.isNull())
        sql += QStringLiteral(" and REZERVASYON_ONAY = :T3");
    if (filter.period.applies())
        sql += QStringLiteral(" and REZERVASYON_TARIHI >= :T1 and REZERVASYON_TARIHI <= :T2");
    db::Statement s(dm.Database, dm.Transaction1);
    s.prepare(sql);
    if (!filter.onay.isNull())
        s.setParameter(QStringLiteral("T3"), filter.onay);
    if (filter.period.applies()) {
        s.setParameter(QStringLiteral("T1"), filter.period.from);
        s.setParameter(QStringLiteral("T2"), filter.period.to);
    }
    s.open();
    QStringList values;
    if (s.fetch())
        for (int c = 0; c < 9; ++c)
            values << s.value(c).toString();
    s.closeCursor();
    return values;
}

// The window's way: the statement composed by the report's rule, opened through a Dataset.
QStringList window(Dataset& rapor, const summaries::Filter& filter)
{
    summaries::Sorgula(rapor, summaries::Rapor::GenelDurum, filter);
    QStringList values;
    for (const char* field : kSums)
        values << rapor.field(QLatin1String(field)).toString();
    return values;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int bookings = argc > 1 ? std::max(1000, atoi(argv[1])) : 1000000;
    const int rounds = 7;
    QTemporaryDir dir;
    try {
        TFrm_DataModule dm;
        bench::openNewCompany(dm, dir.filePath(QStringLiteral("GENEL.FDB")));
        bench::generateTimed(bookings, [&] { generate(dm, bookings); });

        Dataset rapor(dm.Database, dm.Transaction1, QStringLiteral("Tbl_Rapor"));
        const std::pair<const char*, summaries::Filter> choices[] = {
            {"Tümü, tarih yok", {}},
            {"Onaylandı, bir yıl", {{QDate(2020, 1, 1), QDate(2020, 12, 31)}, 1}},
        };
        double worst = 0;
        for (const auto& [name, filter] : choices) {
            QStringList fromWindow, fromBare;
            window(rapor, filter);  // warm the page cache
            // Each side keeps what its last run read, to be compared below.
            const double b = bench::medianMs(rounds, [&] { fromBare = bare(dm, filter); });
            const double w = bench::medianMs(rounds, [&] { fromWindow = window(rapor, filter); });
            if (fromWindow != fromBare) {
                std::fprintf(stderr, "toplamlar tutmuyor: %s / %s\n", qPrintable(fromWindow.join(QLatin1Char(' '))),
                             qPrintable(fromBare.join(QLatin1Char(' '))));
                return 1;
            }
            std::printf("%s: pencere %.1f ms, yalın sorgu %.1f ms (ortanca, %d tur), oran %.2f; toplam tutar %s\n", name, w,
                        b, rounds, w / b, qPrintable(fromWindow.value(6)));
            worst = std::max(worst, w / b);
        }
        bench::printRatio(worst);
    } catch (const err::Failure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
