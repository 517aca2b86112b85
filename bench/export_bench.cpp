// Exports 100,000 board-like rows to .xls and writes the same cells as CSV, in one run, and
// prints the ratio (xls time / csv time) as its last line.
#include "BenchSupport.h"
#include "XlsWriter.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QStringList kCaptions{"Rezervasyon Tarihi", "Zaman", "Salon Adı", "Başlama Saati", "Rezervasyon Durum", "Kiralayan Ad/Ünvan",
                            "Kiralayan Telefon No", "Rezervasyon No", "Toplam Kişi Sayısı", "Toplam Tutar", "Tahsilat Tutar",
                            "Bakiye Tutar"};

QVariant cell(int row, int column)
{
    switch (column) {
    case 0: return QDate(2020, 1, 1).addDays(row / 30);
    case 1: return QStringLiteral("Akşam");
    case 2: return QStringLiteral("Salon %1").arg(row % 6);
    case 3: return QTime(12 + row % 8, 0);
    case 4: return row % 3 == 1 ? QStringLiteral("Onaylandı") : QStringLiteral("Onay Bekliyor");
    case 5: return QStringLiteral("Müşteri %1 Ailesi").arg(row);
    case 6: return QStringLiteral("(0212) 555-%1").arg(row % 10000, 4, 10, QLatin1Char('0'));
    case 7: return QString::asprintf("%06d", row);
    case 8: return 100 + row % 400;
    case 9: return 25000.0 + row % 1000;
    case 10: return 5000.0;
    default: return 20000.0 + row % 1000;
    }
}

// The plain baseline: the same cells as text, separated by ";".
void writeCsv(const QString& path, int rows)
{
    QSaveFile f(path);
    f.open(QIODevice::WriteOnly);
    QTextStream out(&f);
    out << kCaptions.join(QLatin1Char(';')) << '\n';
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kCaptions.size(); ++c) {
            if (c)
                out << ';';
            const QVariant v = cell(r, c);
            if (v.typeId() == QMetaType::QDate)
                out << v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
            else if (v.typeId() == QMetaType::QTime)
                out << v.toTime().toString(QStringLiteral("hh:mm"));
            else
                out << v.toString();
        }
        out << '\n';
    }
    out.flush();
    f.commit();
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    QTemporaryDir dir;
    std::vector<qint64> xlsTimes, csvTimes;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        xls::write(dir.filePath(QStringLiteral("a.xls")), kCaptions, rows, cell);
        xlsTimes.push_back(t.nsecsElapsed());
        t.restart();
        writeCsv(dir.filePath(QStringLiteral("a.csv")), rows);
        csvTimes.push_back(t.nsecsElapsed());
    }
    const double x = bench::median(xlsTimes) / 1e6, c = bench::median(csvTimes) / 1e6;
    std::printf("%d satır, %lld sütun\n", rows, static_cast<long long>(kCaptions.size()));
    std::printf("xls : %.1f ms\ncsv : %.1f ms\n", x, c);
    bench::printRatio(x / c);
    return 0;
}
