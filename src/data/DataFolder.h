// The data folder: the registry, the company databases and the empty company template.
#pragma once

#include "Schema.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

struct DbLogin {
    QString user;
    QString password;
};

namespace datafolder {

inline const char* kRegistryFile = "FIRMA.FDB";
inline const char* kTemplateFile = "Bos_Data/DATA.FDB";

// A file of the folder by name, letter case ignored (databases made on another system may be
// named ".Fdb" or ".FDB"); the path as given when no such file exists.
QString findFile(const QString& folder, const QString& name);

// A data folder named as the server's clients name it ("host:/path", "host/port:/path",
// "host:C:\\path"), as opposed to a folder of this machine ("/path", "C:\\path", "veri").
// Such a folder cannot be looked into or copied in: only the server reaches its files.
bool isServerPath(const QString& folder);

// The company database of DATA_YOL `name`: named ".FDB" as the registry creates it; in a local
// folder an existing file of another letter case (".Fdb" of older installations) is found too.
QString companyFile(const QString& folder, const QString& name);

// Company database base name from the moment of saving: year and time of day, "2008_10_29_22".
QString companyDatabaseName(const QDateTime& at);
// The same name, with "_2", "_3"... appended while a database of that name exists already:
// an existing company database is never overwritten.
QString freeCompanyDatabaseName(const QString& folder, const QDateTime& at);

// A new company database: the template copied to a free name made from `at`. Throws when the
// template is missing or the copy fails, so no caller can record a file that does not exist.
// Returns the base name (the company's DATA_YOL).
QString copyTemplateForCompany(const QString& folder, const QDateTime& at);

// Whether the server serves a database under that name already; it alone can tell. A database
// that cannot be opened for any reason counts as absent: the create that follows reports why.
bool serverHasDatabase(const QString& path, const DbLogin& login);

// A new company database on a server: created by the server from the company schema (the
// template file cannot be copied there), under the first name made from `at` that no database
// on the server carries yet. Returns the base name (the company's DATA_YOL).
QString createCompanyOnServer(const QString& folder, const DbLogin& login, const QDateTime& at);

// Throws err::FileError unless `path` is a whole company template that sign-in can work with: it
// opens, carries a schema version no newer than this program's (a template cut off while it was
// made carries none: the version is written last) and holds every table of the company schema.
void checkCompanyTemplate(const QString& path, const DbLogin& login);

// Runs a schema script against a new database file, one committed statement at a time.
void createDatabase(const QString& path, const DbLogin& login, const QStringList& script);
void createRegistry(const QString& path, const DbLogin& login);
void createCompanyTemplate(const QString& path, const DbLogin& login);

// Brings a database made by an earlier version of the program to the current schema, before
// anyone works on it: the file is first copied aside ("FILE.surum1.yedek"; a database on a
// server is not copied), then every step runs in one transaction, so it is upgraded wholly or
// not at all. Returns the version the database had.
int upgradeDatabase(const QString& path, const DbLogin& login, schema::DatabaseKind kind);

}  // namespace datafolder
