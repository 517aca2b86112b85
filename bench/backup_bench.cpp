// "Yedekle" of a data folder whose company database holds 100,000 reservations, against `gbak -b`
// of the same database files in the same run (with none of the program's attachments open while
// gbak runs), and prints Yedekle time / gbak time.
#include "Backups.h"
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::kLogin;

// Runs one statement in a transaction of its own and commits it, so every catalogue row and the
// generating block below are committed before the next statement starts.
void execute(db::Attachment& a, const QString& sql)
{
    db::Transaction tr(a);
    a.executeImmediate(sql, tr);
    tr.commit();
}

// The data folder: the registry with one company, its database and the empty template.
void makeDataFolder(const QString& data, int reservations)
{
    // The template goes into Bos_Data, so that folder has to exist before createCompanyTemplate
    // writes DATA.FDB there.
    QDir().mkpath(data + QStringLiteral("/Bos_Data"));
    datafolder::createRegistry(data + QStringLiteral("/FIRMA.FDB"), kLogin);
    datafolder::createCompanyTemplate(data + QStringLiteral("/Bos_Data/DATA.FDB"), kLogin);
    datafolder::createCompanyTemplate(data + QStringLiteral("/DEMO.FDB"), kLogin);
    {
        db::Attachment a;
        a.setDatabase(data + QStringLiteral("/FIRMA.FDB"));
        a.setCredentials(kLogin.user, kLogin.password);
        a.open();
        // Registers company DEMO in the registry; DEMO.FDB, filled below, is that company's
        // database.
        execute(a, QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL) values (1, 'DEMO', 'DEMO')"));
        a.close();
    }
    db::Attachment a;
    a.setDatabase(data + QStringLiteral("/DEMO.FDB"));
    a.setCredentials(kLogin.user, kLogin.password);
    a.open();
    for (int i = 1; i <= 6; ++i) {
        execute(a, QStringLiteral("insert into SALON_TANIM (ID, SALON, FIYAT) values (%1, 'Salon %1', 1000)").arg(i));
        execute(a, QStringLiteral("insert into BANKET_TANIM (ID, BANKET) values (%1, 'Tür %1')").arg(i));
        execute(a, QStringLiteral("insert into ZAMAN_TANIM (ID, ZAMAN) values (%1, 'Zaman %1')").arg(i));
    }
    // Every tenth booking has a collection, as an office's data has.
    execute(a, QStringLiteral(
                   "execute block as declare i integer = 1; begin\n"
                   "  while (i <= %1) do begin\n"
                   "    insert into REZERVASYON (ID, REZERVASYON_NO, ISLEM_TARIHI, REZERVASYON_TARIHI, ZAMAN_ID,"
                   " BASLAMA_SAATI, BITIS_SAATI, REZERVASYON_ONAY, SOZLESME_NO, AD_UNVAN, TELEFON, GSM, ADRES,"
                   " TOPLAM_KISI, SALON_ID, BANKET_ID, SALON_TUTAR)\n"
                   "    values (:i, lpad(:i, 6, '0'), dateadd(:i / 40 day to date '2020-01-01'),"
                   " dateadd(:i / 30 day to date '2020-01-01'), 1 + mod(:i, 6), time '12:00', time '23:30', mod(:i, 3),"
                   " lpad(:i, 6, '0'), 'Müşteri ' || :i || ' Ailesi - Düğün Organizasyonu', '(0212) 555-0000',"
                   " '(0532) 444-0000', 'Atatürk Cad. No:' || mod(:i, 500) || ' Kadıköy İstanbul', 100 + mod(:i, 400),"
                   " 1 + mod(:i, 6), 1 + mod(:i, 6), 25000 + mod(:i, 1000));\n"
                   "    if (mod(:i, 10) = 0) then\n"
                   "      insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TARIH, EVRAK_TIPI, TUTAR)"
                   " values (:i, :i, date '2020-01-01', 'NAKİT', 5000);\n"
                   "    i = i + 1;\n"
                   "  end\n"
                   "end")
                   .arg(reservations));
    // The data folder is left with no attachment of this program open, so both backups find the
    // files free.
    a.close();
}

// Picks gbak from NIVORA_GBAK if set, else from PATH, else the fixed /opt/firebird/bin path.
QString gbakBinary()
{
    const QString fromEnv = qEnvironmentVariable("NIVORA_GBAK");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString found = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    return found.isEmpty() ? QStringLiteral("/opt/firebird/bin/gbak") : found;
}

// gbak -b of every database the set holds, each into its own file.
qint64 gbakAll(const QString& data, const QStringList& places, const QString& out)
{
    // Each call starts from an empty folder, so the sizeOf(out) printed at the end counts only one
    // round's files.
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    QElapsedTimer timer;
    timer.start();
    // A place is a path under the data folder; its slashes become underscores, so a place such as
    // "Bos_Data/DATA.FDB" is written as "Bos_Data_DATA.FDB.fbk" and every backup file sits flat in
    // `out`.
    for (const QString& p : places) {
        QProcess gbak;
        gbak.setProcessChannelMode(QProcess::MergedChannels);
        QString file = p;
        file.replace(u'/', u'_');
        gbak.start(gbakBinary(), {QStringLiteral("-b"), QDir(data).filePath(p), QDir(out).filePath(file + QStringLiteral(".fbk")),
                                  QStringLiteral("-user"), kLogin.user, QStringLiteral("-password"), kLogin.password});
        // The wait is 600000 ms, ten minutes. A timeout, a crash or a non-zero exit code throws
        // with gbak's merged output, which stops the whole run.
        if (!gbak.waitForFinished(600000) || gbak.exitStatus() != QProcess::NormalExit || gbak.exitCode() != 0)
            throw db::Error(QStringLiteral("gbak -b %1: %2").arg(p, QString::fromLocal8Bit(gbak.readAll())));
    }
    // The time covers every gbak process in turn, their start-up included.
    return timer.nsecsElapsed();
}

// The backup folder keeps the newest earlier set, as an office's does from its second day on.
qint64 yedekle(const QString& data, const QString& root, QString& folder)
{
    // Every set after the first in the list is removed, so each timed backup meets exactly one
    // earlier set, the first the list gives, and the folder does not grow from round to round.
    const QList<backups::Set> sets = backups::list(root);
    for (qsizetype i = 1; i < sets.size(); ++i)
        QDir(sets[i].folder).removeRecursively();
    int reports = 0;
    QElapsedTimer timer;
    timer.start();
    // Only backUp itself is timed; listing and removing the old sets happen before the timer
    // starts.
    const backups::Set set = backups::backUp(data, kLogin, root, backups::Kind::Manual, QDateTime::currentDateTime(),
                                             [&](int, const QString&) { ++reports; });
    const qint64 ns = timer.nsecsElapsed();
    folder = set.folder;
    return ns;
}

// Counts only the files directly in the folder; files in subfolders are not added.
qint64 sizeOf(const QString& folder)
{
    qint64 n = 0;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
        n += f.size();
    return n;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // A count given on the command line is raised to at least 1; without one, 100000 reservations
    // are made.
    const int reservations = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    // An odd count gives median() a single middle round: with alternation, five rounds run Yedekle
    // first and four run gbak first.
    const int rounds = 9;
    QTemporaryDir dir;
    try {
        const QString data = dir.filePath(QStringLiteral("Veri"));
        QElapsedTimer gen;
        gen.start();
        makeDataFolder(data, reservations);
        std::printf("%d rezervasyon üretildi (%.1f s), şirket veri tabanı %.1f MB\n", reservations, gen.elapsed() / 1000.0,
                    QFileInfo(data + QStringLiteral("/DEMO.FDB")).size() / 1048576.0);
        const QStringList places = backups::databasesOf(data, kLogin);
        std::printf("veri tabanları: %s\n", qPrintable(places.join(QStringLiteral(", "))));

        const QString root = dir.filePath(QStringLiteral("Yedek"));
        const QString out = dir.filePath(QStringLiteral("gbak"));
        QString folder;
        // The untimed first runs also leave one set in the backup folder before the timed rounds
        // begin.
        yedekle(data, root, folder);  // warm the page cache for both
        gbakAll(data, places, out);
        std::vector<qint64> ours, theirs;
        for (int i = 0; i < rounds; ++i) {
            // Alternate which goes first, so that neither always meets the other's leftovers.
            if (i % 2 == 0) {
                ours.push_back(yedekle(data, root, folder));
                theirs.push_back(gbakAll(data, places, out));
            } else {
                theirs.push_back(gbakAll(data, places, out));
                ours.push_back(yedekle(data, root, folder));
            }
        }
        // Medians in nanoseconds, turned into milliseconds.
        const double y = bench::median(ours) / 1e6, g = bench::median(theirs) / 1e6;
        // `folder` is the set made by the last Yedekle round.
        std::printf("yedek seti   : %.1f MB (%s)\n", sizeOf(folder) / 1048576.0, qPrintable(QFileInfo(folder).fileName()));
        std::printf("gbak dosyaları: %.1f MB\n", sizeOf(out) / 1048576.0);
        std::printf("gbak -b      : %.1f ms (ortanca, %d tur)\n", g, rounds);
        std::printf("Yedekle      : %.1f ms\n", y);
        // Above 1 means Yedekle took longer than gbak over the same databases.
        bench::printRatio(y / g);
    } catch (const err::Failure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
