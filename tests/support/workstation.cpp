// One workstation as its own process, for the tests of several workstations on one database:
// it saves bookings through the booking rules exactly as the editor's "Kaydet" does.
//
//   nivora_workstation race DATABASE SYNC_FOLDER NAME ROUNDS HALL START END
//     Round r books HALL on the test day plus r from START to END o'clock. It says it is ready
//     (file ready-r-NAME), waits for go-r, saves, and tries again while the save is busy or meets
//     another save's lock. Prints "r SAVED number" or "r CLASH" per round.
//   nivora_workstation lines DATABASE FIRST_DAY
//     Saves bookings with two menu lines and a collection, one a day from the test day plus
//     FIRST_DAY on, until killed.
//   nivora_workstation office DATABASE SYNC_FOLDER NAME SECONDS STEP SAME_DAY
//     The bookings of a busy office, all in hall 1, each with two menu lines and a collection:
//     says it is ready (file ready-NAME), waits for go, then saves for SECONDS. Booking i is of
//     the test day plus NAME + STEP * i (each workstation its own days, when STEP is the number
//     of workstations), or with SAME_DAY 1 all on the test day, ten seconds long each in slots
//     of their own. Prints "SAVE ms" per save (from "Kaydet" to saved, with its retries), then
//     "CPU ms" this process used while saving.
//   nivora_workstation hold DATABASE
//     Opens the database with its reservations, prints "OPEN" and keeps it open until its input
//     ends.
//
// The database login comes from NIVORA_TEST_DB_USER and NIVORA_TEST_DB_PASSWORD.
#include "Booking.h"
#include "DataModules.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThread>

#include <sys/resource.h>

namespace {

const QDate kDay(2027, 6, 1);

void attach(TFrm_DataModule& dm, const QString& database)
{
    dm.setLogin({qEnvironmentVariable("NIVORA_TEST_DB_USER"), qEnvironmentVariable("NIVORA_TEST_DB_PASSWORD")});
    dm.Database.setDatabase(database);
    dm.Database.open();
    for (Dataset* ds : {&dm.Tbl_Tanimlar, &dm.Tbl_Rezervasyon, &dm.Tbl_Salon_Tanim})
        ds->open();
}

void waitFor(const QString& file)
{
    while (!QFile::exists(file))
        QThread::usleep(200);
}

void touch(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::WriteOnly);
}

// "Kaydet" as an office worker repeats it after "biraz sonra tekrar deneyin".
booking::SaveOutcome saveRetrying(TFrm_DataModule& dm)
{
    for (;;) {
        try {
            const booking::SaveOutcome outcome = booking::save(dm, RezMod::Add).outcome;
            if (outcome != booking::SaveOutcome::Busy)
                return outcome;
        } catch (const db::Error& e) {
            if (!e.isConflict())
                throw;
        }
        QThread::usleep(500 + QRandomGenerator::global()->bounded(3000));
    }
}

int race(const QStringList& a)
{
    TFrm_DataModule dm;
    attach(dm, a[0]);
    const QDir sync(a[1]);
    const QString name = a[2];
    const int rounds = a[3].toInt();
    const int hall = a[4].toInt();
    const QTime start(a[5].toInt(), 0), end(a[6].toInt(), 0);
    QTextStream out(stdout);
    for (int r = 0; r < rounds; ++r) {
        booking::beginNew(dm);
        testdb::fillBooking(dm, kDay.addDays(r), hall, start, end);
        touch(sync.filePath(QStringLiteral("ready-%1-%2").arg(r).arg(name)));
        waitFor(sync.filePath(QStringLiteral("go-%1").arg(r)));
        if (saveRetrying(dm) == booking::SaveOutcome::Saved) {
            out << r << " SAVED " << dm.Tbl_Rezervasyon.field(QStringLiteral("REZERVASYON_NO")).toString() << Qt::endl;
        } else {
            out << r << " CLASH" << Qt::endl;
            booking::cancel(dm);
        }
    }
    return 0;
}

// A new booking with two menu lines and a collection, in the editor's pending state.
void fillWithLines(TFrm_DataModule& dm, const QDate& day, int hall, const QTime& start, const QTime& end)
{
    booking::beginNew(dm);
    testdb::fillBooking(dm, day, hall, start, end);
    const QVariant id = dm.Tbl_Rezervasyon.field(QStringLiteral("ID"));
    for (int line = 0; line < 2; ++line)
        testdb::run(dm.Database, dm.Transaction,
                    QStringLiteral("insert into REZERVASYON_MENU (ID, REZERVASYON_ID, MENU_ID, KISI_SAYISI, BIRIM_FIYAT)"
                                   " values (gen_id(GEN_REZERVASYON_MENU_ID, 1), :r, 1, :n, 125.5)"),
                    {{QStringLiteral("r"), id}, {QStringLiteral("n"), 100 + line}});
    testdb::run(dm.Database, dm.Transaction,
                QStringLiteral("insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TARIH, TUTAR)"
                               " values (gen_id(GEN_REZERVASYON_TAHSILAT_ID, 1), :r, '2027-01-01', 1000)"),
                {{QStringLiteral("r"), id}});
}

int lines(const QStringList& a)
{
    TFrm_DataModule dm;
    attach(dm, a[0]);
    for (int i = a[1].toInt();; ++i) {
        fillWithLines(dm, kDay.addDays(i), 1 + i % 2, QTime(10, 0), QTime(11, 0));
        if (saveRetrying(dm) != booking::SaveOutcome::Saved)
            return 3;
        QTextStream(stdout) << "SAVED" << Qt::endl;
    }
}

double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

int office(const QStringList& a)
{
    TFrm_DataModule dm;
    attach(dm, a[0]);
    const QDir sync(a[1]);
    const int name = a[2].toInt();
    const qint64 seconds = a[3].toLongLong();
    const int step = a[4].toInt();
    const bool sameDay = a[5] == QLatin1String("1");
    touch(sync.filePath(QStringLiteral("ready-%1").arg(name)));
    waitFor(sync.filePath(QStringLiteral("go")));
    QTextStream out(stdout);
    const double cpuAtStart = cpuMs();
    QElapsedTimer running;
    running.start();
    for (int i = 0; running.elapsed() < seconds * 1000; ++i) {
        const int k = name + step * i;
        const QTime start = sameDay ? QTime(0, 0).addSecs(20 * k) : QTime(10, 0);
        fillWithLines(dm, sameDay ? kDay : kDay.addDays(k), 1, start, sameDay ? start.addSecs(10) : QTime(11, 0));
        QElapsedTimer save;
        save.start();
        if (saveRetrying(dm) != booking::SaveOutcome::Saved)
            return 3;
        out << "SAVE " << save.nsecsElapsed() / 1e6 << '\n';
    }
    out << "CPU " << cpuMs() - cpuAtStart << Qt::endl;
    return 0;
}

int hold(const QStringList& a)
{
    TFrm_DataModule dm;
    attach(dm, a[0]);
    QTextStream(stdout) << "OPEN" << Qt::endl;
    QTextStream in(stdin);
    while (!in.readLine().isNull()) {
    }
    dm.Database.close();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments().mid(1);
    const QString mode = a.isEmpty() ? QString() : a.takeFirst();
    try {
        if (mode == QLatin1String("race") && a.size() == 7)
            return race(a);
        if (mode == QLatin1String("lines") && a.size() == 2)
            return lines(a);
        if (mode == QLatin1String("office") && a.size() == 6)
            return office(a);
        if (mode == QLatin1String("hold") && a.size() == 1)
            return hold(a);
    } catch (const err::Failure& e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 1;
    }
    QTextStream(stderr) << "usage: nivora_workstation race|lines|office|hold ..." << Qt::endl;
    return 2;
}
