// Backups of the data folder: backup sets made by the engine's own backup with a manifest, the
// rotation of the automatic ones, and the restore into a new data folder. The windows turn what
// these return into their messages.
#pragma once

#include "Backup.h"
#include "DataFolder.h"
#include "Settings.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace backups {

// "Yedekle" or the automatic backup at the day's first exit; only the latter is ever rotated away.
enum class Kind { Manual, Automatic };

// One database of a backup set.
struct Entry {
    QString database;  // its place in the data folder: "FIRMA.FDB", "DEMO.FDB", "Bos_Data/DATA.FDB"
    QString file;      // its backup file in the set: "FIRMA.FBK", "DEMO.FBK", "Bos_Data_DATA.FBK"
    qint64 size = 0;
    QString checksum;  // BLAKE2b-256 of the backup file, lower-case hex
    db::TableRows rows;
};

// What a complete set holds. A set folder without it is an interrupted backup: the manifest is
// written last.
struct Manifest {
    QDateTime made;
    Kind kind = Kind::Manual;
    QString version;     // of the program that made it
    QString dataFolder;  // the data folder it was made from
    std::vector<Entry> entries;

    QByteArray toJson() const;
    // Nothing when the text is no manifest of ours or names a file outside its set.
    static std::optional<Manifest> fromJson(const QByteArray& json);
};

inline const char* kManifestFile = "manifest.json";

struct Set {
    QString folder;
    Manifest manifest;
};

// How far a backup or restore has come, 0 to 100, and the database it works on.
using Progress = std::function<void(int percent, const QString& database)>;

// The backup folder: the setting, or "Yedek" beside the data folder. For a server data folder
// ("host:/srv/nivora/veri") the folder as the server names it ("/srv/nivora/Yedek").
QString backupFolder(const QString& dataFolder, const BackupSettings& settings);

// The databases a backup covers, as their places in the data folder: FIRMA.FDB, the database of
// every company of FIRMA_TANIM, and the empty company template. In a folder of this machine a
// company whose file is missing is left out (there is nothing of it to keep); a server's folder
// cannot be looked into, so there the template is left out and every company is asked for.
QStringList databasesOf(const QString& dataFolder, const DbLogin& login);

// "Yedekle" and the automatic backup for a data folder of this machine: a new set folder in
// `root` named after `at`, one backup file per database, then the manifest. On a failure the
// partial set is removed and the failure raised.
Set backUp(const QString& dataFolder, const DbLogin& login, const QString& root, Kind kind, const QDateTime& at,
           const Progress& progress = {});

// "Yedekle" for a server data folder: the server writes one backup file per database into its
// folder `serverRoot`, each named after `at`. A workstation can neither read nor write the
// server's files, so no manifest is made. Returns the files as the server names them.
QStringList backUpOnServer(const QString& dataFolder, const DbLogin& login, const QString& serverRoot, const QDateTime& at,
                           const Progress& progress = {});

// The complete sets in `root`, newest first.
QList<Set> list(const QString& root);

// Which automatic backups rotation gives up, given when each was made: kept are the last backup
// of each of the 7 latest days that have one, and, for the 4 weeks (Monday to Sunday) before the
// week of the oldest of those, the last backup of each week.
QList<QDateTime> rotatedAway(const QList<QDateTime>& automatic);
// Removes from `root` the automatic sets that rotation gives up; sets made with "Yedekle" and
// incomplete folders are never touched. Returns the removed folders.
QStringList rotate(const QString& root);

// The set in `folder` when it is whole: its manifest reads and every file is there with its size
// and checksum. Nothing otherwise.
std::optional<Manifest> verify(const QString& folder);

enum class RestoreOutcome { Restored, Damaged };
struct Restored {
    RestoreOutcome outcome = RestoreOutcome::Damaged;
    QString folder;  // the new data folder
    Manifest manifest;
};

// "Geri Yükle": the set in `setFolder`, verified, restored into a new data folder beside
// `dataFolder` and checked (every database opens and has the manifest's rows per table). The
// current data folder is never written to. A damaged set leaves nothing behind.
Restored restore(const QString& setFolder, const QString& dataFolder, const DbLogin& login,
                 const Progress& progress = {});

// Db_Ayar.ini names `folder` as the data folder from the next start on; false when it cannot be
// written.
bool switchDataFolder(const QString& folder);

// The automatic backup at an exit: for a data folder of this machine, once a day (the first exit
// of the day tries it), into the backup folder, followed by the rotation. It never raises: a
// failure is noted in Ayarlar/Yedek.ini for the next sign-in.
enum class AutomaticOutcome { NotDue, ServerFolder, Made, Failed };
struct Automatic {
    AutomaticOutcome outcome = AutomaticOutcome::NotDue;
    QString reason;  // why it failed
    QString folder;  // the set made
};
Automatic automaticBackup(const DbSettings& settings, const BackupSettings& backupSettings, const QDateTime& now,
                          const Progress& progress = {});

// The reason a failed automatic backup noted, once: the note is cleared by reading it. Empty when
// the last one did not fail.
QString takeAutomaticFailure();

}  // namespace backups
