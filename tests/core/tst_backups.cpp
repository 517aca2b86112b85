// Backups of a data folder against real databases: a set restores to the same rows, a backup
// taken while another workstation writes is consistent, damaged sets are refused, the rotation
// keeps what it promises, and the automatic backup at exit never fails the exit.
#include "Backups.h"
#include "ChangeRecord.h"
#include "FirebirdServer.h"
#include "Schema.h"
#include "TestDb.h"
#include "Version.h"

#include <QtTest>

namespace {

using backups::Kind;

// A fixed moment passed as "now". It makes set times and names predictable:
// serverWritesIntoItsFolder expects the prefix _2024-11-30_14-05-09_ built from it.
const QDateTime kAt(QDate(2024, 11, 30), QTime(14, 5, 9));

// A data folder as an office has it: FIRMA.FDB with two companies, their databases and the
// template, the program folder's Ayarlar beside; company DEMO holds priced bookings.
struct Office {
    // Its path is put in NIVORA_KLASOR before the settings are written at the end of the
    // constructor, so everything written through it lands inside this temporary folder.
    QTemporaryDir program;
    QTemporaryDir top;  // holds the data folder, the backups and the restored folders
    QString data;

    Office()
    {
        // This must be set before DbSettings::write below, and stays set for the rest of the test
        // process.
        qputenv("NIVORA_KLASOR", program.path().toUtf8());
        // The data folder and root() are both children of `top`. Thus the default backup folder,
        // Yedek beside the data folder (checked in automaticOncePerDay), is root(), and restored
        // copies appear in `top` as well.
        data = top.filePath(QStringLiteral("Veri"));
        // Bos_Data/DATA.FDB is backed up as its own entry, listed last after the companies in
        // backupRestoresSameRows.
        QDir().mkpath(data + QStringLiteral("/Bos_Data"));
        const QString templates = testdb::templateFolder();
        QFile::copy(templates + QStringLiteral("/FIRMA.FDB"), data + QStringLiteral("/FIRMA.FDB"));
        QFile::copy(templates + QStringLiteral("/DATA.FDB"), data + QStringLiteral("/Bos_Data/DATA.FDB"));
        // The company files are named after their DATA_YOL values. The second company's code has
        // dotted capitals, but its file and manifest entry are plain IKINCI.FDB.
        for (const char* company : {"DEMO", "IKINCI"})
            QFile::copy(templates + QStringLiteral("/DATA.FDB"), data + QStringLiteral("/%1.FDB").arg(QLatin1String(company)));
        {
            // Scoped so that the registry attachment and its transaction are closed before the
            // company database is opened.
            db::Attachment a;
            testdb::attach(a, data + QStringLiteral("/FIRMA.FDB"));
            db::Transaction tr(a);
            testdb::run(a, tr, QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL) values (1, 'DEMO', 'DEMO')"));
            testdb::run(a, tr, QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL) values (2, 'İKİNCİ', 'IKINCI')"));
            testdb::run(a, tr, QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, YONETICI) values (3, 'ali', 'True')"));
            tr.commit();
        }
        // The bookings go into DEMO.FDB only. IKINCI.FDB and Bos_Data/DATA.FDB keep the template's
        // content.
        db::Attachment a;
        testdb::attach(a, company());
        db::Transaction tr(a);
        testdb::addBookingCatalogues(a, tr, {QStringLiteral("Kristal"), QStringLiteral("Bahçe")});
        // Forty bookings with ids 1 to 40. The manifest checks later expect 40 REZERVASYON rows
        // and 80 REZERVASYON_MENU rows, two menu lines each.
        for (int id = 1; id <= 40; ++id)
            addBooking(a, tr, id);
        tr.commit();
        // Writes the settings so that DbSettings::read() returns this data folder. The restore,
        // switch and automatic backup tests read it back.
        DbSettings{data, testdb::login()}.write();
    }

    // Path of the company whose rows the tests compare before and after.
    QString company() const { return data + QStringLiteral("/DEMO.FDB"); }
    // Where backup sets are written. The folder is not made here; backUp is handed the path.
    QString root() const { return top.filePath(QStringLiteral("Yedek")); }

    // A booking with a hall fee, two menu lines (derived amounts), an equipment line and a
    // collection; the database derives the booking's totals from them.
    static void addBooking(db::Attachment& a, db::Transaction& tr, int id)
    {
        // The same :id drives every amount, so different bookings get different totals. For id 3:
        // date 2025-01-04, number "000003", hall fee 1003, 103 guests at 12.5, and a collection of
        // 750.
        const QVariantMap p{{QStringLiteral("id"), id}};
        testdb::run(a, tr,
                    QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_NO, REZERVASYON_TARIHI, SALON_ID, ZAMAN_ID,"
                                   " BANKET_ID, AD_UNVAN, SALON_TUTAR) values (:id, lpad(cast(:id as varchar(6)), 6, '0'),"
                                   " dateadd(cast(:id as integer) day to date '2025-01-01'), 1, 1, 1,"
                                   " 'Müşteri ' || cast(:id as varchar(6)), 1000 + cast(:id as integer))"),
                    p);
        // Line ids come from generators, so calling addBooking again later, as the writing
        // workstation does with ids 100 and up, never reuses a line id.
        testdb::run(a, tr,
                    QStringLiteral("insert into REZERVASYON_MENU (ID, REZERVASYON_ID, KISI_SAYISI, BIRIM_FIYAT)"
                                   " values (gen_id(GEN_REZERVASYON_MENU_ID, 1), :id, 100 + cast(:id as integer), 12.5)"),
                    p);
        testdb::run(a, tr,
                    QStringLiteral("insert into REZERVASYON_MENU (ID, REZERVASYON_ID, KISI_SAYISI, BIRIM_FIYAT)"
                                   " values (gen_id(GEN_REZERVASYON_MENU_ID, 1), :id, 10, 7.25)"),
                    p);
        // Only MIKTAR and TUTAR are given here; the menu lines give persons and unit price and
        // leave TUTAR to the database.
        testdb::run(a, tr,
                    QStringLiteral("insert into REZERVASYON_EKIPMAN (ID, REZERVASYON_ID, MIKTAR, TUTAR)"
                                   " values (gen_id(GEN_REZERVASYON_EKIPMAN_ID, 1), :id, 2, 333.33)"),
                    p);
        testdb::run(a, tr,
                    QStringLiteral("insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TARIH, EVRAK_TIPI, TUTAR)"
                                   " values (gen_id(GEN_REZERVASYON_TAHSILAT_ID, 1), :id, date '2025-01-01', 'NAKİT', 250 * cast(:id as integer))"),
                    p);
    }
};

// Every table of a database with its row count and the sums of its amount columns.
QMap<QString, QString> totals(const QString& database, bool registry)
{
    // Each call opens its own attachment and transaction, so it reads only what is committed at
    // that moment.
    db::Attachment a;
    testdb::attach(a, database);
    db::Transaction tr(a);
    QMap<QString, QString> out;
    // The registry and company databases have different table lists, so the caller has to say
    // which kind this file is.
    for (const schema::Table& t : registry ? schema::registryTables() : schema::companyTables()) {
        // One count plus one sum per amount column. For a table with two amount columns the row
        // becomes "count|sum1|sum2", and comparing whole maps catches any change in rows or money.
        QString sql = QStringLiteral("select count(*)");
        for (const schema::Column& c : t.columns)
            if (c.kind == schema::Kind::Amount)
                sql += QStringLiteral(", sum(%1)").arg(c.name);
        db::Statement s(a, tr);
        s.prepare(sql + QStringLiteral(" from ") + t.name);
        s.execute();
        QStringList values;
        // The column count is 1 plus the number of amount columns in this table.
        for (int i = 0; i < int(s.columns().size()); ++i)
            values << s.value(i).toString();
        out.insert(t.name, values.join(u'|'));
    }
    return out;
}

// Bookings whose stored totals differ from their lines and collections.
int inconsistentBookings(const QString& database)
{
    // The coalesce makes a booking without lines compare against 0. This matters after the writing
    // workstation deletes equipment lines.
    db::Attachment a;
    testdb::attach(a, database);
    // The count is read through testdb::committed, so only committed rows are judged.
    return testdb::committed(a, QStringLiteral(
        "select count(*) from REZERVASYON r where"
        " r.MENU_TUTAR <> (select coalesce(sum(TUTAR), 0) from REZERVASYON_MENU where REZERVASYON_ID = r.ID)"
        " or r.EKIPMAN_TUTAR <> (select coalesce(sum(TUTAR), 0) from REZERVASYON_EKIPMAN where REZERVASYON_ID = r.ID)"
        " or r.TAHSILAT_TUTAR <> (select coalesce(sum(TUTAR), 0) from REZERVASYON_TAHSILAT where REZERVASYON_ID = r.ID)"
        " or r.TOPLAM_TUTAR <> r.SALON_TUTAR + r.MENU_TUTAR + r.SERVIS_HIZMET_TUTAR + r.OZEL_SUSLEME_TUTAR"
        "    + r.OZEL_ISTEK_TUTAR + r.EKIPMAN_TUTAR"
        " or r.BAKIYE_TUTAR <> r.TOPLAM_TUTAR - r.TAHSILAT_TUTAR")).toInt();
}

// The names in a folder without "." and "..". Tests snapshot it to show that a refused restore
// leaves nothing new beside the data.
QStringList entriesOf(const QString& folder) { return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

// Truncates or creates the file. The damage cases use it to overwrite a backup file or the
// manifest in place.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Gives an empty array when the file cannot be opened.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parses the "yyyy-MM-dd HH:mm" texts of the rotation table. The same format is used to print them
// back.
QDateTime at(const QString& text) { return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm")); }

// One automatic backup at 18:00 on every day from `from` to `to`.
QStringList everyDay(const QString& from, const QString& to)
{
    // Both ends are inclusive: ("2024-11-24", "2024-11-30") yields seven entries, 24 to 30
    // November at 18:00.
    QStringList out;
    for (QDate d = QDate::fromString(from, Qt::ISODate); d <= QDate::fromString(to, Qt::ISODate); d = d.addDays(1))
        out << d.toString(Qt::ISODate) + QStringLiteral(" 18:00");
    return out;
}

// A set folder holding only a manifest: enough for listing and rotation.
void fakeSet(const QString& folder, const QDateTime& made, Kind kind)
{
    // manifest.json is what marks a folder as a complete set. The crashed folders in later tests
    // hold a backup file but no manifest, and listing and rotation pass them by.
    QDir().mkpath(folder);
    backups::Manifest m{made, kind, version::number(), QStringLiteral("/veri"),
                        {{QStringLiteral("FIRMA.FDB"), QStringLiteral("FIRMA.FBK"), 0, QString(64, u'0'), {}}}};
    writeFile(folder + QStringLiteral("/manifest.json"), m.toJson());
}

}  // namespace

class TstBackups : public QObject {
    Q_OBJECT
private slots:
    void backupRestoresSameRows();
    void backupWhileAnotherWorkstationWrites();
    void damagedSetRefused_data();
    void damagedSetRefused();
    void interruptedBackupNeverLooksComplete();
    void setLackingACompanyIsRefused_data();
    void setLackingACompanyIsRefused();
    void setOfAnotherInstallationWaitsForConsent_data();
    void setOfAnotherInstallationWaitsForConsent();
    void olderRegistryGetsAKeyAtItsUpgrade();
    void leftoversGoWithTheNextRun_data();
    void leftoversGoWithTheNextRun();
    void rotation_data();
    void rotation();
    void rotateTouchesOnlyCompleteAutomaticSets();
    void automaticOncePerDay();
    void automaticFailureIsNotedOnce();
    void serverWritesIntoItsFolder_data();
    void serverWritesIntoItsFolder();
};

void TstBackups::backupRestoresSameRows()
{
    Office o;
    const QMap<QString, QString> before = totals(o.company(), false);
    QList<int> percents;
    // The callback records every percentage reported, across all databases of the set.
    const backups::Set set = backups::backUp(o.data, testdb::login(), o.root(), Kind::Manual, kAt,
                                             [&](int percent, const QString&) { percents << percent; });
    // The set is a folder directly inside the backup root.
    QCOMPARE(QFileInfo(set.folder).dir().absolutePath(), QDir(o.root()).absolutePath());
    QVERIFY(!percents.isEmpty());
    // Percentages never go backwards and end at 100.
    QVERIFY(std::is_sorted(percents.begin(), percents.end()));
    QCOMPARE(percents.last(), 100);

    const backups::Manifest& m = set.manifest;
    QCOMPARE(m.version, version::number());
    QCOMPARE(m.made, kAt);
    QStringList places;
    // Each entry's recorded size must match its backup file on disk.
    for (const backups::Entry& e : m.entries) {
        places << e.database;
        QCOMPARE(QFileInfo(set.folder + u'/' + e.file).size(), e.size);
    }
    // Registry first, then the companies in registry order, then the template. Index 1 below is
    // therefore DEMO and index 0 FIRMA.
    QCOMPARE(places, (QStringList{"FIRMA.FDB", "DEMO.FDB", "IKINCI.FDB", "Bos_Data/DATA.FDB"}));
    QCOMPARE(m.entries[1].rows.value(QStringLiteral("REZERVASYON")), 40);
    QCOMPARE(m.entries[1].rows.value(QStringLiteral("REZERVASYON_MENU")), 80);
    QCOMPARE(m.entries[0].rows.value(QStringLiteral("FIRMA_TANIM")), 2);
    QVERIFY(m.entries[1].rows.value(QStringLiteral("DEGISIKLIK_KAYIT")) > 0);  // the change record travels with its company
    QCOMPARE(backups::list(o.root()).size(), 1);

    // A snapshot of `top` taken before the restore. The restore must add exactly one folder, the
    // restored copy.
    const QStringList beside = entriesOf(o.top.path());
    const backups::Restored r = backups::restore(set.folder, o.data, testdb::login());
    QCOMPARE(r.outcome, backups::RestoreOutcome::Restored);
    QCOMPARE(QFileInfo(r.folder).dir().absolutePath(), QDir(o.top.path()).absolutePath());  // beside the current one
    QCOMPARE(entriesOf(o.top.path()).size(), beside.size() + 1);
    for (const char* place : {"FIRMA.FDB", "DEMO.FDB", "IKINCI.FDB", "Bos_Data/DATA.FDB"}) {
        // FIRMA.FDB is counted with the registry's table list, the others with the company list.
        const bool registry = QLatin1String(place) == QLatin1String("FIRMA.FDB");
        QCOMPARE(totals(r.folder + u'/' + QLatin1String(place), registry),
                 totals(o.data + u'/' + QLatin1String(place), registry));
    }
    QCOMPARE(totals(o.company(), false), before);  // the current data is left as it was
    {
        db::Attachment restored, current;
        testdb::attach(restored, r.folder + QStringLiteral("/DEMO.FDB"));
        testdb::attach(current, o.company());
        // The restored change record must list the same rows as the live one.
        QCOMPARE(changerecord::rows(restored, 0, true), changerecord::rows(current, 0, true));
    }
    QCOMPARE(DbSettings::read().dataFolder, o.data);  // restoring alone switches nothing

    // Switching is what makes the copy the data folder. The login stored beside it is kept,
    // password included.
    QVERIFY(backups::switchDataFolder(r.folder));
    QCOMPARE(DbSettings::read().dataFolder, r.folder);
    QCOMPARE(DbSettings::read().login.password, testdb::login().password);
}

// Another workstation commits lines and collections (each with the booking totals the database
// derives) whenever the engine reports progress, and holds a booking it never commits. The set
// holds the data as it stood when the backup began, with every derived total equal to its lines.
void TstBackups::backupWhileAnotherWorkstationWrites()
{
    Office o;
    // A second attachment plays the other workstation. It writes while the backup runs through the
    // callback.
    db::Attachment other;
    testdb::attach(other, o.company());
    db::Transaction pending(other);
    // Booking 999 is held uncommitted for the whole backup. `before` is read through a separate
    // transaction and does not count it.
    testdb::run(other, pending, QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_NO, AD_UNVAN) values (999, '000999', 'Bekleyen')"));
    QMap<QString, QString> before;
    int writes = 0;
    // Writes are made only while DEMO.FDB is being reported, so they fall inside that database's
    // backup.
    const backups::Set set = backups::backUp(o.data, testdb::login(), o.root(), Kind::Manual, kAt, [&](int, const QString& database) {
        if (database != QLatin1String("DEMO.FDB"))
            return;
        // The first report announces the database before the engine starts on it; the
        // others come from the engine while it copies the tables.
        if (before.isEmpty()) {
            // Taken at the first DEMO report, before any write. This is the state the set must
            // hold.
            before = totals(o.company(), false);
            return;
        }
        db::Transaction tr(other);
        // New bookings 100, 101, and so on. The update and delete then touch booking 1 + writes %
        // 40, cycling through 1 to 40, so totals derived from lines change.
        Office::addBooking(other, tr, 100 + writes);
        testdb::run(other, tr, QStringLiteral("update REZERVASYON_MENU set KISI_SAYISI = KISI_SAYISI + 1 where REZERVASYON_ID = :id"),
                    {{QStringLiteral("id"), 1 + writes % 40}});
        testdb::run(other, tr, QStringLiteral("delete from REZERVASYON_EKIPMAN where REZERVASYON_ID = :id"),
                    {{QStringLiteral("id"), 1 + writes % 40}});
        tr.commit();
        ++writes;
    });
    // At least five writes are required, so the backup really overlapped a series of committed
    // changes.
    QVERIFY2(writes >= 5, qPrintable(QString::number(writes)));
    QVERIFY(totals(o.company(), false) != before);  // the writes did land in the live database
    // The pending booking is rolled back only after the backup is finished, so it was open
    // throughout.
    pending.rollback();
    other.close();

    const backups::Restored r = backups::restore(set.folder, o.data, testdb::login());
    QCOMPARE(r.outcome, backups::RestoreOutcome::Restored);  // the manifest's rows are the set's rows
    const QString restored = r.folder + QStringLiteral("/DEMO.FDB");
    // Matching `before` shows that neither the writes nor booking 999 reached the set.
    QCOMPARE(totals(restored, false), before);
    // Both the restored copy and the live database must keep every derived total equal to its
    // lines.
    QCOMPARE(inconsistentBookings(restored), 0);
    QCOMPARE(inconsistentBookings(o.company()), 0);
}

void TstBackups::damagedSetRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("backup file cut short") << "truncate";
    QTest::newRow("one byte of a backup file altered") << "alter";
    QTest::newRow("checksum that does not match") << "checksum";
    QTest::newRow("backup file missing") << "missing";
    QTest::newRow("no manifest") << "nomanifest";
    QTest::newRow("manifest that does not parse") << "garbage";
    QTest::newRow("database placed outside the folder") << "outside";
    QTest::newRow("rows the restored database does not hold") << "rows";
}

void TstBackups::damagedSetRefused()
{
    QFETCH(QString, damage);
    Office o;
    // A fresh, sound set for each row, which the row then damages in one way.
    const backups::Set set = backups::backUp(o.data, testdb::login(), o.root(), Kind::Manual, kAt);
    const QString demo = set.folder + QStringLiteral("/DEMO.FBK");
    const QString manifest = set.folder + QStringLiteral("/manifest.json");
    QByteArray bytes = readFile(demo);
    QByteArray json = readFile(manifest);
    if (damage == QLatin1String("truncate")) {
        writeFile(demo, bytes.left(bytes.size() / 2));
    } else if (damage == QLatin1String("alter")) {
        // XOR with a nonzero mask changes the middle byte whatever its value.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
        writeFile(demo, bytes);
    } else if (damage == QLatin1String("checksum")) {
        // Entry 1 is DEMO. Rewriting its checksum text in the manifest leaves the backup file
        // intact but no longer matching.
        const QByteArray sum = set.manifest.entries[1].checksum.toLatin1();
        json.replace(sum, QByteArray(sum).replace('0', '1').replace('a', 'b').replace('e', 'f'));
        writeFile(manifest, json);
    } else if (damage == QLatin1String("missing")) {
        // FIRMA.FBK is removed while the manifest still names it.
        QFile::remove(set.folder + QStringLiteral("/FIRMA.FBK"));
    } else if (damage == QLatin1String("nomanifest")) {
        QFile::remove(manifest);
    } else if (damage == QLatin1String("garbage")) {
        // The first third of the JSON, so the manifest no longer parses.
        writeFile(manifest, json.left(json.size() / 3));
    } else if (damage == QLatin1String("outside")) {
        // A database path climbing out of the restore folder.
        writeFile(manifest, json.replace("\"IKINCI.FDB\"", "\"../IKINCI.FDB\""));
    } else if (damage == QLatin1String("rows")) {
        // Guards the replacement below: if the JSON spelled the count differently, the replace
        // would change nothing and the row would test nothing.
        QVERIFY(json.contains("\"REZERVASYON\": 40"));
        // The backup files stay sound. Only the claimed row count is wrong, so the refusal has to
        // come from counting the restored rows.
        writeFile(manifest, json.replace("\"REZERVASYON\": 40", "\"REZERVASYON\": 41"));
    }
    const QStringList beside = entriesOf(o.top.path());
    const backups::Restored r = backups::restore(set.folder, o.data, testdb::login());
    QCOMPARE(r.outcome, backups::RestoreOutcome::Damaged);
    // A refused restore must leave no partly restored folder beside the data, and must not switch
    // settings.
    QCOMPARE(entriesOf(o.top.path()), beside);  // no new data folder left behind
    QCOMPARE(DbSettings::read().dataFolder, o.data);
}

// A backup that fails on one database leaves no set behind; a folder that a crash left without
// its manifest is neither offered nor rotated.
void TstBackups::interruptedBackupNeverLooksComplete()
{
    Office o;
    // 64 KiB of 'x' is not a database. Naming it in the registry makes backUp fail on it.
    writeFile(o.data + QStringLiteral("/BOZUK.FDB"), QByteArray(65536, 'x'));
    {
        db::Attachment a;
        testdb::attach(a, o.data + QStringLiteral("/FIRMA.FDB"));
        db::Transaction tr(a);
        testdb::run(a, tr, QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL) values (9, 'BOZUK', 'BOZUK')"));
        tr.commit();
    }
    // The failing backup throws db::Error, and afterwards the root holds no folder, complete or
    // partial.
    QVERIFY_THROWS_EXCEPTION(db::Error, backups::backUp(o.data, testdb::login(), o.root(), Kind::Manual, kAt));
    QCOMPARE(entriesOf(o.root()), QStringList());

    // Named like an automatic set but holding a backup file without a manifest, as a crash could
    // leave it.
    const QString crashed = o.root() + QStringLiteral("/Otomatik_2024-11-01_18-00-00");
    QDir().mkpath(crashed);
    writeFile(crashed + QStringLiteral("/FIRMA.FBK"), "yarım");
    // Without a manifest the folder is not offered as a set.
    QVERIFY(backups::list(o.root()).isEmpty());
    // Nineteen automatic sets, 2 to 20 November, so rotate() has complete sets to remove. The
    // crashed folder must still survive it.
    for (int day = 2; day <= 20; ++day)
        fakeSet(o.root() + QStringLiteral("/Otomatik_%1").arg(day), QDateTime(QDate(2024, 11, day), QTime(18, 0)), Kind::Automatic);
    QVERIFY(!backups::rotate(o.root()).isEmpty());
    QVERIFY(QFileInfo::exists(crashed + QStringLiteral("/FIRMA.FBK")));
}

void TstBackups::setLackingACompanyIsRefused_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("restored");
    QTest::newRow("a company the registry names dropped from the manifest") << "drop" << false;
    QTest::newRow("a company whose file was missing at the backup") << "nofile" << true;
}

void TstBackups::setLackingACompanyIsRefused()
{
    QFETCH(QString, change);
    QFETCH(bool, restored);
    Office o;
    // With the file gone before the backup, the set records IKINCI.FDB as missing (checked below),
    // and that set still restores.
    if (change == QLatin1String("nofile"))
        QVERIFY(QFile::remove(o.data + QStringLiteral("/IKINCI.FDB")));
    const backups::Set set = backups::backUp(o.data, testdb::login(), o.root(), Kind::Manual, kAt);
    if (change == QLatin1String("drop")) {
        backups::Manifest m = set.manifest;
        m.entries.erase(std::remove_if(m.entries.begin(), m.entries.end(),
                                       [](const backups::Entry& e) { return e.database == QLatin1String("IKINCI.FDB"); }),
                        m.entries.end());
        // Exactly one entry, IKINCI's, is dropped.
        QCOMPARE(m.entries.size(), set.manifest.entries.size() - 1);
        QFile::remove(set.folder + QStringLiteral("/IKINCI.FBK"));
        writeFile(set.folder + QStringLiteral("/manifest.json"), m.toJson());
        // The trimmed manifest is sound on its own. The restore below must still refuse it because
        // the registry names a company the set neither holds nor records as missing.
        QVERIFY(backups::verify(set.folder));  // every file it names is there and sound
    } else {
        QCOMPARE(set.manifest.missing, QStringList{"IKINCI.FDB"});
    }
    const QStringList beside = entriesOf(o.top.path());
    const backups::Restored r = backups::restore(set.folder, o.data, testdb::login());
    QCOMPARE(r.outcome, restored ? backups::RestoreOutcome::Restored : backups::RestoreOutcome::Damaged);
    if (!restored)
        QCOMPARE(entriesOf(o.top.path()), beside);
}

void TstBackups::setOfAnotherInstallationWaitsForConsent_data()
{
    QTest::addColumn<QString>("made");
    QTest::addColumn<bool>("asked");
    QTest::newRow("by this installation") << "here" << false;
    QTest::newRow("by another installation") << "elsewhere" << true;
    QTest::newRow("before registries carried a key") << "older" << false;
}

void TstBackups::setOfAnotherInstallationWaitsForConsent()
{
    QFETCH(QString, made);
    QFETCH(bool, asked);
    Office o;
    // The installation key is read from this data folder's registry. The backup stamps it into the
    // manifest.
    const QString key = backups::installationKey(o.data, testdb::login());
    QVERIFY(!key.isEmpty());
    const backups::Set set = backups::backUp(o.data, testdb::login(), o.root(), Kind::Manual, kAt);
    QCOMPARE(set.manifest.installation, key);
    backups::Manifest m = set.manifest;
    if (made == QLatin1String("elsewhere"))
        m.installation = QStringLiteral("12345");
    else if (made == QLatin1String("older"))
        m.installation.clear();
    writeFile(set.folder + QStringLiteral("/manifest.json"), m.toJson());
    const QStringList beside = entriesOf(o.top.path());
    const backups::Restored first = backups::restore(set.folder, o.data, testdb::login());
    QCOMPARE(first.outcome, asked ? backups::RestoreOutcome::Foreign : backups::RestoreOutcome::Restored);
    if (!asked)
        return;
    // A Foreign outcome restores nothing.
    QCOMPARE(entriesOf(o.top.path()), beside);  // nothing restored before the user agrees
    // The last argument gives the consent. The same set then restores normally, matching the live
    // company.
    const backups::Restored agreed = backups::restore(set.folder, o.data, testdb::login(), {}, true);
    QCOMPARE(agreed.outcome, backups::RestoreOutcome::Restored);
    QCOMPARE(totals(agreed.folder + QStringLiteral("/DEMO.FDB"), false), totals(o.company(), false));
}

// A registry of the version before the key has none; its upgrade at the first sign-in draws one,
// and two installations never draw the same.
void TstBackups::olderRegistryGetsAKeyAtItsUpgrade()
{
    Office o;
    const QString registry = o.data + QStringLiteral("/FIRMA.FDB");
    {
        db::Attachment a;
        testdb::attach(a, registry);
        db::Transaction tr(a);
        // Dropping GEN_KURULUM and stamping version 2 makes the registry look like one from before
        // the key.
        a.executeImmediate(QStringLiteral("DROP SEQUENCE GEN_KURULUM"), tr);
        a.executeImmediate(schema::versionStamp(2), tr);
        tr.commit();
    }
    // No key can be read, and a backup made now carries an empty installation.
    QCOMPARE(backups::installationKey(o.data, testdb::login()), QString());
    QCOMPARE(backups::backUp(o.data, testdb::login(), o.root(), Kind::Manual, kAt).manifest.installation, QString());
    // The upgrade of that registry returns 2 here and leaves it with a non-empty key.
    QCOMPARE(datafolder::upgradeDatabase(registry, testdb::login(), schema::DatabaseKind::Registry), 2);
    const QString key = backups::installationKey(o.data, testdb::login());
    QVERIFY(!key.isEmpty());
    // The template folder's registry has its own key, different from the one just drawn.
    QVERIFY(key != backups::installationKey(testdb::templateFolder(), testdb::login()));
    // A minute later than the first backup, so this set is made at a different time.
    QCOMPARE(backups::backUp(o.data, testdb::login(), o.root(), Kind::Manual, kAt.addSecs(60)).manifest.installation, key);
}

void TstBackups::leftoversGoWithTheNextRun_data()
{
    QTest::addColumn<QString>("next");
    QTest::newRow("next backup") << "backup";
    QTest::newRow("next restore") << "restore";
}

// A backup cut off half-way and a restored copy never switched to are gone after the next
// backup or restore; a restored folder that was switched to is the data and stays.
void TstBackups::leftoversGoWithTheNextRun()
{
    QFETCH(QString, next);
    Office o;
    const backups::Set set = backups::backUp(o.data, testdb::login(), o.root(), Kind::Manual, kAt);
    // `taken` is restored and switched to, so it becomes the data folder. `notTaken` is restored
    // and left unswitched.
    const backups::Restored taken = backups::restore(set.folder, o.data, testdb::login());
    QCOMPARE(taken.outcome, backups::RestoreOutcome::Restored);
    QVERIFY(backups::switchDataFolder(taken.folder));
    const backups::Restored notTaken = backups::restore(set.folder, o.data, testdb::login());
    QCOMPARE(notTaken.outcome, backups::RestoreOutcome::Restored);
    QVERIFY(QFileInfo::exists(notTaken.folder) && QFileInfo::exists(taken.folder));
    // An automatic-looking folder without a manifest, as a cut-off backup leaves it.
    const QString unfinished = o.root() + QStringLiteral("/Otomatik_2024-11-01_18-00-00");
    QDir().mkpath(unfinished);
    writeFile(unfinished + QStringLiteral("/FIRMA.FBK"), "yarım");
    // A folder in the root that is not a set must survive the clean-up.
    const QString foreign = o.root() + QStringLiteral("/Belgeler");  // not a set of ours
    QDir().mkpath(foreign);

    // After the next run, `top` must hold the old data folder, the backup root and the switched-to
    // copy. The unswitched copy must be gone.
    QStringList left{QFileInfo(o.data).fileName(), QFileInfo(o.root()).fileName(), QFileInfo(taken.folder).fileName()};
    if (next == QLatin1String("backup")) {
        // A day later, so this backup gets a set of its own beside `set`.
        backups::backUp(o.data, testdb::login(), o.root(), Kind::Manual, kAt.addDays(1));
        QVERIFY(!QFileInfo::exists(notTaken.folder));
    } else {
        const backups::Restored again = backups::restore(set.folder, o.data, testdb::login());
        QCOMPARE(again.outcome, backups::RestoreOutcome::Restored);
        left << QFileInfo(again.folder).fileName();  // the new copy, in the place of the one removed
    }
    left.sort();
    // The whole of `top` is compared, so no stray folder can go unnoticed.
    QCOMPARE(entriesOf(o.top.path()), left);
    QVERIFY(!QFileInfo::exists(unfinished));
    QVERIFY(QFileInfo::exists(taken.folder + QStringLiteral("/DEMO.FDB")));
    QVERIFY(QFileInfo::exists(o.data + QStringLiteral("/DEMO.FDB")));
    QVERIFY(QFileInfo::exists(foreign));
    // The clean-up removes leftovers only; the complete set stays.
    QVERIFY(QFileInfo::exists(set.folder + QStringLiteral("/manifest.json")));
}

void TstBackups::rotation_data()
{
    QTest::addColumn<QStringList>("made");  // automatic backups, "yyyy-MM-dd HH:mm"
    QTest::addColumn<QStringList>("kept");
    // Nothing to rotate, nothing kept.
    QTest::newRow("none") << QStringList() << QStringList();
    QTest::newRow("fewer than 7 days: all stay")
        << QStringList{"2024-11-28 18:00", "2024-11-29 18:00", "2024-11-30 18:00"}
        << QStringList{"2024-11-28 18:00", "2024-11-29 18:00", "2024-11-30 18:00"};
    // Of the two on 30 November, 09:00 goes and 18:00 stays.
    QTest::newRow("two on one day: the later stays")
        << QStringList{"2024-11-30 09:00", "2024-11-30 18:00", "2024-11-29 18:00"}
        << QStringList{"2024-11-30 18:00", "2024-11-29 18:00"};
    // Oldest of the 7 days: Sunday 24 November, in the week 18-24 November; the 4 weeks before
    // end on Sundays 17, 10 and 3 November and 27 October.
    QTest::newRow("every day for two months")
        << everyDay(QStringLiteral("2024-10-01"), QStringLiteral("2024-11-30"))
        << (everyDay(QStringLiteral("2024-11-24"), QStringLiteral("2024-11-30"))
            + QStringList{"2024-11-17 18:00", "2024-11-10 18:00", "2024-11-03 18:00", "2024-10-27 18:00"});
    // Oldest daily: Wednesday 20 November. Monday 18 and Tuesday 19 share its week and go.
    QTest::newRow("oldest daily in mid-week")
        << everyDay(QStringLiteral("2024-10-14"), QStringLiteral("2024-11-26"))
        << (everyDay(QStringLiteral("2024-11-20"), QStringLiteral("2024-11-26"))
            + QStringList{"2024-11-17 18:00", "2024-11-10 18:00", "2024-11-03 18:00", "2024-10-27 18:00"});
    // The daily seven are 11 to 17 November. The four weeks before end on Sundays 10 and 3
    // November and 27 and 20 October. Those ending 10 November and 20 October hold no backup, so
    // only 3 November and 27 October stay.
    QTest::newRow("a week without exits keeps its place empty")
        << (everyDay(QStringLiteral("2024-10-21"), QStringLiteral("2024-11-03")) + everyDay(QStringLiteral("2024-11-11"), QStringLiteral("2024-11-17")))
        << (everyDay(QStringLiteral("2024-11-11"), QStringLiteral("2024-11-17"))
            + QStringList{"2024-11-03 18:00", "2024-10-27 18:00"});
    // The oldest of the 7 days is Wednesday 5 June: 3 and 4 June share its week.
    QTest::newRow("a long holiday: the last 7 days with a backup stay")
        << QStringList{"2024-06-03 18:00", "2024-06-04 18:00", "2024-06-05 18:00", "2024-06-06 18:00", "2024-06-07 18:00",
                       "2024-06-10 18:00", "2024-06-11 18:00", "2024-06-12 18:00", "2024-09-02 18:00"}
        << QStringList{"2024-06-05 18:00", "2024-06-06 18:00", "2024-06-07 18:00", "2024-06-10 18:00", "2024-06-11 18:00",
                       "2024-06-12 18:00", "2024-09-02 18:00"};
    // The dailies are 11 to 17 November. Of the week 4 to 10 November only the latest backup, 8
    // November 19:00, stays.
    QTest::newRow("only the last of a week before stays")
        << QStringList{"2024-11-04 18:00", "2024-11-06 18:00", "2024-11-08 10:00", "2024-11-08 19:00", "2024-11-11 18:00",
                       "2024-11-12 18:00", "2024-11-13 18:00", "2024-11-14 18:00", "2024-11-15 18:00", "2024-11-16 18:00",
                       "2024-11-17 18:00"}
        << QStringList{"2024-11-08 19:00", "2024-11-11 18:00", "2024-11-12 18:00", "2024-11-13 18:00", "2024-11-14 18:00",
                       "2024-11-15 18:00", "2024-11-16 18:00", "2024-11-17 18:00"};
    // The dailies are 1 to 7 November. The four weeks before end on 27, 20, 13 and 6 October, so 6
    // October stays and 29 September, older, goes.
    QTest::newRow("older than the 4 weeks: gone")
        << (QStringList{"2024-09-29 18:00", "2024-10-06 18:00"} + everyDay(QStringLiteral("2024-11-01"), QStringLiteral("2024-11-07")))
        << (everyDay(QStringLiteral("2024-11-01"), QStringLiteral("2024-11-07")) + QStringList{"2024-10-06 18:00"});
}

void TstBackups::rotation()
{
    QFETCH(QStringList, made);
    QFETCH(QStringList, kept);
    QList<QDateTime> all;
    for (const QString& m : made)
        all << at(m);
    // rotatedAway returns the times to remove. Every other time counts as kept.
    const QList<QDateTime> away = backups::rotatedAway(all);
    QStringList stay;
    for (const QDateTime& d : all)
        if (!away.contains(d))
            stay << d.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    stay.sort();
    kept.sort();
    QCOMPARE(stay, kept);
    // Together with the comparison above, this shows that the removed list holds only times from
    // the input, with none listed twice.
    QCOMPARE(away.size() + stay.size(), all.size());
}

void TstBackups::rotateTouchesOnlyCompleteAutomaticSets()
{
    QTemporaryDir root;
    // Thirty automatic sets for November, plus manual sets on the 10th, 20th and 30th a minute
    // later.
    for (int day = 1; day <= 30; ++day) {
        const QDateTime made(QDate(2024, 11, day), QTime(18, 0));
        fakeSet(root.filePath(QStringLiteral("Otomatik_%1").arg(day)), made, Kind::Automatic);
        if (day % 10 == 0)
            fakeSet(root.filePath(QStringLiteral("Yedek_%1").arg(day)), made.addSecs(60), Kind::Manual);
    }
    // rotate() returns the removed folders. The manual sets are never among them.
    const QStringList removed = backups::rotate(root.path());
    QCOMPARE(removed.size(), 30 - 7 - 3);  // 24-30 daily; weeks ending 17, 10, 3 November
    QStringList left;
    for (const backups::Set& s : backups::list(root.path()))
        left << QFileInfo(s.folder).fileName();
    left.sort();
    // All three manual sets stay along with the kept automatic ones.
    QStringList expected{"Otomatik_3", "Otomatik_10", "Otomatik_17", "Yedek_10", "Yedek_20", "Yedek_30"};
    for (int day = 24; day <= 30; ++day)
        expected << QStringLiteral("Otomatik_%1").arg(day);
    expected.sort();
    QCOMPARE(left, expected);
}

void TstBackups::automaticOncePerDay()
{
    Office o;
    const DbSettings settings = DbSettings::read();
    const BackupSettings defaults;
    // By default the backup folder is Yedek beside the data folder, which here is root().
    QCOMPARE(backups::backupFolder(o.data, defaults), QDir(o.top.path()).filePath(QStringLiteral("Yedek")));
    const backups::Automatic first = backups::automaticBackup(settings, defaults, kAt);
    QCOMPARE(first.outcome, backups::AutomaticOutcome::Made);
    // An hour later on the same day nothing is due. The next day a second set is made.
    QCOMPARE(backups::automaticBackup(settings, defaults, kAt.addSecs(3600)).outcome, backups::AutomaticOutcome::NotDue);
    QCOMPARE(backups::automaticBackup(settings, defaults, kAt.addDays(1)).outcome, backups::AutomaticOutcome::Made);
    const QList<backups::Set> sets = backups::list(o.root());
    QCOMPARE(sets.size(), 2);
    // The newest set comes first, and the first set made comes second.
    QCOMPARE(sets[0].manifest.kind, Kind::Automatic);
    QCOMPARE(sets[1].folder, first.folder);
    QCOMPARE(backups::takeAutomaticFailure(), QString());

    // A data folder with a host prefix is on a server, so no local automatic backup is made for
    // it.
    const DbSettings onServer{QStringLiteral("sunucu:/srv/nivora/veri"), testdb::login()};
    QCOMPARE(backups::automaticBackup(onServer, defaults, kAt.addDays(2)).outcome, backups::AutomaticOutcome::ServerFolder);
    // The host prefix is dropped and Yedek is put beside the data folder in that path. The Windows
    // form gives C:\Nivora\Yedek the same way.
    QCOMPARE(backups::backupFolder(onServer.dataFolder, defaults), QStringLiteral("/srv/nivora/Yedek"));
    QCOMPARE(backups::backupFolder(QStringLiteral("ofis:C:\\Nivora\\Veri"), defaults), QStringLiteral("C:\\Nivora\\Yedek"));
}

void TstBackups::automaticFailureIsNotedOnce()
{
    Office o;
    // A plain file named dosya, so a backup folder inside it cannot be made.
    writeFile(o.top.filePath(QStringLiteral("dosya")), "bir klasör değil");
    const BackupSettings unwritable{o.top.filePath(QStringLiteral("dosya/Yedek")), {}};
    const backups::Automatic failed = backups::automaticBackup(DbSettings::read(), unwritable, kAt);
    QCOMPARE(failed.outcome, backups::AutomaticOutcome::Failed);
    // The reason names the folder that could not be used.
    QVERIFY2(failed.reason.contains(QStringLiteral("dosya")), qPrintable(failed.reason));
    QCOMPARE(backups::takeAutomaticFailure(), failed.reason);
    QCOMPARE(backups::takeAutomaticFailure(), QString());  // told once

    // The next day fails the same way with the same settings.
    QCOMPARE(backups::automaticBackup(DbSettings::read(), unwritable, kAt.addDays(1)).outcome, backups::AutomaticOutcome::Failed);
    // Default settings again use Yedek beside the data folder, and the backup is made.
    QCOMPARE(backups::automaticBackup(DbSettings::read(), {}, kAt.addDays(2)).outcome, backups::AutomaticOutcome::Made);
    QCOMPARE(backups::takeAutomaticFailure(), QString());  // a later success clears the note
}

void TstBackups::serverWritesIntoItsFolder_data()
{
    QTest::addColumn<bool>("ownUser");
    QTest::newRow("as SYSDBA") << false;
    // The server's setup gives the program a user of its own that owns the databases it makes;
    // the engine lets only SYSDBA or a database's owner back it up.
    QTest::newRow("as the program's own database user") << true;
}

void TstBackups::serverWritesIntoItsFolder()
{
    QFETCH(bool, ownUser);
    // Skips the test when no server is at hand for it.
    REQUIRE_SERVER();
    testdb::FirebirdServer& server = testdb::sharedServer();
    Office o;
    DbLogin login = server.login();
    // The data folder as the server addresses it. The backup is made by the server into a folder
    // on it.
    const QString data = server.remote(o.data);
    if (ownUser) {
        db::Attachment a;
        a.setDatabase(server.remote(o.company()));
        a.setCredentials(login.user, login.password);
        a.open();
        db::Transaction tr(a);
        // A user of the program's own, allowed to create databases. Its SRP password is given here
        // in the test.
        a.executeImmediate(QStringLiteral("create or alter user YEDEKCI password 'Yedek-1' using plugin Srp"), tr);
        a.executeImmediate(QStringLiteral("grant create database to user YEDEKCI"), tr);
        tr.commit();
        a.close();
        login = {QStringLiteral("YEDEKCI"), QStringLiteral("Yedek-1")};
        // The databases are removed and made again as YEDEKCI, which then owns them. IKINCI.FDB is
        // not remade and the new registry names only DEMO.
        for (const char* file : {"FIRMA.FDB", "DEMO.FDB", "IKINCI.FDB"})
            QFile::remove(o.data + u'/' + QLatin1String(file));
        datafolder::createRegistry(data + QStringLiteral("/FIRMA.FDB"), login);
        datafolder::createCompanyTemplate(data + QStringLiteral("/DEMO.FDB"), login);
        db::Attachment r;
        r.setDatabase(data + QStringLiteral("/FIRMA.FDB"));
        r.setCredentials(login.user, login.password);
        r.open();
        db::Transaction rtr(r);
        testdb::run(r, rtr, QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL) values (1, 'DEMO', 'DEMO')"));
        rtr.commit();
        r.close();
        db::Attachment c;
        c.setDatabase(data + QStringLiteral("/DEMO.FDB"));
        c.setCredentials(login.user, login.password);
        c.open();
        db::Transaction ctr(c);
        testdb::addBookingCatalogues(c, ctr, {QStringLiteral("Kristal")});
        for (int id = 1; id <= 10; ++id)
            Office::addBooking(c, ctr, id);
        ctr.commit();
        c.close();
    }
    QTemporaryDir serverFolder;
    // Returns the paths of the files the server wrote, registry first, each named with the prefix
    // built from kAt.
    const QStringList files = backups::backUpOnServer(data, login, serverFolder.path(), kAt);
    const QString prefix = serverFolder.path() + QStringLiteral("/Nivora_2024-11-30_14-05-09_");
    QStringList expected{prefix + "FIRMA.FBK", prefix + "DEMO.FBK"};
    // Only the SYSDBA case keeps Office's registry, which also names IKINCI.
    if (!ownUser)
        expected << prefix + "IKINCI.FBK";
    QCOMPARE(files, expected);
    for (const QString& f : files)
        QVERIFY2(QFileInfo(f).size() > 0, qPrintable(f));
    // What the server wrote restores here to the same rows.
    const QString restored = o.top.filePath(QStringLiteral("geri.fdb"));
    // files[1] is DEMO's backup, restored locally with the test login.
    db::restoreDatabase(files[1], restored, testdb::login());
    // The local DEMO.FDB is the same file the server backed up, so the restored rows must match
    // it.
    QCOMPARE(totals(restored, false), totals(o.company(), false));

    // A backup folder that does not exist on the server makes the call throw.
    QVERIFY_THROWS_EXCEPTION(db::Error, backups::backUpOnServer(data, login, serverFolder.filePath(QStringLiteral("yok")), kAt));
}

// The backups need no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TstBackups)
#include "tst_backups.moc"
