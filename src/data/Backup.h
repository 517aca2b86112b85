// Firebird's own backup and restore, run by the services manager of the client library: inside
// this process for a database file of this machine, by the server for "host:/path".
#pragma once

#include "DataFolder.h"

#include <QMap>
#include <QString>
#include <functional>

namespace db {

// Rows of each table, by table name.
using TableRows = QMap<QString, qint64>;

// Called as the engine copies a table's rows: the table and how many rows it has copied so far.
using TableProgress = std::function<void(const QString& table, qint64 rows)>;

// Where a database is served from: the services manager to ask ("service_mgr" of this process's
// engine, or "host:service_mgr" / "host/port:service_mgr") and the file as that engine names it.
struct ServiceTarget {
    QString manager;
    QString file;
};
ServiceTarget serviceTarget(const QString& database);

// Backs up `database` (a file of this machine, or "host:/path") into `backupFile`, a file as the
// engine that serves the database names it: on a server the server writes it. Returns the rows
// the backup holds per table. They are the engine's own count of what it wrote, all read in the
// backup's one snapshot, so they describe the file exactly while other attachments keep writing.
TableRows backupDatabase(const QString& database, const QString& backupFile, const DbLogin& login,
                         const TableProgress& progress = {});

// Makes the new database `database` from `backupFile` (both named as for backupDatabase). An
// existing file is never replaced: the engine refuses then.
void restoreDatabase(const QString& backupFile, const QString& database, const DbLogin& login,
                     const TableProgress& progress = {});

}  // namespace db
