// "Grafikler" drawing a year of a company of 1,000,000 bookings (half of them with a collection, the
// other half with an instalment, and 100,000 expenses, over ten years), against the bare fetch of the same four
// grouped statements through the client API in the same run. The last line prints oran: the
// window's time (the four charts and their tables made and the shown one drawn) / the bare time.
#include "BenchSupport.h"
#include "DataFolder.h"
#include "DataModules.h"
#include "Frm_Grafikler.h"
#include "Grafikler.h"

#include <firebird/Interface.h>

#include <QApplication>
#include <QChartView>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

using bench::kLogin;
const QDate kFirstDay(2017, 1, 1);
const QDate kToday(2026, 6, 15);
constexpr int kDays = 3652;  // to the end of 2026
constexpr int kHalls = 20;
constexpr int kBatch = 100000;

void run(TFrm_DataModule& dm, const QString& sql)
{
    dm.Database.executeImmediate(sql, dm.Transaction);
    dm.Transaction.commit();
}

// The stored amounts are not what is measured: the reservation's derivation is switched off while
// the rows are generated, a batch of rows per statement.
void generate(TFrm_DataModule& dm, int bookings)
{
    for (int h = 1; h <= kHalls; ++h)
        dm.Database.executeImmediate(QStringLiteral("insert into SALON_TANIM (ID, SALON, FIYAT) values (%1, 'Salon %1', 1000)").arg(h),
                                     dm.Transaction);
    dm.Database.executeImmediate(QStringLiteral("insert into GIDER_TURU (ID, GIDER_TURU) values (1, 'Kira')"), dm.Transaction);
    dm.Transaction.commit();
    run(dm, QStringLiteral("alter trigger REZERVASYON_BIU inactive"));
    run(dm, QStringLiteral("alter trigger REZERVASYON_TAHSILAT_AIUD inactive"));
    const QString first = kFirstDay.toString(Qt::ISODate);
    for (int from = 0; from < bookings; from += kBatch) {
        const int to = std::min(bookings, from + kBatch);
        run(dm, QStringLiteral("execute block as\n"
                               "declare i integer = %1;\n"
                               "declare gun date;\n"
                               "begin\n"
                               "  while (i < %2) do begin\n"
                               "    i = i + 1;\n"
                               "    gun = dateadd(mod(:i * 7919, %3) day to date '%4');\n"
                               "    insert into REZERVASYON (ID, REZERVASYON_NO, REZERVASYON_TARIHI, REZERVASYON_ONAY, SIL,\n"
                               "      SALON_ID, SALON_TUTAR, TOPLAM_TUTAR, TAHSILAT_TUTAR, BAKIYE_TUTAR)\n"
                               "    values (:i, :i, :gun, mod(:i, 3), iif(mod(:i, 50) = 0, 1, 0), 1 + mod(:i, %5),\n"
                               "      30000, 30000, 10000, 20000);\n"
                               "    if (mod(:i, 2) = 0) then\n"
                               "      insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TARIH, TUTAR, EVRAK_TIPI)\n"
                               "      values (:i, :i, dateadd(-30 day to :gun), 10000 + mod(:i, 997) * 1.25, 'NAKİT');\n"
                               "    else\n"
                               "      insert into TAKSIT (ID, REZERVASYON_ID, VADE_TARIHI, TUTAR, ODENDIMI, EVRAK_TIPI)\n"
                               "      values (:i, :i, dateadd(-7 day to :gun), 20000 - mod(:i, 89) * 0.5, 1 + mod(:i / 2, 2), 'SENET');\n"
                               "    if (mod(:i, 10) = 0) then\n"
                               "      insert into GIDER (ID, GIDER_TURU, TARIH, MIKTAR, BIRIM_FIYAT, TUTAR)\n"
                               "      values (:i, 1, :gun, 1, 1500.75, 1500.75);\n"
                               "  end\n"
                               "end")
                     .arg(from)
                     .arg(to)
                     .arg(kDays)
                     .arg(first)
                     .arg(kHalls));
    }
    run(dm, QStringLiteral("alter trigger REZERVASYON_TAHSILAT_AIUD active"));
    run(dm, QStringLiteral("alter trigger REZERVASYON_BIU active"));
}

// The bare way: each chart's statement prepared, bound, fetched to its end with every value read.
double bare(TFrm_DataModule& dm, int year)
{
    double sum = 0;
    for (grafikler::Grafik g : {grafikler::Grafik::GelirGider, grafikler::Grafik::Rezervasyonlar,
                                grafikler::Grafik::SalonDolulugu, grafikler::Grafik::TahsilatBeklentisi}) {
        const query::Period p = g == grafikler::Grafik::TahsilatBeklentisi ? grafikler::expectationOf(year, kToday)
                                                                            : grafikler::yearOf(year);
        db::Statement s(dm.Database, dm.Transaction1);
        s.prepare(grafikler::statementOf(g));
        s.setParameter(QStringLiteral("T1"), p.from);
        s.setParameter(QStringLiteral("T2"), p.to);
        s.open();
        while (s.fetch())
            for (int c = 0; c < int(s.columns().size()); ++c)
                if (g == grafikler::Grafik::GelirGider && c == 2)
                    sum += s.value(c).toDouble();
                else
                    s.value(c);
        s.closeCursor();
    }
    return sum;  // the year's collections
}

// The window's way: the year shown, as "<" and ">" show it, and the shown chart drawn.
double window(TFrm_Grafikler& w, int year)
{
    w.Yil_Goster(year);
    w.shownPage()->view()->grab();
    return w.page(0)->figures().totals.value(0);
}

// The medians of `rounds` runs of each, in milliseconds, the two taking turns so that both meet
// the same state of the machine.
std::pair<double, double> medianMs(int rounds, const std::function<void()>& first, const std::function<void()>& second)
{
    std::vector<qint64> a, b;
    for (int i = 0; i < rounds; ++i) {
        for (auto [run, times] : {std::pair{&first, &a}, std::pair{&second, &b}}) {
            QElapsedTimer t;
            t.start();
            (*run)();
            times->push_back(t.nsecsElapsed());
        }
    }
    return {bench::median(a) / 1e6, bench::median(b) / 1e6};
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int bookings = argc > 1 ? std::max(1000, atoi(argv[1])) : 1000000;
    const int rounds = 7;
    QTemporaryDir dir;
    try {
        const QString path = dir.filePath(QStringLiteral("GRAFIK.FDB"));
        datafolder::createCompanyTemplate(path, kLogin);
        bench::writeAsynchronously(path);
        TFrm_DataModule dm;
        dm.setLogin(kLogin);
        dm.Database.setDatabase(path);
        dm.Database.open();
        QElapsedTimer gen;
        gen.start();
        generate(dm, bookings);
        std::printf("%d rezervasyon üretildi (%.1f s)\n", bookings, gen.elapsed() / 1000.0);

        TFrm_Grafikler w(dm, nullptr, kToday);
        w.resize(1366, 768);
        w.show();
        double worst = 0;
        for (int year : {2026, 2020}) {
            double fromWindow = 0, fromBare = 0;
            bare(dm, year);  // warm the page cache
            window(w, year);
            const auto [b, t] = medianMs(rounds, [&] { fromBare = bare(dm, year); }, [&] { fromWindow = window(w, year); });
            if (qRound64(fromWindow * 100) != qRound64(fromBare * 100)) {
                std::fprintf(stderr, "tahsilatlar tutmuyor: %.2f / %.2f\n", fromWindow, fromBare);
                return 1;
            }
            std::printf("%d: pencere %.1f ms, yalın sorgular %.1f ms (ortanca, %d tur), oran %.2f; yılın tahsilatı %.2f\n", year,
                        t, b, rounds, t / b, fromWindow);
            worst = std::max(worst, t / b);
        }
        bench::printRatio(worst);
    } catch (const err::Failure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
