/*
 * Finds, creates, checks and upgrades the databases of a data folder. A local folder is searched
 * with letter case ignored; a server folder such as "host:/path" is reached only through the
 * database engine. A new company database is named from the moment of saving, with "_2", "_3"...
 * appended while that name is taken: locally the empty template is copied, on a server the company
 * script is run. checkCompanyTemplate and upgradeDatabase both read the schema version from
 * RDB$DESCRIPTION through schema::versionOf.
 */
#include "DataFolder.h"

#include "Firebird.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace datafolder {

QString findFile(const QString& folder, const QString& name)
{
    const QString exact = QDir(folder).filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    // Only the last part of the name is compared without case, in the folder as spelled; the first
    // listed entry that matches is returned.
    const QFileInfo wanted(exact);
    const QDir dir = wanted.dir();
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry.compare(wanted.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return exact;
}

bool isServerPath(const QString& folder)
{
    const qsizetype colon = folder.indexOf(u':');
    if (colon <= 0)
        return false;
    // For "C:\\data" the host is "C", one letter, so the path is local; for "srv/3050:/data" it is
    // "srv/3050", so the path is a server path.
    const QString host = folder.left(colon);
    // "C:" is a drive of this machine; a path of this machine cannot start a host name.
    if (host.size() == 1 || host.startsWith(u'/') || host.startsWith(u'\\') || host.startsWith(u'.'))
        return false;
    return true;
}

QString companyFile(const QString& folder, const QString& name)
{
    const QString file = name + QStringLiteral(".FDB");
    // The server's files cannot be listed from here, so the name is joined as given with no
    // lookup.
    if (isServerPath(folder))
        return folder + u'/' + file;
    return findFile(folder, file);
}

QString companyDatabaseName(const QDateTime& at)
{
    // For 22:05:07 in 2008 the result is "2008_22_05_07". A save at the same time of day on
    // another day of that year gets the same base, and the suffix loop separates the two.
    return at.toString(QStringLiteral("yyyy_HH_mm_ss"));
}

QString freeCompanyDatabaseName(const QString& folder, const QDateTime& at)
{
    const QString base = companyDatabaseName(at);
    QString name = base;
    // The suffix always goes on the base, so "x" is followed by "x_2" and "x_3", never "x_2_2".
    // findFile counts an existing ".Fdb" of another case as taken.
    for (int n = 2; QFileInfo::exists(findFile(folder, name + QStringLiteral(".FDB"))); ++n)
        name = QStringLiteral("%1_%2").arg(base).arg(n);
    return name;
}

QString copyTemplateForCompany(const QString& folder, const QDateTime& at)
{
    const QString templatePath = findFile(folder, QLatin1String(kTemplateFile));
    if (!QFileInfo::exists(templatePath))
        throw err::FileError(QStringLiteral("Boş veri tabanı şablonu bulunamadı: %1").arg(QDir::toNativeSeparators(templatePath)));
    const QString name = freeCompanyDatabaseName(folder, at);
    const QString target = QDir(folder).filePath(name + QStringLiteral(".FDB"));
    // QFile::copy does not overwrite an existing file, so a name taken after the check makes this
    // throw instead of replacing that database.
    if (!QFile::copy(templatePath, target))
        throw err::FileError(QStringLiteral("Şirket veri tabanı oluşturulamadı: %1").arg(QDir::toNativeSeparators(target)));
    return name;
}

bool serverHasDatabase(const QString& path, const DbLogin& login)
{
    db::Attachment a;
    a.setDatabase(path);
    a.setCredentials(login.user, login.password);
    try {
        a.open();
    } catch (const db::Error&) {
        return false;  // a real fault (wrong login, no server) comes back from the create that follows
    }
    a.close();
    return true;
}

QString createCompanyOnServer(const QString& folder, const DbLogin& login, const QDateTime& at)
{
    const QString base = companyDatabaseName(at);
    QString name = base;
    // The loop stops at the first name that does not open, which can also mean an unreachable
    // server; the create that follows then fails with the real cause.
    for (int n = 2; serverHasDatabase(folder + u'/' + name + QStringLiteral(".FDB"), login); ++n)
        name = QStringLiteral("%1_%2").arg(base).arg(n);
    createCompanyTemplate(folder + u'/' + name + QStringLiteral(".FDB"), login);
    return name;
}

void createDatabase(const QString& path, const DbLogin& login, const QStringList& script)
{
    db::Attachment a;
    a.setDatabase(path);
    a.setCredentials(login.user, login.password);
    a.create();
    db::Transaction tr(a);
    // Each statement is committed before the next one: tables must exist for the triggers
    // and the rows that follow them.
    for (const QString& sql : script) {
        a.executeImmediate(sql, tr);
        tr.commit();
    }
    a.close();
}

void createRegistry(const QString& path, const DbLogin& login)
{
    createDatabase(path, login, schema::registryScript());
}

void createCompanyTemplate(const QString& path, const DbLogin& login)
{
    createDatabase(path, login, schema::companyScript());
}

void checkCompanyTemplate(const QString& path, const DbLogin& login)
{
    const auto unusable = [&](const QString& why) {
        return err::FileError(QStringLiteral("Boş veri tabanı şablonu kullanılamaz: %1 (%2)").arg(QDir::toNativeSeparators(path), why));
    };
    QString description;
    QStringList present;
    try {
        db::Attachment a;
        a.setDatabase(path);
        a.setCredentials(login.user, login.password);
        a.open();
        db::Transaction tr(a);
        {
            db::Statement s(a, tr);
            s.prepare(QStringLiteral("select RDB$DESCRIPTION from RDB$DATABASE"));
            s.execute();
            description = s.value(0).toString();
        }
        db::Statement s(a, tr);
        // RDB$RELATION_NAME is a space-padded CHAR, so it is trimmed before contains() compares it
        // with the schema's names.
        s.prepare(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
        s.open();
        while (s.fetch())
            present << s.value(0).toString();
    } catch (const db::Error& e) {
        throw unusable(e.message());
    }
    const int version = schema::versionOf(description);
    // The version is checked before the tables, so a half-made template is reported as such and
    // not as a list of missing tables.
    if (description.isEmpty() || version < 2)
        throw unusable(QStringLiteral("sürüm bilgisi yok; yarıda kalmış olabilir"));
    if (version > schema::kCurrentVersion)
        throw unusable(QStringLiteral("sürüm %1, bu programdan yeni").arg(version));
    QStringList missing;
    for (const schema::Table& t : schema::companyTables())
        if (!present.contains(t.name, Qt::CaseInsensitive))
            missing << t.name;
    if (!missing.isEmpty())
        throw unusable(QStringLiteral("eksik tablolar: %1").arg(missing.join(QStringLiteral(", "))));
}

int upgradeDatabase(const QString& path, const DbLogin& login, schema::DatabaseKind kind)
{
    db::Attachment a;
    a.setDatabase(path);
    a.setCredentials(login.user, login.password);
    a.open();
    int found = 1;
    {
        db::Transaction probe(a);
        db::Statement s(a, probe);
        s.prepare(QStringLiteral("select RDB$DESCRIPTION from RDB$DATABASE"));
        s.execute();
        found = schema::versionOf(s.value(0));
    }
    // A database already at the current version or newer is left untouched, with no backup copy.
    if (found >= schema::kCurrentVersion) {
        a.close();
        return found;
    }
    a.close();
    // This is true only for a local file, so a server database gets no backup copy. "DATA.FDB" at
    // version 1 is copied to "DATA.FDB.surum1.yedek".
    if (QFileInfo::exists(path)) {
        const QString aside = QStringLiteral("%1.surum%2.yedek").arg(path).arg(found);
        // QFile::copy will not overwrite, so an older backup from the same version is removed
        // first and replaced.
        QFile::remove(aside);
        if (!QFile::copy(path, aside))
            throw err::FileError(QStringLiteral("Veri tabanı yükseltilmeden önce yedeklenemedi: %1").arg(QDir::toNativeSeparators(aside)));
    }
    a.open();
    db::Transaction tr(a);
    // Every step runs in one transaction. An exception from any step skips the commit, so no
    // partial upgrade is stored.
    for (const QString& sql : schema::upgradeStatements(kind, found))
        a.executeImmediate(sql, tr);
    tr.commit();
    a.close();
    // The version from before the upgrade is returned, so a caller can compare it with
    // kCurrentVersion to see whether an upgrade ran.
    return found;
}

}  // namespace datafolder
