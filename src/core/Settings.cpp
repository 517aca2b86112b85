#include "Settings.h"

#include "IniFile.h"
#include "PasswordPacking.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString kSection = QStringLiteral("DB_YOL");
const QString kFolderKey = QStringLiteral("Veri Tabani Yol");
const QString kUserKey = QStringLiteral("Veri Tabani Kullanici");
const QString kPasswordKey = QStringLiteral("Veri Tabani Sifre");
}  // namespace

namespace {

// The shared files of an installed program: <prefix>/share/nivora beside <prefix>/bin, wherever
// the prefix is (/usr, or a folder the package was unpacked into).
QString installedShare(const QString& executableFolder)
{
    if (QFileInfo(executableFolder).fileName() != QLatin1String("bin"))
        return {};
    const QString share = QDir::cleanPath(executableFolder + QStringLiteral("/../share/nivora"));
    return QFileInfo::exists(share + QStringLiteral("/Rapor")) ? share : QString();
}

// A new user's folder starts with the installed templates, which the designer may then change.
void makeUserFolder(const QString& folder, const QString& executableFolder)
{
    if (QFileInfo::exists(folder))
        return;
    QString share = installedShare(executableFolder);
    if (share.isEmpty())
        share = QStringLiteral("/usr/share/nivora");
    QDir().mkpath(folder + QStringLiteral("/Ayarlar"));
    QDir().mkpath(folder + QStringLiteral("/Rapor"));
    const QDir templates(share + QStringLiteral("/Rapor"));
    for (const QString& name : templates.entryList(QDir::Files))
        QFile::copy(templates.filePath(name), folder + QStringLiteral("/Rapor/") + name);
}

}  // namespace

QString programFolder()
{
    const QString fromEnv = qEnvironmentVariable("NIVORA_KLASOR");
    if (!fromEnv.isEmpty())
        return QDir(fromEnv).absolutePath();
    // The executable's folder when it is the program's own (a build, a copied folder). An
    // installed program's folder is shared by every user and, for root, writable all the same:
    // its files would land in /usr/bin.
    const QString executableFolder = QCoreApplication::applicationDirPath();
    if (installedShare(executableFolder).isEmpty() && QFileInfo(executableFolder).isWritable())
        return executableFolder;
    const QString folder = userProgramFolder();
    makeUserFolder(folder, executableFolder);
    return folder;
}

QString userProgramFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/nivora");
}

QString settingsFile(const QString& name)
{
    return QDir(programFolder()).filePath(QStringLiteral("Ayarlar/") + name);
}

DbSettings DbSettings::read()
{
    const QString path = settingsFile(QStringLiteral("Db_Ayar.ini"));
    // A file written by hand on a workstation is as readable as its editor left it, yet it holds
    // the database password: from the first reading on, only its owner may read it.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (QFile::exists(path) && (QFile::permissions(path) & ~(ownerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser)))
        QFile::setPermissions(path, ownerOnly);
    const IniFile ini(path);
    DbSettings s;
    s.dataFolder = ini.value(kSection, kFolderKey);
    s.login.user = ini.value(kSection, kUserKey);
    s.login.password = ini.value(kSection, kPasswordKey);
    return s;
}

bool DbSettings::write() const
{
    IniFile ini(settingsFile(QStringLiteral("Db_Ayar.ini")));
    ini.setValue(kSection, kFolderKey, dataFolder);
    ini.setValue(kSection, kUserKey, login.user);
    ini.setValue(kSection, kPasswordKey, login.password);
    return ini.save(true);
}

BackupSettings BackupSettings::read()
{
    const IniFile ini(settingsFile(QStringLiteral("Db_Ayar.ini")));
    const QString section = QStringLiteral("YEDEK");
    return {ini.value(section, QStringLiteral("Yedek Klasoru")), ini.value(section, QStringLiteral("Sunucu Yedek Klasoru"))};
}

namespace {
const QString kAcilis = QStringLiteral("ACILIS");
QString acilisPath() { return settingsFile(QStringLiteral("Acilis.ini")); }
}  // namespace

RememberedLogin RememberedLogin::read()
{
    const IniFile ini(acilisPath());
    RememberedLogin r;
    r.animsa = ini.value(kAcilis, QStringLiteral("ANIMSA"));
    r.firma = ini.value(kAcilis, QStringLiteral("FIRMA"));
    r.kullanici = ini.value(kAcilis, QStringLiteral("KULLANICI"));
    r.sifre = packing::unpackPassword(ini.value(kAcilis, QStringLiteral("SIFRE")));
    return r;
}

bool RememberedLogin::write() const
{
    IniFile ini(acilisPath());
    ini.setValue(kAcilis, QStringLiteral("ANIMSA"), animsa);
    ini.setValue(kAcilis, QStringLiteral("FIRMA"), firma);
    ini.setValue(kAcilis, QStringLiteral("KULLANICI"), kullanici);
    ini.setValue(kAcilis, QStringLiteral("SIFRE"), packing::packPassword(sifre));
    return ini.save(true);
}

namespace {
const QString kKlavye = QStringLiteral("KLAVYE");
const QString kCapsLockKey = QStringLiteral("Buyuk Harf Kilidi");
QString genelPath() { return settingsFile(QStringLiteral("Genel.ini")); }
}  // namespace

KeyboardSettings KeyboardSettings::read()
{
    const IniFile ini(genelPath());
    KeyboardSettings s;
    s.capsLockOn = ini.value(kKlavye, kCapsLockKey) != QLatin1String("False");
    return s;
}

bool KeyboardSettings::write() const
{
    IniFile ini(genelPath());
    ini.setValue(kKlavye, kCapsLockKey, capsLockOn ? QStringLiteral("True") : QStringLiteral("False"));
    return ini.save();
}
