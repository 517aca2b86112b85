// The main window's board over generated boards of 100,000 and 400,000 reservations: each grid
// action (a filter keystroke, a sort, the editor's "Kaydet" on one row) timed in the same run as
// a bare fetch of the same rows on the object API (the board's statement with its names joined
// in, as the targets were set), one line per action; the growth from the small board to the
// large one; the memory a loaded row costs, grid included; the memory the .xls export adds at
// its peak. The last line, "oran", is the largest figure divided by its target: at or below 1
// every target holds. Times are medians of five rounds.
#include "BenchSupport.h"
#include "Booking.h"
#include "DataGrid.h"
#include "ExcelExport.h"
#include "FRMANAFORM.h"
#include "Frm_DataModule_Rapor.h"

#include <firebird/Interface.h>
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using bench::kLogin;
constexpr int kHalls = 8;
constexpr int kRounds = 5;

// Reservations day after day, each hall with five bookings a day whose times never touch, so any
// of them can be saved again without a clash. A GSM number starting with 7 after the dash falls
// on one row in ten, spread over the whole list.
void generate(TFrm_DataModule& dm, int reservations)
{
    db::Transaction& tr = dm.Transaction;
    for (int i = 1; i <= kHalls; ++i) {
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
    const QDate start(1999, 1, 1);
    for (int i = 1; i <= reservations; ++i) {
        const int k = i - 1;
        const int slot = (k / kHalls) % 5;
        const QTime from = QTime(8, 0).addSecs(slot * 150 * 60);
        ins.setParameter(QStringLiteral("id"), i);
        ins.setParameter(QStringLiteral("no"), QString::asprintf("%06d", i));
        ins.setParameter(QStringLiteral("islem"), start.addDays(k / 45));
        ins.setParameter(QStringLiteral("tarih"), start.addDays(k / (5 * kHalls)));
        ins.setParameter(QStringLiteral("zaman"), 1 + slot);
        ins.setParameter(QStringLiteral("bas"), from);
        ins.setParameter(QStringLiteral("bit"), from.addSecs(120 * 60));
        ins.setParameter(QStringLiteral("onay"), i % 3);
        ins.setParameter(QStringLiteral("ad"), QStringLiteral("Müşteri %1 Ailesi - Düğün Organizasyonu").arg(i));
        ins.setParameter(QStringLiteral("tel"), QStringLiteral("(0212) 555-%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
        ins.setParameter(QStringLiteral("gsm"), QStringLiteral("(0532) 444-%1").arg(qint64(i) * 7919 % 10000, 4, 10, QLatin1Char('0')));
        ins.setParameter(QStringLiteral("adres"), QStringLiteral("Atatürk Cad. No:%1 Kadıköy İstanbul").arg(i % 500));
        ins.setParameter(QStringLiteral("kisi"), 100 + i % 400);
        ins.setParameter(QStringLiteral("salon"), 1 + k % kHalls);
        ins.setParameter(QStringLiteral("banket"), 1 + i % kHalls);
        ins.setParameter(QStringLiteral("duzen"), 1 + i % kHalls);
        ins.setParameter(QStringLiteral("notlar"), i % 5 == 0 ? QVariant(QStringLiteral("Gelin arabası süslemesi istendi.")) : QVariant());
        ins.setParameter(QStringLiteral("tutar"), 25000.0 + i % 1000);
        ins.execute();
    }
    tr.commit();
}

// The board's statement straight on the object API.
double bareFetchMs(TFrm_DataModule& dm, const QByteArray& sql, int& rows)
{
    return bench::bareFetchNs(dm.Database, dm.Transaction, sql, rows) / 1e6;
}

// Runs `prepare` untimed, then `action` timed with the events it posts, `kRounds` times.
double timedMs(const std::function<void(int round)>& prepare, const std::function<void(int round)>& action)
{
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        prepare(round);
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        action(round);
        QCoreApplication::processEvents();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return bench::median(times);
}

// Bytes the program holds from the allocator now: what its data costs, whatever the allocator
// keeps in reserve or gives back.
qint64 heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks) + qint64(m.hblkhd);
}

struct Figures {
    int rows = 0;
    double bare = 0;
    std::vector<std::pair<const char*, double>> actions;  // name, ms
    double bytesPerRow = 0;
    double exportPeakMb = 0;
};

Figures runBoard(int reservations, const QString& folder)
{
    Figures out;
    const QString registryPath = folder + QStringLiteral("/FIRMA.FDB");
    const QString companyPath = folder + QStringLiteral("/DEMO.FDB");
    bench::makeCompany(companyPath);
    bench::writeAsynchronously(companyPath);

    TFrm_DataModule_Firma registry;
    bench::makeRegistry(registry, registryPath);

    TFrm_DataModule dm;
    bench::attachCompany(dm, companyPath);
    bench::generateTimed(reservations, [&] { generate(dm, reservations); });

    TFrm_DataModule_Rapor reports;
    auto window = std::make_unique<TFRMANAFORM>(registry, dm, reports);
    window->setShiftProbe([] { return true; });  // neither read nor write a layout file
    window->show();
    QCoreApplication::processEvents();
    DataGrid& board = *window->board();
    Dataset& list = dm.Tbl_Rezervasyon_Liste;

    const QByteArray sql(bench::kJoinedBoardStatement);
    std::vector<double> bare;
    int bareRows = 0;
    bareFetchMs(dm, sql, bareRows);  // the pages into the cache, for both sides alike
    for (int i = 0; i < kRounds; ++i)
        bare.push_back(bareFetchMs(dm, sql, bareRows));
    out.bare = bench::median(bare);

    // "Tüm Rezervasyonlar": every reservation on the board; what it costs to keep them.
    const qint64 before = heapInUse();
    window->Liste_Sorgula(ListeMode::All);
    QCoreApplication::processEvents();
    const qint64 after = heapInUse();
    out.rows = list.recordCount();
    if (out.rows != reservations || bareRows != reservations) {
        std::fprintf(stderr, "satır sayısı tutmuyor: %d / %d / %d\n", reservations, bareRows, out.rows);
        std::exit(1);
    }
    out.bytesPerRow = double(after - before) / out.rows;

    const int gsm = board.columnOf(QStringLiteral("GSM"));
    const int salon = board.columnOf(QStringLiteral("SALON"));
    auto clearFilters = [&](int) { board.clearFilters(); };
    out.actions.push_back({"süzme, dağınık %10 (Gsm \"-7\")",
                           timedMs(clearFilters, [&](int) { board.setFilterText(gsm, QStringLiteral("-7")); })});
    if (board.visibleSourceRows().size() != reservations / 10) {
        std::fprintf(stderr, "süzme %lld satır gösterdi\n", static_cast<long long>(board.visibleSourceRows().size()));
        std::exit(1);
    }
    out.actions.push_back({"süzme, salon (Salon Adı \"3\")",
                           timedMs(clearFilters, [&](int) { board.setFilterText(salon, QStringLiteral("3")); })});
    board.clearFilters();

    auto unsorted = [&](int) { board.sortByColumn(-1, Qt::AscendingOrder); };
    for (auto [name, field] : {std::pair{"sıralama, metin (Kiralayan Ad/Ünvan)", "AD_UNVAN"},
                               {"sıralama, tarih (Rezervasyon Tarihi)", "REZERVASYON_TARIHI"},
                               {"sıralama, tutar (Toplam Tutar)", "TOPLAM_TUTAR"}}) {
        const int column = board.columnOf(QLatin1String(field));
        out.actions.push_back({name, timedMs(unsorted, [&](int) { board.sortByColumn(column, Qt::AscendingOrder); })});
    }

    // "Kaydet" in the editor on the board's reservation, the board sorted by name: the name
    // changes, so the row moves to its new place.
    board.sortByColumn(board.columnOf(QStringLiteral("AD_UNVAN")), Qt::AscendingOrder);
    out.actions.push_back({"düzenleyicide Kaydet (bir satır, sıralı)", timedMs(
                                                                          [&](int round) {
                                                                              list.moveTo(1000 + 37 * round);
                                                                              booking::openBoardCurrent(dm);
                                                                              dm.Tbl_Rezervasyon.setField(
                                                                                  QStringLiteral("AD_UNVAN"),
                                                                                  QStringLiteral("Değişen Müşteri %1").arg(round));
                                                                          },
                                                                          [&](int) {
                                                                              if (booking::save(dm, RezMod::BoardCurrent).outcome !=
                                                                                  booking::SaveOutcome::Saved) {
                                                                                  std::fprintf(stderr, "kaydedilemedi\n");
                                                                                  std::exit(1);
                                                                              }
                                                                          })});
    board.sortByColumn(-1, Qt::AscendingOrder);

    // "Excel'e Aktar" of the whole board: what the export adds to the resident set at its peak,
    // from a resident set the allocator has given its spare memory back from first.
    QCoreApplication::processEvents();
    malloc_trim(0);
    const qint64 rss = bench::statusKb("VmRSS:");
    bench::resetPeak();
    exportGrid(board, folder + QStringLiteral("/liste.xls"));
    out.exportPeakMb = double(bench::statusKb("VmHWM:") - rss) / 1024.0;
    QFile::remove(folder + QStringLiteral("/liste.xls"));

    window.reset();
    return out;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int small = argc > 1 ? std::max(1000, atoi(argv[1])) : 100000;
    const int large = argc > 2 ? std::max(small, atoi(argv[2])) : 400000;
    QTemporaryDir program;
    qputenv("NIVORA_KLASOR", program.path().toUtf8());

    std::vector<Figures> boards;
    try {
        for (int n : {small, large}) {
            QTemporaryDir folder;
            boards.push_back(runBoard(n, folder.path()));
        }
    } catch (const err::Failure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }

    // Targets: a share of the bare fetch for each action, the growth, the memory.
    auto target = [](const char* name) {
        const QString n = QString::fromUtf8(name);
        if (n.startsWith(QStringLiteral("süzme")))
            return 0.1;
        if (n.startsWith(QStringLiteral("sıralama")))
            return 0.3;
        return 0.01;
    };
    double worst = 0;
    const char* worstName = "";
    auto weigh = [&](const char* name, double share) {
        if (share > worst) {
            worst = share;
            worstName = name;
        }
    };
    for (const Figures& f : boards) {
        std::printf("\n%d satır: çıplak okuma %.1f ms, satır başına bellek %.0f bayt (hedef ≤ 300)\n", f.rows, f.bare, f.bytesPerRow);
        weigh("satır başına bellek", f.bytesPerRow / 300.0);
        for (auto [name, ms] : f.actions) {
            const double ratio = ms / f.bare;
            std::printf("  %-42s %9.2f ms  oran %.4f (hedef ≤ %.2f)\n", name, ms, ratio, target(name));
            weigh(name, ratio / target(name));
        }
    }
    const Figures& a = boards.front();
    const Figures& b = boards.back();
    std::printf("\nbüyüme, %d satırdan %d satıra (hedef ≤ 4.8):\n", a.rows, b.rows);
    for (size_t i = 0; i < a.actions.size(); ++i) {
        const double growth = b.actions[i].second / a.actions[i].second;
        std::printf("  %-42s %.2f\n", a.actions[i].first, growth);
        weigh("büyüme", growth / 4.8);
    }
    std::printf("\n.xls aktarımı, %d satır: en yüksek ek bellek %.1f MB (hedef ≤ 64)\n", b.rows, b.exportPeakMb);
    weigh(".xls aktarımı", b.exportPeakMb / 64.0);
    std::printf("en zorlanan: %s\n", worstName);
    bench::printRatio(worst);
    return 0;
}
