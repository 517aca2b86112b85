/*
 * Gives each test real database files. makeTemplates builds the registry FIRMA.FDB and the company
 * template DATA.FDB, templateFolder finds or builds them, and Folder copies them into its own
 * temporary folder so every case starts from the same state. databaseName and login choose between
 * the embedded engine and the shared server according to NIVORA_TEST_SUNUCU, and every attach goes
 * through them, so the same tests run either way. The remaining helpers run SQL with named
 * parameters and seed halls, catalogues and bookings.
 */
#include "TestDb.h"

#include "FirebirdServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace testdb {

// Any non-empty value switches to the server; an unset or empty variable keeps the embedded
// engine.
bool throughServer() { return !qEnvironmentVariableIsEmpty("NIVORA_TEST_SUNUCU"); }

QString databaseName(const QString& file)
{
    // Only the name changes, and the file stays local. The first call in server mode is what
    // starts sharedServer().
    return throughServer() ? sharedServer().remote(file) : file;
}

DbLogin login()
{
    if (throughServer()) {
        // A server that failed to start ends the whole process, with the server's own reason.
        if (!sharedServer().failure().isEmpty())
            qFatal("%s", qPrintable(sharedServer().failure()));
        return sharedServer().login();
    }
    return {QStringLiteral("SYSDBA"), QStringLiteral("test")};
}

void makeTemplates(const QString& folder)
{
    // The folder is emptied first so that templates from an earlier build never survive a rebuild.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // Always made by the embedded engine: the fixture runs before any server does.
    const DbLogin embedded{QStringLiteral("SYSDBA"), QStringLiteral("test")};
    datafolder::createRegistry(QDir(folder).filePath(QStringLiteral("FIRMA.FDB")), embedded);
    datafolder::createCompanyTemplate(QDir(folder).filePath(QStringLiteral("DATA.FDB")), embedded);
}

QString templateFolder()
{
    const QString fromRunner = qEnvironmentVariable("NIVORA_TEST_DB");
    // The runner's folder is used only when DATA.FDB is already in it; otherwise this process
    // builds its own.
    if (!fromRunner.isEmpty() && QFileInfo::exists(fromRunner + QStringLiteral("/DATA.FDB")))
        return fromRunner;
    // These are statics, so the templates are built at most once per process and the folder lasts
    // until exit.
    static QTemporaryDir own;
    static bool made = false;
    if (!made) {
        makeTemplates(own.path());
        made = true;
    }
    return own.path();
}

namespace {
void copyFile(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    if (!QFile::copy(from, to))
        qFatal("cannot copy %s to %s", qPrintable(from), qPrintable(to));
    // QFile::copy carries the source's permissions over. Setting owner read and write lets the
    // engine write to the copy even when the template is read-only.
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
}  // namespace

Folder::Folder()
{
    copyFile(templateFolder() + QStringLiteral("/FIRMA.FDB"), file(QStringLiteral("FIRMA.FDB")));
    // DATA.FDB is copied to Bos_Data/DATA.FDB, and company() copies from there rather than from
    // the template folder.
    copyFile(templateFolder() + QStringLiteral("/DATA.FDB"), templateCopy());
}

QString Folder::registry() const { return databaseName(file(QStringLiteral("FIRMA.FDB"))); }

QString Folder::templateCopy() const { return dir_.filePath(QStringLiteral("Bos_Data/DATA.FDB")); }

QString Folder::company(const QString& name)
{
    const QString path = file(name + QStringLiteral(".FDB"));
    // An existing file is kept, so a second call with the same name returns the same database with
    // its data.
    if (!QFileInfo::exists(path))
        copyFile(templateCopy(), path);
    return databaseName(path);
}

// Members are built in declaration order, folder before dm, so the copied file exists when attach
// opens it.
Company::Company() { attach(dm, folder.company()); }

void attach(db::Attachment& a, const QString& database)
{
    a.setDatabase(database);
    // In server mode both calls to login() return the shared server's credentials.
    a.setCredentials(login().user, login().password);
    a.open();
}

void attach(TFrm_DataModule& dm, const QString& database)
{
    dm.setLogin(login());
    dm.Database.setDatabase(database);
    dm.Database.open();
}

Workstation::Workstation(const QString& database) { attach(dm, database); }

void run(db::Attachment& a, db::Transaction& tr, const QString& sql, const QVariantMap& params)
{
    db::Statement s(a, tr);
    s.prepare(sql);
    // Every map entry becomes a named parameter, so the keys must match the :names used in the
    // SQL.
    for (auto it = params.begin(); it != params.end(); ++it)
        s.setParameter(it.key(), it.value());
    s.execute();
}

QVariant value(db::Attachment& a, db::Transaction& tr, const QString& sql)
{
    db::Statement s(a, tr);
    s.prepare(sql);
    s.execute();
    return s.value(0);
}

QVariant committed(db::Attachment& a, const QString& sql)
{
    db::Transaction probe(a);
    return value(a, probe, sql);
}

void addHalls(db::Attachment& a, db::Transaction& tr, const QStringList& halls)
{
    // IDs follow list order starting at 1; for example, {"A", "B"} gives A = 1 and B = 2.
    for (int i = 0; i < halls.size(); ++i)
        run(a, tr, QStringLiteral("insert into SALON_TANIM (ID, SALON) values (:id, :name)"),
            {{QStringLiteral("id"), i + 1}, {QStringLiteral("name"), halls.at(i)}});
}

void addBookingCatalogues(db::Attachment& a, db::Transaction& tr, const QStringList& halls)
{
    addHalls(a, tr, halls);
    run(a, tr, QStringLiteral("insert into ZAMAN_TANIM (ID, ZAMAN) values (1, 'Akşam')"));
    run(a, tr, QStringLiteral("insert into BANKET_TANIM (ID, BANKET) values (1, 'Düğün')"));
}

void saveBooking(TFrm_DataModule& dm, int id, const QDate& day, const QVariant& hall, const QVariant& start,
                 const QVariant& end, int onay, int sil, const QVariant& no)
{
    // Without `no`, the number is id + 500 in six digits; for example, id 3 gives "000503". The
    // single :no fills both REZERVASYON_NO and SOZLESME_NO.
    run(dm.Database, dm.Transaction,
        QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_NO, SOZLESME_NO, REZERVASYON_TARIHI, SALON_ID, ZAMAN_ID,"
                       " BANKET_ID, BASLAMA_SAATI, BITIS_SAATI, REZERVASYON_ONAY, SIL)"
                       " values (:id, :no, :no, :d, :h, 1, 1, :s, :e, :o, :sil)"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("no"), no.isValid() ? no : QVariant(QString::asprintf("%06d", id + 500))},
         {QStringLiteral("d"), day},
         {QStringLiteral("h"), hall},
         {QStringLiteral("s"), start},
         {QStringLiteral("e"), end},
         {QStringLiteral("o"), onay},
         {QStringLiteral("sil"), sil}});
    // commitRetaining makes the row visible to other transactions while dm.Transaction stays open
    // for the module's datasets.
    dm.Transaction.commitRetaining();
}

QList<int> keys(Dataset& d)
{
    QList<int> out;
    // A closed dataset gives an empty list instead of reading rows.
    if (!d.isOpen())
        return out;
    const int id = d.fieldIndex(QStringLiteral("ID"));
    for (int row = 0; row < d.recordCount(); ++row)
        out << d.value(row, id).toInt();
    return out;
}

void fillBooking(TFrm_DataModule& dm, const QDate& day, const QVariant& hall, const QVariant& start,
                 const QVariant& end)
{
    Dataset& r = dm.Tbl_Rezervasyon;
    // edit() opens the current row for editing. Nothing here posts or saves it, so the caller
    // decides what saving does.
    r.edit();
    r.setField(QStringLiteral("REZERVASYON_TARIHI"), day);
    r.setField(QStringLiteral("BANKET_ID"), 1);
    r.setField(QStringLiteral("ZAMAN_ID"), 1);
    r.setField(QStringLiteral("SALON_ID"), hall);
    r.setField(QStringLiteral("BASLAMA_SAATI"), start);
    r.setField(QStringLiteral("BITIS_SAATI"), end);
}

void openOfficeRegistry(TFrm_DataModule_Firma& registry, const QString& path, const QStringList& rights)
{
    registry.setLogin(login());
    registry.IBDatabase.setDatabase(path);
    registry.IBDatabase.open();
    QString columns, values;
    // Builds the column list together with matching literals. For example, rights {"SIL"} gives ",
    // EKLE, SIL, DEGISTIR, YONETICI" and ", 'False', 'True', 'False', 'False'".
    for (const char* flag : {"EKLE", "SIL", "DEGISTIR", "YONETICI"}) {
        columns += QStringLiteral(", %1").arg(QLatin1String(flag));
        values += rights.contains(QLatin1String(flag)) ? QStringLiteral(", 'True'") : QStringLiteral(", 'False'");
    }
    for (const QString& sql : {QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU) values (1, 'DEMO')"),
                               QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI%1) values (2, 'ali'%2)").arg(columns, values)})
        registry.IBDatabase.executeImmediate(sql, registry.IBTransaction);
    // The inserts are committed so that the two lists opened next see DEMO and ali.
    registry.IBTransaction.commitRetaining();
    registry.Tbl_Firmalar.open();
    registry.Tbl_Kullanicilar.open();
}

}  // namespace testdb
