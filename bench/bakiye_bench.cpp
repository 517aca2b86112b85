// "Bakiyesi Olanlar" over generated reservations, every one with an open balance and the names
// stored out of their order: the window's opening (its statement read, the grid put in name order
// and shown) against a bare fetch of the list's statement as the engine used to order it
// ("ORDER BY rezervasyon.ad_unvan"), in one run; prints opening time / bare ordered fetch.
#include "BenchSupport.h"
#include "DataGrid.h"
#include "Frm_Alacak_Sorgu.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 5;

void generate(TFrm_DataModule& dm, int reservations)
{
    db::Transaction& tr = dm.Transaction;
    for (int i = 1; i <= 6; ++i)
        dm.Database.executeImmediate(QStringLiteral("insert into BANKET_TANIM (ID, BANKET) values (%1, 'Tür %1')").arg(i), tr);
    db::Statement ins(dm.Database, tr);
    ins.prepare(QStringLiteral(
        "insert into REZERVASYON (ID, REZERVASYON_NO, REZERVASYON_TARIHI, REZERVASYON_ONAY, AD_UNVAN, TELEFON, GSM,"
        " BANKET_ID, NOTLAR, SALON_TUTAR, SIL)"
        " values (:id, :no, :tarih, :onay, :ad, :tel, :gsm, :banket, :notlar, :tutar, 0)"));
    const QDate start(2000, 1, 1);
    const char* const surnames[] = {"Yılmaz", "Kaya", "Demir", "Şahin", "Çelik", "Öztürk", "Aydın", "Arslan", "Doğan", "Kılıç"};
    for (int i = 1; i <= reservations; ++i) {
        // Names in no relation to the keys: the order has to be made.
        const qint64 scrambled = qint64(i) * 7919 % reservations;
        ins.setParameter(QStringLiteral("id"), i);
        ins.setParameter(QStringLiteral("no"), QString::asprintf("%07d", i));
        ins.setParameter(QStringLiteral("tarih"), start.addDays(i / 40));
        ins.setParameter(QStringLiteral("onay"), i % 2);
        ins.setParameter(QStringLiteral("ad"),
                         QStringLiteral("%1 %2 Ailesi").arg(QString::fromUtf8(surnames[scrambled % 10])).arg(scrambled));
        ins.setParameter(QStringLiteral("tel"), QStringLiteral("(0212) 555-%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
        ins.setParameter(QStringLiteral("gsm"), QStringLiteral("(0532) 444-%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
        ins.setParameter(QStringLiteral("banket"), 1 + i % 6);
        ins.setParameter(QStringLiteral("notlar"), i % 5 == 0 ? QVariant(QStringLiteral("Kalan ödeme düğünden önce.")) : QVariant());
        ins.setParameter(QStringLiteral("tutar"), 25000.0 + i % 1000);
        ins.execute();
    }
    tr.commit();
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int reservations = argc > 1 ? std::max(1, atoi(argv[1])) : 1000000;
    QTemporaryDir program;
    qputenv("NIVORA_KLASOR", program.path().toUtf8());
    QTemporaryDir dir;
    try {
        TFrm_DataModule dm;
        const QString path = dir.filePath(QStringLiteral("BENCH.FDB"));
        bench::makeCompany(path);
        bench::writeAsynchronously(path);
        bench::attachCompany(dm, path);
        bench::generateTimed(reservations, [&] { generate(dm, reservations); });

        // The statement as it was: the list's lines ordered by the engine.
        const QByteArray ordered = (receivables::statementOf(receivables::Liste::Bakiye).fixedLines.join(QLatin1Char('\n'))
                                    + QStringLiteral("\nORDER BY rezervasyon.ad_unvan"))
                                       .toUtf8();
        std::vector<qint64> bare, opening;
        int bareRows = 0, shownRows = 0;
        bench::bareFetchNs(dm.Database, dm.Transaction, ordered, bareRows);  // the pages into the cache, for both
        for (int round = 0; round < kRounds; ++round) {
            bare.push_back(bench::bareFetchNs(dm.Database, dm.Transaction, ordered, bareRows));
            QElapsedTimer t;
            t.start();
            {
                TFrm_Alacak_Sorgu w(dm, receivables::Liste::Bakiye, {});
                w.show();
                QCoreApplication::processEvents();
                opening.push_back(t.nsecsElapsed());
                shownRows = int(w.grid()->visibleSourceRows().size());
                w.close();
            }
            QCoreApplication::processEvents();
        }
        if (bareRows != reservations || shownRows != reservations) {
            std::fprintf(stderr, "satır sayısı tutmuyor: %d / %d / %d\n", reservations, bareRows, shownRows);
            return 1;
        }
        const double b = bench::median(bare) / 1e6, o = bench::median(opening) / 1e6;
        std::printf("sıralı çıplak okuma (ORDER BY ad_unvan) : %.1f ms (ortanca, %d tur)\n", b, kRounds);
        std::printf("\"Bakiyesi Olanlar\" açılışı              : %.1f ms (hedef ≤ 0.80)\n", o);
        bench::printRatio(o / b);
    } catch (const err::Failure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
