// "Excel'e Aktar" of the main window's board over generated reservations (a note on every fifth)
// against a plain CSV of the same rows, in one run, and prints the ratio (xls time / csv time) as
// its last line. The export runs as the window runs it: the board freshly listed ("Tüm
// Rezervasyonlar", so no note has been read yet), its grid with the board's own columns,
// exportGrid. The CSV is the floor it is held against: the same rows and values, taken from the
// rows the board holds once each, turned into text and written to a plain QFile.
#include "BenchSupport.h"
#include "DataGrid.h"
#include "ExcelExport.h"
#include "FRMANAFORM.h"
#include "Frm_DataModule_Rapor.h"

#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using bench::kLogin;
constexpr int kRounds = 5;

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
        " SALON_ID, BANKET_ID, SALON_DUZENI_ID, NOTLAR, SALON_TUTAR, SIL)"
        " values (:id, :no, :islem, :tarih, :zaman, :bas, :bit, :onay, :islem, :no, :ad, :tel, :gsm, :adres, :kisi,"
        " :salon, :banket, :duzen, :notlar, :tutar, 0)"));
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
        ins.setParameter(QStringLiteral("notlar"),
                         i % 5 == 0 ? QVariant(QStringLiteral("Gelin arabası süslemesi istendi; masa %1.").arg(i % 40)) : QVariant());
        ins.setParameter(QStringLiteral("tutar"), 25000.0 + i % 1000);
        ins.execute();
    }
    tr.commit();
}

// Two digits into `out`.
void digits2(QByteArray& out, int n)
{
    out += char('0' + n / 10);
    out += char('0' + n % 10);
}

// A value as the text a plain script writes: dates "dd.MM.yyyy", times "hh:mm", the rest as Qt
// gives it; formatted by hand, as a script's own formatting costs next to nothing.
void appendCsv(QByteArray& out, const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return;
    switch (v.typeId()) {
    case QMetaType::QDate: {
        int y, m, d;
        v.toDate().getDate(&y, &m, &d);
        digits2(out, d);
        out += '.';
        digits2(out, m);
        out += '.';
        out += QByteArray::number(y);
        return;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        digits2(out, t.hour());
        out += ':';
        digits2(out, t.minute());
        return;
    }
    case QMetaType::QString:
        out += v.toString().toUtf8();
        return;
    case QMetaType::Double:
        out += QByteArray::number(v.toDouble(), 'f', 2);
        return;
    default:
        out += v.toString().toUtf8();
    }
}

// The floor: the grid's shown rows and columns with the same values, each read once from the
// board's rows as they are held (the notes as the export just read them) and written as text.
int writeCsv(DataGrid& board, const QString& path)
{
    DatasetModel& model = *board.model();
    QList<int> columns;
    QStringList captions;
    for (int c : board.shownColumns())
        if (!model.column(c).field.isEmpty()) {
            columns << c;
            captions << model.column(c).caption;
        }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        std::exit(1);
    QByteArray out;
    out.reserve(1 << 20);
    out += captions.join(QLatin1Char(';')).toUtf8() + '\n';
    const QList<int> rows = board.visibleSourceRows();
    for (int row : rows) {
        for (int i = 0; i < columns.size(); ++i) {
            if (i)
                out += ';';
            const GridColumn& column = model.column(columns[i]);
            const QVariant v = model.rawValue(row, columns[i]);
            if (column.text)  // the status as its word
                out += column.text(v).toUtf8();
            else
                appendCsv(out, v);
        }
        out += '\n';
        if (out.size() > (1 << 20) - 4096) {
            f.write(out);
            out.clear();
        }
    }
    f.write(out);
    f.close();
    return int(rows.size());
}

qint64 statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int reservations = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    QTemporaryDir program;
    qputenv("NIVORA_KLASOR", program.path().toUtf8());
    QTemporaryDir folder;
    try {
        const QString registryPath = folder.filePath(QStringLiteral("FIRMA.FDB"));
        const QString companyPath = folder.filePath(QStringLiteral("DEMO.FDB"));
        datafolder::createRegistry(registryPath, kLogin);
        bench::makeCompany(companyPath);
        bench::writeAsynchronously(companyPath);

        TFrm_DataModule_Firma registry;
        registry.setLogin(kLogin);
        registry.IBDatabase.setDatabase(registryPath);
        registry.IBDatabase.open();
        registry.IBDatabase.executeImmediate(QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU) values (1, 'DEMO')"),
                                             registry.IBTransaction);
        registry.IBDatabase.executeImmediate(QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, EKLE, SIL, DEGISTIR, YONETICI)"
                                                            " values (1, 'olcum', 'True', 'True', 'True', 'True')"),
                                             registry.IBTransaction);
        registry.IBTransaction.commitRetaining();
        registry.Tbl_Firmalar.open();
        registry.Tbl_Kullanicilar.open();

        TFrm_DataModule dm;
        bench::attachCompany(dm, companyPath);
        bench::generateTimed(reservations, [&] { generate(dm, reservations); });

        TFrm_DataModule_Rapor reports;
        auto window = std::make_unique<TFRMANAFORM>(registry, dm, reports);
        window->setShiftProbe([] { return true; });  // neither read nor write a layout file
        window->show();
        QCoreApplication::processEvents();
        DataGrid& board = *window->board();

        const QString xlsPath = folder.filePath(QStringLiteral("liste.xls"));
        const QString csvPath = folder.filePath(QStringLiteral("liste.csv"));

        std::vector<qint64> xlsTimes, csvTimes;
        for (int round = 0; round < kRounds; ++round) {
            window->Liste_Sorgula(ListeMode::All);  // listed anew: the notes are still unread
            // The window finishes what it left for later (painting, fitting the columns) before
            // the user can reach the command: none of it belongs to the export.
            for (QElapsedTimer settle; !settle.isValid() || settle.elapsed() < 300;) {
                if (!settle.isValid())
                    settle.start();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            }
            if (board.visibleSourceRows().size() != reservations) {
                std::fprintf(stderr, "pano %lld satır gösterdi\n", static_cast<long long>(board.visibleSourceRows().size()));
                return 1;
            }
            QElapsedTimer t;
            t.start();
            exportGrid(board, xlsPath);
            xlsTimes.push_back(t.nsecsElapsed());
            t.restart();
            const int csvRows = writeCsv(board, csvPath);
            csvTimes.push_back(t.nsecsElapsed());
            if (csvRows != reservations) {
                std::fprintf(stderr, "CSV %d satır yazdı\n", csvRows);
                return 1;
            }
        }
        // What one more export adds to the resident set at its peak (the notes already read).
        malloc_trim(0);
        const qint64 rss = statusKb("VmRSS:");
        {
            QFile clear(QStringLiteral("/proc/self/clear_refs"));
            if (clear.open(QIODevice::WriteOnly))
                clear.write("5");
        }
        exportGrid(board, xlsPath);
        const double peakMb = double(statusKb("VmHWM:") - rss) / 1024.0;
        const double x = bench::median(xlsTimes) / 1e6, c = bench::median(csvTimes) / 1e6;
        std::printf("%d satır, %d not\n", reservations, reservations / 5);
        std::printf("Excel'e Aktar : %.1f ms (ortanca, %d tur), en yüksek ek bellek %.1f MB\ncsv           : %.1f ms\n", x, kRounds,
                    peakMb, c);
        window.reset();
        bench::printRatio(x / c);
    } catch (const err::Failure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
