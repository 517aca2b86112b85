// The Firebird layer: named parameters, value conversion, errors and the four transactions.
#include "Backup.h"
#include "Firebird.h"
#include "TestDb.h"

#include <QRandomGenerator>
#include <QtTest>
#include <ibase.h>
#include <sys/mount.h>

class TstFirebird : public QObject {
    Q_OBJECT
private slots:
    void namedParameters_data();
    void namedParameters();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void nullParameterAndColumn();
    void tooLongTextIsRefused();
    void errorCarriesEngineText();
    void failuresUsersMeetAreRecognised_data();
    void failuresUsersMeetAreRecognised();
    void querySeesOnlyCommittedRows();
    void nowaitWriteFailsOnLockConflict();
    void conflictsAreRecognised_data();
    void conflictsAreRecognised();
    void retainingKeepsTransactionUsable();
    void closingStoresNothingPending_data();
    void closingStoresNothingPending();
    void generatorValuesNeverRepeat();
    void handlesAreReleased();
};

// Each row pairs SQL with the positional text expected back and the parameter names in order of
// appearance. Colons inside string literals, double-quoted identifiers and both comment forms must
// stay untouched.
void TstFirebird::namedParameters_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("positional");
    QTest::addColumn<QStringList>("names");
    // Names come back uppercased whatever their spelling, so :b yields B.
    QTest::newRow("plain") << "select * from t where a = :A and b=:b" << "select * from t where a = ? and b=?"
                           << QStringList{"A", "B"};
    // A name used twice yields two entries, both ID. One setParameter call must fill every
    // occurrence, which nullParameterAndColumn relies on for :p.
    QTest::newRow("repeated, any case") << "where x = :Id or y = :ID" << "where x = ? or y = ?"
                                        << QStringList{"ID", "ID"};
    QTest::newRow("inside literal") << "where a = ':no' and b = :yes" << "where a = ':no' and b = ?"
                                    << QStringList{"YES"};
    QTest::newRow("escaped quote") << "where a = 'it''s :no' and b = :yes" << "where a = 'it''s :no' and b = ?"
                                   << QStringList{"YES"};
    QTest::newRow("quoted name") << "select \":no\" from t where c = :c" << "select \":no\" from t where c = ?"
                                 << QStringList{"C"};
    // The line comment ends at the newline, so :d after it is a parameter again.
    QTest::newRow("line comment") << "select 1 -- :no\nfrom t where d = :d" << "select 1 -- :no\nfrom t where d = ?"
                                  << QStringList{"D"};
    QTest::newRow("block comment") << "select /* :no */ 1 from t where e=:e_1" << "select /* :no */ 1 from t where e=?"
                                   << QStringList{"E_1"};
    QTest::newRow("values list") << "VALUES(:ID, :SALON)" << "VALUES(?, ?)" << QStringList{"ID", "SALON"};
    QTest::newRow("no parameters") << "select 1 from rdb$database" << "select 1 from rdb$database" << QStringList{};
}

// Checks only the text rewrite and the name list; no database is opened.
void TstFirebird::namedParameters()
{
    QFETCH(QString, sql);
    QFETCH(QString, positional);
    QFETCH(QStringList, names);
    const db::NamedSql n = db::parseNamedParameters(sql);
    QCOMPARE(n.sql, positional);
    QCOMPARE(n.positions, names);
}

// type is the column's SQL type, in is the value bound on insert, and out is the value and
// QVariant type read back. Rows where in and out differ pin conversions: rounding to the column's
// scale, text parsed into dates and times, and an int read back as a double.
void TstFirebird::valuesRoundTrip_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("in");
    QTest::addColumn<QVariant>("out");
    QTest::newRow("integer") << "INTEGER" << QVariant(-42) << QVariant(-42);
    QTest::newRow("smallint") << "SMALLINT" << QVariant(2) << QVariant(2);
    QTest::newRow("bigint") << "BIGINT" << QVariant(qlonglong(9000000000LL)) << QVariant(qlonglong(9000000000LL));
    QTest::newRow("amount exact") << "NUMERIC(18,2)" << QVariant(1234567.89) << QVariant(1234567.89);
    // 0.125 at scale 2 is 12.5 hundredths, which this row expects rounded up to 13 and read back
    // as 0.13. The next row expects -10.005 to become -10.01 even though -10.005 has no exact
    // binary form, so halves round away from zero.
    QTest::newRow("amount rounded") << "NUMERIC(18,2)" << QVariant(0.125) << QVariant(0.13);
    QTest::newRow("amount negative") << "NUMERIC(18,2)" << QVariant(-10.005) << QVariant(-10.01);
    QTest::newRow("decimal from int") << "DECIMAL(9,2)" << QVariant(15) << QVariant(15.0);
    QTest::newRow("double") << "DOUBLE PRECISION" << QVariant(3.25) << QVariant(3.25);
    QTest::newRow("varchar turkish") << "VARCHAR(20)" << QVariant(QStringLiteral("KREDİ KARTI ğüşıöç"))
                                     << QVariant(QStringLiteral("KREDİ KARTI ğüşıöç"));
    QTest::newRow("number text keeps zeros") << "VARCHAR(20)" << QVariant(QStringLiteral("000123"))
                                             << QVariant(QStringLiteral("000123"));
    // The engine pads CHAR(5) to five characters; the expected "ab" means trailing padding is
    // stripped when read.
    QTest::newRow("char padded") << "CHAR(5)" << QVariant(QStringLiteral("ab")) << QVariant(QStringLiteral("ab"));
    QTest::newRow("memo") << "BLOB SUB_TYPE TEXT" << QVariant(QStringLiteral("satır 1\nsatır 2"))
                          << QVariant(QStringLiteral("satır 1\nsatır 2"));
    // 100000 bytes is more than the 65535 bytes one blob segment can hold, so this row needs the
    // blob to be written and read in several segments.
    const QByteArray big(100000, 'x');
    QTest::newRow("long memo") << "BLOB SUB_TYPE TEXT" << QVariant(QString::fromLatin1(big))
                               << QVariant(QString::fromLatin1(big));
    // The explicit length keeps the leading zero byte and what follows it, which a C-string
    // constructor would cut off at the first zero.
    const QByteArray binary("\x00\x01\xff\xfe jpeg", 10);
    QTest::newRow("image") << "BLOB SUB_TYPE BINARY" << QVariant(binary) << QVariant(binary);
    QTest::newRow("date") << "DATE" << QVariant(QDate(2024, 2, 29)) << QVariant(QDate(2024, 2, 29));
    // An earlier date than 1858, the start of the engine's day count, exercises negative day
    // numbers.
    QTest::newRow("date before 1858") << "DATE" << QVariant(QDate(1800, 1, 1)) << QVariant(QDate(1800, 1, 1));
    // Day.month.year text bound to a DATE parameter must be parsed into a date, and the read
    // returns a QDate, not the string.
    QTest::newRow("date from text") << "DATE" << QVariant(QStringLiteral("31.12.2025")) << QVariant(QDate(2025, 12, 31));
    QTest::newRow("time") << "TIME" << QVariant(QTime(19, 30)) << QVariant(QTime(19, 30));
    QTest::newRow("time from text") << "TIME" << QVariant(QStringLiteral("08:05")) << QVariant(QTime(8, 5));
    // The engine keeps time to a tenth of a millisecond, so the 123 ms must survive exactly.
    QTest::newRow("timestamp") << "TIMESTAMP" << QVariant(QDateTime(QDate(2026, 12, 13), QTime(23, 59, 58, 123)))
                               << QVariant(QDateTime(QDate(2026, 12, 13), QTime(23, 59, 58, 123)));
    QTest::newRow("boolean") << "BOOLEAN" << QVariant(true) << QVariant(true);
}

// Each row gets a fresh company database and a one-column table T, created and committed before
// any statement uses it.
void TstFirebird::valuesRoundTrip()
{
    QFETCH(QString, type);
    QFETCH(QVariant, in);
    QFETCH(QVariant, out);
    testdb::Company c;
    c.dm.Database.executeImmediate(QStringLiteral("create table T (V %1)").arg(type), c.dm.Transaction);
    c.dm.Transaction.commit();
    db::Statement ins(c.dm.Database, c.dm.Transaction);
    ins.prepare(QStringLiteral("insert into T (V) values (:v)"));
    // Parameter names match regardless of case: V here and v below both fill :v.
    ins.setParameter(QStringLiteral("V"), in);
    ins.execute();
    db::Statement sel(c.dm.Database, c.dm.Transaction);
    // The lookup binds the value again, so a binding conversion that changed the value would find
    // no row. "is not distinct from" compares like equality but also matches NULL.
    sel.prepare(QStringLiteral("select V from T where V is not distinct from :v"));
    sel.setParameter(QStringLiteral("v"), in);
    if (type.startsWith(QLatin1String("BLOB")))  // blobs cannot be compared: read the one row
        sel.prepare(QStringLiteral("select V from T"));
    sel.execute();
    // Value and type are both compared, so a number returned as text, or an int where a double is
    // expected, fails here.
    QCOMPARE(sel.value(0), out);
    QCOMPARE(sel.value(0).typeId(), out.typeId());
}

// One unset QVariant fills both :p slots. The engine returns NULL for X, which must show both
// through isNull by index and through value looked up by the lowercase name. COALESCE turns the
// second column into 7.
void TstFirebird::nullParameterAndColumn()
{
    testdb::Company c;
    db::Statement s(c.dm.Database, c.dm.Transaction);
    s.prepare(QStringLiteral("select cast(:p as integer) as X, coalesce(cast(:p as integer), 7) as Y from rdb$database"));
    s.setParameter(QStringLiteral("p"), QVariant());
    s.execute();
    QVERIFY(s.isNull(0));
    QVERIFY(!s.value(QStringLiteral("x")).isValid());
    QCOMPARE(s.value(QStringLiteral("Y")).toInt(), 7);
}

// One prepared statement is reused for three bindings; each execute runs with the latest value.
// The 200-character value must raise err::ValidationError, the 21-character one db::Error, and the
// final 20-character one must go through without throwing.
void TstFirebird::tooLongTextIsRefused()
{
    testdb::Company c;
    db::Statement s(c.dm.Database, c.dm.Transaction);
    s.prepare(QStringLiteral("update TANIMLAR set REZERVASYON_NO = :n"));
    s.setParameter(QStringLiteral("n"), QString(200, QLatin1Char('9')));
    QVERIFY_THROWS_EXCEPTION(err::ValidationError, s.execute());
    // Twenty characters fit, twenty-one do not: the engine counts characters, not bytes.
    s.setParameter(QStringLiteral("n"), QString(21, QChar(0x011F)));
    QVERIFY_THROWS_EXCEPTION(db::Error, s.execute());
    s.setParameter(QStringLiteral("n"), QString(20, QChar(0x011F)));
    s.execute();
}

// db::Error must carry the engine's message text and a nonzero code, both for a failing prepare
// and for opening a database file that was never created.
void TstFirebird::errorCarriesEngineText()
{
    testdb::Company c;
    db::Statement s(c.dm.Database, c.dm.Transaction);
    try {
        s.prepare(QStringLiteral("select * from NO_SUCH_TABLE"));
        QFAIL("prepare should fail");
    } catch (const db::Error& e) {
        // QVERIFY2 prints the actual message when the expected words are missing.
        QVERIFY2(e.message().contains(QLatin1String("Table unknown")), qPrintable(e.message()));
        QVERIFY(e.message().contains(QLatin1String("NO_SUCH_TABLE")));
        QVERIFY(e.code() != 0);
    }
    db::Attachment missing;
    missing.setDatabase(c.folder.path() + QStringLiteral("/yok.fdb"));
    missing.setCredentials(QStringLiteral("SYSDBA"), QStringLiteral("x"));
    QVERIFY_THROWS_EXCEPTION(db::Error, missing.open());
}

// Each failure provoked for real. As root a folder without write permission still lets the
// engine in, so the folder that cannot be written is a path under a regular file or a tmpfs
// mounted read-only; a full disk is a tiny tmpfs (both skipped where mounting is not allowed).
void TstFirebird::failuresUsersMeetAreRecognised_data()
{
    // failure selects the branch of provoke in the test. kind names the only classifier that must
    // answer true; two rows share unwritable.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("kind");
    QTest::newRow("text longer than its column") << "toolong" << "toolong";
    QTest::newRow("file of random bytes opened as a database") << "random" << "notdb";
    QTest::newRow("data folder missing") << "missing" << "missing";
    QTest::newRow("data folder that is a regular file") << "underfile" << "unwritable";
    QTest::newRow("data folder on a read-only disk") << "readonly" << "unwritable";
    QTest::newRow("backup folder missing") << "backupfolder" << "backupfolder";
    QTest::newRow("disk full") << "diskfull" << "diskfull";
}

// Each row provokes one failure inside provoke and expects it to end in a db::Error. The catch
// then checks that exactly the matching classifier answers true, and that the error names the
// right column or file.
void TstFirebird::failuresUsersMeetAreRecognised()
{
    QFETCH(QString, failure);
    QFETCH(QString, kind);
    // QTemporaryDir gives each row its own folder, removed when the test returns.
    QTemporaryDir dir;
    QString expectedFile;
    QString mounted;
    auto provoke = [&] {
        if (failure == QLatin1String("toolong")) {
            testdb::Company c;
            db::Statement s(c.dm.Database, c.dm.Transaction);
            s.prepare(QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_NO, AD_UNVAN) values (1, :NO, :AD_UNVAN)"));
            s.setParameter(QStringLiteral("NO"), QStringLiteral("000001"));
            // 160 characters against a column the checks below expect to hold 150, so the error
            // must report AD_UNVAN and its limit.
            s.setParameter(QStringLiteral("AD_UNVAN"), QString(160, u'Ş'));
            s.execute();
        } else if (failure == QLatin1String("random")) {
            expectedFile = dir.filePath(QStringLiteral("RASTGELE.FDB"));
            QFile f(expectedFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray bytes(65536, Qt::Uninitialized);
            // The fixed seed 7 makes the bytes the same on every run. The 65536 bytes are filled
            // as 16384 32-bit words, hence the division by 4.
            QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
            f.write(bytes);
            f.close();
            db::Attachment a;
            testdb::attach(a, expectedFile);
        } else if (failure == QLatin1String("missing")) {
            expectedFile = dir.filePath(QStringLiteral("yok/FIRMA.FDB"));
            db::Attachment a;
            testdb::attach(a, expectedFile);
        } else if (failure == QLatin1String("underfile")) {
            QFile f(dir.filePath(QStringLiteral("dosya")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            // The folder part is the empty regular file just written, so this path can never be
            // created, even by root.
            expectedFile = dir.filePath(QStringLiteral("dosya/FIRMA.FDB"));
            db::Attachment a;
            a.setDatabase(expectedFile);
            a.setCredentials(testdb::login().user, testdb::login().password);
            a.create();
        } else if (failure == QLatin1String("readonly")) {
            mounted = dir.filePath(QStringLiteral("salt_okunur"));
            QDir().mkpath(mounted);
            const QByteArray where = QFile::encodeName(mounted);
            // The first mount is writable so the template can be copied in. Only then is it
            // remounted read-only, keeping the copied file for the attach below.
            if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=8m") != 0)
                QSKIP("a tmpfs cannot be mounted here (not root, or no right to mount)");
            expectedFile = mounted + QStringLiteral("/FIRMA.FDB");
            QVERIFY(QFile::copy(testdb::templateFolder() + QStringLiteral("/FIRMA.FDB"), expectedFile));
            QVERIFY(::mount("tmpfs", where.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=8m") == 0);
            db::Attachment a;
            testdb::attach(a, expectedFile);
        } else if (failure == QLatin1String("backupfolder")) {
            // The services' output passes through Qt's vectorised string code, whose reads past
            // a string's end (within its page) the leak check counts as errors; tst_backups and
            // tst_backup run the same backup outside it.
            if (qEnvironmentVariable("LD_PRELOAD").contains(QLatin1String("vgpreload")))
                QSKIP("the engine's backup service is not run under the leak check");
            testdb::Company c;
            // The yok folder is never created, so the backup target's folder is missing.
            expectedFile = dir.filePath(QStringLiteral("yok/DEMO.FBK"));
            db::backupDatabase(c.dm.Database.database(), expectedFile, testdb::login());
        } else if (failure == QLatin1String("diskfull")) {
            mounted = dir.filePath(QStringLiteral("kucuk"));
            QDir().mkpath(mounted);
            // A 2 MiB tmpfs; the inserts below write far more than that.
            if (::mount("tmpfs", QFile::encodeName(mounted).constData(), "tmpfs", 0, "size=2m") != 0)
                QSKIP("a tiny tmpfs cannot be mounted here (not root, or no right to mount)");
            expectedFile = mounted + QStringLiteral("/DOLU.FDB");
            db::Attachment a;
            a.setDatabase(expectedFile);
            a.setCredentials(testdb::login().user, testdb::login().password);
            a.create();
            db::Transaction tr(a);
            a.executeImmediate(QStringLiteral("create table T (B varchar(8000))"), tr);
            tr.commit();
            db::Statement s(a, tr);
            s.prepare(QStringLiteral("insert into T (B) values (:B)"));
            // Row text is the digits of i repeated 2000 times, capped at 8000 characters: i = 7
            // gives 2000 characters, i = 42 gives 4000, i = 1234 gives 8000. Rows 100 to 999 alone
            // exceed 5 MB, so the disk fills long before 4000 iterations. Each row is committed so
            // its data is stored rather than held pending.
            for (int i = 0; i < 4000; ++i) {
                s.setParameter(QStringLiteral("B"), QString::number(i).repeated(8000 / 4).left(8000));
                s.execute();
                tr.commit();
            }
        }
    };
    // MNT_DETACH detaches the mount even while the engine still holds a file on it. It runs before
    // QFAIL and before the checks so that a failing check does not leave the mount behind.
    auto unmount = [&] {
        if (!mounted.isEmpty())
            ::umount2(QFile::encodeName(mounted).constData(), MNT_DETACH);
    };
    // Getting past provoke means nothing threw, so the row fails.
    try {
        provoke();
        unmount();
        QFAIL("the engine did not refuse");
    } catch (const db::Error& e) {
        unmount();
        // seen puts the expected kind in front of the message, so a failing check shows both.
        const QString seen = kind + QLatin1String(": ") + e.message();
        QCOMPARE(e.isTooLong(), kind == QLatin1String("toolong"));
        QVERIFY2(e.isNotADatabase() == (kind == QLatin1String("notdb")), qPrintable(seen));
        QVERIFY2(e.isFolderMissing() == (kind == QLatin1String("missing")), qPrintable(seen));
        QVERIFY2(e.isFolderUnwritable() == (kind == QLatin1String("unwritable")), qPrintable(seen));
        QVERIFY2(e.isBackupFolderMissing() == (kind == QLatin1String("backupfolder")), qPrintable(seen));
        QVERIFY2(e.isDiskFull() == (kind == QLatin1String("diskfull")), qPrintable(seen));
        // None of these failures may be taken for a conflict or a lost connection.
        QVERIFY2(!e.isConflict() && !e.isConnectionLost(), qPrintable(seen));
        if (kind == QLatin1String("toolong")) {
            QCOMPARE(e.maxLength(), 150);
            QCOMPARE(e.field(), QStringLiteral("AD_UNVAN"));
        } else {
            // Comparing through QFileInfo matches the reported path to the expected one even when
            // the two strings are spelled differently.
            QVERIFY2(QFileInfo(e.file()) == QFileInfo(expectedFile), qPrintable(e.file() + u'|' + seen));
        }
    }
}

// The insert stays uncommitted in Transaction, so only that transaction counts it until
// commitRetaining stores it.
void TstFirebird::querySeesOnlyCommittedRows()
{
    testdb::Company c;
    c.dm.Database.executeImmediate(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (1, 'A')"),
                                   c.dm.Transaction);
    auto countIn = [&](db::Transaction& tr) {
        db::Statement s(c.dm.Database, tr);
        s.prepare(QStringLiteral("select count(*) from SALON_TANIM"));
        s.execute();
        return s.value(0).toInt();
    };
    QCOMPARE(countIn(c.dm.Transaction), 1);
    // TR_SORGU and Transaction1 belong to the same module and attachment, yet an uncommitted row
    // of a sibling transaction stays invisible to them.
    QCOMPARE(countIn(c.dm.TR_SORGU), 0);
    QCOMPARE(countIn(c.dm.Transaction1), 0);
    c.dm.Transaction.commitRetaining();
    QCOMPARE(countIn(c.dm.TR_SORGU), 1);  // read committed: the running transaction sees it now
    QCOMPARE(countIn(c.dm.TR_TANIM), 1);
}

// A second data module attaches to the same file so that two attachments compete. The first holds
// an uncommitted update of TANIMLAR in TR_TANIM.
void TstFirebird::nowaitWriteFailsOnLockConflict()
{
    testdb::Company c;
    TFrm_DataModule other;
    other.setLogin(testdb::login());
    other.Database.setDatabase(c.dm.Database.database());
    other.Database.open();
    c.dm.Database.executeImmediate(QStringLiteral("update TANIMLAR set HATIRLATMA_GUN = 1"), c.dm.TR_TANIM);
    try {
        // The second write must not wait for the held row, so it throws at once instead of
        // blocking the test.
        other.Database.executeImmediate(QStringLiteral("update TANIMLAR set HATIRLATMA_GUN = 2"), other.TR_TANIM);
        QFAIL("the second write should meet a lock conflict");
    } catch (const db::Error& e) {
        // The engine's own words for a no-wait update conflict, unchanged.
        QCOMPARE(e.code(), long(isc_deadlock));
        QVERIFY2(e.message().contains(QLatin1String("update conflicts with concurrent update")),
                 qPrintable(e.message()));
    }
    // Committing the first change and rolling back the failed transaction lets the retry start
    // afresh, so the same update now succeeds without throwing.
    c.dm.TR_TANIM.commitRetaining();
    other.TR_TANIM.rollback();
    other.Database.executeImmediate(QStringLiteral("update TANIMLAR set HATIRLATMA_GUN = 2"), other.TR_TANIM);
}

// What the engine leads with when a no-wait write meets another attachment's uncommitted change,
// found by trying: the error display recognises exactly these as "try again later".
void TstFirebird::conflictsAreRecognised_data()
{
    QTest::addColumn<QString>("holder");  // left uncommitted by the first attachment
    QTest::addColumn<QString>("second");  // tried by the second one
    // code is the engine's primary error code expected for the second statement; each row expects
    // isc_deadlock.
    QTest::addColumn<long>("code");
    QTest::newRow("update of a held row") << "update TANIMLAR set HATIRLATMA_GUN = 1"
                                          << "update TANIMLAR set SOZLESME_NO = '000009'" << long(isc_deadlock);
    QTest::newRow("delete of a held row") << "update TANIMLAR set HATIRLATMA_GUN = 1" << "delete from TANIMLAR"
                                          << long(isc_deadlock);
    // "with lock" takes a row lock through a select, so a held lock must conflict the same way a
    // held update does.
    QTest::newRow("lock of a held row") << "update TANIMLAR set HATIRLATMA_GUN = 1"
                                        << "select ID from TANIMLAR with lock" << long(isc_deadlock);
    QTest::newRow("update of a locked row") << "select ID from TANIMLAR with lock"
                                            << "update TANIMLAR set HATIRLATMA_GUN = 2" << long(isc_deadlock);
}

void TstFirebird::conflictsAreRecognised()
{
    QFETCH(QString, holder);
    QFETCH(QString, second);
    QFETCH(long, code);
    testdb::Company c;
    TFrm_DataModule other;
    other.setLogin(testdb::login());
    other.Database.setDatabase(c.dm.Database.database());
    other.Database.open();
    {
        // The statement lives only in this block, so it is destroyed while TR_TANIM stays open and
        // keeps the row held.
        db::Statement s(c.dm.Database, c.dm.TR_TANIM);
        s.prepare(holder);
        s.execute();
    }
    try {
        db::Statement s(other.Database, other.TR_TANIM);
        s.prepare(second);
        s.execute();
        QFAIL("the second attachment should meet the first one's change");
    } catch (const db::Error& e) {
        QCOMPARE(e.code(), code);
        QVERIFY(e.isConflict());
    }
    // Errors built directly test the classifier by code alone: a duplicate-key code is not a
    // conflict, while the lock and update conflict codes are.
    QVERIFY(!db::Error(QStringLiteral("x"), isc_no_dup).isConflict());
    QVERIFY(db::Error(QStringLiteral("x"), isc_lock_conflict).isConflict());
    QVERIFY(db::Error(QStringLiteral("x"), isc_update_conflict).isConflict());
    // Rolling back releases the held row before both modules go away.
    c.dm.TR_TANIM.rollback();
}

// commitRetaining and rollbackRetaining end the unit of work but leave the transaction active. Row
// 1, committed first, stays; row 2 is undone by rollbackRetaining, so the count goes from 2 to 1.
void TstFirebird::retainingKeepsTransactionUsable()
{
    testdb::Company c;
    db::Transaction& tr = c.dm.Transaction;
    auto hallCount = [&] {
        db::Statement s(c.dm.Database, tr);
        s.prepare(QStringLiteral("select count(*) from SALON_TANIM"));
        s.execute();
        return s.value(0).toInt();
    };
    c.dm.Database.executeImmediate(QStringLiteral("insert into SALON_TANIM (ID) values (1)"), tr);
    tr.commitRetaining();
    QVERIFY(tr.isActive());
    c.dm.Database.executeImmediate(QStringLiteral("insert into SALON_TANIM (ID) values (2)"), tr);
    QCOMPARE(hallCount(), 2);
    tr.rollbackRetaining();
    QVERIFY(tr.isActive());
    QCOMPARE(hallCount(), 1);
}

// Each row names one of the module's transactions by its field name. rows is 1 only when row 4 was
// committed with retaining beforehand, because row 5 is always left pending.
void TstFirebird::closingStoresNothingPending_data()
{
    QTest::addColumn<QString>("transaction");
    QTest::addColumn<bool>("storedBefore");  // one row committed with retaining before the pending one
    QTest::addColumn<bool>("moduleEnds");    // the module goes away instead of closing its connection
    QTest::addColumn<int>("rows");           // what a second attachment reads afterwards
    QTest::newRow("Transaction, pending only") << QStringLiteral("Transaction") << false << false << 0;
    QTest::newRow("Transaction1, pending only") << QStringLiteral("Transaction1") << false << false << 0;
    QTest::newRow("TR_KATALOG, pending only") << QStringLiteral("TR_KATALOG") << false << false << 0;
    QTest::newRow("Transaction, stored row stays") << QStringLiteral("Transaction") << true << false << 1;
    QTest::newRow("TR_TANIM, stored row stays") << QStringLiteral("TR_TANIM") << true << false << 1;
    QTest::newRow("module ends, Transaction") << QStringLiteral("Transaction") << false << true << 0;
    QTest::newRow("module ends, stored row stays") << QStringLiteral("Transaction1") << true << true << 1;
}

// Closing the connection, or destroying the module, must roll back the pending row 5 and never
// commit it. Only the retained commit of row 4 may survive.
void TstFirebird::closingStoresNothingPending()
{
    QFETCH(QString, transaction);
    QFETCH(bool, storedBefore);
    QFETCH(bool, moduleEnds);
    QFETCH(int, rows);
    testdb::Company c;
    const QString file = c.dm.Database.database();
    // The company's own connection is closed, so the fresh module attached below is the one
    // holding the pending work.
    c.dm.Database.close();
    auto dm = std::make_unique<TFrm_DataModule>();
    testdb::attach(*dm, file);
    const QHash<QString, db::Transaction*> transactions{
        {QStringLiteral("Transaction"), &dm->Transaction}, {QStringLiteral("Transaction1"), &dm->Transaction1},
        {QStringLiteral("TR_TANIM"), &dm->TR_TANIM},       {QStringLiteral("TR_KATALOG"), &dm->TR_KATALOG}};
    // value returns nullptr for an unknown name; each data row uses one of the four keys.
    db::Transaction& tr = *transactions.value(transaction);
    if (storedBefore) {
        dm->Database.executeImmediate(QStringLiteral("insert into GIDER_TURU (ID, GIDER_TURU) values (4, 'Elektrik')"), tr);
        tr.commitRetaining();
    }
    dm->Database.executeImmediate(QStringLiteral("insert into GIDER_TURU (ID, GIDER_TURU) values (5, 'Kira')"), tr);
    if (moduleEnds) {
        // Destroying the module stands in for closing; tr points into the module and is not
        // touched after this.
        dm.reset();
    } else {
        dm->Database.close();
        QVERIFY(!tr.isActive());
    }

    db::Attachment other;
    testdb::attach(other, file);
    // other is a separate attachment, so only committed rows count here. The second query checks
    // that row 5 in particular was not stored.
    QCOMPARE(testdb::committed(other, QStringLiteral("select count(*) from GIDER_TURU")).toInt(), rows);
    QCOMPARE(testdb::committed(other, QStringLiteral("select count(*) from GIDER_TURU where ID = 5")).toInt(), 0);
    if (dm) {
        // The closed connection opens again as usual.
        dm->Database.open();
        QCOMPARE(testdb::committed(dm->Database, QStringLiteral("select count(*) from GIDER_TURU")).toInt(), rows);
    }
}

// Generator increments are outside transaction control: the rollback does not give the value back,
// so the next call must return a + 1.
void TstFirebird::generatorValuesNeverRepeat()
{
    testdb::Company c;
    const qint64 a = c.dm.Database.generatorValue(QStringLiteral("GEN_SALON_TANIM_ID"), c.dm.Transaction);
    c.dm.Transaction.rollback();
    const qint64 b = c.dm.Database.generatorValue(QStringLiteral("GEN_SALON_TANIM_ID"), c.dm.Transaction);
    QCOMPARE(b, a + 1);
    // A name that is not a plain identifier must be refused with err::MisuseError.
    QVERIFY_THROWS_EXCEPTION(err::MisuseError, c.dm.Database.generatorValue(QStringLiteral("x; drop table t"),
                                                                      c.dm.Transaction));
}

// Counts this attachment's statements and transactions in the monitoring tables before and after
// twenty scoped transaction and statement pairs. Equal counts mean each destructor released its
// engine handle.
void TstFirebird::handlesAreReleased()
{
    testdb::Company c;
    // A new probe transaction is used for each count because the engine takes its monitoring
    // snapshot once per transaction. The probe's own statement and transaction are counted every
    // time, so the before and after counts stay comparable.
    auto count = [&](const char* sql) {
        db::Transaction probe(c.dm.Database);
        db::Statement s(c.dm.Database, probe);
        s.prepare(QLatin1String(sql));
        s.execute();
        const int n = s.value(0).toInt();
        probe.rollback();
        return n;
    };
    const char* statements = "select count(*) from mon$statements where mon$attachment_id = current_connection";
    const char* transactions = "select count(*) from mon$transactions where mon$attachment_id = current_connection";
    const int statementsBefore = count(statements);
    const int transactionsBefore = count(transactions);
    for (int i = 0; i < 20; ++i) {
        db::Transaction tr(c.dm.Database);
        db::Statement s(c.dm.Database, tr);
        s.prepare(QStringLiteral("select * from TANIMLAR"));
        s.open();
        s.fetch();  // the cursor is left open on purpose: the destructor must close it
    }
    QCOMPARE(count(statements), statementsBefore);
    QCOMPARE(count(transactions), transactionsBefore);

    // Closing the company connection leaves no attachment behind.
    const QString file = c.dm.Database.database();
    // A table dataset is left open, so closing the database must release it too. The new
    // attachment then counts user attachments other than itself (mon$system_flag = 0 leaves out
    // the engine's own), and there must be none.
    c.dm.Tbl_Tanimlar.open();
    c.dm.Database.close();
    db::Attachment a;
    a.setDatabase(file);
    a.setCredentials(testdb::login().user, testdb::login().password);
    a.open();
    db::Transaction tr(a);
    db::Statement s(a, tr);
    s.prepare(QStringLiteral("select count(*) from mon$attachments where mon$attachment_id <> current_connection"
                             " and mon$system_flag = 0"));
    s.execute();
    QCOMPARE(s.value(0).toInt(), 0);
}

QTEST_GUILESS_MAIN(TstFirebird)
#include "tst_firebird.moc"
