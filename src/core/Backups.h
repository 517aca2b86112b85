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
    // The installation key of the registry it was made from; empty in sets made before
    // registries carried one.
    QString installation;
    // Companies the registry names whose database file was not there to back up, as their places
    // in the data folder. Any other company the set's registry names must be in the set.
    QStringList missing;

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

// The installation key of the data folder's registry; empty when the registry has none yet
// (it gets one at its upgrade, at the first sign-in) or cannot be read.
QString installationKey(const QString& dataFolder, const DbLogin& login);

// What earlier backups and restores left behind, removed: set folders in `root` that a backup
// never finished (no manifest), and restored data folders beside `dataFolder` that were never
// switched to. A folder another program is still working on, the data folder itself and the
// one Db_Ayar.ini names are never touched. Returns the removed folders.
QStringList removeLeftovers(const QString& root, const QString& dataFolder);

// "Yedekle" and the automatic backup for a data folder of this machine: what earlier runs left
// behind is removed first, then a new set folder in `root` named after `at`, one backup file per
// database, then the manifest. On a failure the partial set is removed and the failure raised.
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

// Foreign: the set was made by another installation (its manifest carries another key); nothing
// was restored, and it is restored only when asked again with acceptForeign.
enum class RestoreOutcome { Restored, Damaged, Foreign };
struct Restored {
    RestoreOutcome outcome = RestoreOutcome::Damaged;
    QString folder;  // the new data folder
    Manifest manifest;
};

// "Geri Yükle": what earlier runs left behind is removed first (in the backup folder of the
// settings and beside `dataFolder`); the set in `setFolder` is verified, restored into a new data
// folder beside `dataFolder` and checked (every database opens and has the manifest's rows per
// table, and every company its registry names is in the set). The current data folder is never
// written to. A damaged set leaves nothing behind.
Restored restore(const QString& setFolder, const QString& dataFolder, const DbLogin& login,
                 const Progress& progress = {}, bool acceptForeign = false);

// Db_Ayar.ini names `folder` as the data folder from the next start on; false when it cannot be
// written. A restored folder switched to is the installation's data from then on, never a
// leftover.
bool switchDataFolder(const QString& folder);

// A restored data folder the user does not switch to, removed now; false when `folder` is no
// restored copy or cannot be removed.
bool discardRestored(const QString& folder);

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
