// The change record the database keeps: who wrote, once per statement for the derived amounts,
// nothing for a value left as it was, no change to the record itself, and an older database
// upgraded to it.
#include "ChangeLog.h"
#include "ChangeLogSchema.h"
#include "ChangeRecord.h"
#include "Schema.h"
#include "TestDb.h"

#include <QFileInfo>
#include <QtTest>

namespace {

// Booking 7 of hall fee 1000 with two menu lines of 200 guests at 10, stored.
void storeBooking(db::Attachment& a)
{
    // Runs the inserts in one transaction. The two menu lines of 200 at 10 give a TUTAR of 2000.00
    // each and a MENU_TUTAR of 4000.00, so TOPLAM_TUTAR and BAKIYE_TUTAR come to 1000 + 4000 =
    // 5000.00; the expected records in the tests below start from these amounts.
    db::Transaction tr(a);
    testdb::addBookingCatalogues(a, tr, {QStringLiteral("Kristal")});
    testdb::run(a, tr, QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_NO, REZERVASYON_TARIHI, SALON_ID, ZAMAN_ID,"
                                      " BANKET_ID, SALON_TUTAR) values (7, '000007', '2027-06-12', 1, 1, 1, 1000)"));
    for (int id : {1, 2})
        testdb::run(a, tr, QStringLiteral("insert into REZERVASYON_MENU (ID, REZERVASYON_ID, KISI_SAYISI, BIRIM_FIYAT)"
                                          " values (:id, 7, 200, 10)"),
                    {{QStringLiteral("id"), id}});
    // Callers take changerecord::last right after this commit, so the records these inserts leave
    // stay out of what each test compares.
    tr.commit();
}

// Runs all the given statements in one transaction and commits once at the end. Callers pass a
// single statement per call when each statement needs its own transaction, so the derived amounts
// are recorded once per call.
void write(db::Attachment& a, const QStringList& statements)
{
    db::Transaction tr(a);
    for (const QString& sql : statements)
        a.executeImmediate(sql, tr);
    tr.commit();
}

}  // namespace

// QtTest runs each slot that has a _data companion once per row that companion adds.
class TstChangeLog : public QObject {
    Q_OBJECT
private slots:
    void whoIsRecorded_data();
    void whoIsRecorded();
    void derivedAmountsOncePerStatement_data();
    void derivedAmountsOncePerStatement();
    void recordRefusesChanges_data();
    void recordRefusesChanges();
    void versionFourDatabaseIsUpgraded();
};

void TstChangeLog::whoIsRecorded_data()
{
    QTest::addColumn<QString>("when");  // when the attachment is told who writes
    QTest::addColumn<QString>("who");
    QTest::newRow("before it opens") << "before" << "ali@is-1";
    QTest::newRow("while open") << "open" << "ali@is-1";
    QTest::newRow("opened again") << "reopen" << "ali@is-1";
    // An attachment never told who writes is recorded under this fixed text.
    QTest::newRow("a tool, never told") << "never" << "(program dışı)@";
}

// One attachment stores the booking and reads the record back. A second attachment, identified at
// the moment the row names, makes the change, so the writer found in the record comes from the
// second attachment alone.
void TstChangeLog::whoIsRecorded()
{
    QFETCH(QString, when);
    QFETCH(QString, who);
    testdb::Folder folder;
    const QString path = folder.company();
    db::Attachment setup;
    testdb::attach(setup, path);
    storeBooking(setup);
    const int before = changerecord::last(setup);

    db::Attachment a;
    a.setDatabase(path);
    a.setCredentials(testdb::login().user, testdb::login().password);
    // The "reopen" row identifies the attachment before it opens, then closes and opens it again,
    // so the identity has to outlast a reconnect.
    if (when == QLatin1String("before") || when == QLatin1String("reopen"))
        changelog::identify(a, QStringLiteral("ali"), QStringLiteral("is-1"));
    a.open();
    if (when == QLatin1String("open"))
        changelog::identify(a, QStringLiteral("ali"), QStringLiteral("is-1"));
    if (when == QLatin1String("reopen")) {
        a.close();
        a.open();
    }
    // The fee goes up by 237.50, so TOPLAM_TUTAR and BAKIYE_TUTAR move from 5000.00 to 5237.50 and
    // are recorded next to the fee itself.
    write(a, {QStringLiteral("update REZERVASYON set SALON_TUTAR = 1237.50 where ID = 7")});
    // With true as the third argument, each row ends with the writer, which is why `who` is
    // appended to every expected line here.
    QCOMPARE(changerecord::rows(setup, before, true),
             (QStringList{"Değişiklik REZERVASYON.SALON_TUTAR 1000.00>1237.50 " + who,
                          "Değişiklik REZERVASYON.TOPLAM_TUTAR 5000.00>5237.50 " + who,
                          "Değişiklik REZERVASYON.BAKIYE_TUTAR 5000.00>5237.50 " + who}));
    // The database user is kept beside, so a tool's write still names its login.
    QCOMPARE(testdb::committed(setup, QStringLiteral("select distinct VT_KULLANICI from DEGISIKLIK_KAYIT where ID > %1").arg(before))
                 .toString(),
             testdb::login().user.toUpper());
}

void TstChangeLog::derivedAmountsOncePerStatement_data()
{
    QTest::addColumn<QStringList>("statements");  // each in a transaction of its own
    QTest::addColumn<QStringList>("recorded");
    // Each menu line records its own change, so this text appears once for every line the
    // statement touches.
    const QString line1 = QStringLiteral("Değişiklik REZERVASYON_MENU.KISI_SAYISI 200>250");
    // A single statement raises both lines to 250 × 10 = 2500, and the booking's sums are recorded
    // in one step, from 4000.00 to 5000.00, not one step per line.
    QTest::newRow("one statement, two lines")
        << QStringList{"update REZERVASYON_MENU set KISI_SAYISI = 250 where REZERVASYON_ID = 7"}
        << QStringList{"Değişiklik REZERVASYON.MENU_TUTAR 4000.00>5000.00", "Değişiklik REZERVASYON.TOPLAM_TUTAR 5000.00>6000.00",
                       "Değişiklik REZERVASYON.BAKIYE_TUTAR 5000.00>6000.00", line1,
                       "Değişiklik REZERVASYON_MENU.TUTAR 2000.00>2500.00", line1,
                       "Değişiklik REZERVASYON_MENU.TUTAR 2000.00>2500.00"};
    // Two transactions move the sums in two recorded steps: 4000.00 to 4500.00 to 5000.00.
    QTest::newRow("two saves, one line each")
        << QStringList{"update REZERVASYON_MENU set KISI_SAYISI = 250 where ID = 1",
                       "update REZERVASYON_MENU set KISI_SAYISI = 250 where ID = 2"}
        << QStringList{"Değişiklik REZERVASYON.MENU_TUTAR 4000.00>4500.00", "Değişiklik REZERVASYON.TOPLAM_TUTAR 5000.00>5500.00",
                       "Değişiklik REZERVASYON.BAKIYE_TUTAR 5000.00>5500.00", line1,
                       "Değişiklik REZERVASYON_MENU.TUTAR 2000.00>2500.00",
                       "Değişiklik REZERVASYON.MENU_TUTAR 4500.00>5000.00", "Değişiklik REZERVASYON.TOPLAM_TUTAR 5500.00>6000.00",
                       "Değişiklik REZERVASYON.BAKIYE_TUTAR 5500.00>6000.00", line1,
                       "Değişiklik REZERVASYON_MENU.TUTAR 2000.00>2500.00"};
    QTest::newRow("a statement whose sums end where they began")
        << QStringList{"update REZERVASYON_MENU set KISI_SAYISI = case ID when 1 then 250 else 150 end where REZERVASYON_ID = 7"}
        << QStringList{line1, "Değişiklik REZERVASYON_MENU.TUTAR 2000.00>2500.00",
                       "Değişiklik REZERVASYON_MENU.KISI_SAYISI 200>150", "Değişiklik REZERVASYON_MENU.TUTAR 2000.00>1500.00"};
    // Writing back the stored values, including the date and the menu guest count, is expected to
    // leave no record at all.
    QTest::newRow("values written as they were")
        << QStringList{"update REZERVASYON set SALON_TUTAR = 1000, NOTLAR = 'not', REZERVASYON_TARIHI = '2027-06-12' where ID = 7",
                       "update REZERVASYON_MENU set KISI_SAYISI = 200 where REZERVASYON_ID = 7"}
        << QStringList{};
    // The new booking's own rows stay as they are; its sums change after them.
    QTest::newRow("a booking and its line in one statement")
        << QStringList{"execute block as begin\n"
                       "  insert into REZERVASYON (ID, SALON_ID, SALON_TUTAR) values (8, 1, 500);\n"
                       "  insert into REZERVASYON_MENU (ID, REZERVASYON_ID, KISI_SAYISI, BIRIM_FIYAT) values (3, 8, 10, 5);\n"
                       "  insert into REZERVASYON_MENU (ID, REZERVASYON_ID, KISI_SAYISI, BIRIM_FIYAT) values (4, 8, 10, 5);\n"
                       "end"}
        << QStringList{"Ekleme REZERVASYON.SALON_ID >1", "Ekleme REZERVASYON.REZERVASYON_ONAY >0", "Ekleme REZERVASYON.SIL >0",
                       "Ekleme REZERVASYON.SALON_TUTAR >500.00", "Ekleme REZERVASYON.TOPLAM_TUTAR >500.00",
                       "Ekleme REZERVASYON.BAKIYE_TUTAR >500.00", "Değişiklik REZERVASYON.MENU_TUTAR 0.00>100.00",
                       "Değişiklik REZERVASYON.TOPLAM_TUTAR 500.00>600.00", "Değişiklik REZERVASYON.BAKIYE_TUTAR 500.00>600.00",
                       "Ekleme REZERVASYON_MENU.KISI_SAYISI >10", "Ekleme REZERVASYON_MENU.BIRIM_FIYAT >5.00",
                       "Ekleme REZERVASYON_MENU.TUTAR >50.00", "Ekleme REZERVASYON_MENU.KISI_SAYISI >10",
                       "Ekleme REZERVASYON_MENU.BIRIM_FIYAT >5.00", "Ekleme REZERVASYON_MENU.TUTAR >50.00"};
    // A deleted line records each value it held with an empty new value, and the booking's sums
    // drop by that line's 2000.
    QTest::newRow("a line removed")
        << QStringList{"delete from REZERVASYON_MENU where ID = 2"}
        << QStringList{"Değişiklik REZERVASYON.MENU_TUTAR 4000.00>2000.00", "Değişiklik REZERVASYON.TOPLAM_TUTAR 5000.00>3000.00",
                       "Değişiklik REZERVASYON.BAKIYE_TUTAR 5000.00>3000.00", "Silme REZERVASYON_MENU.KISI_SAYISI 200>",
                       "Silme REZERVASYON_MENU.BIRIM_FIYAT 10.00>", "Silme REZERVASYON_MENU.TUTAR 2000.00>"};
}

// Each statement runs in a transaction of its own through write. The records left after `before`
// are then compared in order, without the writer.
void TstChangeLog::derivedAmountsOncePerStatement()
{
    QFETCH(QStringList, statements);
    QFETCH(QStringList, recorded);
    testdb::Folder folder;
    db::Attachment a;
    testdb::attach(a, folder.company());
    storeBooking(a);
    // Rows with an ID up to this value come from storeBooking and are left out of the comparison.
    const int before = changerecord::last(a);
    for (const QString& statement : statements)
        write(a, {statement});
    QCOMPARE(changerecord::rows(a, before), recorded);
}

void TstChangeLog::recordRefusesChanges_data()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("a value changed") << "update DEGISIKLIK_KAYIT set YENI_DEGER = '950.00'";
    QTest::newRow("who changed") << "update DEGISIKLIK_KAYIT set KULLANICI = 'ayse'";
    QTest::newRow("a row deleted") << "delete from DEGISIKLIK_KAYIT where ID = 1";
    QTest::newRow("every row deleted") << "delete from DEGISIKLIK_KAYIT";
    // Each runs in the transaction that has just changed the hall fee: not even the rows written
    // a statement ago, in the same transaction, can be changed.
    QTest::newRow("a row written a statement ago")
        << "update DEGISIKLIK_KAYIT set YENI_DEGER = '1.00' where ALAN = 'TOPLAM_TUTAR' and YENI_DEGER = '5500.00'";
}

// Each refused statement runs after a change in the same transaction, so the refusal has to come
// from the record itself and not from the order of commits.
void TstChangeLog::recordRefusesChanges()
{
    QFETCH(QString, statement);
    testdb::Folder folder;
    db::Attachment a;
    testdb::attach(a, folder.company());
    storeBooking(a);
    // A snapshot of every record row, taken before the attempt. It cannot be empty, or the update
    // and delete cases would have nothing to refuse.
    const QStringList before = changerecord::rows(a);
    QVERIFY(!before.isEmpty());
    db::Transaction tr(a);
    // The fee rises by 500, so this transaction writes a TOPLAM_TUTAR row of 5500.00. That is the
    // row the last data case tries to change.
    a.executeImmediate(QStringLiteral("update REZERVASYON set SALON_TUTAR = 1500 where ID = 7"), tr);
    // The statement has to throw db::Error carrying the refusal text. Reaching QFAIL means the
    // record accepted the change.
    try {
        a.executeImmediate(statement, tr);
        QFAIL("the record was changed");
    } catch (const db::Error& e) {
        QVERIFY2(e.message().contains(QString::fromUtf8(schema::changelog::kRefused)), qPrintable(e.message()));
    }
    // The rollback also undoes the fee change and its records. The comparison then shows the
    // refused statement left nothing behind either.
    tr.rollback();
    QCOMPARE(changerecord::rows(a), before);
}

// A database of version 4 has no record. Its bookings are kept; the upgrade brings the record,
// and from then on changes are recorded.
void TstChangeLog::versionFourDatabaseIsUpgraded()
{
    testdb::Folder folder;
    // The company database is made as the current version, then taken back below to look like
    // version 4.
    const QString path = folder.company(QStringLiteral("DORT"));
    {
        db::Attachment a;
        testdb::attach(a, path);
        QStringList drop;
        // Drops every change-record trigger, the record's own guard trigger, its procedures,
        // exception, table and sequence, and sets the database comment to version 4.
        for (const QString& trigger : schema::changelog::triggerNames())
            drop << QStringLiteral("DROP TRIGGER %1").arg(trigger);
        drop << QStringLiteral("DROP TRIGGER DEGISIKLIK_KAYIT_BUD") << QStringLiteral("DROP PROCEDURE DEGISIKLIK_TURETILEN")
             << QStringLiteral("DROP PROCEDURE DEGISIKLIK_YAZ") << QStringLiteral("DROP EXCEPTION DEGISIKLIK_DEGISTIRILEMEZ")
             << QStringLiteral("DROP TABLE DEGISIKLIK_KAYIT") << QStringLiteral("DROP SEQUENCE GEN_DEGISIKLIK_KAYIT_ID")
             << QStringLiteral("COMMENT ON DATABASE IS 'Nivora şema sürümü 4'");
        // Each drop is committed on its own before the next one runs.
        for (const QString& sql : drop)
            write(a, {sql});
        // A booking stored after the record is gone leaves no rows, which the upgrade must keep
        // and not fill in.
        storeBooking(a);
    }
    // The first call returns 4 and leaves a copy of the file with the version in its name. A
    // second call returns schema::kCurrentVersion.
    QCOMPARE(datafolder::upgradeDatabase(path, testdb::login(), schema::DatabaseKind::Company), 4);
    QVERIFY(QFileInfo::exists(path + QStringLiteral(".surum4.yedek")));
    QCOMPARE(datafolder::upgradeDatabase(path, testdb::login(), schema::DatabaseKind::Company), schema::kCurrentVersion);
    db::Attachment a;
    // The writer is set before the attachment opens, as in the "before" row of whoIsRecorded.
    changelog::identify(a, QStringLiteral("ali"), QStringLiteral("is-1"));
    testdb::attach(a, path);
    QCOMPARE(changerecord::rows(a), QStringList{});  // nothing is made up for the time before
    write(a, {QStringLiteral("update REZERVASYON set TOPLAM_KISI = 250 where ID = 7")});
    // TOPLAM_KISI was never set, so the old value is empty. Reading from 0 takes in every row, so
    // this change is the only one recorded.
    QCOMPARE(changerecord::rows(a, 0, true), QStringList{"Değişiklik REZERVASYON.TOPLAM_KISI >250 ali@is-1"});
    // Both menu lines of the booking stored at version 4 are still there after the upgrade.
    QCOMPARE(testdb::committed(a, QStringLiteral("select count(*) from REZERVASYON_MENU")).toInt(), 2);
}

QTEST_GUILESS_MAIN(TstChangeLog)
#include "tst_changelog.moc"
