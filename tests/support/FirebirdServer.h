// A real Firebird server of the tests' own, on loopback, for data folders written "host/port:path".
#pragma once

#include "DataFolder.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testdb {

// Starts /usr/sbin/firebird (package firebird3.0-server) with its own configuration, security
// database, lock and temporary folders in a temporary folder, listening on 127.0.0.1 at a free
// port; the machine's Firebird service is neither used nor needed. Stopped on destruction.
class FirebirdServer {
public:
    FirebirdServer();
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    // Empty when the server runs; otherwise why it does not.
    const QString& failure() const { return failure_; }
    int port() const { return port_; }
    qint64 processId() const { return server_.processId(); }
    // SYSDBA with the password this server's security database was given.
    DbLogin login() const;
    // A local folder or file as the server's clients name it: "127.0.0.1/PORT:/abs/path".
    QString remote(const QString& localPath) const;

private:
    bool start();
    bool initSecurityDatabase(const QString& isql);
    QProcessEnvironment serverEnvironment() const;

    QTemporaryDir root_;
    QProcess server_;
    QString password_;
    QString failure_;
    int port_ = 0;
};

// Whether something on 127.0.0.1 accepts a TCP connection on `port` now.
bool acceptsConnections(int port);

// One server for the whole test program: starting it costs a second or two.
FirebirdServer& sharedServer();

}  // namespace testdb

// Fails the running test when the shared server could not be started, saying why.
#define REQUIRE_SERVER() \
    do { \
        if (!testdb::sharedServer().failure().isEmpty()) \
            QFAIL(qPrintable(testdb::sharedServer().failure())); \
    } while (false)
