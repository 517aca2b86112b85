// Workstations as separate processes on one company database, through a real server or as copies
// of the program on one computer sharing the embedded engine: saves that race each other never
// end in a double booking or a shared number, a workstation killed in the middle of a save leaves
// nothing half-saved, and the Firebird tools work beside a running program.
#include "FirebirdServer.h"
#include "TestDb.h"
#include "WorkstationProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

testdb::FirebirdServer& server() { return testdb::sharedServer(); }

// A company database with two halls, a slot, a type and a menu, reached through the server or
// opened by the embedded engine of each process.
struct Office {
    testdb::Folder folder;
    QString database;
    DbLogin login;

    explicit Office(bool throughServer = true)
        : database(throughServer ? server().remote(folder.company()) : folder.company()),
          login(throughServer ? server().login() : testdb::login())
    {
        db::Attachment a;
        open(a);
        db::Transaction tr(a);
        testdb::addBookingCatalogues(a, tr, {QStringLiteral("Kristal"), QStringLiteral("Bahçe")});
        testdb::run(a, tr, QStringLiteral("insert into MENU_TANIM (ID, MENU, KISI_FIYAT) values (1, 'Klasik', 125.5)"));
        tr.commit();
        a.close();
    }

    void open(db::Attachment& a) const
    {
        a.setDatabase(database);
        a.setCredentials(login.user, login.password);
        a.open();
    }

    QVariant committed(const QString& sql) const
    {
        db::Attachment a;
        open(a);
        const QVariant v = testdb::committed(a, sql);
        a.close();
        return v;
    }

    std::unique_ptr<QProcess> workstation(const QStringList& arguments) const
    {
        return testdb::startWorkstation(arguments, login);
    }
};

bool waitForFile(const QString& file, const QList<QProcess*>& alive)
{
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(file)) {
        for (QProcess* p : alive)
            if (p->state() == QProcess::NotRunning)
                return false;
        if (t.elapsed() > 60000)
            return false;
        QThread::usleep(200);
    }
    return true;
}

// Round number to what the workstation printed for it: "SAVED 000012" or "CLASH".
QMap<int, QString> outcomes(QProcess& p)
{
    QMap<int, QString> m;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() >= 2)
            m.insert(words[0].toInt(), QString::fromLatin1(line.trimmed().mid(words[0].size() + 1)));
    }
    return m;
}

const char* kConsistent =
    "select count(*) from REZERVASYON r where"
    " coalesce(r.MENU_TUTAR, 0) <> (select coalesce(sum(TUTAR), 0) from REZERVASYON_MENU where REZERVASYON_ID = r.ID)"
    " or coalesce(r.TAHSILAT_TUTAR, 0) <> (select coalesce(sum(TUTAR), 0) from REZERVASYON_TAHSILAT where REZERVASYON_ID = r.ID)"
    " or coalesce(r.BAKIYE_TUTAR, 0) <> coalesce(r.TOPLAM_TUTAR, 0) - coalesce(r.TAHSILAT_TUTAR, 0)"
    " or (select count(*) from REZERVASYON_MENU where REZERVASYON_ID = r.ID) <> 2"
    " or (select count(*) from REZERVASYON_TAHSILAT where REZERVASYON_ID = r.ID) <> 1";

}  // namespace

class TstWorkstations : public QObject {
    Q_OBJECT
private slots:
    void racingSavesNeverDoubleBookOrShareANumber_data();
    void racingSavesNeverDoubleBookOrShareANumber();
    void killedWorkstationLeavesNothingHalfSaved();
    void toolsWorkBesideARunningProgram();
    void exclusiveOpenElsewhereIsTold();
};

void TstWorkstations::racingSavesNeverDoubleBookOrShareANumber_data()
{
    QTest::addColumn<bool>("throughServer");
    QTest::addColumn<int>("hallB");
    QTest::addColumn<int>("startB");
    QTest::addColumn<int>("endB");
    QTest::addColumn<int>("savedPerRound");
    // A books hall 1 from 18 to 23 o'clock each round.
    for (const bool onServer : {true, false}) {
        const char* where = onServer ? "server" : "one computer";
        QTest::addRow("%s, same hall, overlapping: one booking a day", where) << onServer << 1 << 20 << 22 << 1;
        QTest::addRow("%s, other hall: both saved, numbers never shared", where) << onServer << 2 << 18 << 23 << 2;
    }
}

// Both workstations press "Kaydet" at the same moment, 50 times over.
void TstWorkstations::racingSavesNeverDoubleBookOrShareANumber()
{
    QFETCH(bool, throughServer);
    QFETCH(int, hallB);
    QFETCH(int, startB);
    QFETCH(int, endB);
    QFETCH(int, savedPerRound);
    if (throughServer)
        REQUIRE_SERVER();
    const int rounds = 50;
    Office office(throughServer);
    QTemporaryDir sync;
    const QString n = QString::number(rounds);
    auto a = office.workstation({QStringLiteral("race"), office.database, sync.path(), QStringLiteral("A"), n, QStringLiteral("1"),
                          QStringLiteral("18"), QStringLiteral("23")});
    auto b = office.workstation({QStringLiteral("race"), office.database, sync.path(), QStringLiteral("B"), n,
                          QString::number(hallB), QString::number(startB), QString::number(endB)});
    const QDir dir(sync.path());
    for (int r = 0; r < rounds; ++r) {
        for (const char* name : {"A", "B"})
            QVERIFY2(waitForFile(dir.filePath(QStringLiteral("ready-%1-%2").arg(r).arg(QLatin1String(name))), {a.get(), b.get()}),
                     qPrintable(QString::fromLocal8Bit(a->readAllStandardError() + b->readAllStandardError())));
        QFile(dir.filePath(QStringLiteral("go-%1").arg(r))).open(QIODevice::WriteOnly);
    }
    for (QProcess* p : {a.get(), b.get()}) {
        QVERIFY(p->waitForFinished(120000));
        QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
    }
    const QMap<int, QString> ofA = outcomes(*a), ofB = outcomes(*b);
    QCOMPARE(ofA.size(), rounds);
    QCOMPARE(ofB.size(), rounds);
    int clashes = 0;
    for (int r = 0; r < rounds; ++r) {
        const int saved = int(ofA[r].startsWith(QLatin1String("SAVED"))) + int(ofB[r].startsWith(QLatin1String("SAVED")));
        QVERIFY2(saved == savedPerRound, qPrintable(QStringLiteral("round %1: A %2, B %3").arg(r).arg(ofA[r], ofB[r])));
        clashes += int(ofA[r] == QLatin1String("CLASH")) + int(ofB[r] == QLatin1String("CLASH"));
    }
    QCOMPARE(clashes, rounds * (2 - savedPerRound));
    QCOMPARE(office.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), rounds * savedPerRound);
    QCOMPARE(office.committed(QStringLiteral("select count(*) from (select REZERVASYON_TARIHI, SALON_ID from REZERVASYON"
                                             " group by 1, 2 having count(*) > 1)")).toInt(),
             0);
    QCOMPARE(office.committed(QStringLiteral("select count(*) - count(distinct REZERVASYON_NO) from REZERVASYON")).toInt(), 0);
    QCOMPARE(office.committed(QStringLiteral("select count(*) - count(distinct SOZLESME_NO) from REZERVASYON")).toInt(), 0);
    // The counter stands on the highest number issued.
    QCOMPARE(office.committed(QStringLiteral("select REZERVASYON_NO from TANIMLAR")).toString(),
             office.committed(QStringLiteral("select max(REZERVASYON_NO) from REZERVASYON")).toString());
}

// The workstation process dies (power cut, killed) at a random moment of its saves: the server
// drops its open work, every saved booking has all its lines and sums, and the next workstation
// saves at once.
void TstWorkstations::killedWorkstationLeavesNothingHalfSaved()
{
    REQUIRE_SERVER();
    Office office;
    int saved = 0;
    for (int kill = 0; kill < 8; ++kill) {
        auto p = office.workstation({QStringLiteral("lines"), office.database, QString::number(kill * 1000)});
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (out.count("SAVED") < 2 && t.elapsed() < 60000 && p->state() != QProcess::NotRunning) {
            p->waitForReadyRead(100);
            out += p->readAllStandardOutput();
        }
        QVERIFY2(out.count("SAVED") >= 2, qPrintable(QStringLiteral("kill %1: exit %2, %3 %4").arg(kill).arg(p->exitCode()).arg(QString::fromLocal8Bit(out), QString::fromLocal8Bit(p->readAllStandardError()))));
        QThread::usleep(QRandomGenerator::global()->bounded(40000));
        p->kill();
        p->waitForFinished();
        saved += out.count("SAVED");
    }
    QVERIFY(office.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt() >= saved);
    QCOMPARE(office.committed(QString::fromLatin1(kConsistent)).toInt(), 0);
    QCOMPARE(office.committed(QStringLiteral("select count(*) from REZERVASYON_MENU m where not exists"
                                             " (select 1 from REZERVASYON r where r.ID = m.REZERVASYON_ID)")).toInt(),
             0);
    QCOMPARE(office.committed(QStringLiteral("select count(*) - count(distinct REZERVASYON_NO) from REZERVASYON")).toInt(), 0);
}

// isql and gbak, run as the README shows (FIREBIRD naming the program's engine folder), write to,
// read and back up a company database that a running copy of the program holds open.
void TstWorkstations::toolsWorkBesideARunningProgram()
{
    Office office(false);
    auto program = office.workstation({QStringLiteral("hold"), office.database});
    QVERIFY(testdb::waitForOutput(*program, "OPEN"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), testdb::programEngine());

    QProcess isql;
    isql.setProcessEnvironment(env);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), office.login.user,
                                           QStringLiteral("-password"), office.login.password, office.database});
    isql.write("insert into ZAMAN_TANIM (ID, ZAMAN) values (2, 'Sabah');\ncommit;\n"
               "select 'salon: ' || count(*) from SALON_TANIM;\nquit;\n");
    isql.closeWriteChannel();
    QVERIFY(isql.waitForFinished(60000));
    const QByteArray said = isql.readAll();
    QVERIFY2(isql.exitCode() == 0 && said.contains("salon: 2"), said.constData());

    QTemporaryDir backups;
    QProcess gbak;
    gbak.setProcessEnvironment(env);
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    const QString file = backups.filePath(QStringLiteral("yedek.fbk"));
    gbak.start(QStringLiteral("gbak"), {QStringLiteral("-b"), QStringLiteral("-user"), office.login.user, QStringLiteral("-password"),
                                        office.login.password, office.database, file});
    QVERIFY(gbak.waitForFinished(120000));
    QVERIFY2(gbak.exitCode() == 0, gbak.readAll().constData());
    QVERIFY(QFileInfo(file).size() > 10000);

    program->closeWriteChannel();
    QVERIFY(program->waitForFinished(30000));
    QCOMPARE(program->exitCode(), 0);
    QCOMPARE(office.committed(QStringLiteral("select ZAMAN from ZAMAN_TANIM where ID = 2")).toString(), QStringLiteral("Sabah"));
}

// A process whose engine opened the database exclusively (a tool left in the engine's default
// mode): the program's open is refused in a way the user is told about apart from other faults.
void TstWorkstations::exclusiveOpenElsewhereIsTold()
{
    Office office(false);
    QTemporaryDir engines;
    auto other = testdb::startWorkstation({QStringLiteral("hold"), office.database}, office.login,
                                          testdb::exclusiveEngine(engines));
    QVERIFY(testdb::waitForOutput(*other, "OPEN"));
    db::Attachment a;
    a.setDatabase(office.database);
    a.setCredentials(office.login.user, office.login.password);
    try {
        a.open();
        QFAIL("the database is held exclusively by the other process");
    } catch (const db::Error& e) {
        QVERIFY2(e.isHeldElsewhere(), qPrintable(e.message()));
        QVERIFY(!e.isConflict() && !e.isConnectionLost());
    }
    other->closeWriteChannel();
    QVERIFY(other->waitForFinished(30000));
    // Once it has closed, the program opens the database as usual.
    a.open();
    a.close();
}

QTEST_GUILESS_MAIN(TstWorkstations)

#include "tst_workstations.moc"
