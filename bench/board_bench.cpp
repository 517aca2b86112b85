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
        bench::makeRegistry(registry, dir.filePath(QStringLiteral("FIRMA.FDB")));
        bench::makeCompany(companyPath);
        bench::writeAsynchronously(companyPath);
        TFrm_DataModule dm;
        bench::attachCompany(dm, companyPath);
        bench::generateTimed(reservations, [&] { bench::generateBookings(dm, reservations); });

        TFrm_DataModule_Rapor reports;
        auto window = std::make_unique<TFRMANAFORM>(registry, dm, reports);
        window->setShiftProbe([] { return true; });  // neither read nor write a layout file
        window->show();
        QCoreApplication::processEvents();
        DataGrid& board = *window->board();

        const QByteArray joined(bench::kJoinedBoardStatement);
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
