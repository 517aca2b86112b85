// Where the program's files are, and the settings of Ayarlar/Db_Ayar.ini.
#pragma once

#include "DataFolder.h"

#include <QString>

// The program folder holds Ayarlar/ and Rapor/. The environment variable NIVORA_KLASOR (or the
// --klasor option, which sets it) names it; otherwise it is the executable's folder when that is
// writable and no installed program's, else the user's own (userProgramFolder()), made at the
// first start with the installed templates in its Rapor/.
QString programFolder();
// ~/.local/share/nivora, or nivora in XDG_DATA_HOME.
QString userProgramFolder();
QString settingsFile(const QString& name);  // programFolder()/Ayarlar/name

// Section DB_YOL of Ayarlar/Db_Ayar.ini: the data folder and the database login.
struct DbSettings {
    QString dataFolder;
    DbLogin login;

    static DbSettings read();
    bool write() const;  // owner-only: the file holds the database password
};

// Section YEDEK of Ayarlar/Db_Ayar.ini: where backups go. Empty means the default: the folder
// "Yedek" beside a local data folder, or beside the data folder on the server.
struct BackupSettings {
    QString folder;        // "Yedek Klasoru": for a data folder of this machine
    QString serverFolder;  // "Sunucu Yedek Klasoru": a folder as the server names it ("/srv/yedek")

    static BackupSettings read();
};

// Section ACILIS of Ayarlar/Acilis.ini: the last login, when it asked to be remembered.
struct RememberedLogin {
    QString animsa;    // "True", "False" or whatever the file holds
    QString firma;
    QString kullanici;
    QString sifre;     // the password itself, unpacked

    static RememberedLogin read();
    // Owner-only: the file holds a password.
    bool write() const;
};

// Section KLAVYE of Ayarlar/Genel.ini, this computer's own: whether the main window switches
// Caps Lock on as it opens. On unless the file says "False" (offices that type in mixed case).
struct KeyboardSettings {
    bool capsLockOn = true;

    static KeyboardSettings read();
    bool write() const;
};
