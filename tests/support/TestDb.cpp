#include "TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace testdb {

DbLogin login() { return {QStringLiteral("SYSDBA"), QStringLiteral("test")}; }

void makeTemplates(const QString& folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    datafolder::createRegistry(QDir(folder).filePath(QStringLiteral("FIRMA.FDB")), login());
    datafolder::createCompanyTemplate(QDir(folder).filePath(QStringLiteral("DATA.FDB")), login());
}

QString templateFolder()
{
    const QString fromRunner = qEnvironmentVariable("NIVORA_TEST_DB");
    if (!fromRunner.isEmpty() && QFileInfo::exists(fromRunner + QStringLiteral("/DATA.FDB")))
        return fromRunner;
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
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
}  // namespace

Folder::Folder()
{
    copyFile(templateFolder() + QStringLiteral("/FIRMA.FDB"), registry());
    copyFile(templateFolder() + QStringLiteral("/DATA.FDB"), templateCopy());
}

QString Folder::registry() const { return dir_.filePath(QStringLiteral("FIRMA.FDB")); }

QString Folder::templateCopy() const { return dir_.filePath(QStringLiteral("Bos_Data/DATA.FDB")); }

QString Folder::company(const QString& name)
{
    const QString path = dir_.filePath(name + QStringLiteral(".FDB"));
    if (!QFileInfo::exists(path))
        copyFile(templateCopy(), path);
    return path;
}

Company::Company()
{
    dm.setLogin(login());
    dm.Database.setDatabase(folder.company());
    dm.Database.open();
}

}  // namespace testdb
