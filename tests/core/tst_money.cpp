// Instalment plans without a window: the split into cents and due dates as a table of cases, and
// the rows a plan writes into a real company database.
#include "Codes.h"
#include "DataModules.h"
#include "Failure.h"
#include "Money.h"
#include "TestDb.h"

#include <QtTest>

using Dates = QList<QDate>;
using Cents = QList<qint64>;

namespace {

// Takes day first so the tables below read as day, month, year.
QDate d(int day, int month, int year) { return QDate(year, month, day); }

// Turns an amount into whole cents with Qt's rounding, so amounts are compared as integers. For
// example, 333.33 becomes 33333.
qint64 cents(double amount) { return qRound64(amount * 100.0); }

}  // namespace

class TstMoney : public QObject {
    Q_OBJECT
private slots:
    void roundsToEvenCent_data();
    void roundsToEvenCent();
    void plans_data();
    void plans();
    void stops_data();
    void stops();
    void overdrawnBalance_data();
    void overdrawnBalance();
    void planCover_data();
    void planCover();
    void writePlanAddsRowsToTheOpenReservation();
};

// The 0.125 and 0.375 rows are exact ties in binary. They go to the even cent: 0.125 gives 12 and
// 0.375 gives 38, and the negative tie gives -12.
void TstMoney::roundsToEvenCent_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("tie down to even") << 0.125 << qint64(12);
    QTest::newRow("tie up to even") << 0.375 << qint64(38);
    QTest::newRow("negative tie") << -0.125 << qint64(-12);
    QTest::newRow("below a tie in binary") << 1.005 << qint64(100);  // 1.00499999... as stored
    QTest::newRow("plain") << 333.3333333 << qint64(33333);
}

void TstMoney::roundsToEvenCent()
{
    QFETCH(double, value);
    QFETCH(qint64, expected);
    // The rounded value goes through cents(), so the comparison is on integers and not on doubles
    // that may differ in the last bit.
    QCOMPARE(cents(double(money::roundCents(value))), expected);
}

// Each row is the plan's input, followed by the due dates and the cent amounts money::plan must
// produce for it.
void TstMoney::plans_data()
{
    QTest::addColumn<double>("tutar");
    QTest::addColumn<double>("pesinat");
    QTest::addColumn<int>("adet");
    QTest::addColumn<QDate>("ilk");
    QTest::addColumn<QVariant>("herAyin");  // null: every "Vade Aralığı" days
    QTest::addColumn<int>("aralik");
    QTest::addColumn<Dates>("dates");
    QTest::addColumn<Cents>("amounts");

    // A null herAyin leaves PlanParams.herAyin unset. The due dates then step by vadeAraligi days
    // instead of falling on a fixed day of the month.
    const QVariant none;
    // Day 31 falls back to the month's last day, 29 February in 2024. 1000 in 3 gives 333.33
    // twice, and the cent left over lands on the last instalment: 33334.
    QTest::newRow("1000 in 3 on the 31st") << 1000.0 << 0.0 << 3 << d(31, 1, 2024) << QVariant(31) << 30
                                            << Dates{d(31, 1, 2024), d(29, 2, 2024), d(31, 3, 2024)}
                                            << Cents{33333, 33333, 33334};
    // Stepping 30 days from 31 January 2024 lands on 1 March, since February has 29 days, and then
    // on 31 March.
    QTest::newRow("1000 in 3 every 30 days") << 1000.0 << 0.0 << 3 << d(31, 1, 2024) << none << 30
                                              << Dates{d(31, 1, 2024), d(1, 3, 2024), d(31, 3, 2024)}
                                              << Cents{33333, 33333, 33334};
    // By days, 15 May plus 30 gives 14 June, and 14 July after that.
    QTest::newRow("100 in 3") << 100.0 << 0.0 << 3 << d(15, 5, 2027) << none << 30
                              << Dates{d(15, 5, 2027), d(14, 6, 2027), d(14, 7, 2027)} << Cents{3333, 3333, 3334};
    // 100 / 6 is 16.666…, rounded to 16.67 for the first five (83.35 together). The last one takes
    // the remainder, 16.65.
    QTest::newRow("100 in 6: the last one smaller")
        << 100.0 << 0.0 << 6 << d(1, 1, 2027) << QVariant(1) << 30
        << Dates{d(1, 1, 2027), d(1, 2, 2027), d(1, 3, 2027), d(1, 4, 2027), d(1, 5, 2027), d(1, 6, 2027)}
        << Cents{1667, 1667, 1667, 1667, 1667, 1665};
    // 0.25 / 2 is 0.125, which rounds to the even 0.12, and the last takes 0.13. With 0.75, 0.375
    // rounds up to the even 0.38 and the last takes 0.37.
    QTest::newRow("0.25 in 2: the tie goes to the even cent")
        << 0.25 << 0.0 << 2 << d(10, 3, 2027) << none << 7 << Dates{d(10, 3, 2027), d(17, 3, 2027)} << Cents{12, 13};
    QTest::newRow("0.75 in 2: the tie goes up to the even cent")
        << 0.75 << 0.0 << 2 << d(10, 3, 2027) << none << 7 << Dates{d(10, 3, 2027), d(17, 3, 2027)} << Cents{38, 37};
    // The down payment comes off before the split: 1000 − 200 = 800 in 4 gives 200 each.
    QTest::newRow("down payment 200 on 1000 in 4")
        << 1000.0 << 200.0 << 4 << d(5, 6, 2027) << QVariant(5) << 30
        << Dates{d(5, 6, 2027), d(5, 7, 2027), d(5, 8, 2027), d(5, 9, 2027)} << Cents{20000, 20000, 20000, 20000};
    // In February, the 30th falls back to the month's last day, and March is back on the 30th. The
    // day therefore comes from herAyin, not from the date before it.
    QTest::newRow("the 30th through a leap February") << 900.0 << 0.0 << 3 << d(30, 1, 2024) << QVariant(30) << 30
                                                       << Dates{d(30, 1, 2024), d(29, 2, 2024), d(30, 3, 2024)}
                                                       << Cents{30000, 30000, 30000};
    QTest::newRow("the 30th through a common February") << 900.0 << 0.0 << 3 << d(30, 1, 2023) << QVariant(30) << 30
                                                         << Dates{d(30, 1, 2023), d(28, 2, 2023), d(30, 3, 2023)}
                                                         << Cents{30000, 30000, 30000};
    // Monthly dates cross into the next year without losing the day.
    QTest::newRow("November over the year end") << 300.0 << 0.0 << 3 << d(20, 11, 2024) << QVariant(20) << 30
                                                 << Dates{d(20, 11, 2024), d(20, 12, 2024), d(20, 1, 2025)}
                                                 << Cents{10000, 10000, 10000};
    // The first due date is kept as typed even when it differs from herAyin. Only the later ones
    // fall on day 31, clamped to 29 February.
    QTest::newRow("the first due date is the one typed, whatever the day")
        << 300.0 << 0.0 << 3 << d(10, 1, 2024) << QVariant(31) << 30
        << Dates{d(10, 1, 2024), d(29, 2, 2024), d(31, 3, 2024)} << Cents{10000, 10000, 10000};
}

// Runs the plan and checks the outcome, each date and each amount. It also checks that the amounts
// add up to the amount less the down payment, so no cent is lost or made.
void TstMoney::plans()
{
    QFETCH(double, tutar);
    QFETCH(double, pesinat);
    QFETCH(int, adet);
    QFETCH(QDate, ilk);
    QFETCH(QVariant, herAyin);
    QFETCH(int, aralik);
    QFETCH(Dates, dates);
    QFETCH(Cents, amounts);

    money::PlanParams p;
    p.tutar = tutar;
    p.pesinat = pesinat;
    p.adet = adet;
    p.ilkTarih = ilk;
    // herAyin is set only when the row gives one.
    if (!herAyin.isNull())
        p.herAyin = herAyin.toInt();
    p.vadeAraligi = aralik;
    const money::Plan plan = money::plan(p);
    QCOMPARE(plan.outcome, money::PlanOutcome::Planned);
    Dates gotDates;
    Cents gotAmounts;
    double sum = 0;
    for (const money::Taksit& t : plan.rows) {
        gotDates << t.vade;
        gotAmounts << cents(t.tutar);
        sum += t.tutar;
    }
    QCOMPARE(gotDates, dates);
    QCOMPARE(gotAmounts, amounts);
    // The summed doubles are compared in cents, because the raw sum may miss the total by a tiny
    // binary fraction.
    QCOMPARE(cents(sum), cents(tutar - pesinat));
}

// Rows give inputs plan must refuse. Each row carries the expected outcome code, or -1 when plan
// must throw instead of returning.
void TstMoney::stops_data()
{
    QTest::addColumn<double>("tutar");
    QTest::addColumn<double>("pesinat");
    QTest::addColumn<int>("adet");
    QTest::addColumn<QDate>("ilk");
    QTest::addColumn<QVariant>("herAyin");
    QTest::addColumn<int>("outcome");  // -1: a date that cannot be made
    // Outcomes are stored as ints so one column can also carry -1.
    const auto noCount = int(money::PlanOutcome::NoCount), noAmount = int(money::PlanOutcome::NoAmount);
    const auto all = int(money::PlanOutcome::DownPaymentAll);
    QTest::newRow("no count") << 1000.0 << 0.0 << 0 << d(1, 1, 2027) << QVariant() << noCount;
    // With count and amount both zero, NoCount wins, so the count is checked first.
    QTest::newRow("no count comes before no amount") << 0.0 << 0.0 << 0 << d(1, 1, 2027) << QVariant() << noCount;
    QTest::newRow("no amount") << 0.0 << 0.0 << 3 << d(1, 1, 2027) << QVariant() << noAmount;
    // A negative amount gives the same NoAmount as a zero one.
    QTest::newRow("amount below 0") << -50.0 << 0.0 << 3 << d(1, 1, 2027) << QVariant() << noAmount;
    // An invalid first date, or a day of the month outside 1 to 31, must throw ValidationError
    // rather than return an outcome.
    QTest::newRow("no first date") << 1000.0 << 0.0 << 3 << QDate() << QVariant() << -1;
    QTest::newRow("day 0 of the month") << 1000.0 << 0.0 << 3 << d(1, 1, 2027) << QVariant(0) << -1;
    QTest::newRow("day 32 of the month") << 1000.0 << 0.0 << 3 << d(1, 1, 2027) << QVariant(32) << -1;
    QTest::newRow("day 40 of the month") << 1000.0 << 0.0 << 3 << d(1, 4, 2027) << QVariant(40) << -1;
    // A down payment equal to or above the amount leaves nothing to split: DownPaymentAll.
    QTest::newRow("down payment equal to the amount") << 1000.0 << 1000.0 << 3 << d(1, 1, 2027) << QVariant() << all;
    QTest::newRow("down payment above the amount") << 1000.0 << 1200.0 << 3 << d(1, 1, 2027) << QVariant() << all;
    // 0.1 + 0.2 is not 0.3 in binary: the cents decide, not the doubles.
    QTest::newRow("down payment equal in cents") << 0.3 << 0.1 + 0.2 << 2 << d(1, 1, 2027) << QVariant() << all;
}

void TstMoney::stops()
{
    QFETCH(double, tutar);
    QFETCH(double, pesinat);
    QFETCH(int, adet);
    QFETCH(QDate, ilk);
    QFETCH(QVariant, herAyin);
    QFETCH(int, outcome);
    money::PlanParams p;
    p.tutar = tutar;
    p.pesinat = pesinat;
    p.adet = adet;
    p.ilkTarih = ilk;
    if (!herAyin.isNull())
        p.herAyin = herAyin.toInt();
    // Rows marked -1 expect the exception, and the return skips the outcome checks that follow.
    if (outcome < 0) {
        QVERIFY_THROWS_EXCEPTION(err::ValidationError, money::plan(p));
        return;
    }
    const money::Plan plan = money::plan(p);
    QCOMPARE(int(plan.outcome), outcome);
    // A refused plan must carry no rows.
    QVERIFY(plan.rows.isEmpty());
}

// The balance after the change is balance + stored − typed. overdrawnBalance must return it only
// where the row gives a value; a null row means no question is asked.
void TstMoney::overdrawnBalance_data()
{
    // In cents; the balance already counts the collection's stored amount.
    QTest::addColumn<qint64>("balance");
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<qint64>("typed");
    QTest::addColumn<QVariant>("after");  // null: stored without a question
    const QVariant none;
    // 30000000 + 0 − 32000000 gives −2000000.
    QTest::newRow("a new collection past the balance")
        << qint64(30000000) << qint64(0) << qint64(32000000) << QVariant(qint64(-2000000));
    // Reaching exactly zero is not overdrawn.
    QTest::newRow("a new collection of the whole balance") << qint64(30000000) << qint64(0) << qint64(30000000) << none;
    // One cent past gives −1, so the check is on cents, not on a rounded amount.
    QTest::newRow("one cent past it") << qint64(30000000) << qint64(0) << qint64(30000001) << QVariant(qint64(-1));
    // Raising a stored 10000000 to 32000000 on a balance of 20000000 gives 20000000 + 10000000 −
    // 32000000 = −2000000.
    QTest::newRow("a collection raised past the balance")
        << qint64(20000000) << qint64(10000000) << qint64(32000000) << QVariant(qint64(-2000000));
    // A negative typed amount raises the balance, so there is no question.
    QTest::newRow("a refund") << qint64(30000000) << qint64(0) << qint64(-500000) << none;
    // On a reservation already overpaid, a lowered or unchanged amount asks nothing, even though
    // the result stays negative: −3000000 or −5000000.
    QTest::newRow("lowered on an overpaid reservation") << qint64(-5000000) << qint64(35000000) << qint64(33000000) << none;
    QTest::newRow("unchanged on an overpaid reservation") << qint64(-5000000) << qint64(35000000) << qint64(35000000) << none;
}

void TstMoney::overdrawnBalance()
{
    QFETCH(qint64, balance);
    QFETCH(qint64, stored);
    QFETCH(qint64, typed);
    QFETCH(QVariant, after);
    // got's value is read only when it is present.
    const std::optional<qint64> got = money::overdrawnBalance(balance, stored, typed);
    QCOMPARE(got.has_value(), !after.isNull());
    if (got)
        QCOMPARE(*got, after.toLongLong());
}

// The rows expect uncovered to be the balance, floored at 0, less the unpaid instalments; toPlan
// to be uncovered floored at 0; and overPlanned to hold when uncovered is below 0.
void TstMoney::planCover_data()
{
    QTest::addColumn<qint64>("balance");  // in cents
    QTest::addColumn<qint64>("unpaid");
    QTest::addColumn<qint64>("uncovered");
    QTest::addColumn<qint64>("toPlan");
    QTest::addColumn<bool>("overPlanned");
    QTest::newRow("nothing planned") << qint64(28625000) << qint64(0) << qint64(28625000) << qint64(28625000) << false;
    QTest::newRow("the price rose") << qint64(31835000) << qint64(28625000) << qint64(3210000) << qint64(3210000) << false;
    QTest::newRow("planned exactly") << qint64(31835000) << qint64(31835000) << qint64(0) << qint64(0) << false;
    QTest::newRow("the price fell") << qint64(28625000) << qint64(31835000) << qint64(-3210000) << qint64(0) << true;
    // The overpaid balance of −2000000 counts as 0, so nothing planned gives 0, not −2000000.
    QTest::newRow("overpaid, nothing planned") << qint64(-2000000) << qint64(0) << qint64(0) << qint64(0) << false;
    // With the balance counted as 0, 500000 unpaid gives −500000, and it is over-planned.
    QTest::newRow("overpaid, instalments left") << qint64(-2000000) << qint64(500000) << qint64(-500000) << qint64(0) << true;
}

void TstMoney::planCover()
{
    QFETCH(qint64, balance);
    QFETCH(qint64, unpaid);
    QFETCH(qint64, uncovered);
    QFETCH(qint64, toPlan);
    QFETCH(bool, overPlanned);
    const money::PlanCover cover{balance, unpaid};
    QCOMPARE(cover.uncovered(), uncovered);
    QCOMPARE(cover.toPlan(), toPlan);
    QCOMPARE(cover.overPlanned(), overPlanned);
}

// Writes two plans into an open reservation within the data module's transaction. It checks the
// collection row, the instalment rows, and that a fresh transaction sees none of them.
void TstMoney::writePlanAddsRowsToTheOpenReservation()
{
    testdb::Company c;
    TFrm_DataModule& dm = c.dm;
    // Reservation 7 with a hall price of 1000 is inserted and committed with the transaction kept
    // open. Its balance before any plan is 1000.
    dm.Database.executeImmediate(QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_NO, SALON_TUTAR) values (7, '000007', 1000)"),
                                 dm.Transaction);
    dm.Transaction.commitRetaining();
    QVERIFY(dm.positionRezervasyon(7));
    // Both detail datasets are opened before the writes, so their counts and current rows can be
    // read afterwards.
    dm.Tbl_Rezervasyon_Tahsilat.open();
    dm.Tbl_Taksit.open();
    QCOMPARE(dm.Tbl_Rezervasyon.field(QStringLiteral("BAKIYE_TUTAR")).toDouble(), 1000.0);

    // The same two 400 instalments are written by both calls.
    const QList<money::Taksit> rows{{d(1, 7, 2027), 400.0}, {d(1, 8, 2027), 400.0}};
    // The first call carries a 200 down payment, dated 15 June, with the plan's description and
    // document type.
    money::writePlan(dm, d(15, 6, 2027), 200.0, QStringLiteral("TAKSİTLENDİRME"), QStringLiteral("ÇEK"), rows);
    money::writePlan(dm, d(16, 6, 2027), 0.0, QString(), QStringLiteral("SENET"), rows);  // adds, and no collection

    Dataset& tahsilat = dm.Tbl_Rezervasyon_Tahsilat;
    // Only one collection row exists, from the first call's down payment.
    QCOMPARE(tahsilat.recordCount(), 1);
    // The collection gets a fixed description and a cash document type, not the plan's own
    // description and type.
    QCOMPARE(tahsilat.field(QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("PEŞİNAT"));
    QCOMPARE(tahsilat.field(QStringLiteral("EVRAK_TIPI")).toString(), QStringLiteral("NAKİT"));
    QCOMPARE(tahsilat.field(QStringLiteral("TARIH")).toDate(), d(15, 6, 2027));
    QCOMPARE(tahsilat.field(QStringLiteral("TUTAR")).toDouble(), 200.0);
    // The database derived the collected amount; the reservation row was read back.
    QCOMPARE(dm.Tbl_Rezervasyon.field(QStringLiteral("TAHSILAT_TUTAR")).toDouble(), 200.0);
    // 1000 − 200 collected leaves 800. Writing instalments does not lower the balance.
    QCOMPARE(dm.Tbl_Rezervasyon.field(QStringLiteral("BAKIYE_TUTAR")).toDouble(), 800.0);

    db::Statement s(dm.Database, dm.Transaction);
    // One statement checks all the instalments at once: their count and total, the range of the
    // paid flag, how many have a document number, and how many carry the first call's type,
    // description and date.
    s.prepare(QStringLiteral("select count(*), sum(TUTAR), min(ODENDIMI), max(ODENDIMI), count(EVRAK_NO),"
                             " sum(case when EVRAK_TIPI = 'ÇEK' and ACIKLAMA = 'TAKSİTLENDİRME' and TARIH = '2027-06-15'"
                             " then 1 else 0 end) from TAKSIT where REZERVASYON_ID = 7"));
    s.execute();
    // Two calls of two rows each give 4 rows and 4 × 400 = 1600, even though that exceeds the 800
    // balance.
    QCOMPARE(s.value(0).toInt(), 4);
    QCOMPARE(s.value(1).toDouble(), 1600.0);
    QCOMPARE(s.value(2).toInt(), code(Odendimi::Odenmedi));  // the database's default survived the update
    QCOMPARE(s.value(3).toInt(), code(Odendimi::Odenmedi));
    // count(EVRAK_NO) skips nulls, so 0 means no instalment got a document number.
    QCOMPARE(s.value(4).toInt(), 0);
    // Only the first call's two rows match its type, description and date.
    QCOMPARE(s.value(5).toInt(), 2);
    QCOMPARE(dm.Tbl_Taksit.recordCount(), 4);
    // After the writes, the instalment dataset stands on a row due 1 August, the last date of the
    // plan.
    QCOMPARE(dm.Tbl_Taksit.field(QStringLiteral("VADE_TARIHI")).toDate(), d(1, 8, 2027));

    // Nothing of it is committed: it waits for the editor's save.
    db::Transaction probe(dm.Database);
    db::Statement committed(dm.Database, probe);
    // RDB$DATABASE is Firebird's one-row system table. It lets one select add the two counts.
    committed.prepare(QStringLiteral("select (select count(*) from TAKSIT) + (select count(*) from REZERVASYON_TAHSILAT) from RDB$DATABASE"));
    committed.execute();
    QCOMPARE(committed.value(0).toInt(), 0);
}

QTEST_GUILESS_MAIN(TstMoney)
#include "tst_money.moc"
