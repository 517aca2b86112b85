// An office at its busiest: 1, 2, 4 and 8 workstation processes (nivora_workstation office) on a
// loopback Firebird server, saving bookings of one hall, each with two menu lines and a
// collection, as "Kaydet" does, for a fixed time: first each workstation on days of its own, then
// all on one day. Prints saves per second, the median and 99th percentile time of a save (its
// retries included) and the processor time per save of the server and the workstations together,
// and last "oran": processor time per save at 8 workstations over that at 1, on days of their own.
//
//   bench_workstations [SECONDS]   (20 by default, per run)
#include "BenchSupport.h"
#include "FirebirdServer.h"
#include "TestDb.h"
#include "WorkstationProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// Processor time the process used so far (user and system), in milliseconds.
double processCpuMs(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The machine's load over the last minute, as the table's reader weighs it.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().split(' ').value(0)) : QStringLiteral("?");
}

struct Run {
    double savesPerSecond = 0, median = 0, p99 = 0, cpuPerSave = 0;
    bool ok = false;
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

Run measure(testdb::FirebirdServer& server, int workstations, bool sameDay, int seconds)
{
    testdb::Folder folder;
    const QString database = server.remote(folder.company());
    {
        db::Attachment a;
        a.setDatabase(database);
        a.setCredentials(server.login().user, server.login().password);
        a.open();
        db::Transaction tr(a);
        testdb::addBookingCatalogues(a, tr, {QStringLiteral("Kristal")});
        testdb::run(a, tr, QStringLiteral("insert into MENU_TANIM (ID, MENU, KISI_FIYAT) values (1, 'Klasik', 125.5)"));
        tr.commit();
        a.close();
    }
    QTemporaryDir sync;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int w = 0; w < workstations; ++w)
        processes.push_back(testdb::startWorkstation({QStringLiteral("office"), database, sync.path(), QString::number(w),
                                                      QString::number(seconds), QString::number(workstations),
                                                      sameDay ? QStringLiteral("1") : QStringLiteral("0")},
                                                     server.login()));
    for (int w = 0; w < workstations; ++w)
        while (!QFile::exists(QDir(sync.path()).filePath(QStringLiteral("ready-%1").arg(w))))
            QThread::msleep(20);
    const double serverAtStart = processCpuMs(server.processId());
    QFile(QDir(sync.path()).filePath(QStringLiteral("go"))).open(QIODevice::WriteOnly);

    Run run;
    std::vector<double> times;
    double cpu = 0;
    bool ok = true;
    for (auto& p : processes) {
        ok = p->waitForFinished(seconds * 1000 + 120000) && p->exitCode() == 0 && ok;
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            if (line.startsWith("SAVE "))
                times.push_back(line.mid(5).toDouble());
            else if (line.startsWith("CPU "))
                cpu += line.mid(4).toDouble();
        }
        if (p->exitCode() != 0)
            std::fprintf(stderr, "%s\n", p->readAllStandardError().constData());
    }
    cpu += processCpuMs(server.processId()) - serverAtStart;
    run.ok = ok && !times.empty();
    run.savesPerSecond = double(times.size()) / seconds;
    run.median = percentile(times, 0.5);
    run.p99 = percentile(times, 0.99);
    run.cpuPerSave = times.empty() ? 0 : cpu / double(times.size());
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    testdb::FirebirdServer server;
    if (!server.failure().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.failure()));
        return 1;
    }
    std::printf("yük (1 dk) başta: %s, %d s her ölçüm\n", qPrintable(loadAverage()), seconds);
    std::printf("%-12s %5s %10s %10s %10s %14s\n", "günler", "istasyon", "kayıt/s", "medyan ms", "%99 ms", "CPU/kayıt ms");
    double cpuAtOne = 0, cpuAtEight = 0;
    for (const bool sameDay : {false, true}) {
        for (const int n : {1, 2, 4, 8}) {
            const Run r = measure(server, n, sameDay, seconds);
            if (!r.ok) {
                std::fprintf(stderr, "ölçüm başarısız: %d istasyon\n", n);
                return 1;
            }
            std::printf("%-12s %5d %10.1f %10.1f %10.1f %14.1f\n", sameDay ? "aynı gün" : "ayrı günler", n,
                        r.savesPerSecond, r.median, r.p99, r.cpuPerSave);
            std::fflush(stdout);
            if (!sameDay && n == 1)
                cpuAtOne = r.cpuPerSave;
            if (!sameDay && n == 8)
                cpuAtEight = r.cpuPerSave;
        }
    }
    std::printf("yük (1 dk) sonda: %s\n", qPrintable(loadAverage()));
    bench::printRatio(cpuAtEight / cpuAtOne);
    return 0;
}
