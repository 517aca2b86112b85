// Two workstations on one company database, as two attachments in one process: what one saves
// the other never undoes, and no two saves end in one number or one hall's overlapping bookings.
#include "Booking.h"
#include "TestDb.h"

#include <QtTest>
#include <ibase.h>

namespace {

const QDate kDay(2027, 6, 12);

QVariant t(int h, int m = 0) { return QTime(h, m); }

// Another workstation's company module on the same database file.
struct Workstation {
    TFrm_DataModule dm;
    explicit Workstation(const QString& database)
    {
        testdb::attach(dm, database);
        for (Dataset* ds : {&dm.Tbl_Tanimlar, &dm.Tbl_Rezervasyon, &dm.Tbl_Salon_Tanim})
            ds->open();
    }

    // A new reservation filled with what saving demands.
    void newBooking(QVariant hall, QVariant start, QVariant end)
    {
        booking::beginNew(dm);
        testdb::fillBooking(dm, kDay, hall, start, end);
    }

    void run(const QString& sql)
    {
        dm.Database.executeImmediate(sql, dm.Transaction);
    }
};

// A company database with halls, a slot and a type, and two workstations on it.
struct Office {
    testdb::Company c;
    std::unique_ptr<Workstation> a, b;

    Office()
    {
        testdb::addBookingCatalogues(c.dm.Database, c.dm.Transaction, {QStringLiteral("Kristal"), QStringLiteral("Bahçe")});
        for (const char* sql : {"insert into REZERVASYON (ID, REZERVASYON_NO, SOZLESME_NO, REZERVASYON_TARIHI, SALON_ID,"
                                " ZAMAN_ID, BANKET_ID, AD_UNVAN, TELEFON) values (1, '900001', '900001', '2027-01-05', 2,"
                                " 1, 1, 'Eski Ad', '111')",
                                "set generator GEN_REZERVASYON_ID to 100"})
            c.dm.Database.executeImmediate(QString::fromUtf8(sql), c.dm.Transaction);
        c.dm.Transaction.commitRetaining();
        a = std::make_unique<Workstation>(c.dm.Database.database());
        b = std::make_unique<Workstation>(c.dm.Database.database());
    }

    QVariant committed(const QString& sql) { return testdb::committed(c.dm.Database, sql); }
};

// What a save of a new reservation holds between taking its numbers and its commit.
void holdNumbersAndCounter(Workstation& w, const QString& number)
{
    for (const char* column : {"REZERVASYON_NO", "SOZLESME_NO"})
        w.run(QStringLiteral("UPDATE OR INSERT INTO NUMARA_KILIT (ALAN, NUMARA) VALUES ('%1', '%2') MATCHING (ALAN, NUMARA)")
                  .arg(QLatin1String(column), number));
    w.run(QStringLiteral("UPDATE TANIMLAR SET REZERVASYON_NO = '%1', SOZLESME_NO = '%1'").arg(number));
}

}  // namespace

class TstConcurrency : public QObject {
    Q_OBJECT
private slots:
    void saveKeepsOthersCommittedChange_data();
    void saveKeepsOthersCommittedChange();
    void newReservationsNeverShareANumber_data();
    void newReservationsNeverShareANumber();
    void savingDoesNotWaitOnConcurrentNumbering();
    void overlappingSavesGiveOneBooking_data();
    void overlappingSavesGiveOneBooking();
    void hallCatalogueEditDoesNotHoldUpSaves_data();
    void hallCatalogueEditDoesNotHoldUpSaves();
    void savesOfOtherDaysGoOnAtOnce_data();
    void savesOfOtherDaysGoOnAtOnce();
};

// A and B read the same reservation; B changes the phone and saves; then A stores its own
// change over its older copy: B's phone stays.
void TstConcurrency::saveKeepsOthersCommittedChange_data()
{
    QTest::addColumn<bool>("fromBoard");  // A retires it from the board instead of editing it
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("sil");
    QTest::newRow("editor") << false << "Yeni Ad" << 0;
    QTest::newRow("board retire") << true << "Eski Ad" << 1;
}

void TstConcurrency::saveKeepsOthersCommittedChange()
{
    QFETCH(bool, fromBoard);
    QFETCH(QString, name);
    QFETCH(int, sil);
    Office o;
    booking::Liste_Sorgula(o.a->dm, ListeMode::All);
    QVERIFY(o.a->dm.Tbl_Rezervasyon_Liste.locate(QStringLiteral("ID"), 1));
    QVERIFY(booking::openBoardCurrent(o.a->dm) || fromBoard);
    QVERIFY(o.b->dm.positionRezervasyon(1));

    Dataset& rb = o.b->dm.Tbl_Rezervasyon;
    rb.edit();
    rb.setField(QStringLiteral("TELEFON"), QStringLiteral("222"));
    QCOMPARE(int(booking::save(o.b->dm, RezMod::BoardCurrent).outcome), int(booking::SaveOutcome::Saved));

    if (fromBoard) {
        QCOMPARE(int(booking::removeOrRetire(o.a->dm, false)), int(booking::Removal::Retired));
    } else {
        Dataset& ra = o.a->dm.Tbl_Rezervasyon;
        ra.edit();
        ra.setField(QStringLiteral("AD_UNVAN"), name);
        QCOMPARE(int(booking::save(o.a->dm, RezMod::BoardCurrent).outcome), int(booking::SaveOutcome::Saved));
        QCOMPARE(ra.field(QStringLiteral("TELEFON")).toString(), QStringLiteral("222"));  // read back
    }
    QCOMPARE(o.committed(QStringLiteral("select TELEFON from REZERVASYON where ID = 1")).toString(), QStringLiteral("222"));
    QCOMPARE(o.committed(QStringLiteral("select AD_UNVAN from REZERVASYON where ID = 1")).toString(), name);
    QCOMPARE(o.committed(QStringLiteral("select SIL from REZERVASYON where ID = 1")).toInt(), sil);
}

// Numbers of new reservations saved one after the other: a number another workstation saved
// meanwhile, or one typed ahead of the counter, is stepped over until a free one is found.
void TstConcurrency::newReservationsNeverShareANumber_data()
{
    QTest::addColumn<QStringList>("taken");  // saved beforehand without the counter
    QTest::addColumn<QString>("aNumber");
    QTest::addColumn<QString>("bNumber");
    QTest::newRow("both drew the same") << QStringList{} << "000001" << "000002";
    QTest::newRow("typed ahead of the counter") << QStringList{"000002", "000003"} << "000001" << "000004";
    QTest::newRow("the drawn one typed ahead") << QStringList{"000001"} << "000002" << "000003";
}

void TstConcurrency::newReservationsNeverShareANumber()
{
    QFETCH(QStringList, taken);
    QFETCH(QString, aNumber);
    QFETCH(QString, bNumber);
    Office o;
    o.a->newBooking(1, t(10), t(11));
    o.b->newBooking(2, t(10), t(11));  // another hall: only the numbers meet
    QCOMPARE(o.a->dm.Tbl_Rezervasyon.field(QStringLiteral("REZERVASYON_NO")).toString(), QStringLiteral("000001"));
    QCOMPARE(o.b->dm.Tbl_Rezervasyon.field(QStringLiteral("REZERVASYON_NO")).toString(), QStringLiteral("000001"));
    int id = 50;
    for (const QString& no : taken)  // saved by a workstation in mode BoardCurrent, typed
        o.c.dm.Database.executeImmediate(
            QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_NO, SOZLESME_NO) values (%1, '%2', '%2')").arg(++id).arg(no),
            o.c.dm.Transaction);
    o.c.dm.Transaction.commitRetaining();
    QCOMPARE(int(booking::save(o.a->dm, RezMod::Add).outcome), int(booking::SaveOutcome::Saved));
    QCOMPARE(int(booking::save(o.b->dm, RezMod::Add).outcome), int(booking::SaveOutcome::Saved));
    QCOMPARE(o.committed(QStringLiteral("select count(*) from (select REZERVASYON_NO from REZERVASYON"
                                        " group by REZERVASYON_NO having count(*) > 1)")).toInt(), 0);
    QCOMPARE(o.committed(QStringLiteral("select count(*) from (select SOZLESME_NO from REZERVASYON"
                                        " group by SOZLESME_NO having count(*) > 1)")).toInt(), 0);
    QCOMPARE(o.committed(QStringLiteral("select REZERVASYON_NO from REZERVASYON where ID = 101")).toString(), aNumber);
    QCOMPARE(o.committed(QStringLiteral("select REZERVASYON_NO from REZERVASYON where ID = 102")).toString(), bNumber);
    QCOMPARE(o.committed(QStringLiteral("select REZERVASYON_NO from TANIMLAR")).toString(), bNumber);
}

// A is in the middle of saving a new reservation: it holds the number both drew and writes the
// counter. B's save does not wait for A's commit (both run in this one thread: had B waited, it
// would have run out of time): it steps over A's number at once, and A keeps its own.
void TstConcurrency::savingDoesNotWaitOnConcurrentNumbering()
{
    Office o;
    o.a->newBooking(1, t(10), t(11));
    o.b->newBooking(2, t(10), t(11));  // another hall: only the numbers meet
    holdNumbersAndCounter(*o.a, QStringLiteral("000001"));
    const booking::SaveResult b = booking::save(o.b->dm, RezMod::Add);
    QCOMPARE(int(b.outcome), int(booking::SaveOutcome::Saved));
    QCOMPARE(b.replaced, (QStringList{"Rezervasyon numarası 000002 olarak değiştirildi.",
                                      "Sözleşme numarası 000002 olarak değiştirildi."}));
    QCOMPARE(int(booking::save(o.a->dm, RezMod::Add).outcome), int(booking::SaveOutcome::Saved));
    QCOMPARE(o.committed(QStringLiteral("select list(REZERVASYON_NO || '/' || SOZLESME_NO) from (select REZERVASYON_NO,"
                                        " SOZLESME_NO from REZERVASYON where ID > 100 order by ID)")).toString(),
             QStringLiteral("000001/000001,000002/000002"));
    // The counter was A's to write while B saved; the next reservation still steps over both.
    Workstation d(o.c.dm.Database.database());
    d.newBooking(2, t(12), t(13));
    QCOMPARE(int(booking::save(d.dm, RezMod::Add).outcome), int(booking::SaveOutcome::Saved));
    QCOMPARE(o.committed(QStringLiteral("select REZERVASYON_NO from REZERVASYON where ID = 103")).toString(), QStringLiteral("000003"));
    QCOMPARE(o.committed(QStringLiteral("select REZERVASYON_NO || '/' || SOZLESME_NO from TANIMLAR")).toString(),
             QStringLiteral("000003/000003"));
}

// A and B book the same hall and date at overlapping times. However their saves interleave,
// exactly one booking is saved; the other gets the clash or, while A's save holds the hall, the
// busy outcome with nothing committed and no number advanced, and can be tried again.
void TstConcurrency::overlappingSavesGiveOneBooking_data()
{
    QTest::addColumn<bool>("aCommits");   // A's save goes through, or A gives up
    QTest::addColumn<int>("retried");     // B's outcome when tried again
    QTest::addColumn<bool>("firstOfDay");  // the hall's day has no lock row yet: these saves make it
    QTest::newRow("A saves: B clashes") << true << int(booking::SaveOutcome::Clash) << false;
    QTest::newRow("A gives up: B saves") << false << int(booking::SaveOutcome::Saved) << false;
    QTest::newRow("day without lock row: A saves, B clashes") << true << int(booking::SaveOutcome::Clash) << true;
    QTest::newRow("day without lock row: A gives up, B saves") << false << int(booking::SaveOutcome::Saved) << true;
}

void TstConcurrency::overlappingSavesGiveOneBooking()
{
    QFETCH(bool, aCommits);
    QFETCH(int, retried);
    QFETCH(bool, firstOfDay);
    Office o;
    if (!firstOfDay) {
        o.c.dm.Database.executeImmediate(QStringLiteral("insert into SALON_GUN_KILIT (SALON_ID, TARIH) values (1, '2027-06-12')"),
                                         o.c.dm.Transaction);
        o.c.dm.Transaction.commitRetaining();
    }
    o.a->newBooking(1, t(18), t(23));
    o.b->newBooking(1, t(20), t(22));
    // Both checks pass: neither booking is committed yet.
    QVERIFY(!booking::Saat_Kontrol(o.a->dm));
    QVERIFY(!booking::Saat_Kontrol(o.b->dm));
    // A's save under way: it holds the hall's lock row of the day, or the one it is making.
    QVERIFY(booking::lockHall(o.a->dm));
    QCOMPARE(int(booking::save(o.b->dm, RezMod::Add).outcome), int(booking::SaveOutcome::Busy));
    QCOMPARE(o.committed(QStringLiteral("select count(*) from REZERVASYON where ID > 100")).toInt(), 0);
    QCOMPARE(o.committed(QStringLiteral("select REZERVASYON_NO from TANIMLAR")).toString(), QStringLiteral("000000"));
    if (aCommits)
        QCOMPARE(int(booking::save(o.a->dm, RezMod::Add).outcome), int(booking::SaveOutcome::Saved));
    else
        booking::cancel(o.a->dm);
    QCOMPARE(int(booking::save(o.b->dm, RezMod::Add).outcome), retried);
    QCOMPARE(o.committed(QStringLiteral("select count(*) from REZERVASYON where ID > 100 and SALON_ID = 1")).toInt(), 1);
    if (retried == int(booking::SaveOutcome::Clash)) {
        // The clash gave the hall back: another hall's and this hall's other bookings still save.
        Workstation d(o.c.dm.Database.database());
        d.newBooking(1, t(8), t(9));
        QCOMPARE(int(booking::save(d.dm, RezMod::Add).outcome), int(booking::SaveOutcome::Saved));
    }
}

// A has the hall catalogue open with a change stored but not yet kept ("Salon Tanımları" before
// its "Kaydet"); B's booking of that hall saves all the same, and later A keeps its change too.
void TstConcurrency::hallCatalogueEditDoesNotHoldUpSaves_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("hall renamed") << QStringLiteral("SALON") << QVariant(QStringLiteral("Kristal Balo"));
    QTest::newRow("hall fee changed") << QStringLiteral("FIYAT") << QVariant(1750.0);
}

void TstConcurrency::hallCatalogueEditDoesNotHoldUpSaves()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    Office o;
    Dataset& halls = o.a->dm.Tbl_Salon_Tanim;
    halls.setUpdateTransaction(o.a->dm.TR_KATALOG);  // as the catalogue editor writes it
    QVERIFY(halls.locate(QStringLiteral("ID"), 1));
    halls.edit();
    halls.setField(field, value);
    halls.post();  // pending in A's catalogue transaction
    o.b->newBooking(1, t(18), t(23));
    QCOMPARE(int(booking::save(o.b->dm, RezMod::Add).outcome), int(booking::SaveOutcome::Saved));
    QCOMPARE(o.committed(QStringLiteral("select count(*) from REZERVASYON where ID > 100 and SALON_ID = 1")).toInt(), 1);
    halls.updateTransaction().commitRetaining();
    QCOMPARE(o.committed(QStringLiteral("select %1 from SALON_TANIM where ID = 1").arg(field)), value);
}

// A's save of the hall is under way (it holds its lock, uncommitted) while B saves a booking of
// the same hall on a nearby day. B goes on at once unless the two bookings could clash, that is
// unless one of them runs past midnight into the other's day; then B waits for A, and on
// finding A still not done, is told the hall is busy, and once A saved, meets the clash.
void TstConcurrency::savesOfOtherDaysGoOnAtOnce_data()
{
    QTest::addColumn<int>("aDay");  // days after the test day
    QTest::addColumn<QVariant>("aStart");
    QTest::addColumn<QVariant>("aEnd");
    QTest::addColumn<int>("bDay");
    QTest::addColumn<QVariant>("bStart");
    QTest::addColumn<QVariant>("bEnd");
    QTest::addColumn<bool>("bWaits");
    QTest::newRow("next day") << 0 << t(18) << t(23) << 1 << t(18) << t(23) << false;
    QTest::newRow("day before") << 1 << t(18) << t(23) << 0 << t(18) << t(23) << false;
    QTest::newRow("a week on") << 0 << t(18) << t(23) << 7 << t(18) << t(23) << false;
    QTest::newRow("next day early, A ends by midnight") << 0 << t(18) << t(23) << 1 << t(0, 30) << t(2) << false;
    QTest::newRow("A past midnight, B the day after next") << 0 << t(20) << t(2) << 2 << t(0, 30) << t(2) << false;
    QTest::newRow("A past midnight, B next day early") << 0 << t(20) << t(2) << 1 << t(1) << t(3) << true;
    QTest::newRow("B past midnight into A's early booking") << 1 << t(1) << t(3) << 0 << t(20) << t(2) << true;
    QTest::newRow("same day") << 0 << t(18) << t(20) << 0 << t(19) << t(23) << true;
}

void TstConcurrency::savesOfOtherDaysGoOnAtOnce()
{
    QFETCH(int, aDay);
    QFETCH(QVariant, aStart);
    QFETCH(QVariant, aEnd);
    QFETCH(int, bDay);
    QFETCH(QVariant, bStart);
    QFETCH(QVariant, bEnd);
    QFETCH(bool, bWaits);
    Office o;
    booking::beginNew(o.a->dm);
    testdb::fillBooking(o.a->dm, kDay.addDays(aDay), 1, aStart, aEnd);
    booking::beginNew(o.b->dm);
    testdb::fillBooking(o.b->dm, kDay.addDays(bDay), 1, bStart, bEnd);
    // A's save under way, short of its commit: it holds its hall and days, its numbers and the
    // counter.
    QVERIFY(booking::lockHall(o.a->dm));
    holdNumbersAndCounter(*o.a, QStringLiteral("000001"));
    // Both run in this one thread: had B waited for A's commit, it would have run out of time.
    QCOMPARE(int(booking::save(o.b->dm, RezMod::Add).outcome),
             int(bWaits ? booking::SaveOutcome::Busy : booking::SaveOutcome::Saved));
    QCOMPARE(int(booking::save(o.a->dm, RezMod::Add).outcome), int(booking::SaveOutcome::Saved));
    if (bWaits)
        QCOMPARE(int(booking::save(o.b->dm, RezMod::Add).outcome), int(booking::SaveOutcome::Clash));
    QCOMPARE(o.committed(QStringLiteral("select count(*) from REZERVASYON where ID > 100 and SALON_ID = 1")).toInt(),
             bWaits ? 1 : 2);
}

QTEST_GUILESS_MAIN(TstConcurrency)
#include "tst_concurrency.moc"
