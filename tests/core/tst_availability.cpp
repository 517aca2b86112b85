// The free hall search's statement over a small fixture of halls and bookings, without widgets.
#include "Availability.h"
#include "PastMidnightCases.h"
#include "TestDb.h"

#include <QtTest>

namespace {

// The day the fixture's bookings and most test windows are built on. The SQL in Fixture spells out
// the same date as '2027-06-12', so changing this constant means changing those literals too.
const QDate kDay(2027, 6, 12);

// Halls 1 Kristal (booked 18:00-23:00 on the day, 09:00-10:00 five days later), 2 Bahçe (a
// retired and a cancelled booking on the day), 3 Teras (a booking whose SIL is empty), 4 Çatı
// (never booked).
struct Fixture {
    // Members are initialised in declaration order. `c` must come before `dm`, which refers into
    // it, and `dm` before `halls`, which is built from it.
    testdb::Company c;
    TFrm_DataModule& dm = c.dm;
    // The search dataset reads through Transaction1, while the fixture writes through Transaction.
    // That is why uncommittedBookingIsNotSeen can hold a booking the search does not see until it
    // is committed.
    Dataset halls{dm.Database, dm.Transaction1, QStringLiteral("Tbl_Salon_Liste")};

    Fixture()
    {
        // The expected free lists ({2, 3, 4} and the like) depend on the halls getting ids 1 to 4
        // in the order of this list.
        testdb::addHalls(dm.Database, dm.Transaction,
                         {QStringLiteral("Kristal"), QStringLiteral("Bahçe"), QStringLiteral("Teras"), QStringLiteral("Çatı")});
        // Bookings 3 (SIL 1) and 4 (REZERVASYON_ONAY 2) cover most of the day in hall 2, and
        // booking 5 spans 09:00 to 23:59 in hall 3. Yet halls 2 and 3 are free in every freeHalls
        // row. The update clears SIL on row 5 after the insert, whatever the insert left there.
        // Setting the generator to 100 makes ids drawn from it come out above the fixed ids used
        // here.
        for (const char* sql : {
                 "insert into REZERVASYON (ID, SALON_ID, REZERVASYON_TARIHI, BASLAMA_SAATI, BITIS_SAATI) values (1, 1, '2027-06-12', '18:00', '23:00')",
                 "insert into REZERVASYON (ID, SALON_ID, REZERVASYON_TARIHI, BASLAMA_SAATI, BITIS_SAATI) values (2, 1, '2027-06-17', '09:00', '10:00')",
                 "insert into REZERVASYON (ID, SALON_ID, REZERVASYON_TARIHI, BASLAMA_SAATI, BITIS_SAATI, SIL) values (3, 2, '2027-06-12', '10:00', '22:00', 1)",
                 "insert into REZERVASYON (ID, SALON_ID, REZERVASYON_TARIHI, BASLAMA_SAATI, BITIS_SAATI, REZERVASYON_ONAY) values (4, 2, '2027-06-12', '10:00', '22:00', 2)",
                 "insert into REZERVASYON (ID, SALON_ID, REZERVASYON_TARIHI, BASLAMA_SAATI, BITIS_SAATI) values (5, 3, '2027-06-12', '09:00', '23:59')",
                 "update REZERVASYON set SIL = null where ID = 5",
                 "set generator GEN_REZERVASYON_ID to 100"})
            dm.Database.executeImmediate(QString::fromUtf8(sql), dm.Transaction);
        // Committing makes the rows visible to Transaction1, and retaining keeps Transaction open
        // for the writes later tests make through it.
        dm.Transaction.commitRetaining();
    }

    // Runs the search on the fixture's dataset and collects the ID of every row it yields. The ids
    // are sorted so that comparisons do not depend on the statement's row order.
    QList<int> free(const availability::SearchWindow& w)
    {
        availability::Sorgula(halls, w);
        QList<int> ids;
        for (halls.first(); !halls.eof(); halls.next())
            ids << halls.field(QStringLiteral("ID")).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

// The minute defaults to 0, so t(23) is 23:00 and t(23, 1) is 23:01.
QTime t(int h, int m = 0) { return QTime(h, m); }

}  // namespace

class TstAvailability : public QObject {
    Q_OBJECT
private slots:
    void freeHalls_data();
    void freeHalls();
    void uncommittedBookingIsNotSeen();
    void pastMidnight_data();
    void pastMidnight();
    void pastMidnightOverDays_data();
    void pastMidnightOverDays();
    void startedReservation_data();
    void startedReservation();
};

void TstAvailability::freeHalls_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<QList<int>>("free");
    // A null date or time leaves that bound out of the window, as the "one date only" and "nothing
    // at all" rows show.
    const QDate none;
    const QTime empty;
    // With no times, the whole of kDay is searched, so hall 1's 18:00 to 23:00 booking removes it.
    QTest::newRow("the day, any time") << kDay << kDay << empty << empty << QList<int>{2, 3, 4};
    // A window starting exactly at the booking's 23:00 end still counts against hall 1: touching
    // ends block. A window starting one minute later does not.
    QTest::newRow("ends when the window starts") << kDay << kDay << t(23) << t(23, 30) << QList<int>{2, 3, 4};
    QTest::newRow("starts when the window ends") << kDay << kDay << t(12) << t(18) << QList<int>{2, 3, 4};
    QTest::newRow("after it") << kDay << kDay << t(23, 1) << t(23, 30) << QList<int>{1, 2, 3, 4};
    QTest::newRow("before it") << kDay << kDay << t(10) << t(17, 59) << QList<int>{1, 2, 3, 4};
    QTest::newRow("window inside") << kDay << kDay << t(19) << t(20) << QList<int>{2, 3, 4};
    QTest::newRow("window around") << kDay << kDay << t(17) << t(23, 30) << QList<int>{2, 3, 4};
    // The span covers kDay and kDay+5. 09:30 to 09:45 misses 18:00 to 23:00 on kDay but falls
    // inside the 09:00 to 10:00 booking five days later, so hall 1 is still taken.
    QTest::newRow("a span of days") << kDay.addDays(-3) << kDay.addDays(10) << t(9, 30) << t(9, 45) << QList<int>{2, 3, 4};
    QTest::newRow("another day") << kDay.addDays(1) << kDay.addDays(2) << empty << empty << QList<int>{1, 2, 3, 4};
    // With only `from` set, no date is tested, so any booking whose times meet 09:30 to 09:45
    // blocks. Booking 2 (09:00 to 10:00) does, even though kDay+1 itself is empty.
    QTest::newRow("one date only: no date test") << kDay.addDays(1) << none << t(9, 30) << t(9, 45) << QList<int>{2, 3, 4};
    QTest::newRow("one date only, no times") << none << kDay << empty << empty << QList<int>{2, 3, 4};
    // On kDay+5 hall 1 is booked only 09:00 to 10:00, which 20:00 would miss. It is still not
    // free, which shows the time test is dropped when one of the two times is missing.
    QTest::newRow("one time only: no time test") << kDay.addDays(5) << kDay.addDays(5) << t(20) << empty << QList<int>{2, 3, 4};
    // With no bounds at all, any booking counts, so hall 1 drops out and hall 4, never booked,
    // stays.
    QTest::newRow("nothing at all") << none << none << empty << empty << QList<int>{2, 3, 4};
}

void TstAvailability::freeHalls()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(QList<int>, free);
    // A fresh fixture per row, so every row starts from the same committed bookings.
    Fixture f;
    QCOMPARE(f.free({from, to, start, end}), free);  // sorted ids: each hall at most once
}

namespace {

// Hall 1 booked on `day` from `start` to `end` (committed), hall 2 free; the halls the search
// for the window lists.
QList<int> freeBeside(const QDate& day, const QTime& start, const QTime& end, const availability::SearchWindow& w)
{
    // A new company per call, so hall 1 holds only the one booking the row describes.
    testdb::Company c;
    testdb::addHalls(c.dm.Database, c.dm.Transaction, {QStringLiteral("Kristal"), QStringLiteral("Bahçe")});
    // Booking 1 is written with bound date and time parameters, so the end may be earlier than the
    // start, as in a booking running past midnight.
    testdb::run(c.dm.Database, c.dm.Transaction,
                QStringLiteral("insert into REZERVASYON (ID, SALON_ID, REZERVASYON_TARIHI, BASLAMA_SAATI, BITIS_SAATI)"
                               " values (1, 1, :d, :s, :e)"),
                {{QStringLiteral("d"), day}, {QStringLiteral("s"), start}, {QStringLiteral("e"), end}});
    c.dm.Transaction.commitRetaining();
    // The committed booking is read through Transaction1, the same way the search dataset reads it
    // in Fixture.
    Dataset halls(c.dm.Database, c.dm.Transaction1, QStringLiteral("Tbl_Salon_Liste"));
    availability::Sorgula(halls, w);
    return testdb::keys(halls);
}

}  // namespace

// A booking whose end is before its start blocks its hall to that end on the next day; a
// window whose end is before its start runs past midnight too.
void TstAvailability::pastMidnight_data()
{
    // Takes the column layout and rows shared with the clash-check tests, so both checks judge the
    // same cases alike.
    pastmidnight::addColumns();
    pastmidnight::addRows(kDay);
}

void TstAvailability::pastMidnight()
{
    QFETCH(QDate, bookedDay);
    QFETCH(QTime, bookedStart);
    QFETCH(QTime, bookedEnd);
    QFETCH(QDate, day);
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(bool, clash);
    // Only hall 1 is ever booked here, so a clash leaves {2} and none leaves {1, 2}. For example,
    // the 20:00 to 01:00 booking against 01:00 to 03:00 the next day touches at 01:00 and gives
    // {2}.
    const QList<int> free = clash ? QList<int>{2} : QList<int>{1, 2};
    // The window covers the single day `day`. Its start and end are passed as the row gives them,
    // so an end before the start runs into the next morning.
    QCOMPARE(freeBeside(bookedDay, bookedStart, bookedEnd, {day, day, start, end}), free);
}

// A wedding on the day from 20:00 to 01:00 against windows over several days, and whole days.
void TstAvailability::pastMidnightOverDays_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<bool>("blocked");
    const QDate next = kDay.addDays(1);
    const QTime none;
    // The last window here is kDay 00:30 to 02:00, which ends before the wedding begins at 20:00.
    QTest::newRow("early hours of days up to the day") << kDay.addDays(-3) << kDay << t(0, 30) << t(2) << false;
    // Extending to kDay+1 adds a 00:30 to 02:00 window overlapping the wedding's 00:00 to 01:00
    // tail that morning.
    QTest::newRow("early hours of days up to the next") << kDay.addDays(-3) << next << t(0, 30) << t(2) << true;
    QTest::newRow("early hours from the next day on") << next << next.addDays(3) << t(0, 30) << t(2) << true;
    QTest::newRow("early hours from two days on") << next.addDays(1) << next.addDays(3) << t(0, 30) << t(2) << false;
    // The latest of these windows, kDay-1 23:00 to 01:00, ends at 01:00 on kDay, well before
    // 20:00.
    QTest::newRow("windows past midnight before the day") << kDay.addDays(-3) << kDay.addDays(-1) << t(23) << t(1) << false;
    // A whole next day still meets the wedding's hour after midnight.
    QTest::newRow("whole next day") << next << next << none << none << true;
    QTest::newRow("whole days from the next on") << next << next.addDays(4) << none << none << true;
    // The wedding starts on kDay, so nothing of it falls on the day before.
    QTest::newRow("whole day before") << kDay.addDays(-1) << kDay.addDays(-1) << none << none << false;
    QTest::newRow("whole days two days on") << next.addDays(1) << next.addDays(1) << none << none << false;
}

void TstAvailability::pastMidnightOverDays()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(bool, blocked);
    const QList<int> free = blocked ? QList<int>{2} : QList<int>{1, 2};
    // The booking is the wedding from 20:00 on kDay to 01:00 on kDay+1, tested against each row's
    // window.
    QCOMPARE(freeBeside(kDay, t(20), t(1), {from, to, start, end}), free);
}

// The search reads committed bookings only: one posted but not yet saved by an editor does not
// block a hall for it.
void TstAvailability::uncommittedBookingIsNotSeen()
{
    Fixture f;
    // Booking 9 takes hall 4 from 12:00 to 13:00 on kDay but stays uncommitted in Transaction.
    f.dm.Database.executeImmediate(
        QStringLiteral("insert into REZERVASYON (ID, SALON_ID, REZERVASYON_TARIHI, BASLAMA_SAATI, BITIS_SAATI) values (9, 4, '2027-06-12', '12:00', '13:00')"),
        f.dm.Transaction);
    // Hall 4 is still listed, since the search reads through Transaction1.
    QCOMPARE(f.free({kDay, kDay, {}, {}}), (QList<int>{2, 3, 4}));
    // Once booking 9 is committed, the same whole-day search drops hall 4.
    f.dm.Transaction.commitRetaining();
    QCOMPARE(f.free({kDay, kDay, {}, {}}), (QList<int>{2, 3}));
}

void TstAvailability::startedReservation_data()
{
    QTest::addColumn<QVariant>("hall");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<QString>("times");
    QTest::addColumn<QDate>("from");  // the window's first day; none: the booking is dated today
    // Both times set: they come back exactly as given.
    QTest::newRow("hall and times") << QVariant(2) << t(19) << t(23) << "19:00-23:00" << kDay;
    QTest::newRow("no hall, no times") << QVariant() << QTime() << QTime() << "-" << kDay;
    // With only a start, the end field reads back as 00:00.
    QTest::newRow("start only") << QVariant(4) << t(19) << QTime() << "19:00-00:00" << kDay;
    // With only an end, the start field reads back as 00:00.
    QTest::newRow("end only") << QVariant(4) << QTime() << t(2) << "00:00-02:00" << kDay;
    // A null `from` means the window has no first day, and the booking's REZERVASYON_TARIHI falls
    // back to today.
    QTest::newRow("no dates") << QVariant(2) << QTime() << QTime() << "-" << QDate();
}

void TstAvailability::startedReservation()
{
    QFETCH(QVariant, hall);
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(QString, times);
    QFETCH(QDate, from);
    Fixture f;
    // The booking table is opened first, because startReservation is expected to leave it in Edit
    // state with the window's values filled in.
    f.dm.Tbl_Rezervasyon.open();
    availability::startReservation(f.dm, hall, {from, from, start, end});
    Dataset& r = f.dm.Tbl_Rezervasyon;
    QCOMPARE(r.state(), Dataset::State::Edit);
    // An invalid hall QVariant must leave SALON_ID null rather than set some value.
    QCOMPARE(r.field(QStringLiteral("SALON_ID")), hall.isValid() ? hall : QVariant());
    auto shown = [&](const char* field) {
        const QVariant v = r.field(QLatin1String(field));
        // A null time becomes an empty string, so "-" stands for both fields null.
        return v.isNull() ? QString() : v.toTime().toString(QStringLiteral("hh:mm"));
    };
    QCOMPARE(shown("BASLAMA_SAATI") + QLatin1Char('-') + shown("BITIS_SAATI"), times);
    QCOMPARE(r.field(QStringLiteral("ISLEM_TARIHI")).toDate(), QDate::currentDate());
    // Dated and numbered as "Rezervasyon Ekle" begins a booking, on the day the search looked at.
    QCOMPARE(r.field(QStringLiteral("REZERVASYON_TARIHI")).toDate(), from.isValid() ? from : QDate::currentDate());
    QCOMPARE(r.field(QStringLiteral("SOZLESME_TARIHI")).toDate(), QDate::currentDate());
    // The fixture's bookings carry no REZERVASYON_NO or SOZLESME_NO, and both numbers come out as
    // "000001" for the started booking.
    QCOMPARE(r.field(QStringLiteral("REZERVASYON_NO")).toString(), QStringLiteral("000001"));
    QCOMPARE(r.field(QStringLiteral("SOZLESME_NO")).toString(), QStringLiteral("000001"));
    // Rolls back the started booking so nothing of it is left in the fixture's transaction.
    f.dm.Transaction.rollbackRetaining();
}

// Runs the tests with a QCoreApplication only, since no widgets are involved.
QTEST_GUILESS_MAIN(TstAvailability)
#include "tst_availability.moc"
