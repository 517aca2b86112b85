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
        bench::makeCompany(companyPath);
        bench::writeAsynchronously(companyPath);

        TFrm_DataModule_Firma registry;
        bench::makeRegistry(registry, registryPath);

        TFrm_DataModule dm;
        bench::attachCompany(dm, companyPath);
        bench::generateTimed(reservations, [&] { bench::generateBookings(dm, reservations); });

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
        const qint64 rss = bench::statusKb("VmRSS:");
        bench::resetPeak();
        exportGrid(board, xlsPath);
        const double peakMb = double(bench::statusKb("VmHWM:") - rss) / 1024.0;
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
