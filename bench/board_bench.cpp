// "Tüm Rezervasyonlar" on the main window over generated reservations, timed as the user waits
// for it: the board's own load path, the grid taking the rows and the board painted, held against
// a bare fetch on the object API of the statement the board read before its names came from the
// catalogues (the four catalogue joins). Prints load and paint time / bare time.
#include "BenchSupport.h"
#include "DataGrid.h"
#include "FRMANAFORM.h"
#include "Frm_DataModule_Rapor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The board's statement as it read with its names joined in: the floor the board is held against.
const char* const kJoinedStatement =
    "select salon_tanim.salon, banket_tanim.banket, zaman_tanim.zaman, salon_duzeni_tanim.salon_duzeni,"
    " rezervasyon.id, rezervasyon.rezervasyon_no, rezervasyon.islem_tarihi, rezervasyon.rezervasyon_tarihi,"
    " rezervasyon.baslama_saati, rezervasyon.bitis_saati, rezervasyon.rezervasyon_onay, rezervasyon.sozlesme_tarihi,"
    " rezervasyon.sozlesme_no, rezervasyon.ad_unvan, rezervasyon.telefon, rezervasyon.gsm, rezervasyon.toplam_kisi,"
    " rezervasyon.bakiye_tutar, rezervasyon.toplam_tutar, rezervasyon.tahsilat_tutar, rezervasyon.NOTLAR,"
    " rezervasyon.ADRES, rezervasyon.OPSIYON_TARIHI, rezervasyon.sil"
    " from rezervasyon"
    " left outer join salon_tanim on (rezervasyon.salon_id = salon_tanim.id)"
    " left outer join banket_tanim on (rezervasyon.banket_id = banket_tanim.id)"
    " left outer join zaman_tanim on (rezervasyon.zaman_id = zaman_tanim.id)"
    " left outer join salon_duzeni_tanim on (rezervasyon.salon_duzeni_id = salon_duzeni_tanim.id)";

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
        if (i % 100000 == 0)
            tr.commitRetaining();
    }
    tr.commit();
}

// The registry the main window signs in against: company DEMO and one user with every right.
void makeRegistry(TFrm_DataModule_Firma& registry, const QString& path)
{
    datafolder::createRegistry(path, bench::kLogin);
    registry.setLogin(bench::kLogin);
    registry.IBDatabase.setDatabase(path);
    registry.IBDatabase.open();
    registry.IBDatabase.executeImmediate(QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU) values (1, 'DEMO')"), registry.IBTransaction);
    registry.IBDatabase.executeImmediate(QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, EKLE, SIL, DEGISTIR, YONETICI)"
                                                        " values (1, 'olcum', 'True', 'True', 'True', 'True')"),
                                         registry.IBTransaction);
    registry.IBTransaction.commitRetaining();
    registry.Tbl_Firmalar.open();
    registry.Tbl_Kullanicilar.open();
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int reservations = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int rounds = reservations > 300000 ? 3 : 7;
    QTemporaryDir program;
    qputenv("NIVORA_KLASOR", program.path().toUtf8());
    QTemporaryDir dir;
    try {
        const QString companyPath = dir.filePath(QStringLiteral("DEMO.FDB"));
        TFrm_DataModule_Firma registry;
        makeRegistry(registry, dir.filePath(QStringLiteral("FIRMA.FDB")));
        bench::makeCompany(companyPath);
        bench::writeAsynchronously(companyPath);
        TFrm_DataModule dm;
        bench::attachCompany(dm, companyPath);
        bench::generateTimed(reservations, [&] { generate(dm, reservations); });

        TFrm_DataModule_Rapor reports;
        auto window = std::make_unique<TFRMANAFORM>(registry, dm, reports);
        window->setShiftProbe([] { return true; });  // neither read nor write a layout file
        window->show();
        QCoreApplication::processEvents();
        DataGrid& board = *window->board();

        const QByteArray joined(kJoinedStatement);
        std::vector<qint64> bare, shown;
        int bareRows = 0;
        bench::bareFetchNs(dm.Database, dm.Transaction, joined, bareRows);  // the pages into the cache, for both
        for (int i = 0; i < rounds; ++i) {
            bare.push_back(bench::bareFetchNs(dm.Database, dm.Transaction, joined, bareRows));
            QElapsedTimer timer;
            timer.start();
            window->Liste_Sorgula(ListeMode::All);
            QCoreApplication::processEvents();
            board.grab();  // the board painted with its first rows and footers
            shown.push_back(timer.nsecsElapsed());
        }
        const int boardRows = dm.Tbl_Rezervasyon_Liste.recordCount();
        if (bareRows != reservations || boardRows != reservations) {
            std::fprintf(stderr, "satır sayısı tutmuyor: %d / %d\n", bareRows, boardRows);
            return 1;
        }
        window.reset();
        const double b = bench::median(bare) / 1e6, s = bench::median(shown) / 1e6;
        std::printf("çıplak okuma (katalog birleştirmeli) : %.1f ms (ortanca, %d tur)\n", b, rounds);
        std::printf("Tüm Rezervasyonlar, boyanmış      : %.1f ms\n", s);
        bench::printRatio(s / b);
    } catch (const err::Failure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
