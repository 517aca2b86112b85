// Real embedded databases for tests: templates made once per run, a fresh copy per case.
#pragma once

#include "DataFolder.h"
#include "DataModules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>

namespace testdb {

// With NIVORA_TEST_SUNUCU set, the same tests reach every database through the tests' own
// Firebird server on loopback ("127.0.0.1/PORT:/path"), as the workstations of a server
// installation do; the files stay in the same temporary folders.
bool throughServer();
// A database file as the tests open it: the file itself, or its name on the server.
QString databaseName(const QString& file);

// SYSDBA of the embedded engine, or of the server.
DbLogin login();

// Builds FIRMA.FDB and DATA.FDB into `folder` (the once-per-run fixture).
void makeTemplates(const QString& folder);

// The folder holding the templates: $NIVORA_TEST_DB when the test runner built them,
// otherwise built once for this process.
QString templateFolder();

// A temporary data folder with fresh copies; removed when the object goes away.
class Folder {
public:
    Folder();
    QString path() const { return dir_.path(); }                  // the folder on this machine
    QString dataFolder() const { return databaseName(path()); }    // as Db_Ayar.ini names it
    QString registry() const;                                     // FIRMA.FDB, as opened
    QString company(const QString& name = QStringLiteral("DEMO"));  // name.FDB as opened, copied on first use
    QString templateCopy() const;                                 // Bos_Data/DATA.FDB, the file

private:
    QString file(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

// The company module attached to a fresh company database.
struct Company {
    Folder folder;
    TFrm_DataModule dm;
    Company();
};

// Opens `a` on a database file (or "host/port:path") with the tests' login.
void attach(db::Attachment& a, const QString& database);
// Attaches a company module to a database file with the tests' login, as a workstation does.
void attach(TFrm_DataModule& dm, const QString& database);

// Another workstation: its own company module attached to the same database file.
struct Workstation {
    TFrm_DataModule dm;
    explicit Workstation(const QString& database);
};

// Runs one statement with named parameters (":name") in `tr` of attachment `a`.
void run(db::Attachment& a, db::Transaction& tr, const QString& sql, const QVariantMap& params = {});

// The registry at `path`, opened as a signed-in office has it: company DEMO and user "ali"
// holding those of EKLE, SIL, DEGISTIR and YONETICI that `rights` names, with the company and
// user lists open on them.
void openOfficeRegistry(TFrm_DataModule_Firma& registry, const QString& path, const QStringList& rights);
// The first column of the statement's row as `tr` sees it, its own pending writes included.
QVariant value(db::Attachment& a, db::Transaction& tr, const QString& sql);
// The first column of the statement's row read through a fresh transaction: what is committed.
QVariant committed(db::Attachment& a, const QString& sql);

// Halls named `halls` with IDs 1, 2, ... in that order, written in `tr` and left pending.
void addHalls(db::Attachment& a, db::Transaction& tr, const QStringList& halls);
// What a booking needs: the halls, time slot 1 "Akşam" and reservation type 1 "Düğün",
// written in `tr` and left pending.
void addBookingCatalogues(db::Attachment& a, db::Transaction& tr, const QStringList& halls);

// A saved booking of slot 1 and type 1 in `hall` on `day` from `start` to `end`, committed in the
// module's transaction. Its reservation and contract number is `no`, by default the id plus 500
// in six digits.
void saveBooking(TFrm_DataModule& dm, int id, const QDate& day, const QVariant& hall, const QVariant& start,
                 const QVariant& end, int onay = 0, int sil = 0, const QVariant& no = {});

// The keys (ID) of the rows `d` holds, in its order; none when it is closed.
QList<int> keys(Dataset& d);

// Fills what saving demands on the reservation row being edited: the day, type 1, slot 1, the
// hall and the times.
void fillBooking(TFrm_DataModule& dm, const QDate& day, const QVariant& hall, const QVariant& start,
                 const QVariant& end);

}  // namespace testdb
