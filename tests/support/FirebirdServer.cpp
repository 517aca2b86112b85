/*
 * Runs a private Firebird server process for the tests. start() finds the server and isql
 * executables, picks a free loopback port and a random SYSDBA password, and writes firebird.conf,
 * databases.conf and plugins.conf into the temporary root. It then creates the security database
 * through isql, launches the server and polls the port until it accepts connections.
 * serverEnvironment() points isql and the server at that same root, so they share its
 * configuration, lock and temp folders. Each failing step leaves its reason in failure_ and ends
 * start(), and sharedServer() keeps one instance for the whole process.
 */
#include "FirebirdServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testdb {

namespace {

const char* kLoopback = "127.0.0.1";

// Returns the first candidate that is non-empty and names an executable file. When none does it
// returns an empty string, which start() reads as not installed.
QString firstExisting(const QStringList& candidates)
{
    for (const QString& c : candidates)
        if (!c.isEmpty() && QFileInfo(c).isExecutable())
            return c;
    return {};
}

QString serverBinary()
{
    // The environment variable is tried first, so a machine can name another server binary; when
    // it is unset, qEnvironmentVariable yields an empty string, which firstExisting skips.
    return firstExisting({qEnvironmentVariable("NIVORA_FIREBIRD_SUNUCU"), QStringLiteral("/usr/sbin/firebird"),
                          QStringLiteral("/usr/sbin/fbserver"), QStringLiteral("/opt/firebird/bin/firebird")});
}

QString isqlBinary()
{
    // findExecutable searches PATH and yields an empty string when isql-fb is not there, so the
    // fixed path is tried next.
    return firstExisting({QStandardPaths::findExecutable(QStringLiteral("isql-fb")),
                          QStringLiteral("/opt/firebird/bin/isql")});
}

// With port 0 the address asks the kernel for any free port when bound, which is how freePort uses
// it; otherwise it is the address acceptsConnections dials.
sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    inet_pton(AF_INET, kLoopback, &a.sin_addr);
    return a;
}

// The kernel's choice of an unused port; another process could take it before the server
// binds it, which start() then reports.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    int port = 0;
    // After a bind to port 0 the kernel has assigned a port, and getsockname reads it back in
    // network order. A failure at any step leaves port at 0, which start() reports. The socket is
    // closed before returning so the server can bind the port.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

bool writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    // True only when the file opened, was truncated and every byte was written. An empty array
    // writes zero bytes and still counts as success, which the empty databases.conf and
    // plugins.conf rely on.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

}  // namespace

FirebirdServer::FirebirdServer()
{
    // A failed start can leave the server process running, for example when it never answered on
    // its port. It is killed here so that no server outlives a failed fixture, while failure_
    // keeps the reason for REQUIRE_SERVER.
    if (!start() && server_.state() != QProcess::NotRunning) {
        server_.kill();
        server_.waitForFinished(5000);
    }
}

FirebirdServer::~FirebirdServer()
{
    if (server_.state() == QProcess::NotRunning)
        return;
    server_.terminate();  // the server shuts its databases down cleanly on SIGTERM
    // The server gets up to 15 s to shut down after SIGTERM before it is killed.
    if (!server_.waitForFinished(15000)) {
        server_.kill();
        server_.waitForFinished(5000);
    }
}

DbLogin FirebirdServer::login() const { return {QStringLiteral("SYSDBA"), password_}; }

QString FirebirdServer::remote(const QString& localPath) const
{
    return QStringLiteral("%1/%2:%3").arg(QLatin1String(kLoopback)).arg(port_).arg(QFileInfo(localPath).absoluteFilePath());
}

QProcessEnvironment FirebirdServer::serverEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QDir root(root_.path());
    env.insert(QStringLiteral("FIREBIRD"), root.path());  // firebird.conf, databases.conf, plugins.conf
    env.insert(QStringLiteral("FIREBIRD_LOCK"), root.filePath(QStringLiteral("lock")));
    env.insert(QStringLiteral("FIREBIRD_TMP"), root.filePath(QStringLiteral("tmp")));
    // ISC_USER and ISC_PASSWORD are removed so that credentials set in the calling shell cannot
    // take the place of the SYSDBA login used here.
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));
    return env;
}

bool FirebirdServer::initSecurityDatabase(const QString& isql)
{
    // Run embedded under this server's configuration: the security database creates its own
    // user table when SYSDBA is first given a password.
    const QString security = QDir(root_.path()).filePath(QStringLiteral("security3.fdb"));
    QProcess p;
    p.setProcessEnvironment(serverEnvironment());
    p.setProcessChannelMode(QProcess::MergedChannels);
    // isql starts as SYSDBA with no password and reads its script from stdin. Merged channels put
    // its error text into the output that a failure reports.
    p.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    if (!p.waitForStarted(10000)) {
        failure_ = QStringLiteral("isql başlatılamadı: %1").arg(isql);
        return false;
    }
    // The script creates the security database at the path firebird.conf names. It then gives
    // SYSDBA the generated password through the Srp plugin, which AuthServer and UserManager
    // select.
    p.write(QStringLiteral("create database '%1';\ncreate user SYSDBA password '%2' using plugin Srp;\ncommit;\nquit;\n")
                .arg(security, password_)
                .toUtf8());
    p.closeWriteChannel();
    // Success needs a clean exit within a minute and the file actually present on disk.
    if (!p.waitForFinished(60000) || p.exitCode() != 0 || !QFileInfo::exists(security)) {
        failure_ = QStringLiteral("Güvenlik veri tabanı oluşturulamadı: %1").arg(QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

bool FirebirdServer::start()
{
    if (!root_.isValid()) {
        failure_ = QStringLiteral("Geçici klasör oluşturulamadı");
        return false;
    }
    const QString binary = serverBinary();
    const QString isql = isqlBinary();
    if (binary.isEmpty() || isql.isEmpty()) {
        failure_ = QStringLiteral("Firebird sunucusu bulunamadı (firebird3.0-server ve firebird3.0-utils kurulu olmalı)");
        return false;
    }
    port_ = freePort();
    if (port_ == 0) {
        failure_ = QStringLiteral("Boş bir bağlantı noktası bulunamadı");
        return false;
    }
    // The password is 't' followed by eight zero-padded digits; for example, generate() %
    // 100000000 = 4217 gives t00004217. It changes on every run, and login() hands it out.
    password_ = QStringLiteral("t%1").arg(QRandomGenerator::global()->generate() % 100000000u, 8, 10, QLatin1Char('0'));

    const QDir root(root_.path());
    // FIREBIRD_LOCK and FIREBIRD_TMP name these folders, so they must exist before isql or the
    // server runs.
    root.mkpath(QStringLiteral("lock"));
    root.mkpath(QStringLiteral("tmp"));
    // The server binds only to loopback at the chosen port. SecurityDatabase names the file that
    // initSecurityDatabase creates, so the order below (files, then the security database, then
    // the server) is required.
    const QByteArray conf = QStringLiteral("RemoteServicePort = %1\n"
                                           "RemoteBindAddress = %2\n"
                                           "ServerMode = Super\n"
                                           "SecurityDatabase = %3\n"
                                           "AuthServer = Srp\n"
                                           "UserManager = Srp\n"
                                           "TempDirectories = %4\n")
                                .arg(port_)
                                .arg(QLatin1String(kLoopback), root.filePath(QStringLiteral("security3.fdb")),
                                     root.filePath(QStringLiteral("tmp")))
                                .toUtf8();
    if (!writeFile(root.filePath(QStringLiteral("firebird.conf")), conf)
        || !writeFile(root.filePath(QStringLiteral("databases.conf")), {})
        || !writeFile(root.filePath(QStringLiteral("plugins.conf")), {})) {
        failure_ = QStringLiteral("Sunucu ayarları yazılamadı: %1").arg(root.path());
        return false;
    }
    if (!initSecurityDatabase(isql))
        return false;

    server_.setProcessEnvironment(serverEnvironment());
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.start(binary, {});
    if (!server_.waitForStarted(10000)) {
        failure_ = QStringLiteral("Firebird sunucusu başlatılamadı: %1").arg(binary);
        return false;
    }
    // waitForStarted only means the process exists. Readiness is a TCP connect that succeeds,
    // polled every 50 ms for up to 30 s. If the server exits early, its merged output is reported
    // instead.
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (server_.state() == QProcess::NotRunning) {
            failure_ = QStringLiteral("Firebird sunucusu kapandı: %1").arg(QString::fromLocal8Bit(server_.readAll()));
            return false;
        }
        if (acceptsConnections(port_))
            return true;
        QThread::msleep(50);
    }
    failure_ = QStringLiteral("Firebird sunucusu %1 numaralı bağlantı noktasında yanıt vermiyor").arg(port_);
    return false;
}

bool acceptsConnections(int port)
{
    // Opens and at once closes a plain TCP connection. Any listener on the port counts, not only
    // Firebird.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in a = loopback(port);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

FirebirdServer& sharedServer()
{
    // A function-local static is built on the first call and destroyed at program exit; its
    // destructor then stops the server.
    static FirebirdServer s;
    return s;
}

}  // namespace testdb
