// Loads the main board's query over generated reservations through a Dataset and through a
// bare fetch loop on the object API, in one run, and prints dataset time / bare time.
#include "BenchSupport.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void generate(TFrm_DataModule& dm, int reservations)
{
    db::Transaction& tr = dm.Transaction;
    for (int i = 1; i <= 6; ++i) {
        dm.Database.executeImmediate(QStringLiteral("insert into SALON_TANIM (ID, SALON, FIYAT) values (%1, 'Salon %1', 1000)").arg(i), tr);
        dm.Database.executeImmediate(QStringLiteral("insert into BANKET_TANIM (ID, BANKET) values (%1, 'Tür %1')").arg(i), tr);
        dm.Database.executeImmediate(QStringLiteral("insert into ZAMAN_TANIM (ID, ZAMAN) values (%1, 'Zaman %1')").arg(i), tr);
        dm.Database.executeImmediate(QStringLiteral("insert into SALON_DUZENI_TANIM (ID, SALON_DUZENI) values (%1, 'Düzen %1')").arg(i), tr);
    }
    db::Statement ins(dm.Database, tr);
    ins.prepare(QStringLiteral(
        "insert into REZERVASYON (ID, REZERVASYON_NO, ISLEM_TARIHI, REZERVASYON_TARIHI, ZAMAN_ID, BASLAMA_SAATI,"
        " BITIS_SAATI, REZERVASYON_ONAY, SOZLESME_TARIHI, SOZLESME_NO, AD_UNVAN, TELEFON, GSM, ADRES, TOPLAM_KISI,"
        " SALON_ID, BANKET_ID, SALON_DUZENI_ID, NOTLAR, SALON_TUTAR)"
        " values (:id, :no, :islem, :tarih, :zaman, :bas, :bit, :onay, :islem, :no, :ad, :tel, :gsm, :adres, :kisi,"
        " :salon, :banket, :duzen, :notlar, :tutar)"));
    const QDate start(2020, 1, 1);
    for (int i = 1; i <= reservations; ++i) {
        const QString no = QString::asprintf("%06d", i);
        ins.setParameter(QStringLiteral("id"), i);
        ins.setParameter(QStringLiteral("no"), no);
        ins.setParameter(QStringLiteral("islem"), start.addDays(i / 40));
        ins.setParameter(QStringLiteral("tarih"), start.addDays(i / 30));
        ins.setParameter(QStringLiteral("zaman"), 1 + i % 6);
        ins.setParameter(QStringLiteral("bas"), QTime(12 + i % 8, 0));
        ins.setParameter(QStringLiteral("bit"), QTime(16 + i % 8, 30));
        ins.setParameter(QStringLiteral("onay"), i % 3);
        ins.setParameter(QStringLiteral("ad"), QStringLiteral("Müşteri %1 Ailesi - Düğün Organizasyonu").arg(i));
        ins.setParameter(QStringLiteral("tel"), QStringLiteral("(0212) 555-%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
        ins.setParameter(QStringLiteral("gsm"), QStringLiteral("(0532) 444-%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
        ins.setParameter(QStringLiteral("adres"), QStringLiteral("Atatürk Cad. No:%1 Kadıköy İstanbul").arg(i % 500));
        ins.setParameter(QStringLiteral("kisi"), 100 + i % 400);
        ins.setParameter(QStringLiteral("salon"), 1 + i % 6);
        ins.setParameter(QStringLiteral("banket"), 1 + i % 6);
        ins.setParameter(QStringLiteral("duzen"), 1 + i % 6);
        ins.setParameter(QStringLiteral("notlar"), i % 5 == 0 ? QVariant(QStringLiteral("Gelin arabası süslemesi istendi.")) : QVariant());
        ins.setParameter(QStringLiteral("tutar"), 25000.0 + i % 1000);
        ins.execute();
    }
    tr.commit();
}

qint64 datasetLoad(TFrm_DataModule& dm, const QString& sql, int& rows)
{
    Dataset& list = dm.Tbl_Rezervasyon_Liste;
    QElapsedTimer timer;
    timer.start();
    list.close();
    list.setSelectSql(sql);  // as the board does: a new statement, prepared anew
    list.open();
    rows = list.recordCount();
    const qint64 ns = timer.nsecsElapsed();
    list.close();
    return ns;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int reservations = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int rounds = 7;
    QTemporaryDir dir;
    try {
        TFrm_DataModule dm;
        bench::openNewCompany(dm, dir.filePath(QStringLiteral("BENCH.FDB")));
        bench::generateTimed(reservations, [&] { generate(dm, reservations); });

        const QString sql = TFrm_DataModule::listeSelectLines().join(QLatin1Char('\n'));
        const QByteArray sqlBytes = sql.toUtf8();
        std::vector<qint64> bare, dataset;
        int bareRows = 0, dataRows = 0;
        bench::bareFetchNs(dm.Database, dm.Transaction, sqlBytes, bareRows);  // warm the page cache for both
        for (int i = 0; i < rounds; ++i) {
            bare.push_back(bench::bareFetchNs(dm.Database, dm.Transaction, sqlBytes, bareRows));
            dataset.push_back(datasetLoad(dm, sql, dataRows));
        }
        if (bareRows != reservations || dataRows != reservations) {
            std::fprintf(stderr, "satır sayısı tutmuyor: %d / %d\n", bareRows, dataRows);
            return 1;
        }
        const double b = bench::median(bare) / 1e6, d = bench::median(dataset) / 1e6;
        std::printf("çıplak okuma : %.1f ms (ortanca, %d tur)\n", b, rounds);
        std::printf("Dataset      : %.1f ms\n", d);
        bench::printRatio(d / b);
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
