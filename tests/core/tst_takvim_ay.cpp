// The occupancy calendar's month read and laid out into cells, without widgets.
#include "Takvim.h"
#include "TestDb.h"

#include <QtTest>

namespace {

// The first day of the month that ayOf must return for any date in June 2027.
const QDate kJune(2027, 6, 1);

}  // namespace

class TstTakvimAy : public QObject {
    Q_OBJECT
private slots:
    void month_data();
    void month();
};

void TstTakvimAy::month_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QVariant>("start");
    QTest::addColumn<QVariant>("end");
    QTest::addColumn<int>("onay");
    QTest::addColumn<QVariant>("sil");
    QTest::addColumn<bool>("cancelled");  // cancelled bookings shown
    QTest::addColumn<bool>("read");       // the month's statement returns it
    QTest::addColumn<QStringList>("cells");  // "dd" of its own day, "dd+" of the next morning
    // A 02:00 end after a 19:00 start makes a booking run past midnight; a 23:00 end does not.
    const QVariant t19(QTime(19, 0)), t23(QTime(23, 0)), t02(QTime(2, 0));
    const QDate d10(2027, 6, 10), may31(2027, 5, 31), jun30(2027, 6, 30), jul1(2027, 7, 1);
    QTest::newRow("in the month") << d10 << t19 << t23 << 1 << QVariant(0) << false << true << QStringList{"10"};
    QTest::newRow("past midnight") << d10 << t19 << t02 << 1 << QVariant(0) << false << true << QStringList{"10", "11+"};
    // A May 31 booking that runs past midnight is read for June, but only its next-morning cell on
    // the 1st is shown.
    QTest::newRow("past midnight from the month before") << may31 << t19 << t02 << 1 << QVariant(0) << false << true
                                                         << QStringList{"01+"};
    QTest::newRow("the month before, not past midnight") << may31 << t19 << t23 << 1 << QVariant(0) << false << false
                                                         << QStringList{};
    // A June 30 booking that runs into July keeps only its own day, because the next-morning cell
    // falls outside the month.
    QTest::newRow("past midnight into the next month") << jun30 << t19 << t02 << 0 << QVariant(0) << false << true
                                                       << QStringList{"30"};
    QTest::newRow("the month after") << jul1 << t19 << t23 << 1 << QVariant(0) << false << false << QStringList{};
    // A retired booking is not read at all, even with cancelled bookings shown.
    QTest::newRow("retired") << d10 << t19 << t02 << 1 << QVariant(1) << true << false << QStringList{};
    QTest::newRow("retired mark empty") << d10 << t19 << t23 << 1 << QVariant() << false << true << QStringList{"10"};
    // A hidden cancelled booking is still returned by the month's statement; only the cell layout
    // leaves it out.
    QTest::newRow("cancelled, hidden") << d10 << t19 << t02 << 2 << QVariant(0) << false << true << QStringList{};
    QTest::newRow("cancelled, shown") << d10 << t19 << t02 << 2 << QVariant(0) << true << true << QStringList{"10", "11+"};
    // An end equal to the start is not taken as running past midnight.
    QTest::newRow("ending as it starts") << d10 << t19 << t19 << 1 << QVariant(0) << false << true << QStringList{"10"};
    QTest::newRow("without times") << d10 << QVariant() << QVariant() << 1 << QVariant(0) << false << true << QStringList{"10"};
}

void TstTakvimAy::month()
{
    QFETCH(QDate, day);
    QFETCH(QVariant, start);
    QFETCH(QVariant, end);
    QFETCH(int, onay);
    QFETCH(QVariant, sil);
    QFETCH(bool, cancelled);
    QFETCH(bool, read);
    QFETCH(QStringList, cells);
    testdb::Company c;
    testdb::addBookingCatalogues(c.dm.Database, c.dm.Transaction, {QStringLiteral("Kristal"), QStringLiteral("Bahçe")});
    c.dm.Transaction.commitRetaining();
    // saveBooking takes the mark as an int, so an empty mark is saved as 0 and made NULL just
    // below.
    testdb::saveBooking(c.dm, 7, day, 2, start, end, onay, sil.isNull() ? 0 : sil.toInt());
    if (sil.isNull()) {
        testdb::run(c.dm.Database, c.dm.Transaction, QStringLiteral("update REZERVASYON set SIL = null where ID = 7"));
        // The change is committed so the month's dataset, which reads through Transaction1, sees
        // the NULL mark.
        c.dm.Transaction.commitRetaining();
    }
    Dataset month(c.dm.Database, c.dm.Transaction1, QStringLiteral("Tbl_Takvim"));
    // Any date in the month selects the whole month; the 17th is used here.
    takvim::Ay_Oku(month, QDate(2027, 6, 17));
    QCOMPARE(testdb::keys(month), read ? QList<int>{7} : QList<int>{});
    const takvim::Ay ay = takvim::ayOf(QDate(2027, 6, 17));
    QCOMPARE(ay.ilk, kJune);
    QCOMPARE(ay.son, QDate(2027, 6, 30));
    takvim::Hucreler hucreler;
    // The third argument decides whether cancelled bookings get cells.
    hucreler.build(month, ay, cancelled);
    QStringList found;
    // Halls and days are walked in order, so the found cells come out in day order, ready to
    // compare with the expected list.
    for (int hall : {1, 2})
        for (QDate d = ay.ilk; d <= ay.son; d = d.addDays(1))
            for (const takvim::Blok& b : hucreler.at(hall, d)) {
                // Only hall 2 may hold a block; a block in hall 1 fails the test.
                QCOMPARE(hall, 2);
                found << d.toString(QStringLiteral("dd")) + (b.ertesiGun ? QStringLiteral("+") : QString());
            }
    QCOMPARE(found, cells);
}

QTEST_GUILESS_MAIN(TstTakvimAy)
#include "tst_takvim_ay.moc"
