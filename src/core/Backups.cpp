/*
 * Backs up a local data folder's databases into timestamped set folders, lists and thins those
 * sets, checks one and restores it into a new sibling data folder, and runs a once-a-day automatic
 * backup. databasesOf picks the databases: the registry, each company FIRMA_TANIM names and the
 * template. backUp hands each database to the engine while a Tally turns per-table row counts into
 * one percentage, then writes the sizes, BLAKE2b checksums and row counts to a manifest, last of
 * all. restore accepts only a set that verify passes, restores the registry first and compares
 * every restored database's row counts with the manifest. A lock file marks a folder that is being
 * written, and a marker file marks a restored data folder until switchDataFolder or
 * discardRestored; removeLeftovers clears unfinished folders that no live lock holds.
 */
#include "Backups.h"

#include "Failure.h"
#include "Firebird.h"
#include "IniFile.h"
#include "Schema.h"
#include "Version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <memory>
#include <sodium.h>

namespace backups {

namespace {

// Pattern for set folder names, server backup file names and restored folder names; read as text,
// it sorts in time order.
const QString kStamp = QStringLiteral("yyyy-MM-dd_HH-mm-ss");
// Written into every manifest, and fromJson requires it back, so a folder whose manifest has any
// other program value is not taken as a set.
const QString kProgram = QStringLiteral("Nivora");

// fromJson accepts only these two texts as a kind and rejects anything else.
QString kindText(Kind k) { return k == Kind::Automatic ? QStringLiteral("automatic") : QStringLiteral("manual"); }

// A name the manifest may give a file: plain, inside its folder, never "..", a drive or a root.
bool isPlainName(const QString& name)
{
    // Refuses slashes, backslashes, colons and control characters, so a name from a manifest
    // cannot step into another folder or name a drive.
    static const QRegularExpression bad(QStringLiteral("[/\\\\:\\x00-\\x1f]"));
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !bad.match(name).hasMatch();
}

// "FIRMA.FDB" or "Bos_Data/DATA.FDB": the places a data folder has databases in.
bool isDataFolderPlace(const QString& place)
{
    // At most one folder level: "a/b" passes and "a/b/c" fails. Because each part must be a plain
    // name, "/a" fails on its empty first part and "../X.FDB" fails on "..".
    const QStringList parts = place.split(u'/');
    if (parts.size() > 2)
        return false;
    return std::all_of(parts.begin(), parts.end(), isPlainName);
}

// The backup file of a database: "Bos_Data/DATA.FDB" becomes "Bos_Data_DATA.FBK".
QString backupFileName(const QString& place)
{
    // Flattening comes first so that "DATA.FDB" and "Bos_Data/DATA.FDB" get different backup
    // files. completeBaseName drops only the last suffix, so "A.B.FDB" becomes "A.B.FBK".
    QString flat = place;
    flat.replace(u'/', u'_');
    return QFileInfo(flat).completeBaseName() + QStringLiteral(".FBK");
}

// Tables are named in SQL only by the schema's own names, never by text from a file.
const schema::Table* knownTable(const QString& name)
{
    // Searches the registry tables, then the company tables, and returns the first match. An
    // unknown name gives null: rowsNow then skips the table and holds fails.
    for (const auto* tables : {&schema::registryTables(), &schema::companyTables()})
        for (const schema::Table& t : *tables)
            if (t.name == name)
                return &t;
    return nullptr;
}

// The table name is pasted into the SQL text, which is why the only tables passed here are ones
// that knownTable found in the schema.
qint64 countRows(db::Attachment& a, db::Transaction& tr, const schema::Table& t)
{
    db::Statement s(a, tr);
    s.prepare(QStringLiteral("select count(*) from ") + t.name);
    s.execute();
    return s.value(0).toLongLong();
}

void openAttachment(db::Attachment& a, const QString& database, const DbLogin& login)
{
    a.setDatabase(database);
    a.setCredentials(login.user, login.password);
    a.open();
}

// Rows the database holds now, for the progress bar only: the manifest's rows are the backup's
// own. A database that cannot be read here fails in the backup itself, with the engine's reason.
qint64 rowsNow(const QString& database, const DbLogin& login)
try {
    db::Attachment a;
    openAttachment(a, database, login);
    db::Transaction tr(a);
    QStringList present;
    {
        db::Statement s(a, tr);
        // Only user tables (system flag 0) that are not views. The names are trimmed because the
        // engine pads relation names with blanks.
        s.prepare(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS"
                                 " where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null"));
        s.open();
        while (s.fetch())
            present << s.value(0).toString();
    }
    qint64 n = 0;
    // A table the schema does not know adds nothing to the count.
    for (const QString& name : present)
        if (const schema::Table* t = knownTable(name))
            n += countRows(a, tr, *t);
    tr.commit();
    a.close();
    return n;
} catch (const db::Error&) {
    // With no rows counted, the total is smaller and the bar reaches the 99 clamp sooner. It only
    // shows 100 at finish.
    return 0;
}

// The rows the progress bar expects. The newest earlier set of the same data folder knows them
// well enough (a day's work changes them little) and costs nothing; a database it lacks is
// counted now.
qint64 expectedRows(const QString& dataFolder, const QStringList& places, const QString& root, const DbLogin& login)
{
    // Sums each database's recorded rows over all of its tables.
    QMap<QString, qint64> known;
    // list() returns sets newest first, so the break below keeps only the counts of the newest set
    // made from this data folder.
    for (const Set& s : list(root)) {
        if (s.manifest.dataFolder != dataFolder)
            continue;
        for (const Entry& e : s.manifest.entries)
            for (qint64 rows : e.rows)
                known[e.database] += rows;
        break;
    }
    qint64 total = 0;
    const QDir data(dataFolder);
    for (const QString& p : places)
        total += known.contains(p) ? known.value(p) : rowsNow(data.absoluteFilePath(p), login);
    return total;
}

// Whether the database opens and holds `rows` per table.
bool holds(const QString& database, const DbLogin& login, const db::TableRows& rows)
{
    try {
        db::Attachment a;
        openAttachment(a, database, login);
        db::Transaction tr(a);
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            const schema::Table* t = knownTable(it.key());
            // A table the schema does not know fails the check, the same as a count that differs.
            // Any engine error also gives false.
            if (!t || countRows(a, tr, *t) != it.value())
                return false;
        }
        tr.commit();
        a.close();
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

// BLAKE2b-256 of the file ("b2sum -l 256" gives the same): as sure a witness of a changed byte
// as SHA-256, and fast enough that checking a set costs little beside the backup itself.
QString checksumOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw err::FileError(QStringLiteral("Yedek dosyası okunamadı: %1").arg(QDir::toNativeSeparators(path)));
    if (sodium_init() < 0)
        throw err::MisuseError(QStringLiteral("libsodium başlatılamadı"));
    crypto_generichash_state state;
    // Unkeyed hash with a 32-byte output. The file is read in 1 MiB chunks, so memory use does not
    // grow with the size of the database.
    crypto_generichash_init(&state, nullptr, 0, 32);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 n; (n = f.read(chunk.data(), chunk.size())) > 0;)
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()), quint64(n));
    unsigned char digest[32];
    crypto_generichash_final(&state, digest, sizeof digest);
    // Lowercase hex of 64 characters, the only form fromJson accepts in a manifest.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex());
}

// Turns the engine's rows-so-far of each table into one percentage over every database.
class Tally {
public:
    // databases_ is at least 1, so the fallback percentage never divides by zero, even with no
    // databases.
    Tally(qint64 total, int databases, const Progress& progress)
        : total_(total), databases_(std::max(1, databases)), progress_(progress)
    {
    }

    // Folds the previous database's rows into done_ before clearing them, and reports before
    // ++index_. With no row total, the i-th database (counting from 0) of 4 therefore starts at 0,
    // 25, 50 or 75.
    void begin(const QString& database)
    {
        done_ += current();
        tables_.clear();
        database_ = database;
        report();
        ++index_;
    }
    // Each call overwrites that table's rows-so-far, so the engine may report a table any number
    // of times. The callback holds this, so the Tally must outlive the engine call it is passed
    // to.
    db::TableProgress tables()
    {
        return [this](const QString& table, qint64 rows) {
            tables_.insert(table, rows);
            report();
        };
    }
    // The only report of 100. report() clamps to 99, so the bar shows done only after the manifest
    // or the last check.
    void finish()
    {
        if (progress_)
            progress_(100, database_);
    }

private:
    qint64 current() const
    {
        qint64 n = 0;
        for (qint64 rows : tables_)
            n += rows;
        return n;
    }
    void report()
    {
        if (!progress_)
            return;
        // Example: total 1000, done 400 and 150 rows so far in the current database give 55.
        int percent = total_ > 0 ? int((done_ + current()) * 100 / total_) : index_ * 100 / databases_;
        percent = std::clamp(percent, 0, 99);
        // Drops a report that would repeat the last percentage for the same database, so a report
        // for every table does not flood the caller.
        if (percent == last_ && database_ == lastDatabase_)
            return;
        last_ = percent;
        lastDatabase_ = database_;
        progress_(percent, database_);
    }

    qint64 total_;
    int databases_;
    Progress progress_;
    // Rows of the databases already finished.
    qint64 done_ = 0;
    int index_ = 0;
    // Rows-so-far of each table of the current database, keyed by table name.
    db::TableRows tables_;
    QString database_;
    QString lastDatabase_;
    // Starts at -1 so the first report always goes out.
    int last_ = -1;
};

// Adds _2, _3 and so on until no entry of that name exists, so a second set in the same second
// becomes "..._2". The setName pattern in removeLeftovers allows this suffix.
QString freeName(const QDir& parent, const QString& base)
{
    QString name = base;
    for (int n = 2; parent.exists(name); ++n)
        name = QStringLiteral("%1_%2").arg(base).arg(n);
    return name;
}

void makeFolder(const QString& path, const QString& what)
{
    // An existing folder is accepted. The call fails unless a directory stands at the path
    // afterwards.
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir())
        throw err::FileError(QStringLiteral("%1 oluşturulamadı: %2").arg(what, QDir::toNativeSeparators(path)));
}

// Held in a set folder while a backup writes it and in a new data folder while a restore fills
// it: a folder whose lock is held is another program's work in progress, never a leftover.
const QString kBusyLock = QStringLiteral(".kilit");
// Left in a restored data folder until it is switched to.
const QString kRestoredMark = QStringLiteral(".geri_yuklenen_kopya");

std::unique_ptr<QLockFile> holdBusy(const QString& folder)
{
    // tryLock(0) does not wait: a folder someone else already holds fails at once. The caller must
    // keep the returned lock alive for the whole write, because dropping it frees the folder.
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(kBusyLock));
    lock->setStaleLockTime(0);  // a backup may run for long: only a dead holder frees it
    if (!lock->tryLock(0))
        throw err::FileError(QStringLiteral("Klasör başka bir program tarafından kullanılıyor: %1").arg(QDir::toNativeSeparators(folder)));
    return lock;
}

// Removes `folder` unless a living program holds its lock.
bool removeUnlessBusy(const QString& folder)
{
    {
        // The lock is taken and released only as a test. The folder is removed only when the test
        // lock could be taken.
        QLockFile probe(QDir(folder).filePath(kBusyLock));
        probe.setStaleLockTime(0);
        if (!probe.tryLock(0))
            return false;
        probe.unlock();
    }
    return QDir(folder).removeRecursively();
}

bool sameFolder(const QString& a, const QString& b)
{
    // An empty path never matches, so an unset setting shields no folder. Both sides are made
    // absolute and cleaned, so "x/" and "y/../x" compare equal.
    return !a.isEmpty() && !b.isEmpty()
           && QDir::cleanPath(QDir(a).absolutePath()) == QDir::cleanPath(QDir(b).absolutePath());
}

// The companies FIRMA_TANIM names, as their places in `folder`.
QStringList companyPlaces(db::Attachment& registry, const QString& folder)
{
    // On a server path the place is the text after "folder/", cut out directly. A local path goes
    // through relativeFilePath.
    const bool server = datafolder::isServerPath(folder);
    QStringList places;
    db::Transaction tr(registry);
    db::Statement s(registry, tr);
    s.prepare(QStringLiteral("select DATA_YOL from FIRMA_TANIM order by ID"));
    s.open();
    while (s.fetch()) {
        // Blank names are skipped, and duplicate places are dropped ignoring case. Ordering by ID
        // keeps the list in the same order from call to call.
        const QString name = s.value(0).toString().trimmed();
        if (name.isEmpty())
            continue;
        const QString file = datafolder::companyFile(folder, name);
        const QString p = server ? file.mid(folder.size() + 1) : QDir(folder).relativeFilePath(file);
        if (!places.contains(p, Qt::CaseInsensitive))
            places << p;
    }
    return places;
}

QString keyOf(db::Attachment& registry)
{
    db::Transaction tr(registry);
    db::Statement probe(registry, tr);
    // Checks first that the installation generator exists, so a registry without it gives an empty
    // key instead of an engine error.
    probe.prepare(QStringLiteral("select count(*) from RDB$GENERATORS where RDB$GENERATOR_NAME = :name"));
    probe.setParameter(QStringLiteral("name"), QLatin1String(schema::kInstallationGenerator));
    probe.execute();
    if (probe.value(0).toInt() == 0)
        return {};
    db::Statement s(registry, tr);
    // gen_id with step 0 reads the generator without changing it. The key is that value in
    // hexadecimal, so 255 becomes "ff".
    s.prepare(QStringLiteral("select gen_id(%1, 0) from RDB$DATABASE").arg(QLatin1String(schema::kInstallationGenerator)));
    s.execute();
    return QString::number(s.value(0).toLongLong(), 16);
}

// The note the automatic backup leaves in Ayarlar/Yedek.ini for the next sign-in.
struct Note {
    // Once it equals today, no further automatic try is made that day, whether the last one failed
    // or not.
    QDate lastTry;
    // The reason the last automatic backup failed, kept until takeAutomaticFailure hands it out.
    // It is empty after a success.
    QString failure;

    static QString path() { return settingsFile(QStringLiteral("Yedek.ini")); }
    static Note read()
    {
        const IniFile ini(path());
        // A date text that does not parse gives a null QDate, which never equals a real day, so
        // the backup is tried.
        return {QDate::fromString(ini.value(section(), QStringLiteral("Son Deneme")), Qt::ISODate),
                ini.value(section(), QStringLiteral("Hata"))};
    }
    bool write() const
    {
        IniFile ini(path());
        ini.setValue(section(), QStringLiteral("Son Deneme"), lastTry.toString(Qt::ISODate));
        ini.setValue(section(), QStringLiteral("Hata"), failure);
        return ini.save();
    }
    static QString section() { return QStringLiteral("OTOMATIK_YEDEK"); }
};

}  // namespace

// ---------------------------------------------------------------- manifest

QByteArray Manifest::toJson() const
{
    QJsonArray files;
    for (const Entry& e : entries) {
        QJsonObject rowsObject;
        for (auto it = e.rows.begin(); it != e.rows.end(); ++it)
            rowsObject.insert(it.key(), double(it.value()));
        files.append(QJsonObject{{QStringLiteral("database"), e.database},
                                 {QStringLiteral("file"), e.file},
                                 {QStringLiteral("size"), double(e.size)},
                                 {QStringLiteral("blake2b"), e.checksum},
                                 {QStringLiteral("rows"), rowsObject}});
    }
    const QJsonObject root{{QStringLiteral("program"), kProgram},
                           {QStringLiteral("version"), version},
                           {QStringLiteral("made"), made.toString(Qt::ISODate)},
                           {QStringLiteral("kind"), kindText(kind)},
                           {QStringLiteral("dataFolder"), dataFolder},
                           {QStringLiteral("files"), files}};
    QJsonObject whole = root;
    // The key is written only when known. An empty key read back is one restore accepts for any
    // installation.
    if (!installation.isEmpty())
        whole.insert(QStringLiteral("installation"), installation);
    whole.insert(QStringLiteral("missing"), QJsonArray::fromStringList(missing));
    return QJsonDocument(whole).toJson(QJsonDocument::Indented);
}

std::optional<Manifest> Manifest::fromJson(const QByteArray& json)
{
    // Rejects the whole manifest at the first bad value. Names from it later become paths under
    // the set and data folders and keys of row counts.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("program")).toString() != kProgram)
        return std::nullopt;
    Manifest m;
    m.version = root.value(QStringLiteral("version")).toString();
    m.made = QDateTime::fromString(root.value(QStringLiteral("made")).toString(), Qt::ISODate);
    m.dataFolder = root.value(QStringLiteral("dataFolder")).toString();
    m.installation = root.value(QStringLiteral("installation")).toString();
    for (const QJsonValue& v : root.value(QStringLiteral("missing")).toArray()) {
        // A missing place must pass the same path check as a database place.
        if (!isDataFolderPlace(v.toString()))
            return std::nullopt;
        m.missing << v.toString();
    }
    const QString kind = root.value(QStringLiteral("kind")).toString();
    // made must parse as ISO, and kind must be one of the two kindText texts.
    if (!m.made.isValid() || (kind != kindText(Kind::Manual) && kind != kindText(Kind::Automatic)))
        return std::nullopt;
    m.kind = kind == kindText(Kind::Automatic) ? Kind::Automatic : Kind::Manual;
    // Exactly 64 lowercase hex characters, as checksumOf produces.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    static const QRegularExpression tableName(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    const QJsonArray files = root.value(QStringLiteral("files")).toArray();
    for (const QJsonValue& v : files) {
        const QJsonObject o = v.toObject();
        Entry e;
        e.database = o.value(QStringLiteral("database")).toString();
        e.file = o.value(QStringLiteral("file")).toString();
        e.checksum = o.value(QStringLiteral("blake2b")).toString();
        const double size = o.value(QStringLiteral("size")).toDouble(-1);
        if (!isDataFolderPlace(e.database) || !isPlainName(e.file) || !hex.match(e.checksum).hasMatch() || size < 0)
            return std::nullopt;
        e.size = qint64(size);
        const QJsonObject rows = o.value(QStringLiteral("rows")).toObject();
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            const double n = it.value().toDouble(-1);
            // A count must be a non-negative number under a key that looks like an upper-case
            // table name.
            if (!tableName.match(it.key()).hasMatch() || n < 0)
                return std::nullopt;
            e.rows.insert(it.key(), qint64(n));
        }
        m.entries.push_back(e);
    }
    // A set without the registry cannot be restored, because restore reads from it which companies
    // must be present. The name is compared ignoring case.
    const bool hasRegistry = std::any_of(m.entries.begin(), m.entries.end(), [](const Entry& e) {
        return e.database.compare(QLatin1String(datafolder::kRegistryFile), Qt::CaseInsensitive) == 0;
    });
    if (!hasRegistry)
        return std::nullopt;
    return m;
}

// ---------------------------------------------------------------- backing up

QString backupFolder(const QString& dataFolder, const BackupSettings& settings)
{
    if (datafolder::isServerPath(dataFolder)) {
        // A configured server folder wins. Otherwise the folder is "Yedek", placed beside the last
        // component of the database path as the server sees it.
        if (!settings.serverFolder.isEmpty())
            return settings.serverFolder;
        QString path = db::serviceTarget(dataFolder).file;
        // Trailing separators are chopped and the separator found at the cut is reused. A file
        // part of "D:\Data\Folder" gives "D:\Data\Yedek".
        while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\')))
            path.chop(1);
        const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
        const QChar separator = cut >= 0 ? path.at(cut) : QChar(u'/');
        return (cut > 0 ? path.left(cut) : QString()) + separator + QStringLiteral("Yedek");
    }
    if (!settings.folder.isEmpty())
        return settings.folder;
    // Locally, without a setting, "Yedek" goes next to the data folder: "C:/App/Data" gives
    // "C:/App/Yedek".
    return QDir::cleanPath(QDir(dataFolder).absoluteFilePath(QStringLiteral("../Yedek")));
}

namespace {

QString registryFileOf(const QString& dataFolder)
{
    // A server path cannot be searched from here, so the registry name is joined on directly.
    return datafolder::isServerPath(dataFolder) ? dataFolder + u'/' + QLatin1String(datafolder::kRegistryFile)
                                                : datafolder::findFile(dataFolder, QLatin1String(datafolder::kRegistryFile));
}

// The databases a backup covers, and the companies whose file is not there.
QStringList databasesOf(const QString& dataFolder, const DbLogin& login, QStringList* missing)
{
    const bool server = datafolder::isServerPath(dataFolder);
    const QString registry = registryFileOf(dataFolder);
    // The registry place is listed first.
    QStringList places{server ? registry.mid(dataFolder.size() + 1) : QDir(dataFolder).relativeFilePath(registry)};
    db::Attachment a;
    openAttachment(a, registry, login);
    for (const QString& p : companyPlaces(a, dataFolder)) {
        // Only local company files are checked on disk. On a server every company FIRMA_TANIM
        // names is listed, and a local company whose file is absent goes into missing instead.
        if (!server && !QFileInfo::exists(QDir(dataFolder).filePath(p))) {
            if (missing)
                *missing << p;
            continue;
        }
        // Skips a company place that repeats the registry's place, ignoring case.
        if (!places.contains(p, Qt::CaseInsensitive))
            places << p;
    }
    a.close();
    if (!server) {
        // The template is included only locally and only when its file exists.
        const QString templ = datafolder::findFile(dataFolder, QLatin1String(datafolder::kTemplateFile));
        if (QFileInfo::exists(templ))
            places << QDir(dataFolder).relativeFilePath(templ);
    }
    return places;
}

}  // namespace

QStringList databasesOf(const QString& dataFolder, const DbLogin& login) { return databasesOf(dataFolder, login, nullptr); }

// Empty both when the registry cannot be opened and when it has no installation generator.
QString installationKey(const QString& dataFolder, const DbLogin& login)
{
    try {
        db::Attachment a;
        openAttachment(a, registryFileOf(dataFolder), login);
        const QString key = keyOf(a);
        a.close();
        return key;
    } catch (const db::Error&) {
        return {};
    }
}

QStringList removeLeftovers(const QString& root, const QString& dataFolder)
{
    QStringList removed;
    // Only folders named the way backUp names a set and lacking a manifest are swept, so other
    // folders in the root are left alone.
    static const QRegularExpression setName(
        QStringLiteral("^(Yedek|Otomatik)_\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}(_\\d+)?$"));
    const QDir rootDir(root);
    if (!root.isEmpty() && rootDir.exists()) {
        for (const QString& name : rootDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString folder = rootDir.absoluteFilePath(name);
            if (setName.match(name).hasMatch() && !QFileInfo::exists(QDir(folder).filePath(QLatin1String(kManifestFile)))
                && removeUnlessBusy(folder))
                removed << folder;
        }
    }
    // Second sweep: sibling folders of the data folder that carry the restored mark. The folder in
    // use and the one DbSettings names are spared.
    if (!dataFolder.isEmpty() && !datafolder::isServerPath(dataFolder)) {
        const QString named = DbSettings::read().dataFolder;
        const QDir parent = QFileInfo(QDir::cleanPath(QDir(dataFolder).absolutePath())).dir();
        for (const QString& name : parent.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString folder = parent.absoluteFilePath(name);
            if (!QFileInfo::exists(QDir(folder).filePath(kRestoredMark)) || sameFolder(folder, dataFolder)
                || sameFolder(folder, named))
                continue;
            if (removeUnlessBusy(folder))
                removed << folder;
        }
    }
    return removed;
}

Set backUp(const QString& dataFolder, const DbLogin& login, const QString& root, Kind kind, const QDateTime& at,
           const Progress& progress)
{
    // Sets are made only on this machine's disk. backUpOnServer covers server folders.
    if (datafolder::isServerPath(dataFolder))
        throw err::MisuseError(QStringLiteral("Sunucudaki veri klasörü bu bilgisayara yedeklenemez: %1").arg(dataFolder));
    // Clears unfinished sets first, so they neither fill the root nor stand in for a finished set.
    removeLeftovers(root, dataFolder);
    QStringList missing;
    const QStringList places = databasesOf(dataFolder, login, &missing);
    const QString key = installationKey(dataFolder, login);
    makeFolder(root, QStringLiteral("Yedek klasörü"));
    const QDir rootDir(root);
    const QString prefix = kind == Kind::Automatic ? QStringLiteral("Otomatik_") : QStringLiteral("Yedek_");
    // The name is the kind's prefix plus the time in kStamp form, made unique by freeName.
    const QString folder = QFileInfo(rootDir.filePath(freeName(rootDir, prefix + at.toString(kStamp)))).absoluteFilePath();
    makeFolder(folder, QStringLiteral("Yedek klasörü"));
    // A set holds the users' password hashes and every customer's data: its owner's alone.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Any failure after this point removes the whole set folder, so no half-written set survives.
    try {
        // Declared inside the try, so the lock is released during unwinding, before the catch
        // removes the folder it lives in.
        const std::unique_ptr<QLockFile> busy = holdBusy(folder);
        const QDir data(dataFolder);
        Tally tally(expectedRows(dataFolder, places, root, login), int(places.size()), progress);
        Manifest m{at, kind, version::number(), dataFolder, {}, key, missing};
        for (const QString& p : places) {
            tally.begin(p);
            Entry e;
            e.database = p;
            e.file = backupFileName(p);
            const QString target = QDir(folder).filePath(e.file);
            // The engine's final row count of each table becomes the manifest's count, which
            // restore checks against.
            e.rows = db::backupDatabase(data.absoluteFilePath(p), target, login, tally.tables());
            // Owner-only, like the set folder.
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            // Size and checksum are measured on the written file. verify compares them later.
            e.size = QFileInfo(target).size();
            e.checksum = checksumOf(target);
            m.entries.push_back(e);
        }
        // Last, and whole or not at all: only a finished set has a manifest.
        QSaveFile file(QDir(folder).filePath(QLatin1String(kManifestFile)));
        // QSaveFile writes to a temporary file and replaces the target only on commit. A failure
        // leaves no manifest, and the catch removes the folder.
        if (!file.open(QIODevice::WriteOnly) || file.write(m.toJson()) < 0 || !file.commit())
            throw err::FileError(QStringLiteral("Yedek bilgisi yazılamadı: %1").arg(QDir::toNativeSeparators(file.fileName())));
        tally.finish();
        return {folder, m};
    } catch (...) {
        QDir(folder).removeRecursively();
        throw;
    }
}

// Writes one file per database directly into the server-side folder, named "Nivora_" plus the time
// plus the flattened name. There is no set folder, manifest or checksum. Returns the paths it
// wrote.
QStringList backUpOnServer(const QString& dataFolder, const DbLogin& login, const QString& serverRoot, const QDateTime& at,
                           const Progress& progress)
{
    if (!datafolder::isServerPath(dataFolder))
        throw err::MisuseError(QStringLiteral("Veri klasörü sunucuda değil: %1").arg(dataFolder));
    const QStringList places = databasesOf(dataFolder, login);
    // Backslash only when the root has backslashes and no slashes; otherwise slash.
    const QChar separator = serverRoot.contains(u'\\') && !serverRoot.contains(u'/') ? u'\\' : u'/';
    QString root = serverRoot;
    // Trailing separators are dropped, but a lone "/" stays.
    while (root.size() > 1 && root.endsWith(separator))
        root.chop(1);
    qint64 total = 0;
    for (const QString& p : places)
        total += rowsNow(dataFolder + u'/' + p, login);
    Tally tally(total, int(places.size()), progress);
    QStringList files;
    for (const QString& p : places) {
        tally.begin(p);
        const QString file = root + separator + QStringLiteral("Nivora_") + at.toString(kStamp) + u'_' + backupFileName(p);
        db::backupDatabase(dataFolder + u'/' + p, file, login, tally.tables());
        files << file;
    }
    tally.finish();
    return files;
}

// ---------------------------------------------------------------- sets and rotation

QList<Set> list(const QString& root)
{
    // A folder whose manifest is absent, unreadable or invalid is skipped, so unfinished sets
    // never appear in the list.
    QList<Set> sets;
    const QDir dir(root);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(QDir(dir.filePath(name)).filePath(QLatin1String(kManifestFile)));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        if (auto m = Manifest::fromJson(f.readAll()))
            sets.append({QFileInfo(dir.filePath(name)).absoluteFilePath(), *m});
    }
    // Newest first by made time. The sort is stable, so equal times keep directory order.
    std::stable_sort(sets.begin(), sets.end(), [](const Set& a, const Set& b) { return a.manifest.made > b.manifest.made; });
    return sets;
}

// Keeps the newest backup of each of the seven newest days that have one. It also keeps the newest
// backup of each of the four Monday-to-Sunday weeks before the week of the oldest kept day. Every
// other time is returned. Days of that week that fall before the oldest kept day lie in none of
// these ranges.
QList<QDateTime> rotatedAway(const QList<QDateTime>& automatic)
{
    // Positions are sorted instead of values, so kept marks the caller's entries by position even
    // when two times are equal.
    QList<int> order(automatic.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return automatic[a] > automatic[b]; });
    QList<bool> kept(automatic.size(), false);
    QList<QDate> days;
    for (int i : order) {
        const QDate day = automatic[i].date();
        // Indices run newest first, so the first index seen for a day is that day's newest backup.
        if (days.size() < 7 && !days.contains(day)) {
            days << day;
            kept[i] = true;  // the newest of its day
        }
    }
    if (!days.isEmpty()) {
        const QDate oldest = days.last();
        // The Monday of the oldest kept day's week. Week 1 is the seven days that end on the
        // Sunday just before it.
        const QDate monday = oldest.addDays(1 - oldest.dayOfWeek());
        for (int week = 1; week <= 4; ++week) {
            const QDate from = monday.addDays(-7 * week);
            const QDate to = from.addDays(6);
            for (int i : order) {
                const QDate day = automatic[i].date();
                if (day >= from && day <= to) {
                    kept[i] = true;  // the newest of its week
                    break;
                }
            }
        }
    }
    QList<QDateTime> away;
    for (int i = 0; i < automatic.size(); ++i)
        if (!kept[i])
            away << automatic[i];
    return away;
}

QStringList rotate(const QString& root)
{
    // Only automatic sets are thinned. Manual sets are never removed here.
    QList<Set> automatic;
    for (const Set& s : list(root))
        if (s.manifest.kind == Kind::Automatic)
            automatic << s;
    QList<QDateTime> times;
    for (const Set& s : automatic)
        times << s.manifest.made;
    QList<QDateTime> away = rotatedAway(times);
    QStringList removed;
    for (const Set& s : automatic) {
        // Each matched time is removed from away, so two sets with the same time are each matched
        // once. A folder that cannot be removed is left out of the result.
        const qsizetype at = away.indexOf(s.manifest.made);
        if (at < 0)
            continue;
        away.removeAt(at);
        if (QDir(s.folder).removeRecursively())
            removed << s.folder;
    }
    return removed;
}

// ---------------------------------------------------------------- restoring

std::optional<Manifest> verify(const QString& folder)
{
    // A set passes only when its manifest parses and every listed file exists with the recorded
    // size and checksum. The size is checked first, so a cut file fails without being read. Files
    // in the folder that the manifest does not list are ignored.
    QFile f(QDir(folder).filePath(QLatin1String(kManifestFile)));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<Manifest> m = Manifest::fromJson(f.readAll());
    if (!m)
        return std::nullopt;
    for (const Entry& e : m->entries) {
        const QString path = QDir(folder).filePath(e.file);
        const QFileInfo info(path);
        if (!info.isFile() || info.size() != e.size)
            return std::nullopt;
        try {
            if (checksumOf(path) != e.checksum)
                return std::nullopt;
        } catch (const err::FileError&) {
            return std::nullopt;
        }
    }
    return m;
}

// Returns an empty result when the set fails verify or a restored database turns out incomplete.
// It returns Foreign for another installation's set and Restored with the new folder on success.
// The current data folder is never written.
Restored restore(const QString& setFolder, const QString& dataFolder, const DbLogin& login, const Progress& progress,
                 bool acceptForeign)
{
    if (datafolder::isServerPath(dataFolder))
        throw err::MisuseError(QStringLiteral("Sunucudaki veri klasörüne geri yükleme yapılamaz: %1").arg(dataFolder));
    // Sweeps the backup root that the saved settings give, along with marked sibling folders.
    removeLeftovers(backupFolder(dataFolder, BackupSettings::read()), dataFolder);
    const std::optional<Manifest> m = verify(setFolder);
    if (!m)
        return {};
    // The set's key is compared with the key of the current registry. A set without a key passes,
    // and acceptForeign skips the check.
    if (!acceptForeign && !m->installation.isEmpty() && m->installation != installationKey(dataFolder, login))
        return {RestoreOutcome::Foreign, {}, *m};
    const QFileInfo current(QDir::cleanPath(QDir(dataFolder).absolutePath()));
    const QDir parent = current.dir();
    // A new folder beside the current one, named "<current>_Yedekten_<set time>" and made unique
    // by freeName.
    const QString folder =
        parent.filePath(freeName(parent, current.fileName() + QStringLiteral("_Yedekten_") + m->made.toString(kStamp)));
    makeFolder(folder, QStringLiteral("Yeni veri klasörü"));
    // The manifest's row counts are the exact total, so this bar needs no estimate.
    qint64 total = 0;
    for (const Entry& e : m->entries)
        for (qint64 rows : e.rows)
            total += rows;
    Tally tally(total, int(m->entries.size()), progress);
    // The registry first: it tells which companies the set must hold before they are restored.
    std::vector<Entry> entries = m->entries;
    // Moves the registry to the front and keeps the rest in manifest order. fromJson guarantees a
    // registry entry, so entries.front() below is the registry.
    std::stable_partition(entries.begin(), entries.end(), [](const Entry& e) {
        return e.database.compare(QLatin1String(datafolder::kRegistryFile), Qt::CaseInsensitive) == 0;
    });
    // A company counts as present when the set restores it or recorded it as missing at backup
    // time.
    auto inSet = [&](const QString& place) {
        return m->missing.contains(place, Qt::CaseInsensitive)
               || std::any_of(entries.begin(), entries.end(),
                              [&](const Entry& e) { return e.database.compare(place, Qt::CaseInsensitive) == 0; });
    };
    try {
        std::unique_ptr<QLockFile> busy = holdBusy(folder);
        // Written before any database, so an interrupted restore leaves a marked folder that
        // removeLeftovers can find.
        QFile mark(QDir(folder).filePath(kRestoredMark));
        if (!mark.open(QIODevice::WriteOnly))
            throw err::FileError(QStringLiteral("Yeni veri klasörüne yazılamadı: %1").arg(QDir::toNativeSeparators(folder)));
        mark.close();
        for (const Entry& e : entries) {
            tally.begin(e.database);
            const QString target = QDir(folder).filePath(e.database);
            // Creates the subfolder of a two-level place such as "Bos_Data/DATA.FDB".
            makeFolder(QFileInfo(target).absolutePath(), QStringLiteral("Yeni veri klasörü"));
            db::restoreDatabase(QDir(setFolder).filePath(e.file), target, login, tally.tables());
            // The engine finishes a restore of a cut file without an error: the rows tell.
            bool whole = holds(target, login, e.rows);
            if (whole && &e == &entries.front()) {
                db::Attachment registry;
                openAttachment(registry, target, login);
                // Places are taken relative to the new folder, so they compare directly with the
                // manifest's places.
                const QStringList companies = companyPlaces(registry, folder);
                registry.close();
                whole = std::all_of(companies.begin(), companies.end(), inSet);
            }
            if (!whole) {
                // The lock lives inside the folder, so it is released before the folder is
                // removed.
                busy.reset();
                QDir(folder).removeRecursively();
                return {};
            }
        }
    } catch (...) {
        QDir(folder).removeRecursively();
        throw;
    }
    tally.finish();
    return {RestoreOutcome::Restored, folder, *m};
}

bool switchDataFolder(const QString& folder)
{
    // The mark is removed only after the settings are saved. If saving fails, the folder keeps its
    // mark.
    DbSettings s = DbSettings::read();
    s.dataFolder = folder;
    if (!s.write())
        return false;
    QFile::remove(QDir(folder).filePath(kRestoredMark));
    return true;
}

bool discardRestored(const QString& folder)
{
    // Refuses a folder without the restored mark and the folder DbSettings names, so the data
    // folder in use is not removed here.
    if (!QFileInfo::exists(QDir(folder).filePath(kRestoredMark)) || sameFolder(folder, DbSettings::read().dataFolder))
        return false;
    return QDir(folder).removeRecursively();
}

// ---------------------------------------------------------------- automatic

Automatic automaticBackup(const DbSettings& settings, const BackupSettings& backupSettings, const QDateTime& now,
                          const Progress& progress)
{
    // With no data folder set there is nothing to back up, and the default result is returned.
    if (settings.dataFolder.isEmpty())
        return {};
    if (datafolder::isServerPath(settings.dataFolder))
        return {AutomaticOutcome::ServerFolder, {}, {}};
    Note note = Note::read();
    // At most one try per calendar day.
    if (note.lastTry == now.date())
        return {};
    // The day is recorded before trying, so a failure or a crash during the backup still counts as
    // that day's try.
    note.lastTry = now.date();
    note.write();
    try {
        const QString root = backupFolder(settings.dataFolder, backupSettings);
        const Set set = backUp(settings.dataFolder, settings.login, root, Kind::Automatic, now, progress);
        // Thinning runs only after a successful new set, and only on automatic sets.
        rotate(root);
        note.failure.clear();
        note.write();
        return {AutomaticOutcome::Made, {}, set.folder};
    } catch (const std::exception& e) {
        // Leaving the program must never depend on the backup: the reason waits for the next sign-in.
        const auto* failure = dynamic_cast<const err::Failure*>(&e);
        // A Failure's own message is preferred, and any other exception's text is read as local
        // 8-bit. simplified() collapses line breaks and runs of spaces, so the reason is stored as
        // one INI value.
        const QString reason = (failure ? failure->message() : QString::fromLocal8Bit(e.what())).simplified();
        note.failure = reason;
        note.write();
        return {AutomaticOutcome::Failed, reason, {}};
    }
}

QString takeAutomaticFailure()
{
    // Hands out the stored reason once and clears it, so only the next sign-in reports it.
    Note note = Note::read();
    if (note.failure.isEmpty())
        return {};
    const QString failure = note.failure;
    note.failure.clear();
    note.write();
    return failure;
}

}  // namespace backups
