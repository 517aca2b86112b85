// A connection lost under the running program: the Firebird server of the test's own is stopped
// and started again while the main window holds its company database open through it.
#include "Command.h"
#include "FRMANAFORM.h"
#include "FirebirdServer.h"
#include "Firebird.h"
#include "Frm_DataModule_Rapor.h"
#include "Frm_Rezervasyon.h"
#include "ScriptedMessages.h"
#include "TestDb.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <csignal>
#include <unistd.h>
#include <memory>

namespace {

// Every test in this file shares the one server returned here, so a restart in one test changes
// the process that later tests find.
testdb::FirebirdServer& server() { return testdb::sharedServer(); }

// The exact text the lost-connection test expects to see shown once; any other or repeated message
// fails its comparison.
const QString kLost = QStringLiteral("Veri tabanı bağlantısı koptu. Programı kapatıp yeniden açın.");

// Reads a /proc file whose fields end in NUL bytes and drops the trailing empty pieces, e.g.
// "a\0b\0" splits to "a", "b", "" and returns "a", "b"; an unreadable file gives an empty list.
QList<QByteArray> nulSeparated(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> parts = f.readAll().split('\0');
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

// The running server: a child of this process listening on the server's port. After a restart it
// is the process this test started itself.
std::unique_ptr<QProcess>& restarted()
{
    // Static so the started server outlives each restartServer call and cleanupTestCase can still
    // stop it.
    static std::unique_ptr<QProcess> p;
    return p;
}

// Prefers the process this test started; otherwise scans the children of each thread of this
// process for one whose executable file is named "firebird". Returns 0 when none is found, which
// makes restartServer fail.
qint64 serverPid()
{
    if (restarted())
        return restarted()->processId();
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(task + QStringLiteral("/children")));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // The children file holds space-separated pids; simplified removes the trailing newline so
        // no empty or padded pid is looked up.
        for (const QByteArray& pid : f.readAll().simplified().split(' ')) {
            const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(QString::fromLatin1(pid)));
            if (QFileInfo(exe).fileName() == QLatin1String("firebird"))
                return pid.toLongLong();
        }
    }
    return 0;
}

// Stops the server (SIGTERM, as a service stop does) and starts it again with the same command,
// environment and port, as an administrator restarting the machine's service would.
bool restartServer()
{
    const qint64 pid = serverPid();
    if (pid == 0)
        return false;
    // The command line, environment and working directory are read before the signal, while the
    // process's /proc entries still exist.
    const QList<QByteArray> command = nulSeparated(QStringLiteral("/proc/%1/cmdline").arg(pid));
    const QList<QByteArray> environment = nulSeparated(QStringLiteral("/proc/%1/environ").arg(pid));
    const QString cwd = QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(pid));
    if (command.isEmpty())
        return false;
    // A server still serving attachments may take its time over SIGTERM; a stop that does not come
    // soon is forced, as the service manager would.
    auto gone = [pid] {
        // A stat file that cannot be opened means the process is gone and reaped.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray line = stat.readAll();
        // The state letter follows ") ", so it is read two bytes past the last ')'; searching from
        // the end keeps a ')' inside the process name from misplacing it, and "Z" counts as gone
        // since a zombie no longer serves.
        const qsizetype paren = line.lastIndexOf(')');
        return paren < 0 || line.mid(paren + 2, 1) == "Z";
    };
    ::kill(pid_t(pid), SIGTERM);
    // SIGTERM gets 3 s, then SIGKILL and up to 5 s more; a process still present after both makes
    // the restart fail.
    QDeadlineTimer deadline(3000);
    while (!gone() && !deadline.hasExpired())
        QTest::qWait(50);
    if (!gone())
        ::kill(pid_t(pid), SIGKILL);
    deadline.setRemainingTime(5000);
    while (!gone() && !deadline.hasExpired())
        QTest::qWait(50);
    if (!gone())
        return false;
    // A server this test started is still a child held by its QProcess, so it is collected here
    // before that QProcess is replaced.
    if (restarted())
        restarted()->waitForFinished(5000);

    auto p = std::make_unique<QProcess>();
    // The environment is built only from the old server's entries, not inherited from this test;
    // eq > 0 skips lines with no '=' or an empty name.
    QProcessEnvironment env;
    for (const QByteArray& line : environment) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            env.insert(QString::fromLocal8Bit(line.left(eq)), QString::fromLocal8Bit(line.mid(eq + 1)));
    }
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(cwd);
    p->setProcessChannelMode(QProcess::MergedChannels);
    QStringList args;
    // The first command-line entry is the program; the rest become its arguments.
    for (qsizetype i = 1; i < command.size(); ++i)
        args << QString::fromLocal8Bit(command[i]);
    p->start(QString::fromLocal8Bit(command.first()), args);
    if (!p->waitForStarted(10000))
        return false;
    // Stored only after a successful start; the assignment destroys the previous QProcess.
    restarted() = std::move(p);
    deadline.setRemainingTime(20000);
    // Polls the port every 100 ms for up to 20 s; the result is one last check, so a server that
    // comes up late still counts.
    while (!testdb::acceptsConnections(server().port()) && !deadline.hasExpired())
        QTest::qWait(100);
    return testdb::acceptsConnections(server().port());
}

// A signed-in main window whose company database lives on the server.
struct Fixture {
    QTemporaryDir program;
    testdb::Folder data;
    testdb::Folder registryFolder;
    TFrm_DataModule_Firma registry;
    TFrm_DataModule company;
    TFrm_DataModule_Rapor reports;
    ScriptedMessages messages;

    Fixture()
    {
        // Points the program folder at this fixture's temporary directory, which is removed with
        // the fixture.
        qputenv("NIVORA_KLASOR", program.path().toUtf8());
        registry.setLogin(testdb::login());
        registry.IBDatabase.setDatabase(registryFolder.registry());
        registry.IBDatabase.open();
        // Seeds company 'DEMO' and user 'ali' with every right set; commitRetaining keeps the
        // transaction open for the tables opened next.
        registry.IBDatabase.executeImmediate(QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU) values (1, 'DEMO')"),
                                             registry.IBTransaction);
        registry.IBDatabase.executeImmediate(
            QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, EKLE, SIL, DEGISTIR, YONETICI)"
                           " values (2, 'ali', 'True', 'True', 'True', 'True')"),
            registry.IBTransaction);
        registry.IBTransaction.commitRetaining();
        registry.Tbl_Firmalar.open();
        registry.Tbl_Kullanicilar.open();
        // Only the company database is reached through server().remote, so restarting the server
        // cuts this attachment.
        company.setLogin(server().login());
        company.Database.setDatabase(server().remote(data.company()));
        company.Database.open();
    }

    std::unique_ptr<TFRMANAFORM> window()
    {
        auto w = std::make_unique<TFRMANAFORM>(registry, company, reports);
        w->setShiftProbe([] { return false; });
        w->show();
        return w;
    }
};

// Returns the first child action whose text matches exactly, or null, which the callers check with
// QVERIFY.
QAction* command(QWidget* w, const QString& text)
{
    for (QAction* a : w->findChildren<QAction*>())
        if (a->text() == text)
            return a;
    return nullptr;
}

}  // namespace

class TstLostConnection : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase();
    void closingADeadAttachmentReleasesIt();
    void lostConnectionIsReportedOnceAndExitCloses();
    void editorClosesAfterLostConnection();
};

void TstLostConnection::cleanupTestCase()
{
    // Stops the server this test started so it does not outlive the run: terminate, then kill
    // after 15 s.
    if (restarted()) {
        restarted()->terminate();
        if (!restarted()->waitForFinished(15000))
            restarted()->kill();
        restarted()->waitForFinished(5000);
        restarted().reset();
    }
}

// Opens an attachment directly, not through a data module, and leaves an uncommitted update in its
// transaction when the server goes away.
void TstLostConnection::closingADeadAttachmentReleasesIt()
{
    REQUIRE_SERVER();
    testdb::Folder data;
    db::Attachment a;
    a.setDatabase(server().remote(data.company()));
    a.setCredentials(server().login().user, server().login().password);
    a.open();
    db::Transaction tr(a);
    a.executeImmediate(QStringLiteral("update TANIMLAR set HATIRLATMA_GUN = 9"), tr);
    QVERIFY(restartServer());

    // Starting at 0 makes the check below fail when no error is thrown.
    long code = 0;
    try {
        db::Statement s(a, tr);
        s.prepare(QStringLiteral("select count(*) from TANIMLAR"));
        s.execute();
    } catch (const db::Error& e) {
        code = e.code();
        QVERIFY(e.isConnectionLost());
    }
    QVERIFY(code != 0);
    // Closing the dead attachment must not throw, or the test aborts here.
    a.close();
    QVERIFY(!a.isOpen());

    // Closing released the handles: the transaction has nothing left to end.
    QVERIFY(!tr.isActive());
}

void TstLostConnection::lostConnectionIsReportedOnceAndExitCloses()
{
    REQUIRE_SERVER();
    Fixture f;
    auto w = f.window();
    QVERIFY(f.messages.shown.isEmpty());
    QVERIFY(restartServer());

    // The warning-list action is triggered twice and a calendar date is chosen after it; all three
    // reach the dead attachment, yet only one message may appear.
    QAction* uyari = command(w.get(), QStringLiteral("Uyarı Listesi"));
    QVERIFY(uyari);
    uyari->trigger();
    uyari->trigger();
    ui::runCommand(w.get(), [&] { w->takvimSecildi(QDate::currentDate()); });
    QCOMPARE(f.messages.texts(), QStringList{kLost});
    QCOMPARE(f.messages.shown.first().caption, QStringLiteral("Hata"));
    QCOMPARE(f.messages.shown.first().icon, MessageService::Icon::Error);

    f.messages.shown.clear();
    // Queues a yes for the exit confirmation, which is expected to be the only message shown.
    f.messages.answers << true;
    QAction* exit = command(w.get(), QStringLiteral("Programdan Çıkış"));
    QVERIFY(exit);
    exit->trigger();
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(f.messages.shown.first().question);
    // Exit must still hide the window and close the company database although the server no longer
    // holds the attachment.
    QVERIFY(!w->isVisible());
    QVERIFY(!f.company.Database.isOpen());
}

// The editor has no close box: its "&Vazgeç" must close it even when the rollback cannot reach
// the server any more, or the program could only be killed.
void TstLostConnection::editorClosesAfterLostConnection()
{
    REQUIRE_SERVER();
    Fixture f;
    // The editor is opened in add mode and a field is changed, so Vazgec has a pending record to
    // abandon.
    auto w = std::make_unique<TFrm_Rezervasyon>(f.company, f.reports);
    QVERIFY(w->prepare(RezMod::Add));
    w->show();
    f.company.Tbl_Rezervasyon.setField(QStringLiteral("AD_UNVAN"), QStringLiteral("Yarım Kalan"));
    QVERIFY(restartServer());

    w->Vazgec();
    QVERIFY(w->isDecided());
    QVERIFY(!w->isVisible());
    // The database must still close once the editor has given up its work.
    f.company.Database.close();
    QVERIFY(!f.company.Database.isOpen());
}

QTEST_MAIN(TstLostConnection)
#include "tst_lostconnection.moc"
